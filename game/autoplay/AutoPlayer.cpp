/*
 * Plays the game by tapping its interface through _hands, while reading the state it decides on
 * straight from the managers. Act tries pop-ups, chores, paid skips and purchases in that order
 * and stops at the first that reports something. For purchases, Wanted lists the candidates, Buy
 * picks one and Do carries out the taps. Buy and SkipWaits share _blockedUntil, which rests a
 * failed step for a while so the others get their turn, and _made counts what succeeded.
 */
#include "game/autoplay/AutoPlayer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/data/BuildingData.h"
#include "game/data/BuildingItemData.h"
#include "game/data/DataManager.h"
#include "game/progression/TaskManager.h"
#include "game/core/Util.h"
#include "game/data/StudyItemData.h"
#include "game/data/StudyUIData.h"
#include "game/progression/StudyManager.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_Study.h"
#include "game/ui/Page_StudyTanChuang.h"
#include "game/ui/RichClick.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

namespace ZorviGame::autoplay {

namespace {

constexpr double kChoreEvery = 5;     // game seconds between looks at tasks and visitors
constexpr double kBlockFor = 60;      // a purchase that could not be made is left alone this long
constexpr double kPanelWait = 12;     // seconds a panel may take to open or close

// An empty list counts as met.
bool Met(const std::vector<Dependy>& needs) {
  return std::all_of(needs.begin(), needs.end(), [](const Dependy& d) { return d.IsAchieved(); });
}

int FreeResearchers() {
  return DataManager::Instance()->ResearcherNum() - static_cast<int>(StudyManager::Instance()->StudyingItemList().size());
}

// With 3 workers and 2 buildings in the list, 1 is free. Buy treats zero and below alike as
// everyone busy.
int FreeBuilders() {
  return DataManager::Instance()->WorkerNum() - static_cast<int>(MapManager::Instance()->BuildingList().size());
}

UIBase* Open(const char* name) { return UIManager::Instance()->GetUI(name); }

}  // namespace

// The text is also the key in _blockedUntil, so changing it changes which purchases share a block.
std::string Purchase::Describe() const {
  switch (kind) {
    case Kind::Build: return "build " + building;
    case Kind::Treasury: return "raise the treasury";
    case Kind::Rank: return "rank up " + building;
    case Kind::Research: return "research " + item;
    case Kind::Item: return "upgrade " + item;
  }
  return {};
}

// Tests ready before looking at the clock, so a condition that already holds returns true without
// waiting. The limit runs on unscaled time, which keeps it the same length when the game's time
// scale changes.
bool AutoPlayer::WaitFor(const std::function<bool()>& ready, double seconds) {
  const double until = engine::Time::unscaledTime() + seconds;
  while (!ready()) {
    if (engine::Time::unscaledTime() > until) return false;
    _hands.Wait();
  }
  return true;
}

bool AutoPlayer::SignUp(const std::string& email) {
  if (!_hands.CanTap("Btn_Confirm") || !_hands.Find("InputField_Email")) return false;
  const std::string password = "hot-springs";
  if (!_hands.Type("InputField_Email", email) || !_hands.Type("InputField_Password", password) ||
      !_hands.Type("InputField_ConfirmPassword", password) || !_hands.Tap("Btn_Confirm"))
    return false;
  for (int i = 0; i < 60; ++i) _hands.Wait();  // the page thanks the player and closes
  return true;
}

// True means the panel is gone, also when it was not open to begin with. It makes up to four
// attempts of 2 seconds each and then waits up to kPanelWait more, so a stuck panel costs about 20
// seconds before false comes back.
bool AutoPlayer::ClosePanel(const char* name) {
  UIBase* panel = Open(name);
  if (!panel) return true;
  engine::SceneObject* close = _hands.Find("Btn_Close", panel->gameObject());
  // A panel that blocks its close button during a motion takes it a moment later.
  for (int i = 0; i < 4 && Open(name); ++i) {
    if (close && _hands.CanTap(close)) _hands.Tap(close);
    if (WaitFor([name] { return !Open(name); }, 2)) break;
  }
  return WaitFor([name] { return !Open(name); }, kPanelWait);
}

// On true the panel is open and has had time to settle, and callers look up its buttons straight
// away. When the tap went through but no panel came, the reason is left in _hands for Refuse to
// log.
bool AutoPlayer::OpenBuildingPanel(const std::string& id, const char* panel) {
  BuildingBase* b = MapManager::Instance()->GetBuilding(std::string_view(id));
  if (!b) return false;
  if (!_hands.TapObject(b->gameObject(), MapTapHandler::kBuildingLayerMask)) return false;
  // The camera glides there and the panel opens on arrival; its card then moves in.
  if (!WaitFor([panel] { return Open(panel) != nullptr; }, kPanelWait)) {
    _hands.SetRefusal(std::string("a tap on ") + id + " did not open " + panel);
    return false;
  }
  for (int i = 0; i < 50; ++i) _hands.Wait();
  return true;
}

// Deals with one pop-up per call and returns what it did, or an empty string when none needed an
// answer. The busy pop-up comes first, then the offers, then other leftovers.
std::string AutoPlayer::AnswerPopups() {
  auto* dm = DataManager::Instance();
  if (UIBase* busy = Open("Page_UnLockBuilding_QueueIsFull")) {
    engine::SceneObject* hire = _hands.Find("Button_AddBuilder", busy->gameObject());
    // Hiring goes on while either builders or researchers are below maxBuilders; otherwise the
    // pop-up is just closed.
    if ((dm->WorkerNum() < _options.maxBuilders || dm->ResearcherNum() < _options.maxBuilders) && hire &&
        _hands.CanTap(hire)) {
      _hands.Tap(hire);
      return "hired one more from the busy pop-up";
    }
    ClosePanel("Page_UnLockBuilding_QueueIsFull");
    return "closed the busy pop-up";
  }
  for (const char* offer : {"Page_RichMan", "Page_TheShip", "Page_NoDiamon"}) {
    UIBase* panel = Open(offer);
    if (!panel) continue;
    engine::SceneObject* take = _hands.Find("Btn_Get", panel->gameObject());
    // An offer is taken only when the ads option is on and its button can be tapped; otherwise it
    // is closed.
    if (_options.ads && take && _hands.CanTap(take)) {
      _hands.Tap(take);
      WaitFor([offer] { return !Open(offer); }, kPanelWait);
      ++_made[std::string("offer ") + offer];
      return std::string("took ") + offer + " with an ad";
    }
    ClosePanel(offer);
    return std::string("refused ") + offer;
  }
  // Anything else left open by a step that went wrong: closed the way a player would.
  for (const auto& p : UIManager::Instance()->Panels()) {
    if (!p.open || !p.panel || p.level != UILevel::PopUI) continue;
    const std::string name = p.name;
    // These pages are left alone; the rfind test matches every name that begins with Page_Guide. A
    // panel without Btn_Close is passed over too, since ClosePanel would have nothing to tap.
    if (name == "Page_Loading" || name == "Page_ACCOUNT" || name == "Page_DataUI" || name.rfind("Page_Guide", 0) == 0)
      continue;
    if (!_hands.Find("Btn_Close", p.panel->gameObject())) continue;
    ClosePanel(name.c_str());
    return "closed " + name;
  }
  return {};
}

std::string AutoPlayer::Chores(double now) {
  if (now < _nextChore) return {};
  // Set before any work, so a chore that fails is also not tried again until kChoreEvery has
  // passed. Called at 100, the next look is at 105.
  _nextChore = now + kChoreEvery;
  auto* tasks = TaskManager::Instance();
  if (tasks->HasReady2CompleteTask() || tasks->CanOpenStateChest()) {
    if (!_hands.Tap("Button_Task") || !WaitFor([] { return Open("Page_Task") != nullptr; }, kPanelWait))
      return {};
    for (int i = 0; i < 40; ++i) _hands.Wait();
    UIBase* panel = Open("Page_Task");
    int collected = 0;
    // Takes at most six rewards in one visit and stops early once no collect button can be tapped.
    // The pause after each tap gives the page time to change before the button is looked up again.
    for (int guard = 0; guard < 6 && panel; ++guard) {
      engine::SceneObject* collect = _hands.Find("Btn_Collect", panel->gameObject());
      if (!collect || !_hands.CanTap(collect)) break;
      _hands.Tap(collect);
      ++collected;
      for (int i = 0; i < 30; ++i) _hands.Wait();
    }
    bool chest = false;
    if (panel && tasks->CanOpenStateChest()) {
      if (engine::SceneObject* box = _hands.Find("BaoXiang", panel->gameObject()); box && _hands.Tap(box)) {
        chest = true;
        for (int i = 0; i < 60 * 4; ++i) _hands.Wait();  // the chest opens, the diamonds fly
      }
    }
    ClosePanel("Page_Task");
    _made["task"] += collected;
    if (chest) ++_made["chest"];
    return "collected " + std::to_string(collected) + " tasks" + (chest ? " and a chest" : "");
  }
  // The dancer is tapped only until his window flag is set. If there are several, the first one
  // that accepts the tap ends the search.
  if (GameManager::Instance()->RichManDance && !GameManager::Instance()->RichManWindow) {
    for (RichClick* rich : engine::Engine::Current().scene().FindObjectsOfType<RichClick>())
      if (_hands.TapObject(rich->gameObject(), MapTapHandler::kBuildingLayerMask)) {
        WaitFor([] { return Open("Page_RichMan") != nullptr; }, 3);
        return "tapped the rich man";
      }
  }
  if (_options.ads && _hands.CanTap("Button_TheShip")) {
    _hands.Tap("Button_TheShip");
    WaitFor([] { return Open("Page_TheShip") != nullptr; }, 3);
    return "opened the ship's offer";
  }
  return {};
}

// Lists what could be bought now, without looking at the money; Buy does that. Buildings,
// treasury, ranks and research come first, cheapest first, and the item upgrades follow, also
// cheapest first. Equal prices keep the order in which they were found.
std::vector<Purchase> AutoPlayer::Wanted() const {
  std::vector<Purchase> big, items;
  auto* dm = DataManager::Instance();
  const int free = FreeBuilders();
  for (BuildingBase* b : MapManager::Instance()->AllBuilding) {
    BuildingData* d = b->Data();
    // A building under construction offers nothing, neither a rank nor its items.
    if (!d || d->InBuilding()) continue;
    Purchase p;
    p.building = d->ID;
    p.needsBuilder = true;
    if (d->Level() == 0) {
      if (!Met(d->CurDependy())) continue;
      p.kind = Purchase::Kind::Build;
      p.price = d->CurPrice();
      big.push_back(p);
      continue;
    }
    // The treasury is handled before the rank test and always leaves the loop here, so its items
    // are never listed.
    if (d->ID == kTreasury) {
      if (d->IsMaxLevel()) continue;
      if (!Met(d->CurDependy())) continue;
      p.kind = Purchase::Kind::Treasury;
      p.price = d->CurPrice();
      big.push_back(p);
      continue;
    }
    // A building ready for its next rank offers only that rank, and nothing at all while its needs
    // are unmet. Its items are listed only when it is not ready.
    if (d->IsReady2LevelUp()) {
      if (d->IsMaxLevel() || !Met(d->CurDependy())) continue;
      p.kind = Purchase::Kind::Rank;
      p.price = d->CurPrice();
      big.push_back(p);
      continue;
    }
    for (const std::string& id : d->CurItems()) {
      BuildingItemData* item = dm->GetBuildingItemData(std::string_view(id));
      if (!item || item->IsMaxLevel()) continue;
      Purchase q;
      q.kind = Purchase::Kind::Item;
      q.building = d->ID;
      q.item = id;
      q.price = item->CurPrice();
      items.push_back(q);
    }
  }
  (void)free;
  for (const auto& s : dm->StudyItemDatas()) {
    if (s->State() != StudyItemState::CanStudy) continue;
    const StudyUIData* group = nullptr;
    // Finds the group the study belongs to, because the group's ID names the building whose row
    // has to be opened.
    for (const auto& g : dm->StudyUIDatas())
      if (g->StudyID == s->StudyID) group = g.get();
    const BuildingData* home = group ? dm->GetBuildingData(std::string_view(group->ID)) : nullptr;
    if (!home || home->Level() == 0) continue;  // its row offers research once the building stands
    Purchase p;
    p.kind = Purchase::Kind::Research;
    p.building = group->ID;
    p.item = s->ID;
    p.price = s->Price;
    p.needsResearcher = true;
    big.push_back(p);
  }
  auto cheaper = [](const Purchase& a, const Purchase& b) { return a.price < b.price; };
  std::stable_sort(big.begin(), big.end(), cheaper);
  std::stable_sort(items.begin(), items.end(), cheaper);
  big.insert(big.end(), items.begin(), items.end());
  return big;
}

// Gives one reason for each building below its top level, such as "A 0: needs B level 3; C 2:
// items to raise". The first unmet need takes precedence over everything else, and the price is
// named only when no other reason applies.
std::string AutoPlayer::Blockers() {
  std::string out;
  for (BuildingBase* b : MapManager::Instance()->AllBuilding) {
    BuildingData* d = b->Data();
    if (!d || d->IsMaxLevel()) continue;
    std::string why;
    if (d->InBuilding()) why = "being built";
    for (const Dependy& need : d->CurDependy())
      if (!need.IsAchieved()) {
        why = (need.Type == 1 ? "needs research " : "needs ") + need.ID +
              (need.Type == 1 ? std::string() : " level " + std::to_string(need.Target));
        break;
      }
    if (why.empty() && d->Level() > 0 && d->ID != kTreasury && !d->IsReady2LevelUp()) why = "items to raise";
    if (why.empty()) why = "costs " + std::to_string(d->CurPrice());
    out += (out.empty() ? "" : "; ") + d->ID + " " + std::to_string(d->Level()) + ": " + why;
  }
  return out;
}

// Refused at 100, the purchase is passed over until 160. Only the last 50 refusals are kept, the
// oldest going first.
void AutoPlayer::Refuse(const Purchase& p, double now) {
  _blockedUntil[p.Describe()] = now + kBlockFor;
  _refusals.push_back(p.Describe() + ": " + _hands.LastRefusal());
  if (_refusals.size() > 50) _refusals.erase(_refusals.begin());
}

// Tries at most one purchase per call. An empty string means nothing was affordable or it is
// saving up; a failure is reported as text too, so it also uses up the turn.
std::string AutoPlayer::Buy(double now) {
  auto* dm = DataManager::Instance();
  const double money = dm->Money();
  const double capacity = dm->CurCapacity();
  const int free = FreeBuilders();
  const int researchers = FreeResearchers();
  for (const Purchase& p : Wanted()) {
    if (auto it = _blockedUntil.find(p.Describe()); it != _blockedUntil.end() && it->second > now) continue;
    // With everyone busy the purchase leads to the busy pop-up, worth it only to hire one more.
    const bool hire = DataManager::Instance()->WorkerNum() < _options.maxBuilders;
    // With maxBuilders 3 and both of 2 workers busy, the purchase still goes ahead so that the
    // pop-up can hire a third. With 3 busy workers it is skipped.
    if (p.needsBuilder && free <= 0 && !hire) continue;
    if (p.needsResearcher && researchers <= 0 && DataManager::Instance()->ResearcherNum() >= _options.maxBuilders) continue;
    // Only purchases that fit the capacity are saved for, since the money for a dearer one could
    // not be gathered. With saveFrom 0.5 and a price of 1000, 600 in hand stops all buying, while
    // 400 lets the search go on to other purchases. Items are never saved for.
    if (p.kind != Purchase::Kind::Item && p.price <= capacity && money < p.price) {
      // Worth saving for: nothing cheaper is bought once a good share of it is there.
      if (money >= _options.saveFrom * p.price) return {};
      continue;
    }
    if (money < p.price) continue;
    if (Do(p)) {
      // Indexed by the kind's number, so the order has to follow the Kind enum.
      static const char* const kNames[] = {"build", "treasury", "rank", "research", "item"};
      ++_made[kNames[static_cast<int>(p.kind)]];
      return p.Describe();
    }
    Refuse(p, now);
    // Clears what the failed attempt may have left open, so the next turn starts from the map.
    AnswerPopups();
    return "could not " + _refusals.back();
  }
  return {};
}

// Each case opens the panel, taps, gives the game time to react and closes the panel again,
// whether or not the tap worked. The result is false as soon as a panel does not open or a button
// or row is not found.
bool AutoPlayer::Do(const Purchase& p) {
  switch (p.kind) {
    case Purchase::Kind::Build: {
      if (!OpenBuildingPanel(p.building, "Page_UnLockBuilding")) return false;
      const bool ok = _hands.Tap("Button_BuildingUnLock", Open("Page_UnLockBuilding")->gameObject());
      for (int i = 0; i < 20; ++i) _hands.Wait();
      if (Open("Page_UnLockBuilding_QueueIsFull")) AnswerPopups();
      ClosePanel("Page_UnLockBuilding");
      return ok;
    }
    case Purchase::Kind::Treasury: {
      if (!OpenBuildingPanel(p.building, "Page_Treasury")) return false;
      UIBase* panel = Open("Page_Treasury");
      engine::SceneObject* up = _hands.Find("Btn_RankCanUp", panel->gameObject());
      // The second button is looked for only when the panel has no Btn_RankCanUp.
      if (!up) up = _hands.Find("Btn_Unlock", panel->gameObject());
      const bool ok = up && _hands.Tap(up);
      for (int i = 0; i < 20; ++i) _hands.Wait();
      ClosePanel("Page_Treasury");
      return ok;
    }
    case Purchase::Kind::Rank: {
      if (!OpenBuildingPanel(p.building, "Page_LevelUp")) return false;
      const bool ok = _hands.Tap("Btn_RankCanUp", Open("Page_LevelUp")->gameObject());
      for (int i = 0; i < 20; ++i) _hands.Wait();
      ClosePanel("Page_LevelUp");
      return ok;
    }
    case Purchase::Kind::Research: {
      if (!_hands.Tap("Button_Study") || !WaitFor([] { return Open("Page_Study") != nullptr; }, kPanelWait)) return false;
      for (int i = 0; i < 40; ++i) _hands.Wait();
      bool ok = false;
      // Research goes two pages deep: the building's row in Page_Study opens Page_StudyTanChuang,
      // where the study's slot has to be chosen before Btn_Study is tapped. ok stays false if any
      // link is missing.
      auto* list = dynamic_cast<Page_Study*>(Open("Page_Study"));
      Page_StudyBuildItem* row = list ? list->RowOf(p.building) : nullptr;
      engine::SceneObject* open = row ? _hands.Find("Btn_Research", row->gameObject()) : nullptr;
      if (open && _hands.TapInList(open) && WaitFor([] { return Open("Page_StudyTanChuang") != nullptr; }, kPanelWait)) {
        for (int i = 0; i < 40; ++i) _hands.Wait();
        auto* popup = dynamic_cast<Page_StudyTanChuang*>(Open("Page_StudyTanChuang"));
        Page_StudyItem* slot = popup ? popup->SlotOf(p.item) : nullptr;
        if (slot && _hands.Tap(slot->gameObject())) {
          for (int i = 0; i < 10; ++i) _hands.Wait();
          ok = _hands.Tap("Btn_Study", popup->gameObject());
          for (int i = 0; i < 20; ++i) _hands.Wait();
        }
        // The busy pop-up is answered before the study pages are closed, the inner one first.
        if (Open("Page_UnLockBuilding_QueueIsFull")) AnswerPopups();
        ClosePanel("Page_StudyTanChuang");
      }
      ClosePanel("Page_Study");
      return ok;
    }
    case Purchase::Kind::Item: {
      if (!OpenBuildingPanel(p.building, "Page_LevelUp")) return false;
      UIBase* panel = Open("Page_LevelUp");
      engine::SceneObject* row = nullptr;
      // The row is matched by the item's ID, so its position in the list does not matter. Without
      // a match the panel is still closed and the result is false.
      for (Page_LevelUp_Item* r : panel->gameObject()->GetComponentsInChildren<Page_LevelUp_Item>())
        if (r->BuildingItemData && r->BuildingItemData->ID == p.item) row = r->gameObject();
      bool ok = false;
      if (row) {
        engine::SceneObject* button = _hands.Find("Button_LevelUp", row);
        ok = button && _hands.TapInList(button);
      }
      for (int i = 0; i < 10; ++i) _hands.Wait();
      ClosePanel("Page_LevelUp");
      return ok;
    }
  }
  return false;
}

// Pays diamonds to finish one construction per call. A building is passed over when the price is
// above skipDiamonds or above the diamonds owned, or when a second or less remains.
std::string AutoPlayer::SkipWaits(double now) {
  auto* dm = DataManager::Instance();
  for (BuildingData* d : MapManager::Instance()->BuildingList()) {
    const int price = Util::Second2Diamond(d->RemainingTime());
    if (price > _options.skipDiamonds || price > dm->Diamond() || d->RemainingTime() <= 1) continue;
    // The "skip " prefix keeps these keys apart from the purchase texts in the same map, so a
    // failed skip does not block buying.
    const std::string key = "skip " + d->ID;
    if (auto it = _blockedUntil.find(key); it != _blockedUntil.end() && it->second > now) continue;
    BuildingBase* b = MapManager::Instance()->GetBuilding(std::string_view(d->ID));
    // Asks the map's own tap rule which panel this building opens, because the skip button has a
    // different name in the unlock panel. No building or no panel counts as a failure and is
    // blocked like a failed tap.
    const std::string panel = b ? ChooseTapAction(*b).panel : std::string();
    bool ok = !panel.empty() && OpenBuildingPanel(d->ID, panel.c_str());
    if (ok) {
      UIBase* open = Open(panel.c_str());
      const char* button = panel == "Page_UnLockBuilding" ? "Button_BuildingSkip" : "Btn_FinishNow";
      ok = open && _hands.Tap(button, open->gameObject());
      for (int i = 0; i < 20; ++i) _hands.Wait();
      ClosePanel(panel.c_str());
    }
    if (!ok) {
      _blockedUntil[key] = now + kBlockFor;
      continue;
    }
    ++_made["skip"];
    return "finished " + d->ID + " for " + std::to_string(price) + " diamonds";
  }
  return {};
}

// Pop-ups go first because an open one can stand in the way of the taps that follow. Buying comes
// last, so it happens only in a turn where nothing else was done.
std::string AutoPlayer::Act(double now) {
  if (std::string did = AnswerPopups(); !did.empty()) return did;
  if (std::string did = Chores(now); !did.empty()) return did;
  if (std::string did = SkipWaits(now); !did.empty()) return did;
  return Buy(now);
}

}  // namespace ZorviGame::autoplay
