/*
 * Drives the main HUD: it shows the wallet, free workers and researchers, income and timers, and
 * opens other panels from its buttons. OnInit finds the widgets and must come before OnOpen, which
 * resets the display and starts the offer timers. After that, events sent to DoEvent redraw the
 * numbers and tips, while LateUpdate moves the research bar and the double income countdown every
 * frame. Flags on GameManager, such as TheShip, GetDiamond and RichManDance, are shared with the
 * rest of the game and decide which offer buttons show.
 */
#include "game/ui/Page_DataUI.h"

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/agents/VipVisitors.h"
#include "game/core/GameManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/progression/GuideID.h"
#include "game/progression/StudyManager.h"
#include "game/progression/TaskManager.h"
#include "game/services/ads/SDKManager.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"

namespace ZorviGame {

namespace {
// The map when the world has been set up; the HUD never makes one of its own.
MapManager* Map() { return GameContext::HasCurrent() ? GameContext::Current().Peek<MapManager>() : nullptr; }
}  // namespace

void Page_DataUI::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  engine::SceneObject* root = gameObject();
  auto find = [root](std::string_view n) { return widgets::Find(root, n); };
  Text_MoneyNumber = find("Text_MoneyNumber");
  Image_MoneyProgress = find("Image_MoneyProgress");
  Image_MoneyIcon = find("Image_MoneyIcon");
  Image_DiamonIcon = find("Image_DiamonIcon");
  Text_DiamonNumber = find("Text_DiamonNumber");
  Text_WorkerNumber = find("Text_WorkerNumber");
  Text_StudyNumber = find("Text_StudyNumber");
  Text_IcomeSpeed = find("Text_IcomeSpeed");
  Button_Study = find("Button_Study");
  Image_StudyTip = find("Image_StudyTip");
  Button_Task = find("Button_Task");
  Image_TaskTip = find("Image_TaskTip");
  Image_MinItemProgressBg = find("Image_MinItemProgressBg");
  Image_MinItemProgress = find("Image_MinItemProgress");
  Text_DoubleTime = find("Text_DoubleTime");
  Button_SuperCar = find("Button_SuperCar");
  Button_TheShip = find("Button_TheShip");
  Button_Diamond = find("Button_Diamond");

  // The handlers capture this panel, so they may only fire while it is alive.
  widgets::OnClick(Button_Study, [this] { OnclickStudy(); });
  widgets::OnClick(Button_Task, [this] { OnclickTask(); });
  widgets::OnClick(Button_SuperCar, [this] { SuperCarBtn(); });
  widgets::OnClick(Button_TheShip, [this] { TheShipBtn(); });
  widgets::OnClick(Button_Diamond, [this] { DiamondBtn(); });
  widgets::OnClick(find("Btn_SetUp"), [this] { OnclickSetUp(); });
  widgets::OnClick(find("Btn_LuckSpin"), [this] { OnclickLuckSpin(); });
  widgets::OnClick(find("Btn_Shop"), [this] { OpenShopUIBtn(); });
  widgets::OnClick(find("Btn_DoubleIncome"), [this] { StartDoubleTime(); });

  // A period still running from an earlier session shows its countdown from the start.
  widgets::SetActive(Text_DoubleTime, GameManager::Instance()->InDoubleTime);
}

// Drops the pointers without destroying the objects; OnInit finds the widgets again, and OnOpen
// finds RichClick.
void Page_DataUI::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  Text_MoneyNumber = Image_MoneyProgress = Image_MoneyIcon = Image_DiamonIcon = Text_DiamonNumber = nullptr;
  Text_WorkerNumber = Text_StudyNumber = Text_IcomeSpeed = Button_Study = Image_StudyTip = nullptr;
  Button_Task = Image_TaskTip = Image_MinItemProgressBg = Image_MinItemProgress = Text_DoubleTime = nullptr;
  Button_SuperCar = Button_TheShip = Button_Diamond = RichClick = nullptr;
  _shownDoubleTime = kNothingShown;
}

