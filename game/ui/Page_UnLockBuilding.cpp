/*
 * Runs two related panels: one starts a building's first construction, the other offers ways out
 * when nobody is free to do a job. In the first, FillInfo picks one of three blocks,
 * BuildingLevelup pays and starts the build, and Wait follows it with a countdown that closes the
 * panel at the end. The second shows a running research or building job and lets the player finish
 * it or hire. In both, the countdown tick keeps diamondAmount current, and the skip action checks
 * and charges that value. Countdown callbacks use the panel object, so each OnClose stops them.
 */
#include "game/ui/Page_UnLockBuilding.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameManager.h"
#include "game/core/LocalizationText.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"
#include "game/progression/GuideID.h"
#include "game/progression/StudyManager.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapTapHandler.h"

namespace ZorviGame {

using engine::SceneObject;

// ---- Unlock panel ---------------------------------------------------------------------------

std::string Page_UnLockBuilding::StateKey(const BuildingBase& building) {
  // Page_Treasury writes its flag under this key too, and the flag is stored, so changing the
  // format would orphan saved flags. Two buildings whose world objects share a name would share
  // one flag.
  return building.gameObject()->name() + StoreKey::BuildingStateSuffix;
}

SceneObject* Page_UnLockBuilding::W(std::string_view name) const { return widgets::Find(gameObject(), name); }

void Page_UnLockBuilding::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  _main = W("Main");
  // The order has to match kBuildBlock, kCountdownBlock and kHintBlock, since ShowBlock and
  // ShownBlock work by index.
  property_List = {W("Transform_Build"), W("Transform_CountDown"), W("Image_Hit")};
  // The flag outlives a build that finished while the panel was closed; only a build that is
  // still running may show the countdown (a stale flag would lock the build offer for good).
  BuildingBase* b = Building();
  isCountDown = b && b->Data() && b->Data()->InBuilding() && GameDataManager::Instance()->GetBool(StateKey(*b), false);
  widgets::OnClick(W("Button_BuildingUnLock"), [this] { BuildingLevelup(); });
  widgets::OnClick(W("Button_BuildingSkip"), [this] { BuildingSkip(); });
  widgets::OnClick(W("Button_Dependy"), [this] { LockDependyBuilding(); });
  widgets::OnClick(W("Btn_Close"), [this] { CloseUI(); });
}

void Page_UnLockBuilding::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  if (!IsGuideClear(GuideID::新手引导))
    EventManager::Instance()->Send(EventID::FinishOneGuide, {GuideStep::UnlockPanelOpened});
  widgets::PlaySound("yx_popup");
  if (_main) Util::DoScale(_main);
  // FillInfo comes before MoneyEnoughState because the latter asks ShownBlock whether the
  // countdown block is up.
  FillInfo();
  if (BuildingBase* b = Building(); isCountDown && b && b->Data()) Wait(b->Data()->CurBuildTime(), b->Data()->RemainingTime());
  MoneyEnoughState();
  ApplyShowUISwitch();
}

void Page_UnLockBuilding::OnClose() {
  UIPanel::OnClose();
  // The camera returns to this building on an ordinary close, but not when LockDependyBuilding is
  // leading it to another one. Without a current game context the camera manager is not touched.
  if (!isCloseByDependy && _data && !_data->Guid.empty() && GameContext::HasCurrent())
    CameraManager::Instance()->Back4Building(_data->Guid);
  if (_main) engine::tween::Kill(_main);
  _countdown.Stop();
}

void Page_UnLockBuilding::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  _main = nullptr;
  // With the list empty ShownBlock answers -1 and ShowBlock does nothing, so neither reaches a
  // widget of the old layout.
  property_List.clear();
}

void Page_UnLockBuilding::DoEvent(int eventID, const EventArgs&) {
  switch (static_cast<EventID>(eventID)) {
    case EventID::HideOrShow: ApplyShowUISwitch(); break;
    case EventID::RefreshDataUI: MoneyEnoughState(); break;
    default: break;
  }
}

// The answer comes from the widgets themselves, not from a stored index, so it stays right even if
// a block is switched elsewhere. The lowest active index wins and missing blocks are skipped.
int Page_UnLockBuilding::ShownBlock() const {
  for (int i = 0; i < static_cast<int>(property_List.size()); ++i)
    if (property_List[i] && property_List[i]->activeSelf()) return i;
  return -1;
}

