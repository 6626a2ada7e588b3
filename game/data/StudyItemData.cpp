/*
 * Keeps a research item's progress in the store under a key prefix plus ID, and works out its
 * state, remaining time and affordability from there on every call, so nothing is cached in the
 * record. DoStudy ends the research: it writes both flags, sends the refresh event, then adds
 * Value to the buildings. It does not test IsStudied, so it must run once per item; a second call
 * would add the bonus again.
 */
#include "game/data/StudyItemData.h"

#include <cmath>

#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/core/EventManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

namespace ZorviGame {

bool StudyItemData::IsStudied() const { return GameDataManager::Instance()->GetBool(UserData::Studied + ID, false); }
void StudyItemData::SetIsStudied(bool on) { GameDataManager::Instance()->SetBool(UserData::Studied + ID, on); }
bool StudyItemData::InBuilding() const {
  return GameDataManager::Instance()->GetBool(UserData::InBuilding + ID, false);
}
void StudyItemData::SetInBuilding(bool on) { GameDataManager::Instance()->SetBool(UserData::InBuilding + ID, on); }
double StudyItemData::BuildDate() const { return GameDataManager::Instance()->GetDate(UserData::BuildDate + ID); }
void StudyItemData::SetBuildDate(double oleDate) {
  GameDataManager::Instance()->SetDate(UserData::BuildDate + ID, oleDate);
}

// The static empty string gives the returned reference something to refer to when the item lists
// no building.
const std::string& StudyItemData::HomeBuildingID() const {
  static const std::string kNone;
  return BuildingID.empty() ? kNone : BuildingID.front();
}

int32_t StudyItemData::RemainingTime() const {
  // The factor of the home building is always 1; a home building missing from the table is a
  // data error that must not stop the countdown, so it counts as 1 too.
  double factor = 1.0;
  if (const BuildingData* home = DataManager::Instance()->GetBuildingData(HomeBuildingID()))
    factor = home->TotalBuildTimeBuff();
  const double elapsed = DateUtil::SecondsBetween(BuildDate(), DateUtil::NowOle());
  // Not clamped at zero: with BuildTime 60 and factor 1, 20.5 s elapsed gives 40, and 65 s gives
  // -4.
  return static_cast<int32_t>(std::trunc(BuildTime * factor - elapsed + 1));
}

bool StudyItemData::BoolEnoughDependy() const { return NoEnoughDependy() == nullptr; }

// An item without requirements yields null, which BoolEnoughDependy reads as all met.
const ::ZorviGame::Dependy* StudyItemData::NoEnoughDependy() const {
  for (const auto& d : Dependy)
    if (!d.IsAchieved()) return &d;
  return nullptr;
}

bool StudyItemData::EnoughMoney() const {
  if (DataManager::Instance()->Money() < Price || IsStudied()) return false;
  const BuildingData* home = DataManager::Instance()->GetBuildingData(HomeBuildingID());
  return home && home->Level() > 0;
}

// The order sets the priority: a finished item stays OverStudy whatever its requirements, and an
// unmet requirement hides the InBuilding flag.
StudyItemState StudyItemData::State() const {
  if (IsStudied()) return StudyItemState::OverStudy;
  if (BoolEnoughDependy()) return InBuilding() ? StudyItemState::Studying : StudyItemState::CanStudy;
  return StudyItemState::NoDependy;
}

void StudyItemData::DoStudy() {
  SetIsStudied(true);
  SetInBuilding(false);
  EventManager::Instance()->Send(EventID::RefreshStudyBuildItemUI, {});
  if (StudyType != 3 && StudyType != 4) return;
  auto* dm = DataManager::Instance();
  for (const auto& id : BuildingID) {
    BuildingData* b = dm->GetBuildingData(id);
    // An unknown ID is skipped so that the remaining buildings still get their bonus.
    if (!b) continue;
    if (StudyType == 3)
      b->SetPriceBuffByStudy(b->PriceBuffByStudy() + Value);
    else
      b->SetRevenueBuffByStudy(b->RevenueBuffByStudy() + Value);
  }
}

}  // namespace ZorviGame
