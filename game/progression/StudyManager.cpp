#include "game/progression/StudyManager.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/core/EventManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/RecordJson.h"
#include "game/data/UserData.h"
#include "game/ui/UIManager.h"
#include "game/world/MapManager.h"

namespace ZorviGame {

namespace {
GameDataManager& Store() { return *GameDataManager::Instance(); }
}  // namespace

void StudyManager::OnSingletonInit() {
  // A manager object that outlived its game is set up afresh for the new one.
  for (StudyItemData* d : _studyDatas) d->OnComplete = nullptr;
  _studyDatas.clear();
  _allStudyDatas.clear();
  for (const auto& row : DataManager::Instance()->StudyItemDatas()) _allStudyDatas.push_back(row.get());

  if (!Store().HasKey(UserData::StudyData)) return;
  auto stored = Store().GetObject(UserData::StudyData, Serialization<StudyItemData>());
  bool dropped = false;
  for (auto& record : stored.Data) {
    // Only a research that really started holds a researcher. A record written just before the
    // game was killed may be already completed, or not yet started (no date, no money spent):
    // keeping it would hold a researcher forever or pay its bonus twice.
    if (!record.InBuilding() || record.IsStudied()) {
      engine::log::Warning("研究记录已失效,释放研究员:" + record.ID);
      dropped = true;
      continue;
    }
    _restored.push_back(std::make_unique<StudyItemData>(std::move(record)));
    StudyItemData& data = *_restored.back();
    _studyDatas.push_back(&data);
    Watch(data);
    EventManager::Instance()->Send(EventID::DoStudy, {});
  }
  if (dropped) Save();
}

void StudyManager::OnDestroy() {
  // Only while this manager's game is still there: its table records go with it.
  if (!GameContext::HasCurrent() || GameContext::Current().Peek<StudyManager>() != this) return;
  // The callbacks point at this manager; the table records outlive it.
  for (StudyItemData* d : _studyDatas) d->OnComplete = nullptr;
  _studyDatas.clear();
  GameContext::Current().Adopt<StudyManager>(nullptr);
}

void StudyManager::Watch(StudyItemData& data) {
  data.OnComplete = [this](StudyItemData& d) { OnBuildComplete(d); };
}

bool StudyManager::IsRunning(const std::string& id) const {
  return std::any_of(_studyDatas.begin(), _studyDatas.end(), [&](const StudyItemData* d) { return d->ID == id; });
}

void StudyManager::Save() const {
  Serialization<StudyItemData> list;
  list.Data.reserve(_studyDatas.size());
  for (const StudyItemData* d : _studyDatas) {
    list.Data.push_back(*d);
    list.Data.back().OnComplete = nullptr;
  }
  Store().SetObject(UserData::StudyData, list);
}

bool StudyManager::SetResearcher(StudyItemData& data) {
  if (static_cast<int>(_studyDatas.size()) < DataManager::Instance()->ResearcherNum()) {
    _studyDatas.push_back(&data);
    Save();
    return true;
  }
  auto panelData = std::make_shared<Page_UnLockBuilding_QueueIsFullData>();
  panelData->StudyItemData = GetMinTimerWorkdingStudy();
  UIManager::Instance()->OpenUI(kQueueFullPanel, UILevel::PopUI, panelData);
  return false;
}

bool StudyManager::DoStudy(StudyItemData& data, const std::function<void()>& pay) {
  if (data.IsStudied() || IsRunning(data.ID)) {
    engine::log::Warning("研究已在进行或已完成:" + data.ID);
    return false;
  }
  bool claimed = false;
  const bool written = GameDataManager::WriteTogether([&] {
    claimed = SetResearcher(data);
    if (!claimed) return;
    if (pay) pay();
    data.SetInBuilding(true);
    data.SetBuildDate(DateUtil::NowOle());
  });
  if (!claimed) return false;
  if (!written) {
    // Nothing was stored: the researcher is free again.
    _studyDatas.erase(std::find(_studyDatas.begin(), _studyDatas.end(), &data));
    return false;
  }
  EventManager::Instance()->Send(EventID::DoStudy, {});
  Watch(data);
  EventManager::Instance()->Send(EventID::RefreshStudyBtnProgress, {});
  return true;
}

void StudyManager::OnBuildComplete(StudyItemData& data) { Complete(data, {}); }

bool StudyManager::Complete(StudyItemData& data, const std::function<void()>& pay) {
  const std::vector<StudyItemData*> running = _studyDatas;
  const bool written = GameDataManager::WriteTogether([&] {
    if (pay) pay();
    if (data.IsStudied())
      engine::log::Warning("研究已完成过,不再重复加成:" + data.ID);
    else
      data.DoStudy();
    RecycleResearcher(data);
  });
  if (!written) {
    // The store holds the research as still running: so does the list.
    _studyDatas = running;
    for (StudyItemData* d : _studyDatas) Watch(*d);
  }
  return written;
}

void StudyManager::RecycleResearcher(const StudyItemData& data) {
  auto it = std::find_if(_studyDatas.begin(), _studyDatas.end(),
                         [&](const StudyItemData* d) { return d->ID == data.ID; });
  if (it != _studyDatas.end()) {
    (*it)->OnComplete = nullptr;
    _studyDatas.erase(it);
  }
  Save();
  EventManager::Instance()->Send(EventID::RefreshStudyBtnProgress, {});
}

bool StudyManager::CompleteByDiamond(StudyItemData& data, int diamond) {
  return Complete(data, [diamond] { DataManager::Instance()->UseDiamond(diamond); });
}

StudyItemData* StudyManager::GetMinTimerWorkdingStudy() const {
  StudyItemData* best = nullptr;
  int bestTime = 0;
  for (StudyItemData* d : _studyDatas) {
    const int t = d->RemainingTime();
    if (!best || t < bestTime) {  // strictly smaller: a tie keeps the one started first
      best = d;
      bestTime = t;
    }
  }
  return best;
}

std::optional<std::vector<StudyItemData*>> StudyManager::GetTimerWorkdingStudy() const {
  if (_studyDatas.empty()) return std::nullopt;
  std::vector<StudyItemData*> out;
  for (StudyItemData* d : _studyDatas)
    if (d->InBuilding()) out.push_back(d);
  return out;
}

bool StudyManager::CanStudy() const {
  return std::any_of(_allStudyDatas.begin(), _allStudyDatas.end(), [&](const StudyItemData* d) {
    return d->BoolEnoughDependy() && d->EnoughMoney() && !d->InBuilding();
  });
}

std::vector<StudyItemData*> StudyManager::GetStudyItemDatasList(const StudyUIData& group) const {
  std::vector<StudyItemData*> out;
  for (StudyItemData* d : _allStudyDatas)
    if (d->StudyID == group.StudyID) out.push_back(d);
  return out;
}

int StudyManager::StudyItemNum(const StudyUIData& group) const {
  return static_cast<int>(GetStudyItemDatasList(group).size());
}

int StudyManager::CurOverStudyItemNum(const StudyUIData& group) const {
  int n = 0;
  for (StudyItemData* d : GetStudyItemDatasList(group))
    if (d->IsStudied()) ++n;
  return n;
}

void StudyManager::Update() {
  if (_studyDatas.empty()) return;
  for (StudyItemData* d : _studyDatas) {
    if (d->RemainingTime() > 0) continue;
    // Completing changes the list, so stop after this one either way.
    if (d->OnComplete) {
      auto complete = d->OnComplete;
      complete(*d);
    }
    return;
  }
}

}  // namespace ZorviGame
