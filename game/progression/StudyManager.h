#pragma once
// The research manager: the running researches (one researcher each), their completion when
// their stored time has passed (also across restarts), finishing early for diamonds, and the
// counting questions of the research panels and the HUD.
//
// The running list is stored under "StudyData" after every change. During a run it holds the
// table records of DataManager; after a restart it holds copies parsed from the store, matched
// to the table by ID (their stored flags and dates are keyed by ID, so both see the same state).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/Singleton.h"
#include "game/data/StudyItemData.h"
#include "game/data/StudyUIData.h"

namespace ZorviGame {

class StudyManager : public engine::Behaviour, public Singleton<StudyManager> {
 public:
  static constexpr const char* kQueueFullPanel = "Page_UnLockBuilding_QueueIsFull";

  // Takes the research table and restores the stored running list.
  void OnSingletonInit() override;

  const std::vector<StudyItemData*>& StudyingItemList() const { return _studyDatas; }

  // Starts the research: claims a researcher, sets the running flags and date. False (nothing
  // changed, the queue-full panel open) when every researcher is busy; false as well for an
  // item that is already running or done, so a second tap cannot claim a second researcher,
  // and when the store could not write it. `pay` spends the price in the same transaction.
  bool DoStudy(StudyItemData& data, const std::function<void()>& pay = {});
  // Claims a researcher for data; opens the queue-full panel naming the research that frees one
  // first and returns false when all are busy.
  bool SetResearcher(StudyItemData& data);
  // Releases the researcher of the running record with data's ID (if any), stores the list and
  // posts RefreshStudyBtnProgress either way.
  void RecycleResearcher(const StudyItemData& data);
  // Completes data and releases its researcher. A record already completed is not applied a
  // second time (its bonuses would count twice); only its researcher is released.
  void OnBuildComplete(StudyItemData& data);
  // Spends the diamonds (the caller has checked the balance) and completes data at once, in one
  // transaction; false (nothing spent) when the store could not write it.
  bool CompleteByDiamond(StudyItemData& data, int diamond);

  // The running research that finishes first; ties keep the one started first.
  StudyItemData* GetMinTimerWorkdingStudy() const;
  // None when nothing runs; otherwise the running researches flagged InBuilding.
  std::optional<std::vector<StudyItemData*>> GetTimerWorkdingStudy() const;
  // Some research of the table could be started now: requirements met, money enough, home
  // building built, and not already running.
  bool CanStudy() const;

  // The group's research items in table order.
  std::vector<StudyItemData*> GetStudyItemDatasList(const StudyUIData& group) const;
  int StudyItemNum(const StudyUIData& group) const;
  int CurOverStudyItemNum(const StudyUIData& group) const;

  // At most one completion per frame, the first finished one in list order.
  void Update() override;

 protected:
  void OnDestroy() override;

 private:
  // OnBuildComplete with `pay` in the same transaction; false when it could not be written.
  bool Complete(StudyItemData& data, const std::function<void()>& pay);
  void Save() const;
  void Watch(StudyItemData& data);
  bool IsRunning(const std::string& id) const;

  std::vector<StudyItemData*> _studyDatas;
  std::vector<StudyItemData*> _allStudyDatas;
  // Records restored from the store; kept for the whole run, since a panel may still hold one
  // after it has left the running list.
  std::vector<std::unique_ptr<StudyItemData>> _restored;
};

}  // namespace ZorviGame
