#pragma once
// A staff member of a building: four skill percentages per level, levels bought with diamonds.
// The percentages are shown on the building panel; no economy formula reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/BaseData.h"

namespace ZorviGame {

enum class StaffSkillType : int32_t {
  IncreasedRevenue = 0,
  ReduceCosts = 1,
  AccelerateSpeed = 2,
  ReduceTime = 3,
};

class StaffData : public BaseData {
 public:
  static constexpr const char* kClassName = "StaffData";

  std::string Name;
  std::string Des;
  std::string IconName;
  std::vector<int32_t> RevenueBuff;    // by level, percent
  std::vector<int32_t> WorkSpeedBuff;  // by level, percent
  std::vector<int32_t> PriceBuff;      // by level, percent
  std::vector<int32_t> BuildTimeBuff;  // by level, percent
  std::vector<int32_t> Price;          // diamonds for the next level; its length is the maximum

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    BaseData::VisitFields(v, s);
    v("Name", s.Name);
    v("Des", s.Des);
    v("IconName", s.IconName);
    v("RevenueBuff", s.RevenueBuff);
    v("WorkSpeedBuff", s.WorkSpeedBuff);
    v("PriceBuff", s.PriceBuff);
    v("BuildTimeBuff", s.BuildTimeBuff);
    v("Price", s.Price);
  }

  int32_t Level() const;
  void SetLevel(int32_t level);
  int32_t MaxLevel() const { return static_cast<int32_t>(Price.size()); }
  bool IsMaxLevel() const { return Level() >= MaxLevel(); }
  int32_t CurPrice() const;  // diamonds; 0 at the maximum level

  int32_t CurRevenueBuff() const;
  int32_t CurWorkSpeedBuff() const;
  int32_t CurPriceBuff() const;
  int32_t CurBuildTimeBuff() const;
  // At the maximum level these log "员工已满级:" + ID and give 0.
  int32_t NextRevenueBuff() const;
  int32_t NextWorkSpeedBuff() const;
  int32_t NextPriceBuff() const;
  int32_t NextBuildTimeBuff() const;

  // The list of that skill; null for a value outside the four skills.
  const std::vector<int32_t>* GetStaffSkill(StaffSkillType type) const;

  // Level + 1, then RefreshStaffUI.
  void DoLevelUp();

 private:
  int32_t Cur(const std::vector<int32_t>& list, const char* field) const;
  int32_t Next(const std::vector<int32_t>& list, const char* field) const;
};

}  // namespace ZorviGame
