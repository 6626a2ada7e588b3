#pragma once
// The treasury panel: the money the resort can hold now and after the next level, the level step,
// and one of three views: the upgrade offer, the running upgrade with its countdown and finish-now
// price, or the requirement that blocks the next level with a go button; at the top level a
// maximum-level view.
#include <memory>
#include <string>

#include "game/data/BaseData.h"
#include "game/ui/PanelCountdown.h"
#include "game/ui/UIData.h"

namespace ZorviGame {

class BuildingBase;

enum class TreasuryState : int { CantUp = 0, CanUp = 1, Uping = 2 };

class Page_Treasury : public UIPanel<Page_TreasuryData> {
 public:
  static constexpr const char* Name = "Page_Treasury";
  static constexpr float kStudyDelay = 0.3f;

  TreasuryState state = TreasuryState::CanUp;
  Dependy curDependy;  // the first unmet requirement while CantUp
  bool hasCurDependy = false;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;
  void DoEvent(int eventID, const EventArgs& param) override;

  BuildingBase* Building() { return Data().BuildingBase; }
  bool AtMaxLevel();

  // ---- Control actions -----------------------------------------------------------------
  void BuildUpgrade();
  void Btn_FinishNow();
  void ButtonUnlock();
  void close();
  // The tutorial shows the requirement's go button.
  void ShowUnlockButton();

  // "Level3 > Level4".
  static std::string LevelStep(int level);

 private:
  void UpdateInfo();
  void Fill();
  void UpdateState();
  void UpdateUiShow();
  void GrayUpgrade();
  void WaitBuilding(int maxCd, int curCd);
  engine::SceneObject* W(std::string_view name) const;

  engine::SceneObject* _down = nullptr;
  PanelCountdown _countdown;
  bool _closedForDependy = false;
};

}  // namespace ZorviGame