// Exactly one index matches, so showing a block also hides the other two; an index outside 0 to 2
// would hide all three.
void Page_UnLockBuilding::ShowBlock(int index) {
  for (int i = 0; i < static_cast<int>(property_List.size()); ++i) widgets::SetActive(property_List[i], i == index);
}

// The countdown comes first, then the first unmet requirement, then the build offer. Page_Treasury
// ranks the first two the other way round. During a countdown hasDependy stays false, so the go
// action does nothing.
void Page_UnLockBuilding::FillInfo() {
  isCloseByDependy = false;
  BuildingBase* b = Building();
  BuildingData* data = b ? b->Data() : nullptr;
  if (!data) return;
  widgets::SetText(W("Text_BuildingName"), widgets::Localized(data->Name));
  if (auto* pic = widgets::Get<engine::ui::Image>(gameObject(), "Image_Building")) pic->SetSprite(data->PreviewPictureName);
  if (auto* icon = widgets::Get<engine::ui::Image>(gameObject(), "Image_BuildingIcon")) icon->SetSprite(data->IconName);
  widgets::SetText(W("Text_Description"), widgets::Localized(data->Des));
  const std::string buildTime = Util::Second2Times(data->CurBuildTime());
  widgets::SetText(W("TimerText"), buildTime);
  widgets::SetText(W("Text_BuildTime"), buildTime);
  widgets::SetText(W("Text_MoneyAmount"), Util::NumDispose(data->CurPrice()));
  hasDependy = false;
  if (isCountDown) {
    ShowBlock(kCountdownBlock);
    return;
  }
  for (const Dependy& d : data->CurDependy()) {
    if (d.IsAchieved()) continue;
    dependy = d;
    hasDependy = true;
    widgets::SetText(W("Text_Hit"), widgets::NeedText(d));
    ShowBlock(kHintBlock);
    return;
  }
  ShowBlock(kBuildBlock);
}

// Both buttons gray strictly below the price: at a price of 300, holding 300 looks normal and 299
// gray. The skip button is judged only while the countdown block shows, since diamondAmount means
// nothing before a tick has set it.
void Page_UnLockBuilding::MoneyEnoughState() {
  BuildingBase* b = Building();
  if (!b || !b->Data()) return;
  DataManager* dm = DataManager::Instance();
  SetState(W("Button_BuildingUnLock"), dm->Money() < b->Data()->CurPrice(), false);
  const bool counting = ShownBlock() == kCountdownBlock;
  SetState(W("Button_BuildingSkip"), counting && dm->Diamond() < diamondAmount, false);
}

void Page_UnLockBuilding::MoreMoneyIsBuilding() { widgets::ShowTip("钱不够了"); }

void Page_UnLockBuilding::BuildingLevelup() {
  BuildingBase* b = Building();
  if (!b || !b->Data()) return;
  BuildingData* data = b->Data();
  GameDataManager* store = GameDataManager::Instance();
  // Both conditions are needed: a flag left over from a finished build must not refuse a new one.
  if (store->GetBool(StateKey(*b), false) && data->InBuilding()) return;
  DataManager* dm = DataManager::Instance();
  const int price = data->CurPrice();
  if (dm->Money() < price) {
    MoreMoneyIsBuilding();
    return;
  }
  // The busy pop-up opens when no builder is free; nothing is spent then. Paying, starting and
  // flagging the build are one transaction.
  if (!b->DoBuild(false, [&] {
        dm->UseMoney(price);
        store->SetBool(StateKey(*b), true);
      })) {
    return;
  }
  if (!IsGuideClear(GuideID::新手引导))
    EventManager::Instance()->Send(EventID::FinishOneGuide, {GuideStep::BuildStartedWithMoney});
  // Remembered so that a later FillInfo chooses the countdown block and not the offer.
  isCountDown = true;
  if (!_countdown.Running()) Wait(data->CurBuildTime(), data->RemainingTime());
  ShowBlock(kCountdownBlock);
  // Has to follow ShowBlock: before the switch the skip button would count as not in use and would
  // not be grayed for lack of diamonds.
  MoneyEnoughState();
}

