/*
 * Sets a building up from its stored record and its scene children, runs its builds and hands out
 * its stations and queue places. Init must come first, as it collects the stations, looks, bubble
 * and queue that the other methods walk. A build goes from DoBuild, which takes a builder and
 * stores the start, through CountBuild to FinishBuild, which stores the new level. OnBuildComplete
 * then redraws the building and gives the builder back. Stored data is written before the scene
 * changes, so a failed write leaves the looks as they were.
 */
#include "game/world/BuildingBase.h"

#include <algorithm>
#include <any>

#include "engine/anim/Animation.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "game/core/DateUtil.h"
#include "game/core/EventManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/world/EquipmentBase.h"
#include "game/world/MapManager.h"
#include "game/world/PointManager.h"
#include "game/world/UICdItem.h"
#include "game/world/WorldText.h"

namespace ZorviGame {

namespace {
constexpr float kResumeDelay = 0.1f;
constexpr int kEnvSets = 5;
constexpr int kTreasuryEnvSets = 10;
constexpr int kRandomDraws = 100;
}  // namespace

// ---- ChangeByLevel --------------------------------------------------------------------------

void ChangeByLevel::Init(BuildingBase* building) {
  engine::SceneObject* o = gameObject();
  const int level = building ? building->Level() : 0;
  if (level <= 0) {
    o->SetActive(false);
    return;
  }
  o->SetActive(true);
  for (int i = 0; i < o->childCount(); ++i) o->GetChild(i)->SetActive(false);
  // Levels beyond the last variant keep showing that one: with 3 children, level 2 shows index 1
  // and level 5 shows index 2.
  if (o->childCount() > 0) o->GetChild(std::min(level, o->childCount()) - 1)->SetActive(true);
}

// ---- Set-up ---------------------------------------------------------------------------------

void BuildingBase::FetchData() { _data = DataManager::Instance()->GetBuildingData(ID); }

// The record is fetched first because the level decides nearly everything shown, and RefreshModel
// waits until stations, variants and environment sets have been collected.
void BuildingBase::Init() {
  engine::SceneObject* self = gameObject();
  FetchData();

  _objLock = self->Find("Lock");
  _changeObjs = self->GetComponentsInChildren<ChangeByLevel>(true);

  _equipments = self->GetComponentsInChildren<EquipmentBase>(true);
  // This order decides which station is unlocked next and which free one is offered first.
  // Stations with equal Index keep the order in which they were found.
  std::stable_sort(_equipments.begin(), _equipments.end(),
                   [](const EquipmentBase* a, const EquipmentBase* b) { return a->Index < b->Index; });

  _objEnvs.clear();
  const int envSets = ID == BuildingID::金库 ? kTreasuryEnvSets : kEnvSets;
  for (int k = 1; k <= envSets; ++k) _objEnvs.push_back(self->Find("Env/Lv" + std::to_string(k)));

  _objMask.clear();
  if (_objLock)
    for (int i = 0; i < 2 && i < _objLock->childCount(); ++i) _objMask.push_back(_objLock->GetChild(i));
  for (engine::SceneObject* m : _objMask) m->SetActive(Level() == 0);

  // RefreshModel only switches environment sets on, so they must all be off before its first run.
  for (engine::SceneObject* env : _objEnvs)
    if (env) env->SetActive(false);
  RefreshModel();

  _cdItem = self->GetComponentInChildren<UICdItem>(true);
  if (!_cdItem) {
    // Without a bubble a build would never finish: the building counts on a bubble of its own.
    engine::log::Warning("建筑缺少倒计时:" + IDText());
    _cdItem = self->scene()->CreateObject("UICdItem", self)->AddComponent<UICdItem>();
  }
  _cdItem->gameObject()->SetActive(false);

  // The stored flag is already set here, so DoBuild has to be told that this is a resume or it
  // would refuse the build as a duplicate.
  if (_data && _data->InBuilding()) {
    // The builder is taken again once every building has been set up (in map order).
    engine::Routines::Delay(self, kResumeDelay, [this] { DoBuild(true); });
  }

  // _queueStore owns the places and _queueList holds plain pointers into it, so the two are
  // cleared and filled together.
  _queueStore.clear();
  _queueList.clear();
  _checkPos = nullptr;
  int places = 0;
  // A kind not listed here has no queue and no check point. The count is the number of scene
  // points, while the level limits how many are in use.
  switch (ID) {
    case BuildingID::前厅: places = 8; break;
    case BuildingID::淋浴室: places = 5; break;
    case BuildingID::温泉: places = 5; break;
    case BuildingID::按摩室: places = 4; break;
    case BuildingID::火锅温泉: places = 5; break;
    default: break;
  }
  if (places > 0) {
    PointManager* points = PointManager::Instance();
    _checkPos = points->FindNode(IDText() + "检测点");
    for (int k = 1; k <= places; ++k) {
      auto q = std::make_unique<QueueData>();
      q->Point = points->FindNode(IDText() + "排队点" + std::to_string(k));
      q->Index = k;
      _queueList.push_back(q.get());
      _queueStore.push_back(std::move(q));
    }
  }
}

void BuildingBase::RefreshModel() {
  const int level = Level();
  if (_objLock) _objLock->SetActive(level == 0);
  for (EquipmentBase* e : _equipments) e->Init(this);
  for (ChangeByLevel* c : _changeObjs) c->Init(this);
  // Environment sets add up, unlike the level variants: level 3 shows sets 1, 2 and 3. Levels
  // above the number of sets add nothing.
  for (int k = 1; k <= level && k <= static_cast<int>(_objEnvs.size()); ++k)
    if (_objEnvs[k - 1]) _objEnvs[k - 1]->SetActive(true);
}

// ---- Builds ---------------------------------------------------------------------------------

bool BuildingBase::IsBuilding() const { return _cdItem && _cdItem->IsCounting(); }

bool BuildingBase::DoBuild(bool fromInit, const std::function<void()>& pay) {
  if (!_data) return false;
  // A second start would take a second builder that nothing ever gives back, and a level past
  // the table's last one has no data.
  if (!fromInit && (_data->InBuilding() || IsBuilding())) {
    engine::log::Warning("建筑正在建造中:" + IDText());
    return false;
  }
  if (!fromInit && _data->IsMaxLevel()) {
    engine::log::Warning("建筑已满级:" + IDText());
    return false;
  }
  if (IsBuilding()) return false;  // a resume of a build that is already counting
  // The builder is taken before the price is paid, so having none free costs the player nothing.
  if (!MapManager::Instance()->SetWorker(_data)) return false;
  // The price, the running flag and the start date are stored as one write. A resume skips it,
  // since it was paid and dated when the build began. If the write fails, the builder just taken
  // must go back or it would stay busy without a build.
  if (!fromInit && !GameDataManager::WriteTogether([&] {
        if (pay) pay();
        _data->SetInBuilding(true);
        _data->SetBuildDate(DateUtil::NowOle());
      })) {
    MapManager::Instance()->RecycleWorker(_data);
    return false;
  }
  DoBuildAction();
  for (engine::SceneObject* m : _objMask) m->SetActive(false);
  CountBuild();
  return true;
}

void BuildingBase::CountBuild() {
  // A build that runs its full time finishes with an empty pay action, so only the diamond path
  // adds a cost at the end.
  _cdItem->Init(_data, [this] { FinishBuild({}); });
}

bool BuildingBase::FinishBuild(const std::function<void()>& pay) {
  if (!_data) return false;
  // The new level and the end of the build go together: a level raised while the build still
  // shows as running would be raised again when the game resumes it.
  if (!GameDataManager::WriteTogether([&] {
        if (pay) pay();
        _data->DoLevelUp();
      })) {
    return false;
  }
  OnBuildComplete();
  return true;
}

void BuildingBase::CompleteByDiamond(int diamond) {
  if (!IsBuilding()) {
    engine::log::Warning("没有正在进行的建造:" + IDText());
    return;
  }
  // The countdown is stopped before the write so that it cannot finish the same build a second
  // time. If the write fails, the build is still running in the record and the count is started
  // again.
  _cdItem->Stop();
  if (!FinishBuild([diamond] { DataManager::Instance()->UseDiamond(diamond); })) CountBuild();
}

// The new level is already stored, so RefreshModel draws it straight from the record. The builder
// is returned before RefreshDataUI is sent, so the displays that react find it free.
void BuildingBase::OnBuildComplete() {
  if (!_data) return;
  RefreshModel();
  MapManager::Instance()->RecycleWorker(_data);
  if (ID != BuildingID::金库) PlayVFX(0);
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
}

void BuildingBase::PlayVFX(int num) {
  engine::SceneObject* vfx = gameObject()->Find("VFX");
  // An effect number without a matching child of "VFX" is ignored, so a building without effects
  // needs no special case.
  if (!vfx || num < 0 || num >= vfx->childCount()) return;
  if (auto* effect = vfx->GetChild(num)->GetComponentInChildren<engine::anim::ParticleEffect>(true)) effect->Play();
}

// ---- Stations -------------------------------------------------------------------------------

void BuildingBase::UnlockParkingSpace() {
  // Takes one station per call, in Index order, and does nothing once all are unlocked.
  for (EquipmentBase* e : _equipments) {
    if (!e->IsUnlock) {
      e->DoUnlock();
      return;
    }
  }
}

int BuildingBase::UnlockEquipsNum() const {
  return static_cast<int>(std::count_if(_equipments.begin(), _equipments.end(),
                                        [](const EquipmentBase* e) { return e->IsUnlock; }));
}

bool BuildingBase::IsCanUse() const { return GetUnUsedEquipment() != nullptr; }

EquipmentBase* BuildingBase::GetUnUsedEquipment() const {
  for (EquipmentBase* e : _equipments)
    if (e->IsUnlock && !e->IsUsing()) return e;
  return nullptr;
}

EquipmentBase* BuildingBase::GetRandomUnUsedEquipment() const {
  const int n = static_cast<int>(_equipments.size());
  if (n > 0) {
    // The first draw covers every station, the later ones all but the last (as the game always did).
    int upper = n;
    // Draws blindly instead of collecting the free stations first, and gives up with an error and
    // null when no draw hits an unlocked, unused one.
    for (int draw = 0; draw < kRandomDraws; ++draw) {
      EquipmentBase* e = _equipments[engine::Random::Range(0, upper)];
      if (e->IsUnlock && !e->IsUsing()) return e;
      // With 5 stations the first draw picks from indices 0 to 4 and the later ones from 0 to 3.
      // The floor of 1 keeps the range from being empty when there is a single station.
      upper = std::max(1, n - 1);
    }
  }
  engine::log::Error("找不到能使用的设施");
  return nullptr;
}

// ---- Queue ----------------------------------------------------------------------------------

QueueData* BuildingBase::GetLastQueueData() const {
  if (!_data) return nullptr;
  // The lobby's queue grows by its own number, the other kinds gain one place per level: level 3
  // with 5 points opens 3 places.
  int capacity = ID == BuildingID::前厅 ? _data->QueueNum() : _data->Level();
  // Places beyond the scene's queue points cannot be handed out.
  capacity = std::min(capacity, static_cast<int>(_queueList.size()));
  // A free place counts only if the one behind it is free too or it is the last, so a newcomer
  // does not slip in directly ahead of a waiting guest. With 4 places and 1 and 3 taken, place 2
  // is skipped and place 4 is given.
  for (int k = 0; k < capacity; ++k) {
    if (_queueList[k]->Obj) continue;
    if (k == capacity - 1 || !_queueList[k + 1]->Obj) return _queueList[k];
  }
  return nullptr;
}

// Gives the free place nearest the front, even with guests behind it: with 1 and 3 of 4 taken this
// returns place 2, where GetLastQueueData returns 4. The limit here is the level for the lobby as
// well.
QueueData* BuildingBase::GetQueueData() const {
  const int capacity = std::min(Level(), static_cast<int>(_queueList.size()));
  for (int k = 0; k < capacity; ++k)
    if (!_queueList[k]->Obj) return _queueList[k];
  return nullptr;
}

// The index counts from 1, so 0 or a number past the last place ends in the error and null.
QueueData* BuildingBase::GetNextQueueData(int index) const {
  for (QueueData* q : _queueList)
    if (q->Index == index) return q;
  engine::log::Error("找不到排队点:" + std::to_string(index) + " (" + IDText() + ")");
  return nullptr;
}

// ---- Events ---------------------------------------------------------------------------------

void BuildingBase::DoEvent(int eventID, const EventArgs& args) {
  // The first argument names the building whose station is to be unlocked, and a building with
  // another ID ignores the event.
  if (eventID != static_cast<int>(EventID::UnlockNewSpace) || !_data || args.empty()) return;
  if (ArgText(args[0]) == _data->ID) UnlockParkingSpace();
}

}  // namespace ZorviGame
