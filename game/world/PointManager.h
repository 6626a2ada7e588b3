#pragma once
// Named path points. Every place an agent walks or drives to is a marker (PointNode) below the
// point manager, found by its object's name; the rest of the world refers to places only through
// these names ("前厅排队点3", "停车场1停车点2", ...).
//
// Names the world looks up (k without leading zeros):
//   "车辆出现点" "车辆消失点" "船出生点" "土豪车生成点" "土豪车离开点" "土豪下车点" "船泊人物下车点"
//   "停车场排队队列"k (k = 1..5)   "停车场1停车点"k "停车场1下车点"k "停车场2停车点"k "停车场2下车点"k
//   building + "检测点"   building + "排队点"k   building + "交互点"k   "浴室更衣点"k
// The behaviour trees name further ones.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/scene/Scene.h"
#include "game/core/Singleton.h"

namespace ZorviGame {

// The navigation graphs; a move with range r searches graph r only (mask 1 << r).
enum class PathRange : int {
  人物路径 = 0,      // people's walkways
  车辆路径 = 1,      // buses and the ship
  土豪车路径 = 2,    // the rich man's car
  车辆离开路径 = 3,  // vehicles leaving (where a tree chooses it)
  初级温泉 = 4,      // basic hot spring (where a tree chooses it)
  前厅 = 5,          // lobby (where a tree chooses it)
};
inline constexpr uint32_t PathRangeMask(PathRange r) { return 1u << static_cast<int>(r); }

// A marker; its object's name is its name and its world position is where it is.
class PointNode : public engine::Component {
 public:
  engine::Vec3 Position() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class PointManager : public engine::Component, public Singleton<PointManager> {
 public:
  // The active markers below the manager, in scene order (gathered afresh on each call).
  std::vector<PointNode*> Nodes() const;
  // The first active marker in scene order with exactly this name; otherwise the error
  // "找不到名为:<color=red>" + name + "</color>的路径节点" and null.
  PointNode* FindNode(std::string_view name);
  // As FindNode, without the error (for checks that report on their own).
  PointNode* TryFindNode(std::string_view name);

 protected:
  void OnDestroy() override;

 private:
  void Reindex();
  // Every marker below the manager (hidden ones too) by name, in scene order. Rebuilt when
  // markers come or go.
  std::unordered_map<std::string, std::vector<PointNode*>> _byName;
  uint64_t _indexedGeneration = ~0ull;
};

namespace PointNodeExtension {
std::vector<engine::Vec3> PointNode2Vector3(const std::vector<PointNode*>& nodes);
}

}  // namespace ZorviGame
