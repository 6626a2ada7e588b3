#pragma once
// An upgrade item of a building: its table row and its stored level.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/BaseData.h"

namespace ZorviGame {

class BuildingItemData : public BaseData {
 public:
  static constexpr const char* kClassName = "BuildingItemData";

  std::string Name;
  std::string Des;  // may hold "**", replaced by the bonus on the building panel
  std::string IconName;
  int32_t Type = 0;  // 1 revenue %, 2 work speed %, 3 one more station per level, 5 queue places
  int32_t Value = 0;
  std::vector<int32_t> Price;  // by current level; its length is the maximum level
  std::string BuildingID;

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    BaseData::VisitFields(v, s);
    v("Name", s.Name);
    v("Des", s.Des);
    v("IconName", s.IconName);
    v("Type", s.Type);
    v("Value", s.Value);
    v("Price", s.Price);
    v("BuildingID", s.BuildingID);
  }

  int32_t Level() const;
  void SetLevel(int32_t level);
  int32_t QueueNum() const;  // stored but used by nothing
  void SetQueueNum(int32_t n);

  int32_t MaxLevel() const { return static_cast<int32_t>(Price.size()); }
  bool IsMaxLevel() const { return Level() >= MaxLevel(); }
  // The price of the next level after the owning building's research discount; 0 at the maximum.
  int32_t CurPrice() const { return PriceAt(Level()); }
  // The same at a level already read.
  int32_t PriceAt(int32_t level) const;

  // Level + 1; a station item posts UnlockNewSpace [BuildingID]; then RefreshBuildingItemUI.
  void DoLevelUp();

 private:
  const std::string& Key(const char* prefix) const { return _keys.Of(prefix, ID); }
  RecordKeys _keys;
};

}  // namespace ZorviGame