void Page_DataUI::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  // Forgetting the last shown value makes the next LateUpdate write the countdown even if the
  // number is unchanged.
  _shownDoubleTime = kNothingShown;
  GameManager* gm = GameManager::Instance();
  MapManager* map = Map();
  // This object sits under the map and not in the HUD's layout, so it is looked up at each opening
  // and stays null while there is no map.
  RichClick = map ? GetChildTransform(map->gameObject(), "rich") : nullptr;
  // The world stays draggable under the HUD.
  CameraManager::Instance()->EnableCameraTouch(true);
  // Positions are those of the laid-out HUD.
  if (auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>())
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  // Stored for GetPos. A missing icon leaves the earlier position in place.
  if (Image_MoneyIcon) _moneyIconPos = Image_MoneyIcon->position();
  if (Image_DiamonIcon) _diamondIconPos = Image_DiamonIcon->position();
  updateInfo();
  updateBtnProgress();
  SetAlphaFromSwitch();
  // The tutorial's guide check belongs here once the tutorial exists.
  if (IsGuideClear(GuideID::新手引导)) StartSpecialReward();
  // This follows updateInfo, which may just have turned Button_Diamond on, so the HUD opens with
  // both offers hidden.
  widgets::SetActive(Button_TheShip, false);
  widgets::SetActive(Button_Diamond, false);
  gm->RichManWindow = false;
  gm->RichManDance = false;
}

void Page_DataUI::OnClose() {
  UIPanel::OnClose();
  if (tweener.IsActive()) tweener.Kill();
  // The offer routines loop forever, so they are stopped here; the ship's starts again through
  // StartSpecialReward.
  engine::Routines::Stop(_shipTimer);
  engine::Routines::Stop(_diamondTimer);
}

// Picks the smallest refresh for each event: level and task changes only recheck the two tips,
// while RefreshDataUI redraws all the numbers. The event's arguments are not used.
void Page_DataUI::DoEvent(int eventID, const EventArgs&) {
  switch (static_cast<EventID>(eventID)) {
    case EventID::RefreshDataUI: updateInfo(); break;
    case EventID::RefreshStudyBtnProgress: updateBtnProgress(); break;
    case EventID::HideOrShow: SetAlphaFromSwitch(); break;
    case EventID::StartSpecialReward: StartSpecialReward(); break;
    // A task becomes ready when a level rises; taking it or a new stage changes the list.
    case EventID::RefreshBuildingUI:
    case EventID::RefreshBuildingItemUI:
    case EventID::RefreshTaskUI: BoolShowTip(); break;
    default: break;
  }
}

void Page_DataUI::SetAlphaFromSwitch() {
  // Only the alpha changes. The widgets keep their own active states, so showing the HUD again
  // brings back the same buttons.
  auto* group = Util::GetOrAddComponent<engine::ui::CanvasGroup>(gameObject());
  group->alpha = GameManager::Instance()->ShowTopUI ? 1.0f : 0.0f;
}

// ---- Numbers ------------------------------------------------------------------------------

