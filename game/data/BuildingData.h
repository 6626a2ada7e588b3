#pragma once
// A building's table row joined with the player's state of it in the store. Every member reads
// the store afresh; the formulas run in single precision and truncate toward zero.
//
// Lists "by current level" are read at index L (0 before the first build, so entry 0 describes
// the build to level 1). CurPrice and CurDependy cap the index at 9, CurCapacity reads L - 1.
// A list too short for an index is a data error (the content check rejects such tables); here it
// reads as zero or empty with an error line instead of reading past the end.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/BaseData.h"
#include "game/data/DataIDs.h"

namespace ZorviGame {

class BuildingData : public BaseData {
 public:
  static constexpr const char* kClassName = "BuildingData";

  // Table fields ("Building" rows).
  std::string Name;
  std::string Des;
  std::string IconName;
  std::string TimeIconName;
  std::string InfoIconName;
  std::string PreviewPictureName;
  std::vector<int32_t> Property;  // not read by the game
  std::vector<double> Capacity;   // entry L - 1: money capacity at level L
  std::vector<int32_t> BaseValue;  // [0] service seconds, [1] unused, [2] revenue of one service
  int32_t MaxLevel = 0;
  int32_t BelongType = 0;  // 1 guest building, 2 vehicle building
  std::vector<std::vector<::ZorviGame::Dependy>> Dependy;  // by current level
  std::vector<int32_t> Price;                              // by current level
  std::vector<int32_t> BuildTime;                          // by current level, seconds
  std::vector<std::vector<BuildReward>> Reward;            // by current level, three each
  std::vector<std::vector<std::string>> Items;             // entry L: items of level L
  std::string StaffID;

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    BaseData::VisitFields(v, s);
    v("Name", s.Name);
    v("Des", s.Des);
    v("IconName", s.IconName);
    v("TimeIconName", s.TimeIconName);
    v("InfoIconName", s.InfoIconName);
    v("PreviewPictureName", s.PreviewPictureName);
    v("Property", s.Property);
    v("Capacity", s.Capacity);
    v("BaseValue", s.BaseValue);
    v("MaxLevel", s.MaxLevel);
    v("BelongType", s.BelongType);
    v("Dependy", s.Dependy);
    v("Price", s.Price);
    v("BuildTime", s.BuildTime);
    v("Reward", s.Reward);
    v("Items", s.Items);
    v("StaffID", s.StaffID);
  }

  // Persisted state (keys of the store + ID).
  int32_t Level() const;
  void SetLevel(int32_t level);
  double BuildDate() const;  // OLE date; now when absent
  void SetBuildDate(double oleDate);
  bool InBuilding() const;
  void SetInBuilding(bool on);
  int32_t RevenueBuffByStudy() const;
  void SetRevenueBuffByStudy(int32_t percent);
  int32_t PriceBuffByStudy() const;
  void SetPriceBuffByStudy(int32_t percent);

  bool IsUnlocked() const { return Level() > 0; }
  bool IsMaxLevel() const { return Level() >= MaxLevel; }

  // Sum of Value x item level over the items of levels 1..L whose Type is `type`.
  int32_t GetItemBuff(int32_t type) const;
  float TotalRevenueBuff() const;
  int32_t RevenueBuffByBuildingItem() const;
  int32_t WorkSpeedBuffByBuildingItem() const;
  float TotalWorkSpeedBuff() const;
  int32_t Duration() const;
  double PropertyTime() const;
  int32_t Revenue() const;
  double ProperyIncomeSpeed() const;
  double CurCapacity() const;
  double NextCapacity() const;
  int32_t CurPrice() const { return PriceAt(Level()); }
  float TotalPriceBuff() const;
  const std::vector<::ZorviGame::Dependy>& CurDependy() const { return DependyAt(Level()); }
  int32_t CurBuildTime() const;
  const std::vector<BuildReward>& CurReward() const;
  const std::vector<std::string>& CurItems() const { return ItemsAt(Level()); }
  // The same at a level already read (code that asks several of them at once reads it once).
  int32_t PriceAt(int32_t level) const;
  const std::vector<::ZorviGame::Dependy>& DependyAt(int32_t level) const;
  const std::vector<std::string>& ItemsAt(int32_t level) const;
  bool IsReady2LevelUp() const;
  int32_t QueueNum() const;
  void SetQueueNum(int32_t) {}  // the queue length follows the items; setting does nothing
  float TotalBuildTimeBuff() const { return 1.0f; }
  int32_t RemainingTime() const;

  // Level + 1, InBuilding cleared, RefreshBuildingUI posted.
  void DoLevelUp();

 private:
  const std::string& Key(const char* prefix) const { return _keys.Of(prefix, ID); }
  RecordKeys _keys;
};

}  // namespace ZorviGame