// Sets the stored flag and starts the countdown, but only for a build that is really running. Each
// tick turns the seconds left into the diamond price, then grays the buttons against it.
void Page_UnLockBuilding::Wait(int maxCd, int curCd) {
  BuildingBase* b = Building();
  if (!b || !b->Data() || !b->Data()->InBuilding()) return;
  GameDataManager::Instance()->SetBool(StateKey(*b), true);
  _countdown.Start(
      gameObject(), widgets::Get<engine::ui::Image>(gameObject(), "Image_BuildingProgress"), maxCd, curCd,
      [this](int second) {
        diamondAmount = Util::Second2Diamond(second);
        widgets::SetText(W("Text_SkipDiamondAmount"), std::to_string(diamondAmount));
        widgets::SetText(W("TimerText"), Util::Second2Times(second));
        MoneyEnoughState();
      },
      [this] {
        // The flag is cleared before the panel closes itself. If the panel is closed earlier, this
        // step never runs, which is why OnInit also checks InBuilding.
        if (BuildingBase* building = Building()) GameDataManager::Instance()->SetBool(StateKey(*building), false);
        CloseWithMotion();
      });
}

// Charges the amount of the last tick, which is the number on the button, and does not work it out
// again as Page_Treasury does.
void Page_UnLockBuilding::BuildingSkip() {
  BuildingBase* b = Building();
  if (!b || !b->Data()) return;
  if (DataManager::Instance()->Diamond() < diamondAmount) {
    widgets::OpenNoDiamond();
    return;
  }
  // Read before the build completes, so that a guide step set off by the completion cannot change
  // which way the panel closes.
  const bool guideDone = IsGuideClear(GuideID::新手引导);
  b->CompleteByDiamond(diamondAmount);
  if (guideDone) {
    CloseWithMotion();
  } else {
    EventManager::Instance()->Send(EventID::FinishOneGuide, {GuideStep::BuildFinishedWithDiamonds});
    // Comes last, because the panel object must not be used after CloseUI. The tutorial path skips
    // the closing motion.
    UIManager::Instance()->CloseUI(this);
  }
}

// Everything needed later is copied or worked out before the panel closes: the requirement, and
// the research group, which depends on the building. The close flag is set first because OnClose
// reads it.
void Page_UnLockBuilding::LockDependyBuilding() {
  if (!hasDependy) return;
  BuildingBase* b = Building();
  const Dependy need = dependy;
  const std::string group = Page_LevelUp::ChangeName(b ? b->IDText() : std::string());
  if (_main) engine::tween::Kill(_main);
  isCloseByDependy = true;
  UIManager::Instance()->CloseUI(this);  // this object is gone from here on
  // Research opens its list and then the pop-up at once, with no delay, since this panel is
  // already closed. Any other type is looked up as a building ID, and if the map has none, nothing
  // more happens.
  if (need.Type == 1) {
    widgets::OpenPanel("Page_Study");
    auto data = std::make_shared<Page_StudyTanChuangData>();
    data->StudyUIData = DataManager::Instance()->GetStudyUIData(std::string_view(group));
    widgets::OpenPanel("Page_StudyTanChuang", data);
    EventManager::Instance()->Send(EventID::OpenDependyItem, {need.ID});
    return;
  }
  // A required building opens what a tap on it opens: its unlock panel while unbuilt, else its
  // upgrade (or treasury) panel, since a built building has nothing left to unlock.
  MapManager* map = MapManager::Instance();
  if (BuildingBase* target = map->GetBuilding(std::string_view(need.ID))) MapTapHandler::Install(map)->Tap(target);
}

// DoHide plays on the same widget that DoScale animated in OnOpen.
void Page_UnLockBuilding::CloseWithMotion() { widgets::CloseWithMotion(*this, _main, &Util::DoHide); }

void Page_UnLockBuilding::CloseUI() { CloseWithMotion(); }

// ---- Busy pop-up ----------------------------------------------------------------------------

SceneObject* Page_UnLockBuilding_QueueIsFull::W(std::string_view name) const { return widgets::Find(gameObject(), name); }

void Page_UnLockBuilding_QueueIsFull::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  _main = W("Main");
  widgets::OnClick(W("Button_BuildingSkip"), [this] { BuildingSkip(); });
  widgets::OnClick(W("Button_AddBuilder"), [this] { AddBuilder(); });
  widgets::OnClick(W("Btn_Close"), [this] { CloseUI(); });
}

void Page_UnLockBuilding_QueueIsFull::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  widgets::PlaySound("yx_popup");
  if (_main) Util::DoScale(_main);
  Fill();
  StartCountdown();
}

void Page_UnLockBuilding_QueueIsFull::OnClose() {
  UIPanel::OnClose();
  if (_main) engine::tween::Kill(_main);
  _countdown.Stop();
}

void Page_UnLockBuilding_QueueIsFull::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  _main = nullptr;
}

