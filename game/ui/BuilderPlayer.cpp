/*
 * Plays the building part of the game by itself, through the same panels a player would use. Tick
 * lets it think at intervals: it hires a builder if that pop-up is open, then goes through the
 * unbuilt buildings from the cheapest up, and otherwise spends on income. Toward takes one step
 * for a building and answers whether it acted, waits or is blocked, leaving the price in
 * _waitingFor for Tick. Actions judge their success by the game data afterwards, not by the button
 * press, and record it in _lastStep.
 */
#include "game/ui/BuilderPlayer.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "engine/time/Time.h"
#include "game/data/BaseData.h"
#include "game/data/DataManager.h"
#include "game/progression/StudyManager.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_StudyTanChuang.h"
#include "game/ui/Page_Treasury.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"

namespace ZorviGame {

namespace {
// Toward and TowardRequirements call each other, so this limit ends a chain of requirements that
// leads back to itself. Depths 0 to 6 are followed; 7 is blocked.
constexpr int kMaxDepth = 6;

// Opens the panel of type T for the building (no camera move, as after a tap that has arrived),
// runs `act` on it and closes it again.
template <class T, class D, class F>
bool WithPanel(BuildingBase& building, F act) {
  auto data = std::make_shared<D>();
  // The data types spell the field differently, and if constexpr compiles only the branch that
  // fits D.
  if constexpr (std::is_same_v<D, Page_UnLockBuildingData>)
    data->buildingBase = &building;
  else
    data->BuildingBase = &building;
  T* panel = UIManager::Instance()->OpenUI<T>(UILevel::PopUI, data);
  if (!panel) return false;
  const bool acted = act(*panel);
  // The action may already have closed or replaced the panel, so it is closed only if it is still
  // the open one.
  if (UIManager::Instance()->GetUI<T>() == panel) UIManager::Instance()->CloseUI(panel);
  return acted;
}

bool IsTreasury(const BuildingBase& b) { return b.ID == BuildingID::金库; }
}  // namespace

bool BuilderPlayer::BuilderFree() const {
  const auto* map = MapManager::Instance();
  // Each entry in BuildingList takes one builder: with 2 workers, one entry leaves a builder free
  // and two do not.
  return static_cast<int>(map->BuildingList().size()) < DataManager::Instance()->WorkerNum();
}

std::vector<BuildingID> BuilderPlayer::Unbuilt() const {
  std::vector<BuildingID> out;
  for (BuildingBase* b : MapManager::Instance()->AllBuilding)
    if (b->ID != BuildingID::None && b->Data() && b->Level() <= 0) out.push_back(b->ID);
  return out;
}

// Records each building once, with the time it was first seen above level 0. Buildings that stood
// at the start are left out. It runs on every Tick, before the thinking interval is checked, so
// the time is not rounded to that interval.
void BuilderPlayer::NoteFinished() {
  for (BuildingBase* b : MapManager::Instance()->AllBuilding) {
    if (b->ID == BuildingID::None || b->Level() <= 0) continue;
    auto known = [b](const Finish& f) { return f.first == b->ID; };
    if (std::find(_builtAtStart.begin(), _builtAtStart.end(), b->ID) != _builtAtStart.end()) continue;
    if (std::any_of(_finished.begin(), _finished.end(), known)) continue;
    _finished.push_back({b->ID, engine::Time::time()});
  }
}

void BuilderPlayer::Tick() {
  // _started stays false until there is a map, so the snapshot below is not taken too early.
  if (!GameContext::HasCurrent() || !GameContext::Current().Peek<MapManager>()) return;
  if (!_started) {
    _started = true;
    // This has to come before NoteFinished, which would otherwise count the buildings already
    // standing as newly finished.
    for (BuildingBase* b : MapManager::Instance()->AllBuilding)
      if (b->Level() > 0) _builtAtStart.push_back(b->ID);
  }
  NoteFinished();
  const double now = engine::Time::time();
  if (now < _nextThink) return;
  // Counted from now and not from the planned time, so a long pause leads to one round of
  // thinking, not several.
  _nextThink = now + kThinkEvery;
  if (HireBuilder()) return;
  // The cheapest building first: its steps are the first the wallet can pay.
  std::vector<BuildingBase*> unbuilt;
  for (BuildingBase* b : MapManager::Instance()->AllBuilding)
    if (b->ID != BuildingID::None && b->Data() && b->Level() <= 0) unbuilt.push_back(b);
  std::sort(unbuilt.begin(), unbuilt.end(),
            [](BuildingBase* a, BuildingBase* b) { return a->Data()->CurPrice() < b->Data()->CurPrice(); });
  // A goal that waits keeps the wallet for itself once 30 % of its price is saved; below that the
  // money goes into the cheapest item row, which raises the income. A goal that cannot move (its
  // build is running, it needs research) lets the next one go.
  for (BuildingBase* b : unbuilt) {
    _waitingFor = 0;
    const Step step = Toward(*b, 1, 0);
    if (step == Step::Acted) return;
    if (step == Step::Waiting) {
      // With a price of 1000 and 30 %, the limit is 300: 250 in the wallet may go into income, 400
      // is kept. Either way the round ends here, and dearer buildings are not tried.
      if (DataManager::Instance()->Money() < kSaveFrom * _waitingFor) InvestInIncome();
      return;
    }
  }
  InvestInIncome();
}

bool BuilderPlayer::InvestInIncome() {
  DataManager* dm = DataManager::Instance();
  // The cheapest of: an item row, a rank upgrade that is ready, a research that can start.
  enum class Kind { None, Item, Rank, Research } kind = Kind::None;
  double price = 0;
  BuildingBase* building = nullptr;
  StudyItemData* research = nullptr;
  auto offer = [&](Kind k, double p, BuildingBase* b, StudyItemData* r) {
    // A later offer must be strictly cheaper. Offers of 50, 40 and 40 leave the first 40 in place.
    if (kind != Kind::None && p >= price) return;
    kind = k, price = p, building = b, research = r;
  };
  for (BuildingBase* b : MapManager::Instance()->AllBuilding) {
    BuildingData* data = b->Data();
    if (b->ID == BuildingID::None || !data || data->Level() <= 0 || IsTreasury(*b) || data->IsMaxLevel()) continue;
    for (const std::string& id : data->CurItems())
      if (const BuildingItemData* item = dm->GetBuildingItemData(std::string_view(id)); item && !item->IsMaxLevel())
        offer(Kind::Item, item->CurPrice(), b, nullptr);
    const bool needsMet = std::all_of(data->CurDependy().begin(), data->CurDependy().end(),
                                      [](const Dependy& d) { return d.IsAchieved(); });
    // This asks for a builder who is free now, without the allowance for hiring one that
    // CanStartBuild makes.
    if (data->IsReady2LevelUp() && needsMet && !data->InBuilding() && BuilderFree())
      offer(Kind::Rank, data->CurPrice(), b, nullptr);
  }
  if (static_cast<int>(StudyManager::Instance()->StudyingItemList().size()) < dm->ResearcherNum())
    for (const auto& item : dm->StudyItemDatas())
      if (item->State() == StudyItemState::CanStudy) offer(Kind::Research, item->Price, nullptr, item.get());
  // Only the cheapest offer needs checking against the wallet, since the others cost at least as
  // much.
  if (kind == Kind::None || dm->Money() < price) return false;
  switch (kind) {
    // LevelUpItem searches the building again and arrives at the same row, the cheapest one there.
    case Kind::Item: return LevelUpItem(*building);
    case Kind::Rank: return RaiseRank(*building);
    case Kind::Research: return StartResearch(*research);
    case Kind::None: break;
  }
  return false;
}

bool BuilderPlayer::StartResearch(StudyItemData& item) {
  DataManager* dm = DataManager::Instance();
  // The pop-up is opened for a whole group, so the group with the item's StudyID is looked up
  // first.
  StudyUIData* group = nullptr;
  for (const auto& g : dm->StudyUIDatas())
    if (g->StudyID == item.StudyID) group = g.get();
  if (!group || dm->Money() < item.Price) return false;
  auto data = std::make_shared<Page_StudyTanChuangData>();
  data->StudyUIData = group;
  auto* popup = UIManager::Instance()->OpenUI<Page_StudyTanChuang>(UILevel::PopUI, data);
  if (!popup) return false;
  // Selecting the item's slot and pressing its button, as a tap on them does.
  popup->StudyItemToggleSelect(true, item.Index);
  // Pressed only if the selected slot shows the study button; in other states the pop-up is just
  // closed again.
  if (popup->VisibleButton() == Page_StudyTanChuang::kStudyButton) popup->BtnOnClick();
  if (UIManager::Instance()->GetUI<Page_StudyTanChuang>() == popup) UIManager::Instance()->CloseUI(popup);
  const bool acted = item.InBuilding();
  if (acted) _lastStep = "research " + item.ID;
  return acted;
}

// Works only while the queue-is-full pop-up is open. Below kBuilders it presses the add button,
// and Tick ends its round. At the limit it closes the pop-up and returns false, so Tick goes on in
// the same round.
bool BuilderPlayer::HireBuilder() {
  auto* busy = UIManager::Instance()->GetUI<Page_UnLockBuilding_QueueIsFull>();
  if (!busy) return false;
  const bool hire = DataManager::Instance()->WorkerNum() < kBuilders;
  if (hire)
    busy->AddBuilder();
  else
    UIManager::Instance()->CloseUI(busy);
  if (hire) _lastStep = "hire a builder";
  return hire;
}

BuilderPlayer::Step BuilderPlayer::TowardRequirements(const std::vector<Dependy>& needs, int depth) {
  for (const Dependy& need : needs) {
    if (need.IsAchieved()) continue;
    if (need.Type != 2 && need.Type != 3) return Step::Blocked;  // research and map goals are not pursued
    BuildingBase* b = MapManager::Instance()->GetBuilding(std::string_view(need.ID));
    // Type 2 asks only that the building exists, so the goal is level 1; type 3 carries its own
    // goal level in Target.
    if (!b) return Step::Blocked;
    // Only the first unmet requirement is worked on: the panels show that one.
    return Toward(*b, need.Type == 2 ? 1 : need.Target, depth + 1);
  }
  return Step::Blocked;
}

// One call makes at most one step towards the level. A building at level 2 with goal 5 first has
// its unmet requirement served; without one, it gets an item row or, when ready, a rank. Blocked
// lets Tick try the next building, while Waiting makes it stop and save.
BuilderPlayer::Step BuilderPlayer::Toward(BuildingBase& building, int level, int depth) {
  BuildingData* data = building.Data();
  if (!data || depth > kMaxDepth || data->Level() >= level || data->IsMaxLevel() || data->InBuilding()) return Step::Blocked;
  for (const Dependy& need : data->CurDependy())
    if (!need.IsAchieved()) return TowardRequirements(data->CurDependy(), depth);
  bool acted = false;
  // For a nested requirement this is the price of the required building, so Tick saves for that
  // one and not for the original goal.
  _waitingFor = data->CurPrice();
  // Tested before the treasury check, so a treasury that is not built yet also goes through the
  // build panel.
  if (data->Level() <= 0)
    acted = BuildBuilding(building);
  else if (IsTreasury(building))
    acted = RaiseTreasury(building);
  else if (!data->IsReady2LevelUp())
    acted = LevelUpItem(building);
  else
    acted = RaiseRank(building);
  return acted ? Step::Acted : Step::Waiting;
}

bool BuilderPlayer::CanStartBuild(const BuildingData* data) const {
  if (!data || DataManager::Instance()->Money() < data->CurPrice()) return false;
  // With every builder busy the build is still tried once while a builder may be hired: the
  // panel then opens the busy pop-up, which hires one.
  return BuilderFree() || DataManager::Instance()->WorkerNum() < kBuilders;
}

bool BuilderPlayer::BuildBuilding(BuildingBase& building) {
  BuildingData* data = building.Data();
  if (!CanStartBuild(data)) return false;
  const bool acted = WithPanel<Page_UnLockBuilding, Page_UnLockBuildingData>(building, [](Page_UnLockBuilding& p) {
    if (p.ShownBlock() != Page_UnLockBuilding::kBuildBlock) return false;
    p.BuildingLevelup();
    // If the panel opened the busy pop-up instead of starting the build, this is false. Toward
    // then reports Waiting, and HireBuilder deals with the pop-up at the next round.
    return p.Building()->Data()->InBuilding();
  });
  if (acted) _lastStep = "build " + building.IDText();
  return acted;
}

bool BuilderPlayer::LevelUpItem(BuildingBase& building) {
  BuildingData* data = building.Data();
  if (!data) return false;
  // The cheapest row of the rank that is not at its top.
  const BuildingItemData* cheapest = nullptr;
  for (const std::string& id : data->CurItems()) {
    const BuildingItemData* item = DataManager::Instance()->GetBuildingItemData(std::string_view(id));
    // On equal prices the earlier row stays.
    if (item && !item->IsMaxLevel() && (!cheapest || item->CurPrice() < cheapest->CurPrice())) cheapest = item;
  }
  if (!cheapest || DataManager::Instance()->Money() < cheapest->CurPrice()) return false;
  const bool acted = WithPanel<Page_LevelUp, Page_LevelUpData>(building, [target = cheapest](Page_LevelUp& p) {
    for (Page_LevelUp_Item* row : p.ItemList)
      if (row->BuildingItemData == target) {
        const int before = row->BuildingItemData->Level();
        row->LevelUp();
        // The level is compared with the one read before the press, so a refused press counts as
        // no action.
        return row->BuildingItemData->Level() > before;
      }
    return false;
  });
  if (acted) _lastStep = "level up " + cheapest->ID;
  return acted;
}

bool BuilderPlayer::RaiseRank(BuildingBase& building) {
  BuildingData* data = building.Data();
  if (!CanStartBuild(data)) return false;
  const bool acted = WithPanel<Page_LevelUp, Page_LevelUpData>(building, [](Page_LevelUp& p) {
    // The panel decides as well: unless it shows the upgrade as possible, nothing is pressed.
    if (p.pageState != PageState::CanUp) return false;
    p.BuildUpgrade();
    return p.Building()->Data()->InBuilding();
  });
  if (acted) _lastStep = "rank up " + building.IDText();
  return acted;
}

// The treasury rises on its own page and without item rows, so Toward sends it here before asking
// whether it is ready for a rank.
bool BuilderPlayer::RaiseTreasury(BuildingBase& treasury) {
  BuildingData* data = treasury.Data();
  if (!CanStartBuild(data)) return false;
  const bool acted = WithPanel<Page_Treasury, Page_TreasuryData>(treasury, [](Page_Treasury& p) {
    if (p.state != TreasuryState::CanUp) return false;
    p.BuildUpgrade();
    return p.Building()->Data()->InBuilding();
  });
  if (acted) _lastStep = "raise " + treasury.IDText();
  return acted;
}

}  // namespace ZorviGame
