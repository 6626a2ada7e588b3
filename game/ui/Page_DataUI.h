#pragma once
// The main HUD over the world for the whole game: money with its bar against the treasury
// capacity, diamonds, free/total builders and researchers, income per minute, the research and
// task badges, the progress of the research that finishes next, the double-income countdown and
// the buttons of the other panels. It also keeps a rich man's car coming and applies and ends the
// double-income period once per frame.
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "engine/scene/Math.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "game/ui/UIData.h"

namespace ZorviGame {

class Page_DataUI : public UIPanel<Page_DataUIData> {
 public:
  static constexpr const char* Name = "Page_DataUI";
  static constexpr float kSpecialRewardDelay = 2.0f;
  static constexpr float kShipWait = 60.0f;
  static constexpr float kDiamondWait = 90.0f;
  static constexpr float kBusyWait = 5.0f;

  engine::SceneObject* Text_MoneyNumber = nullptr;
  engine::SceneObject* Image_MoneyProgress = nullptr;
  engine::SceneObject* Image_MoneyIcon = nullptr;
  engine::SceneObject* Image_DiamonIcon = nullptr;
  engine::SceneObject* Text_DiamonNumber = nullptr;
  engine::SceneObject* Text_WorkerNumber = nullptr;
  engine::SceneObject* Text_StudyNumber = nullptr;
  engine::SceneObject* Text_IcomeSpeed = nullptr;
  engine::SceneObject* Button_Study = nullptr;
  engine::SceneObject* Image_StudyTip = nullptr;
  engine::SceneObject* Button_Task = nullptr;
  engine::SceneObject* Image_TaskTip = nullptr;
  engine::SceneObject* Image_MinItemProgressBg = nullptr;
  engine::SceneObject* Image_MinItemProgress = nullptr;
  engine::SceneObject* Text_DoubleTime = nullptr;
  engine::SceneObject* Button_SuperCar = nullptr;
  engine::SceneObject* Button_TheShip = nullptr;
  engine::SceneObject* Button_Diamond = nullptr;
  // The rich man's tappable marker on the map ("rich"); null when the map has none.
  engine::SceneObject* RichClick = nullptr;
  // The research bar's progress tween.
  engine::tween::Tween tweener;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;
  void DoEvent(int eventID, const EventArgs& param) override;

  // ---- Control actions -----------------------------------------------------------------
  void OnclickStudy();
  void OnclickTask();
  void OnclickSetUp();
  void OnclickLuckSpin();
  void OpenShopUIBtn();
  void DiamondBtn();
  void TheShipBtn();
  void SuperCarBtn();
  void StartDoubleTime();

  // ---- Operations ----------------------------------------------------------------------
  // The tutorial's icon hint: does nothing, and never runs onComplete.
  void IconShow(const std::string& iconName, float duration, std::function<void()> onComplete);
  void updateInfo();
  void BoolShowTip();
  void updateBtnProgress();
  // Starts the rich man's car spawner 2 s from now and the ship timer now.
  void StartSpecialReward();
  void Start2CreateSuperCar();
  void Start2CreateTheShip();
  void Start2Diamond();
  // The first active object named `name` at or below parent (logs the name when found).
  static engine::SceneObject* GetChildTransform(engine::SceneObject* parent, std::string_view name);
  // Where fly-in rewards land: the money icon for type 1, else the diamond icon.
  engine::Vec3 GetPos(int type) const;

  // The research bar, then the double-income step, after the frame's other work.
  void LateUpdate() override;

 private:
  engine::Routine CreateTheShip();
  engine::Routine DiamondTimer();
  void SetAlphaFromSwitch();

  engine::Vec3 _moneyIconPos{};
  engine::Vec3 _diamondIconPos{};
  // The double-income countdown as last written (whole seconds): the label changes once a second.
  static constexpr int kNothingShown = std::numeric_limits<int>::min();
  int _shownDoubleTime = kNothingShown;
  engine::Routines::Id _shipTimer = 0;
  engine::Routines::Id _diamondTimer = 0;
};

}  // namespace ZorviGame