void Page_DataUI::updateInfo() {
  GameManager* gm = GameManager::Instance();
  DataManager* dm = DataManager::Instance();
  widgets::SetActive(Button_Diamond, gm->GetDiamond);
  // Only hides the button; showing it is left to the CreateTheShip routine.
  if (gm->TheShip) widgets::SetActive(Button_TheShip, false);
  widgets::SetActive(RichClick, gm->RichManDance);
  widgets::SetActive(Button_SuperCar, gm->RichManDance);

  const double capacity = dm->CurCapacity();
  // A capacity of zero gives an empty bar instead of a division by zero. With 300 held of 1200,
  // the fill is 0.25.
  widgets::SetFill(Image_MoneyProgress, capacity > 0 ? static_cast<float>(dm->Money() / capacity) : 0.0f);
  widgets::SetText(Text_MoneyNumber, Util::NumDispose(dm->Money()));
  widgets::SetText(Text_DiamonNumber, Util::NumDispose(dm->Diamond()));

  const int workers = dm->WorkerNum();
  // Each entry in the map's building list counts as one busy worker, and without a map nobody is
  // busy. With 3 workers and 1 entry the text reads "2/3", free before total.
  const int busyWorkers = Map() ? static_cast<int>(Map()->BuildingList().size()) : 0;
  widgets::SetText(Text_WorkerNumber, std::to_string(workers - busyWorkers) + "/" + std::to_string(workers));
  const int researchers = dm->ResearcherNum();
  // Counted the same way, one researcher for each item being studied.
  const int busyResearchers = static_cast<int>(StudyManager::Instance()->StudyingItemList().size());
  widgets::SetText(Text_StudyNumber,
                   std::to_string(researchers - busyResearchers) + "/" + std::to_string(researchers));
  widgets::SetText(Text_IcomeSpeed, Util::NumDispose(dm->AllBuildIncomeSpeed()) + "/m");
  BoolShowTip();
}

void Page_DataUI::BoolShowTip() {
  widgets::SetActive(Image_StudyTip, StudyManager::Instance()->CanStudy());
  widgets::SetActive(Image_TaskTip, TaskManager::Instance()->HasReady2CompleteTask());
}

// ---- Research bar and double income -------------------------------------------------------

void Page_DataUI::updateBtnProgress() {
  // Only decides whether the bar is visible; LateUpdate sets its fill.
  if (StudyManager::Instance()->StudyingItemList().empty()) {
    widgets::SetActive(Image_MinItemProgressBg, false);
    return;
  }
  widgets::SetActive(Image_MinItemProgressBg, true);
  if (tweener.IsActive()) tweener.Kill();
}

void Page_DataUI::LateUpdate() {
  // The bar follows the item returned by GetMinTimerWorkdingStudy, so with several studies running
  // it shows just one.
  if (StudyItemData* next = StudyManager::Instance()->GetMinTimerWorkdingStudy()) {
    const int remaining = next->RemainingTime();
    // A study with no time left hides the bar at once; updateBtnProgress shows it again while the
    // studying list has entries.
    if (remaining <= 0) {
      widgets::SetActive(Image_MinItemProgressBg, false);
    } else if (next->BuildTime > 0) {
      const float total = static_cast<float>(next->BuildTime);
      // The fill is the share of time already spent: a BuildTime of 600 with 150 remaining gives
      // 450 / 600 = 0.75.
      widgets::SetFill(Image_MinItemProgress, (total - static_cast<float>(remaining)) / total);
    }
  }

  GameManager* gm = GameManager::Instance();
  // The flag is read before the tick, so the tick that ends the period still gets through to hide
  // the label.
  if (gm->InDoubleTime) {
    const DoubleTimeTick tick = gm->UpdateDoubleTime();
    // The text is rebuilt only when the remaining time changes, not every frame.
    if (tick.remaining != _shownDoubleTime) {
      widgets::SetText(Text_DoubleTime, Util::Second2Times(tick.remaining));
      _shownDoubleTime = tick.remaining;
    }
    if (tick.ended) widgets::SetActive(Text_DoubleTime, false);
  }
}

void Page_DataUI::StartDoubleTime() {
  SDKManager::Instance()->ShowRewardAds(AdsType::ji_4, [this](bool ok) {
    // Without a successful ad nothing changes. On success the label is only switched on here, and
    // LateUpdate fills in the time.
    if (!ok) return;
    widgets::SetActive(Text_DoubleTime, true);
    GameManager* gm = GameManager::Instance();
    gm->FirstTime = false;
    gm->DoStartDoubleTime(false);
  });
}

// ---- Control actions ----------------------------------------------------------------------

void Page_DataUI::OnclickStudy() { widgets::OpenPanel("Page_Study"); }

void Page_DataUI::OnclickTask() {
  // Until this guide is clear, the press is also reported as a guide step, and that happens before
  // the panel opens.
  if (!IsGuideClear(GuideID::新手引导))
    EventManager::Instance()->Send(EventID::FinishOneGuide, {GuideStep::TaskButtonPressed});
  widgets::OpenPanel("Page_Task");
}

