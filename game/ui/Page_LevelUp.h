#pragma once
// The building upgrade panel: the building's rank, its properties and the upgrade items of the
// current rank, each levelled for money with a press-and-hold button. Progress through the rank
// pays two money rewards and, at the end, a diamond reward (coins and diamonds fly to their
// counters). A complete rank offers the rank upgrade: money and builder time, finished at once
// with diamonds, or blocked by a requirement the panel can lead to. A second view shows the
// building's staff member.
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/data/BaseData.h"
#include "game/ui/UIData.h"

namespace ZorviGame {

class BuildingBase;
class Page_LevelUp_Item;
class StaffData;

enum class PageState : int { CanUp = 0, CantUp = 1, NoUp = 2 };

class Page_LevelUp : public UIPanel<Page_LevelUpData> {
 public:
  static constexpr const char* Name = "Page_LevelUp";
  static constexpr int kFlyCount = 13;
  static constexpr int kTutorialFlyCount = 17;
  static constexpr float kRewardWindow = 1.3f;
  static constexpr float kCloseBlock = 0.95f;

  PageState pageState = PageState::NoUp;
  std::vector<Page_LevelUp_Item*> ItemList;
  int TotalProgress = 0;
  float CurProgress = 0;
  Dependy curDependy;           // the first unmet requirement while CantUp
  bool hasCurDependy = false;
  bool canClose = false;        // set while coins fly: the close button waits
  bool OpenBool = false;        // the opening motion has finished
  engine::tween::Tween tweener;  // the upgrade countdown
  StaffData* _staffData = nullptr;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;
  void DoEvent(int eventID, const EventArgs& param) override;

  BuildingBase* Building() { return Data().BuildingBase; }

  // ---- Control actions -----------------------------------------------------------------
  void BuildUpgrade();
  void Btn_FinishNow();
  void ButtonUnlock();
  // Closes at once and glides to a required building, opening the panel a tap on it opens.
  void GoToBuilding(const std::string& buildingID);
  void close();
  void exEquipOrStall(bool IsOn);
  void StaffUpgrade();

  // ---- Operations ----------------------------------------------------------------------
  // Rebuilds the rows (num) or refreshes them, then the state, the properties and the view.
  void UpdateInfo(bool num);
  // The reward step after each item level-up.
  void OnItemLvUpClick();
  // The countdown of a running rank upgrade.
  void WaitBuilding(int maxCd, int curCd);
  // Coins or diamonds flying from spawnPos to endPos; onComplete 1.5 s after they arrive.
  void CashGetAni(const std::string& PoolName, engine::SceneObject* spawnPos, engine::SceneObject* endPos,
                  int CreateNum, std::function<void()> onComplete = {});
  // The tutorial's diamond shower from the diamond reward to the counter. onComplete runs once:
  // 1.5 s after the last diamond lands, or when the panel closes first.
  void MoneyAni(std::function<void()> onComplete = {});
  // Gives the guest task Add1Diamond the shower of the open panel.
  static void InstallMoneyAnimation();

  // Building IDs to the ID of their research group.
  static std::string ChangeName(const std::string& id);
  // At most two decimals, no trailing zeros, no point when whole, no digit before the point
  // below 1 (0.5 -> ".5"), halves away from zero.
  static std::string FormatDotHash(double v);
  // Which of the rank's rewards a level-up to progress p of T pays: -1 none, 0 and 1 the money
  // rewards, 2 the diamond reward. A money reward is paid at each level-up from its third of
  // the rank to 1.3 levels past it: twice when the rank's level count is a multiple of three.
  static int RewardFor(float p, int T);

 private:
  void RecycleRows();
  void DecideState();
  void FillProperties();
  void FillNoUp();
  void FillCanUp();
  void FillCantUp();
  void FillStaff();
  void ShowBadge(engine::SceneObject* group, int childIndex);
  void GrayRankButton();
  void StopCountdown();
  engine::SceneObject* W(std::string_view name) const;

  engine::SceneObject* _down = nullptr;
  engine::tween::Tween _fillTween;
  bool _closeForRequirement = false;  // the camera is not given back: the next panel takes it
  std::vector<std::shared_ptr<std::function<void()>>> _moneyAniWaiting;
  static void RunOnce(std::function<void()>& f);
};

// A panel type with no behaviour of its own.
class Page_LevelupItem : public UIPanel<Page_LevelupItemData> {
 public:
  static constexpr const char* Name = "Page_LevelupItem";
};

}  // namespace ZorviGame
