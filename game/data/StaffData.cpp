/*
 * Turns a staff member's stored level into the price and buff figures in force at that level. The
 * level lives in the store under a key ending in the record's ID, so each figure is looked up
 * afresh by level, and a level-up writes the store and then announces it.
 */
#include "game/data/StaffData.h"

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

namespace ZorviGame {

int32_t StaffData::Level() const {
  // A stored level outside 0..MaxLevel() reads as the nearer bound: with a maximum of 5, a stored
  // 7 reads as 5.
  return GameDataManager::Instance()->GetIntHeld(UserData::StaffLv + ID, 0, 0, MaxLevel());
}
void StaffData::SetLevel(int32_t level) { GameDataManager::Instance()->SetInt(UserData::StaffLv + ID, level); }

int32_t StaffData::CurPrice() const {
  const int32_t level = Level();
  // Price is indexed by the level being left, so Price[0] pays for the first upgrade; at the
  // maximum nothing is left to buy.
  if (level < 0 || level >= MaxLevel()) return 0;
  return Price[static_cast<size_t>(level)];
}

// Buff lists need an entry for level 0 and for the maximum too; a short list yields 0 and one
// error per field and level.
int32_t StaffData::Cur(const std::vector<int32_t>& list, const char* field) const {
  const int32_t level = Level();
  if (level >= 0 && static_cast<size_t>(level) < list.size()) return list[static_cast<size_t>(level)];
  GameDataManager::Instance()->ErrorOnce("员工数据缺少条目:" + ID + "." + field + "[" + std::to_string(level) + "]");
  return 0;
}

int32_t StaffData::Next(const std::vector<int32_t>& list, const char* field) const {
  if (IsMaxLevel()) {
    GameDataManager::Instance()->ErrorOnce("员工已满级:" + ID);
    return 0;
  }
  // At level 2 this reads list[3].
  const int32_t next = Level() + 1;
  if (next >= 0 && static_cast<size_t>(next) < list.size()) return list[static_cast<size_t>(next)];
  GameDataManager::Instance()->ErrorOnce("员工数据缺少条目:" + ID + "." + field + "[" + std::to_string(next) + "]");
  return 0;
}

int32_t StaffData::CurRevenueBuff() const { return Cur(RevenueBuff, "RevenueBuff"); }
int32_t StaffData::CurWorkSpeedBuff() const { return Cur(WorkSpeedBuff, "WorkSpeedBuff"); }
int32_t StaffData::CurPriceBuff() const { return Cur(PriceBuff, "PriceBuff"); }
int32_t StaffData::CurBuildTimeBuff() const { return Cur(BuildTimeBuff, "BuildTimeBuff"); }
int32_t StaffData::NextRevenueBuff() const { return Next(RevenueBuff, "RevenueBuff"); }
int32_t StaffData::NextWorkSpeedBuff() const { return Next(WorkSpeedBuff, "WorkSpeedBuff"); }
int32_t StaffData::NextPriceBuff() const { return Next(PriceBuff, "PriceBuff"); }
int32_t StaffData::NextBuildTimeBuff() const { return Next(BuildTimeBuff, "BuildTimeBuff"); }

// The pointer refers to this record's own list, not a copy.
const std::vector<int32_t>* StaffData::GetStaffSkill(StaffSkillType type) const {
  switch (type) {
    case StaffSkillType::IncreasedRevenue: return &RevenueBuff;
    case StaffSkillType::ReduceCosts: return &PriceBuff;
    case StaffSkillType::AccelerateSpeed: return &WorkSpeedBuff;
    case StaffSkillType::ReduceTime: return &BuildTimeBuff;
  }
  return nullptr;
}

void StaffData::DoLevelUp() {
  // Stored before the event, so handlers reading Level() get the new value.
  SetLevel(Level() + 1);
  EventManager::Instance()->Send(EventID::RefreshStaffUI, {});
}

}  // namespace ZorviGame