// StudyItemData decides the kind of job: when it is set the texts and icon speak of researchers,
// even if a building is given as well. With neither a research item nor a building with data, the
// layout is left as it is.
void Page_UnLockBuilding_QueueIsFull::Fill() {
  auto& d = Data();
  const bool research = d.StudyItemData != nullptr;
  if (!research && !(d.buildingBase && d.buildingBase->Data())) return;
  const std::string name = research ? d.StudyItemData->Name : d.buildingBase->Data()->Name;
  widgets::SetText(W("Text_BuildingMsg"), widgets::Localized(name));
  if (auto* des = widgets::Get<LocalizationText>(gameObject(), "Text_Description"))
    des->ChangeKey(research ? "所有的研究员现在都很忙，你可以通过雇佣更多的研究员或使用宝石来加速这一过程。"
                            : "所有的建筑工现在都很忙，你可以通过雇佣更多的建筑工或使用宝石来加速这一过程。");
  widgets::SetActive(W("Text_StudyerBusy"), research);
  widgets::SetActive(W("Text_BuildersBusy"), !research);
  if (auto* icon = widgets::Get<engine::ui::Image>(gameObject(), "Icon")) icon->SetSprite(research ? "researcher" : "worker");
  widgets::SetText(W("Text_MoreBuilders"), widgets::Localized("雇佣更多"));
}

void Page_UnLockBuilding_QueueIsFull::StartCountdown() {
  auto& d = Data();
  auto* fill = widgets::Get<engine::ui::Image>(gameObject(), "Image_BuildingProgress");
  auto step = [this, research = d.StudyItemData != nullptr](int second) {
    // A research job with no time left costs 0 diamonds by this rule, while a building job takes
    // whatever Second2Diamond gives for 0 seconds.
    diamondAmount = research && second <= 0 ? 0 : Util::Second2Diamond(second);
    widgets::SetText(W("Text_SkipDiamondAmount"), std::to_string(diamondAmount));
    widgets::SetText(W("TimerText"), Util::Second2Times(second));
  };
  // A job that is no longer running starts no countdown, so the price and time are not filled in.
  // When a running one reaches its end, the pop-up closes itself.
  if (StudyItemData* study = d.StudyItemData) {
    if (study->InBuilding()) _countdown.Start(gameObject(), fill, study->BuildTime, study->RemainingTime(), step, [this] { CloseWithMotion(); });
  } else if (BuildingBase* b = d.buildingBase; b && b->Data() && b->Data()->InBuilding()) {
    _countdown.Start(gameObject(), fill, b->Data()->CurBuildTime(), b->Data()->RemainingTime(), step,
                     [this] { CloseWithMotion(); });
  }
}

// Grays the button from Update because this class handles no data event; a diamond gain while the
// pop-up is open shows this way.
void Page_UnLockBuilding_QueueIsFull::Update() {
  SetState(W("Button_BuildingSkip"), DataManager::Instance()->Diamond() < diamondAmount, false);
}

void Page_UnLockBuilding_QueueIsFull::BuildingSkip() {
  auto& d = Data();
  // Too few diamonds opens the diamond offer in both cases (the builder case would otherwise
  // answer the tap with nothing at all).
  if (DataManager::Instance()->Diamond() < diamondAmount) {
    widgets::OpenNoDiamond();
    return;
  }
  // The same order of choice as in Fill, so the job that is finished is the one on display.
  // Research also sends two events so that its lists redraw.
  if (StudyItemData* study = d.StudyItemData) {
    StudyManager::Instance()->CompleteByDiamond(*study, diamondAmount);
    EventManager::Instance()->Send(EventID::RefreshStudyBuildItemUI, {});
    EventManager::Instance()->Send(EventID::RefreshStudyItemUI, {});
  } else if (BuildingBase* b = d.buildingBase) {
    b->CompleteByDiamond(diamondAmount);
  }
  CloseWithMotion();
}

// Adds one researcher or one builder according to the job shown, then closes. Nothing here starts
// the job that was turned away, so the player taps for it again.
void Page_UnLockBuilding_QueueIsFull::AddBuilder() {
  if (IsResearch())
    DataManager::Instance()->AddStudyerNum(1);
  else
    DataManager::Instance()->AddWorkerNum(1);
  CloseWithMotion();
}

void Page_UnLockBuilding_QueueIsFull::CloseWithMotion() { widgets::CloseWithMotion(*this, _main, &Util::DoHide); }

void Page_UnLockBuilding_QueueIsFull::CloseUI() { CloseWithMotion(); }

}  // namespace ZorviGame
