/*
 * Computes a building's income, speed, prices, capacity and upgrade state from its table row and
 * the player's stored values. Nearly everything starts from Level(), which picks the list entry
 * and decides which items count; GetItemBuff sums those items, and the revenue, speed and queue
 * formulas build on that sum. Research buffs come from the store and enter the revenue and price
 * factors. Nothing is cached, so a stored change shows in the next call, and DoLevelUp moves all
 * the level-based readings on together.
 */
#include "game/data/BuildingData.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/core/EventManager.h"
#include "game/core/GameManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

namespace ZorviGame {

namespace {

GameDataManager& Store() { return *GameDataManager::Instance(); }

// Stored research buffs far outside anything the game writes are damaged and read as the default
// (with one warning): the formulas multiply them and would overflow.
constexpr int32_t kMaxStudyBuff = 100000;

// Entry i of a list, or the empty value with an error line when the table is too short.
template <class V>
const typename V::value_type& Entry(const V& list, int64_t i, const std::string& id, const char* field) {
  // Static because a reference is returned: it has to stay valid after the call.
  static const typename V::value_type kEmpty{};
  if (i >= 0 && static_cast<size_t>(i) < list.size()) return list[static_cast<size_t>(i)];
  Store().ErrorOnce("建筑数据缺少条目:" + id + "." + field + "[" + std::to_string(i) + "]");
  return kEmpty;
}

// Unlike Entry, a missing value gives 0 without an error line.
int32_t BaseEntry(const BuildingData& b, size_t i) {
  return i < b.BaseValue.size() ? b.BaseValue[i] : 0;
}

}  // namespace

// std::max keeps the upper bound from falling below the lower one when a row has a negative
// MaxLevel.
int32_t BuildingData::Level() const { return Store().GetIntHeld(Key(UserData::BuildingLv), 0, 0, std::max(MaxLevel, 0)); }
void BuildingData::SetLevel(int32_t level) { Store().SetInt(Key(UserData::BuildingLv), level); }
double BuildingData::BuildDate() const { return Store().GetDate(Key(UserData::BuildDate)); }
void BuildingData::SetBuildDate(double oleDate) { Store().SetDate(Key(UserData::BuildDate), oleDate); }
bool BuildingData::InBuilding() const { return Store().GetBool(Key(UserData::InBuilding), false); }
void BuildingData::SetInBuilding(bool on) { Store().SetBool(Key(UserData::InBuilding), on); }
int32_t BuildingData::RevenueBuffByStudy() const {
  return Store().GetInt(Key(UserData::RevenueBuffByStudy), 0, -kMaxStudyBuff, kMaxStudyBuff);
}
void BuildingData::SetRevenueBuffByStudy(int32_t percent) {
  Store().SetInt(Key(UserData::RevenueBuffByStudy), percent);
}
int32_t BuildingData::PriceBuffByStudy() const {
  // More than 100 % off would make prices negative.
  return Store().GetInt(Key(UserData::PriceBuffByStudy), 0, -kMaxStudyBuff, 100);
}
void BuildingData::SetPriceBuffByStudy(int32_t percent) {
  Store().SetInt(Key(UserData::PriceBuffByStudy), percent);
}

int32_t BuildingData::GetItemBuff(int32_t type) const {
  const int32_t level = Level();
  auto* dm = DataManager::Instance();
  int32_t sum = 0;
  // Items of level 0 (the unbuilt state) never count.
  for (int32_t k = 1; k <= level && static_cast<size_t>(k) < Items.size(); ++k) {
    for (const auto& itemID : Items[static_cast<size_t>(k)]) {
      const BuildingItemData* item = dm->GetBuildingItemData(itemID);
      // An item with Value 5 at level 3 adds 15. Unknown IDs are skipped.
      if (item && item->Type == type) sum += item->Value * item->Level();
    }
  }
  return sum;
}

float BuildingData::TotalRevenueBuff() const {
  // The -10 cancels the first level's bonus, so level 1 adds nothing. Level 3 with 20 from items
  // and 15 from research gives 20 + 30 + 15 - 10 = 55 %.
  const int32_t percent = GetItemBuff(1) + 10 * Level() + RevenueBuffByStudy() - 10;
  // DoubleMultiple is added, not multiplied: 55 % with a multiple of 2 gives 2.55, not 3.1.
  return static_cast<float>(percent) / 100.0f + static_cast<float>(GameManager::Instance()->DoubleMultiple);
}

// The percentage without research and DoubleMultiple; at level 0 with no items it is -10.
int32_t BuildingData::RevenueBuffByBuildingItem() const { return GetItemBuff(1) + 10 * Level() - 10; }

int32_t BuildingData::WorkSpeedBuffByBuildingItem() const { return GetItemBuff(2); }

float BuildingData::TotalWorkSpeedBuff() const {
  // The factor scales time, so a larger buff means a shorter service: 20 gives 0.8.
  return 1.0f - static_cast<float>(GetItemBuff(2)) / 100.0f;
}

int32_t BuildingData::Duration() const {
  const float seconds = TotalWorkSpeedBuff() * static_cast<float>(BaseEntry(*this, 0));
  // Truncation drops the fraction: 0.8 x 7 s = 5.6 becomes 5.
  return static_cast<int32_t>(seconds);
}

double BuildingData::PropertyTime() const {
  const float perService = TotalWorkSpeedBuff() * static_cast<float>(BaseEntry(*this, 0));
  // Services per minute, from the untruncated time: 12 s gives 5.
  return static_cast<double>(60.0f / perService);
}

int32_t BuildingData::Revenue() const {
  const float money = TotalRevenueBuff() * static_cast<float>(BaseEntry(*this, 2));
  return static_cast<int32_t>(money);
}

double BuildingData::ProperyIncomeSpeed() const {
  if (ID == EnumName(BuildingID::金库)) return 0;
  const float perService = TotalWorkSpeedBuff() * static_cast<float>(BaseEntry(*this, 0));
  // Works on unrounded values, so the result can differ from Revenue() times the service rate. 12
  // s and a base of 10 give 50 per minute, then 75 at a revenue factor of 1.5.
  const float perMinute = (60.0f / perService) * static_cast<float>(BaseEntry(*this, 2));
  return static_cast<double>(TotalRevenueBuff() * perMinute);
}

double BuildingData::CurCapacity() const {
  const int32_t level = Level();
  // Before its first level a building holds nothing (the treasury is raised to 1 at set-up).
  if (level <= 0) return 0;
  return Entry(Capacity, level - 1, ID, "Capacity");
}

double BuildingData::NextCapacity() const {
  const int32_t level = Level();
  // Entry L belongs to level L + 1, so level 3 reads entry 3 for level 4. From level 10 on there
  // is no next entry to read, and the current capacity is returned.
  if (level >= 10) return Entry(Capacity, level - 1, ID, "Capacity");
  return Entry(Capacity, level, ID, "Capacity");
}

int32_t BuildingData::PriceAt(int32_t level) const {
  // The list is indexed by the level being left, so entry 9 is the step from 9 to 10; level 10
  // reads it again.
  const int32_t price = Entry(Price, std::min(level, 9), ID, "Price");
  return static_cast<int32_t>(TotalPriceBuff() * static_cast<float>(price));
}

float BuildingData::TotalPriceBuff() const {
  // A buff of 25 gives 0.75, so a price of 999 becomes 749 after truncation. A negative buff
  // raises the price.
  return 1.0f - static_cast<float>(PriceBuffByStudy()) / 100.0f;
}

const std::vector<::ZorviGame::Dependy>& BuildingData::DependyAt(int32_t level) const {
  return Entry(Dependy, std::min(level, 9), ID, "Dependy");
}

// Uses the plain level, without the cap at 9 that PriceAt and DependyAt apply.
int32_t BuildingData::CurBuildTime() const { return Entry(BuildTime, Level(), ID, "BuildTime"); }

const std::vector<BuildReward>& BuildingData::CurReward() const {
  return Entry(Reward, Level(), ID, "Reward");
}

const std::vector<std::string>& BuildingData::ItemsAt(int32_t level) const {
  return Entry(Items, level, ID, "Items");
}

bool BuildingData::IsReady2LevelUp() const {
  auto* dm = DataManager::Instance();
  // Only the current level's items count here, not those of earlier levels; an empty list is ready
  // at once.
  for (const auto& itemID : CurItems()) {
    const BuildingItemData* item = dm->GetBuildingItemData(itemID);
    // An unknown item can never be maxed, so the rank never completes (the content check
    // rejects such tables).
    if (!item || !item->IsMaxLevel()) return false;
  }
  return true;
}

int32_t BuildingData::QueueNum() const { return GetItemBuff(5) + 3; }

int32_t BuildingData::RemainingTime() const {
  // Not held at 0: a 300 s build gives 180 after 120 s and -100 after 400 s, so callers must treat
  // negative values as finished.
  return CurBuildTime() - static_cast<int32_t>(DateUtil::WholeSecondsSince(BuildDate()));
}

void BuildingData::DoLevelUp() {
  // Checks neither time, price nor requirements; that is up to the caller. CurReward and
  // CurBuildTime read the next entry from here on, so values of the finished build must be taken
  // before this call.
  SetLevel(Level() + 1);
  SetInBuilding(false);
  // Sent last, so that listeners read the new level and the cleared flag.
  EventManager::Instance()->Send(EventID::RefreshBuildingUI, {});
}

}  // namespace ZorviGame
