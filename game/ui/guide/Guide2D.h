#pragma once
// The tutorial's pointing hand (pool "page_guidetip"): a bouncing arrow over a tappable button
// that covers its target. Back in the pool it forgets its listeners and its anchors.
#include <functional>

#include "game/core/PoolManager.h"
#include "game/data/DataIDs.h"

namespace ZorviGame {

class MyButton;

class Guide2D : public PoolObj {
 public:
  static constexpr const char* kPoolName = "page_guidetip";
  static constexpr float kHandGap = 60;  // between the target's edge and the arrow's middle
  // Where the arrow sits: above pointing down, below pointing up, or left of the target pointing
  // right (inside a scrolling list, where above and below are cut off).
  enum class Side { Above, Below, Left };

  ZorviGame::MyButton* MyButton = nullptr;

  // The pointer of a pooled object: its look comes from the layout of the same name the first time.
  static Guide2D* Of(engine::SceneObject* pooled);
  // Takes a pointer from the pool under parent.
  static Guide2D* Create(engine::SceneObject* parent);

  void GuideSkeletonSetPos(float x, float y, float z = 0);
  void GuideSkeletAddListen(std::function<void()> callback);
  void GuideSkeletAddListen(std::function<void(BuildingID)> callback, BuildingID id);
  void OnCreate(const std::string& poolName) override;
  void OnRecycle() override;

  void PointFrom(Side side);

 private:
  void Bounce();
  Side _side = Side::Above;
};

}  // namespace ZorviGame
