/*
 * Runs the resort without a player and watches it for broken rules. Start loads the world, applies
 * the options and starts the agents; it returns an empty string on success and the reason
 * otherwise, and must succeed before any stepping. Step advances the engine by one frame, then
 * acts for the player, checks the invariants and hands out a sample per game minute; RunFor
 * repeats it. Times are game seconds, and findings gather in _checks without stopping the run.
 */
#include "game/agents/ResortSession.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "engine/ui/Selectable.h"
#include "game/agents/AgentComponents.h"
#include "game/agents/CarBase.h"
#include "game/agents/CarDispatcher.h"
#include "game/agents/Customer.h"
#include "game/agents/ResortStats.h"
#include "game/agents/VipVisitors.h"
#include "game/core/GameManager.h"
#include "game/data/DataManager.h"
#include "game/progression/GuideID.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CarManager.h"
#include "game/world/EquipmentBase.h"
#include "game/world/MapManager.h"
#include "game/world/ParkingBase.h"
#include "game/world/WorldComponents.h"

namespace ZorviGame {

namespace {
constexpr double kScanEvery = 1.0;       // game seconds between the scans of queues and stations
constexpr double kSuperCarAfter = 2.0;   // the HUD starts its spawner 2 s after it opens
}  // namespace

void RaiseBuilding(BuildingBase* building, int level) {
  BuildingData* data = building ? building->Data() : nullptr;
  // Levels only go up: a building at level 3 asked for level 1 is left alone, so repeated calls do
  // no harm.
  if (!data || data->Level() >= level) return;
  data->SetLevel(level);
  // What finishing a build shows, without its reward or effect.
  for (engine::SceneObject* mask : building->ObjMask())
    if (mask) mask->SetActive(false);
  building->RefreshModel();
  // A parking lot needs more than a new model: its spaces are checked again before it starts
  // producing cars.
  if (auto* lot = dynamic_cast<ParkingBase*>(building)) {
    for (ParkingSpace* space : lot->Spaces()) space->Check();
    lot->Start2CreateCar();
  }
}

void ApplyMaxLevels() {
  for (BuildingBase* b : MapManager::Instance()->AllBuilding)
    if (b->Data()) RaiseBuilding(b, b->Data()->MaxLevel);
}

void UnlockAllStations() {
  for (BuildingBase* b : MapManager::Instance()->AllBuilding)
    for (EquipmentBase* e : b->Equipments())
      if (!e->IsUnlock) e->DoUnlock();
}

std::string ResortSession::Start(StartupPlan plan, SessionOptions options) {
  _options = options;
  RegisterAgents();
  try {
    LoadWorldScene();
  } catch (const std::exception& e) {
    return e.what();
  }
  engine::Store& store = engine::Engine::Current().store();
  // Stored before the start-up runs, so anything that reads the tutorial's state from then on
  // finds it complete.
  if (options.completeFirstTutorial) store.SetInt(GuideKey(GuideID::新手引导), 1);

  _entry = GameEntry::Create(std::move(plan));
  if (!_entry->result().ok) return "start-up stopped: " + _entry->result().error;
  StartWorld();  // nothing to do when the start-up has set the world up already

  if (options.maxPreset) {
    ApplyMaxLevels();
    UnlockAllStations();
  }
  // Skipping the tutorial also provides the shower room at level 1. After maxPreset this changes
  // nothing if the room is already that high.
  if (options.completeFirstTutorial) RaiseBuilding(MapManager::Instance()->GetBuilding(BuildingID::淋浴室), 1);
  StartAgents();

  // Taken once set-up is over, so GameSeconds starts near 0, the first scan is due after 1 s and
  // the first ship after a full shipEvery.
  _startTime = engine::Time::time();
  _lastShip = _startTime;
  _nextScan = _startTime + kScanEvery;
  if (options.superCar) {
    engine::SceneObject* owner = CarManager::Instance()->gameObject();
    engine::Routines::Delay(owner, kSuperCarAfter, [owner] { VipVisitors::Instance()->StartSuperCarSpawner(owner); });
  }
  return {};
}

double ResortSession::GameSeconds() const { return engine::Time::time() - _startTime; }

void ResortSession::Step(float dt) {
  // The engine moves first, so the player's actions and the checks see the finished frame.
  engine::Engine::Current().Step(dt);
  ++_frames;
  StandInPlayer();
  CheckInvariants();
  const int minute = static_cast<int>(GameSeconds() / 60.0);
  // One long step can cross several minutes: with _minute at 0 and a step ending at 185 s, samples
  // 1, 2 and 3 go out in a row, all taken from the same moment.
  while (_minute < minute) {
    ++_minute;
    if (onMinute) {
      SessionSample s = Sample();
      s.minute = _minute;
      onMinute(s);
    }
  }
}

void ResortSession::RunFor(double seconds, float dt) {
  // The limit counts from the session's start, not from this call: RunFor(60) twice runs 60 s, not
  // 120. The 1e-9 spares a last step for a mere rounding remainder.
  while (GameSeconds() + 1e-9 < seconds) {
    const double left = seconds - GameSeconds();
    // What is left is game time, while Step takes unscaled time: at a scale of 2 with 0.01 s left,
    // the step is at most 0.005. The floor keeps the division defined.
    const float scale = std::max(engine::Time::timeScale(), 1e-6f);
    Step(static_cast<float>(std::min<double>(dt, left / scale)));
  }
}

void ResortSession::StandInPlayer() {
  GameManager* gm = GameManager::Instance();
  const double now = engine::Time::time();
  if (gm->RichManDance && !gm->RichManWindow) {
    // Negative means that no wait is being timed. With richManWait at 5, a dance first seen at 100
    // s has its offer taken on the first frame from 105 s; an open window or the end of the dance
    // resets the wait.
    if (_danceSince < 0) _danceSince = now;
    // What tapping him does, then the offer's ad button; closing the offer sends him home.
    if (_options.richManWait >= 0 && now - _danceSince >= _options.richManWait) {
      TakeOffer("Page_RichMan");
      _danceSince = -1;
    }
  } else {
    _danceSince = -1;
  }
  // What the HUD's ship button opens, then the offer's ad button.
  if (_options.shipEvery > 0 && now - _lastShip >= _options.shipEvery) {
    // Moved on even when a ship is present, so that turn is skipped and the next attempt comes a
    // full shipEvery later.
    _lastShip = now;
    if (!gm->TheShip) TakeOffer("Page_TheShip");
  }
  for (const auto& step : playerSteps) step();
}

void ResortSession::TakeOffer(const char* panelName) {
  // Takes the offer by the player's route, through the panel's own button. A missing panel, child
  // or button component all end as null and are reported as one problem.
  UIBase* panel = UIManager::Instance()->OpenUI(panelName, UILevel::PopUI);
  engine::SceneObject* get = panel ? widgets::Find(panel->gameObject(), "Btn_Get") : nullptr;
  auto* button = get ? get->GetComponent<engine::ui::Button>() : nullptr;
  if (!button) {
    Problem(std::string(panelName) + " has no ad button to take the offer with");
    return;
  }
  button->Click();
  ++_offersTaken;
}

void ResortSession::Problem(std::string text) {
  // Keeps the first 50 texts only; the counters in _checks go on rising after that.
  if (_checks.problems.size() < 50) _checks.problems.push_back(std::move(text));
}

void ResortSession::CheckInvariants() {
  DataManager* data = DataManager::Instance();
  const double money = data->Money(), capacity = data->CurCapacity();
  if (money > capacity + 1e-6) {
    // The text is written for the first frame over capacity only, while the counter rises on every
    // such frame.
    if (_checks.moneyOverCapacity == 0)
      Problem("money " + std::to_string(money) + " above the treasury's capacity " + std::to_string(capacity));
    ++_checks.moneyOverCapacity;
  }
  // Assigned, not added, because ResortStats keeps the running total itself.
  _checks.claimConflicts = ResortStats::Instance()->Conflicts();
  // The whole list is read every frame, so texts already copied must be skipped.
  for (const std::string& p : ResortStats::Instance()->Problems())
    if (std::find(_checks.problems.begin(), _checks.problems.end(), p) == _checks.problems.end()) Problem(p);

  const double now = engine::Time::time();
  // The checks above run every frame; the walks below run about once per game second. A fault that
  // lasts is counted again at each scan, so ten seconds of one leaked place add about 10.
  if (now < _nextScan) return;
  _nextScan = now + kScanEvery;

  // Queue places: one per agent, and only agents still on the map.
  std::unordered_map<const engine::SceneObject*, int> held;
  // The held map is shared by all calls in one scan, which is how an agent queued at two different
  // buildings is noticed.
  auto scan = [&](const std::vector<QueueData*>& places, const std::string& where) {
    for (const QueueData* q : places) {
      if (!q->Obj) continue;
      if (!q->Obj->activeInHierarchy()) {
        ++_checks.placeLeaked;
        Problem(where + " place " + std::to_string(q->Index) + " held by " + q->Obj->name() + ", which has left");
      }
      // Equality with 2 counts an agent once per scan, even if it holds three places.
      if (++held[q->Obj] == 2) {
        ++_checks.placeHeldTwice;
        Problem(q->Obj->name() + " holds two queue places (" + where + ")");
      }
    }
  };
  MapManager* map = MapManager::Instance();
  for (BuildingBase* b : map->AllBuilding) scan(b->QueueList(), b->IDText());
  scan(CarManager::Instance()->QueueDatas, "car queue");

  // Stations in use belong to someone on the map.
  ResortStats* stats = ResortStats::Instance();
  for (BuildingBase* b : map->AllBuilding)
    for (EquipmentBase* e : b->Equipments()) {
      if (!e->IsUsing()) continue;
      // A station in use needs a recorded holder who is still active; losing either counts as a
      // leak.
      const engine::SceneObject* holder = stats->StationHolder(e);
      if (!holder || !holder->activeInHierarchy()) {
        ++_checks.stationLeaked;
        Problem(b->IDText() + " station " + std::to_string(e->Index) + " in use by nobody on the map");
      }
    }

  // Nobody waits for ever (the rich man only while the stand-in player lets him dance).
  const bool richManWaits = _options.richManWait < 0;
  for (AIBase* a : engine::Engine::Current().scene().FindObjectsOfType<AIBase>(false)) {
    if (!a->_isInit) continue;
    if (richManWaits) {
      // Waiting for a player who never comes is what he is told to do.
      auto* guest = dynamic_cast<Customer*>(a);
      auto* car = dynamic_cast<CarBase*>(a);
      if ((guest && guest->Rich) || (car && car->CarType == CarType::SuperCar)) continue;
    }
    const double stay = now - a->TakenAt();
    // Updated before the limit is tested, so it also shows how close ordinary visits come to
    // stuckAfter.
    _checks.longestStay = std::max(_checks.longestStay, stay);
    if (stay <= _options.stuckAfter) continue;
    ++_checks.stuckAgents;
    Problem(a->gameObject()->name() + " has been on the map for " + std::to_string(static_cast<int>(stay)) + " s");
  }
}

SessionSample ResortSession::Sample() const {
  SessionSample s;
  s.minute = _minute;
  DataManager* data = DataManager::Instance();
  s.money = data->Money();
  s.capacity = data->CurCapacity();
  ResortStats* stats = ResortStats::Instance();
  for (int i = 0; i < ResortStats::kCarTypes; ++i) {
    s.vehiclesArrived += stats->VehiclesArrived()[i];
    s.vehiclesServed += stats->VehiclesServed()[i];
  }
  s.guestsArrived = stats->GuestsArrived();
  s.guestsServed = stats->GuestsServed();
  // Income is what the treasury took in, which can be less than the revenue charged.
  for (const auto& [id, in] : stats->IncomeByBuilding()) s.incomeBy[id] = in.credited;
  s.income = stats->TotalCredited();
  s.queueFull = stats->QueueFullEvents();
  s.parkingFull = stats->ParkingFullEvents();
  // Derived, not counted on the map: 12 arrived and 9 served give 3.
  s.vehiclesOnMap = static_cast<int>(s.vehiclesArrived - s.vehiclesServed);
  s.guestsOnMap = static_cast<int>(s.guestsArrived - s.guestsServed);
  s.pending = static_cast<int>(CarManager::Instance()->Ready2CreateList().size());
  return s;
}

}  // namespace ZorviGame