void Page_DataUI::OnclickSetUp() { widgets::OpenPanel("Page_SetUp"); }
void Page_DataUI::OnclickLuckSpin() { widgets::OpenPanel("Page_LuckySpin"); }
void Page_DataUI::OpenShopUIBtn() { widgets::OpenPanel("Page_ShopUI"); }
void Page_DataUI::DiamondBtn() { widgets::OpenPanel("Page_NoDiamon"); }

void Page_DataUI::TheShipBtn() {
  widgets::OpenPanel("Page_TheShip");
  // Brings the HUD up to date after the call, which hides the ship button if TheShip is set by
  // then.
  updateInfo();
  if (GameManager::Instance()->TheShip) engine::log::Info("已经有船只了");
}

void Page_DataUI::SuperCarBtn() {
  widgets::OpenPanel("Page_RichMan");
  if (GameManager::Instance()->SuperCar) engine::log::Info("已经有土豪车了");
}

// ---- Timed routines -----------------------------------------------------------------------

void Page_DataUI::IconShow(const std::string&, float, std::function<void()>) {}

// Reached from OnOpen once the guide is clear, or later through the StartSpecialReward event. The
// car spawner waits for kSpecialRewardDelay, while the ship routine starts straight away.
void Page_DataUI::StartSpecialReward() {
  engine::Routines::Delay(gameObject(), kSpecialRewardDelay, [this] { Start2CreateSuperCar(); });
  // The ship offer comes on its own timer from here on, as the rich man does.
  Start2CreateTheShip();
}

void Page_DataUI::Start2CreateSuperCar() { VipVisitors::Instance()->StartSuperCarSpawner(gameObject()); }

void Page_DataUI::Start2CreateTheShip() {
  // Stopping the old routine first keeps a repeated call from leaving two loops switching the same
  // button.
  engine::Routines::Stop(_shipTimer);
  _shipTimer = engine::Routines::Start(gameObject(), CreateTheShip());
}

void Page_DataUI::Start2Diamond() {
  engine::Routines::Stop(_diamondTimer);
  _diamondTimer = engine::Routines::Start(gameObject(), DiamondTimer());
}

// Runs until stopped. While TheShip is set, it hides the button and looks again after kBusyWait;
// otherwise it waits kShipWait and then shows the offer.
engine::Routine Page_DataUI::CreateTheShip() {
  for (;;) {
    co_await engine::WaitFrame{};
    if (GameManager::Instance()->TheShip) {
      widgets::SetActive(Button_TheShip, false);
      co_await engine::WaitSeconds{kBusyWait};
    } else {
      co_await engine::WaitSeconds{kShipWait};
      widgets::SetActive(Button_TheShip, true);
    }
  }
}

// Works through the flag and not the button: after kDiamondWait it sets GetDiamond, and updateInfo
// then shows the button. While the flag stays set, it only checks again every kBusyWait.
engine::Routine Page_DataUI::DiamondTimer() {
  for (;;) {
    co_await engine::WaitFrame{};
    if (GameManager::Instance()->GetDiamond) {
      co_await engine::WaitSeconds{kBusyWait};
    } else {
      co_await engine::WaitSeconds{kDiamondWait};
      GameManager::Instance()->GetDiamond = true;
      updateInfo();
    }
  }
}

engine::SceneObject* Page_DataUI::GetChildTransform(engine::SceneObject* parent, std::string_view name) {
  engine::SceneObject* found = widgets::FindActive(parent, name);
  if (found) engine::log::Debug("使用UI的名字为：" + std::string(name));
  return found;
}

// Type 1 gives the money icon and any other value the diamond icon, both as they stood when the
// HUD was last opened.
engine::Vec3 Page_DataUI::GetPos(int type) const { return type == 1 ? _moneyIconPos : _diamondIconPos; }

}  // namespace ZorviGame
