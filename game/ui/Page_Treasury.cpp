/*
 * Drives a building's upgrade panel: it reads the building's data, settles which view applies and
 * switches widgets to match. UpdateInfo is the central path: it fills the texts, works out state
 * and curDependy, then shows or hides the blocks from them. Button handlers check their conditions
 * again before acting, then set the new view directly or run UpdateInfo. A running upgrade is
 * followed by _countdown, whose tick uses this object, so OnClose stops it. The flag
 * _closedForDependy tells OnClose whether the camera should return to this building or is about to
 * move to another.
 */
#include "game/ui/Page_Treasury.h"

#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

namespace ZorviGame {

using engine::SceneObject;

std::string Page_Treasury::LevelStep(int level) {
  return "Level" + std::to_string(level) + " > Level" + std::to_string(level + 1);
}

// Apart from _down, widgets are looked up by name at each use, so _down is the one widget pointer
// that has to be cleared in ClearUIComponents.
SceneObject* Page_Treasury::W(std::string_view name) const { return widgets::Find(gameObject(), name); }

// False also means that there is no building or no data, so a caller that goes on to use the data
// still needs its own null check.
bool Page_Treasury::AtMaxLevel() {
  BuildingBase* b = Building();
  return b && b->Data() && b->Data()->IsMaxLevel();
}

void Page_Treasury::OnInit(std::shared_ptr<IUIData> uiData) {
  // The base call takes over uiData, so the code below reaches the building through Building() and
  // not through the parameter.
  UIPanel::OnInit(std::move(uiData));
  _down = W("down");
  widgets::OnClick(W("Btn_RankCanUp"), [this] { BuildUpgrade(); });
  widgets::OnClick(W("Btn_FinishNow"), [this] { Btn_FinishNow(); });
  widgets::OnClick(W("Btn_Unlock"), [this] { ButtonUnlock(); });
  widgets::OnClick(W("Btn_Close"), [this] { close(); });
  if (BuildingBase* b = Building(); b && b->Data()) {
    widgets::SetText(W("Text_BuildName"), widgets::Localized(b->Data()->Name));
    if (auto* icon = widgets::Get<engine::ui::Image>(gameObject(), "Image_BuildIcon")) icon->SetSprite(b->Data()->IconName);
  }
  if (AtMaxLevel()) {
    widgets::SetActive(W("MaxLevelObj"), true);
    widgets::SetActive(W("Transform_RankCanUp"), false);
    widgets::SetActive(W("Transform_RankCantUp"), false);
    widgets::SetText(W("MaxLevelText"), widgets::Localized("满级"));
  } else {
    GrayUpgrade();
  }
  UpdateInfo();
}

void Page_Treasury::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  // Cleared on each opening; left set from an earlier go action, it would keep the next ordinary
  // close from returning the camera.
  _closedForDependy = false;
  if (_down) Util::DoRectMoveUp(_down);
  ApplyShowUISwitch();
}

void Page_Treasury::OnClose() {
  UIPanel::OnClose();
  // A panel closed to lead to another building leaves the camera to that move.
  if (!_closedForDependy && _data && !_data->guid.empty() && GameContext::HasCurrent())
    CameraManager::Instance()->Back4Building(_data->guid);
  // The tick captures this, so it must not run on after the panel has closed. StopAll likewise
  // ends routines started on this object, including a research pop-up still waiting in
  // ButtonUnlock.
  _countdown.Stop();
  engine::Routines::StopAll(gameObject());
}

void Page_Treasury::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  _down = nullptr;
}

// A change of money or diamonds touches just the look of the upgrade button, while a change of the
// building runs the whole of UpdateInfo, since level, requirements and view may all differ.
void Page_Treasury::DoEvent(int eventID, const EventArgs&) {
  switch (static_cast<EventID>(eventID)) {
    case EventID::RefreshDataUI:
      if (!AtMaxLevel()) GrayUpgrade();
      break;
    case EventID::HideOrShow: ApplyShowUISwitch(); break;
    case EventID::RefreshBuildingUI: UpdateInfo(); break;
    default: break;
  }
}

// The comparison here is <=, while BuildUpgrade refuses on <. With a price of 500, holding 500
// gives a gray button whose tap still builds, and holding 499 gives a gray button whose tap shows
// the tip.
void Page_Treasury::GrayUpgrade() {
  BuildingBase* b = Building();
  if (!b || !b->Data()) return;
  // With exactly the price in money the button looks gray and still works.
  SetState(W("Btn_RankCanUp"), DataManager::Instance()->Money() <= b->Data()->CurPrice(), false);
}

// The order matters: UpdateUiShow reads the state and curDependy that UpdateState has just chosen,
// so running it earlier would show the previous view.
void Page_Treasury::UpdateInfo() {
  Fill();
  UpdateState();
  UpdateUiShow();
}

void Page_Treasury::Fill() {
  BuildingBase* b = Building();
  BuildingData* data = b ? b->Data() : nullptr;
  if (!data) return;
  widgets::SetText(W("Text_NowCap"), Util::NumDispose(data->CurCapacity()));
  widgets::SetText(W("Text_NextCapacityNum"), Util::NumDispose(data->NextCapacity()));
  const int level = data->Level();
  if (data->IsMaxLevel()) widgets::SetText(W("MaxLevelText"), widgets::Localized("满级"));
  widgets::SetText(W("Text_Now2NextLevelCanUp"), LevelStep(level));
  widgets::SetText(W("Text_Now2NextLevelCantUp"), LevelStep(level));
  widgets::SetText(W("Text_CanUpCostMoney"), Util::NumDispose(data->CurPrice()));
}

// The first unmet requirement wins, even over a running build: CantUp is chosen before InBuilding
// is looked at. curDependy keeps its old value once all requirements are met, so hasCurDependy has
// to be checked before it is used.
void Page_Treasury::UpdateState() {
  BuildingBase* b = Building();
  BuildingData* data = b ? b->Data() : nullptr;
  if (!data) return;
  if (data->IsMaxLevel()) return;  // the maximum-level view; the state stays as it was
  hasCurDependy = false;
  for (const Dependy& d : data->CurDependy()) {
    if (d.IsAchieved()) continue;
    curDependy = d;
    hasCurDependy = true;
    state = TreasuryState::CantUp;
    return;
  }
  state = data->InBuilding() ? TreasuryState::Uping : TreasuryState::CanUp;
}

// Every path through here except the running upgrade stops the countdown, so no tick goes on
// writing price and time into a hidden block.
void Page_Treasury::UpdateUiShow() {
  BuildingBase* b = Building();
  BuildingData* data = b ? b->Data() : nullptr;
  if (!data) return;
  const bool max = data->IsMaxLevel();
  widgets::SetActive(W("MaxLevelObj"), max);
  widgets::SetActive(W("MaxLevelButtomImg"), max);
  widgets::SetActive(W("LevelButtomImg"), !max);
  // At the top there is no next capacity to compare with.
  widgets::SetActive(W("NextCap"), !max);
  widgets::SetActive(W("Arrow"), !max);
  if (max) {
    widgets::SetText(W("Text_MaxLevelNow"), "Level" + std::to_string(data->Level()));
    widgets::SetActive(W("Transform_RankCanUp"), false);
    widgets::SetActive(W("Transform_RankCantUp"), false);
    widgets::SetActive(W("Image_BgCanUp"), false);
    widgets::SetActive(W("Image_BgCantUp"), false);
    widgets::SetText(W("MaxLevelText"), widgets::Localized("满级"));
    _countdown.Stop();
    return;
  }
  const bool cant = state == TreasuryState::CantUp;
  widgets::SetActive(W("Image_BgCanUp"), !cant);
  widgets::SetActive(W("Transform_RankCanUp"), !cant);
  widgets::SetActive(W("Image_BgCantUp"), cant);
  widgets::SetActive(W("Transform_RankCantUp"), cant);
  if (cant) {
    _countdown.Stop();
    widgets::SetText(W("Text_NoDependy"), widgets::NeedText(curDependy));
    // The go button leads to research and buildings; other requirements have nowhere to lead.
    widgets::SetActive(W("Btn_Unlock"), curDependy.Type >= 1 && curDependy.Type <= 3);
    return;
  }
  if (state == TreasuryState::CanUp) {
    _countdown.Stop();
    widgets::SetActive(W("Btn_RankCanUp"), true);
    widgets::SetActive(W("Transform_CanUpWaitTime"), false);
    GrayUpgrade();
  } else {
    widgets::SetActive(W("Btn_RankCanUp"), false);
    widgets::SetActive(W("Transform_CanUpWaitTime"), true);
    // Each refresh during an upgrade starts the countdown again from the time now remaining, so it
    // picks up a changed finish time.
    WaitBuilding(data->CurBuildTime(), data->RemainingTime());
  }
}

// A tap in any state but CanUp is dropped without a tip. The price that is compared is also the
// one paid, because the callback holds it by value.
void Page_Treasury::BuildUpgrade() {
  BuildingBase* b = Building();
  if (!b || !b->Data() || state != TreasuryState::CanUp || AtMaxLevel()) return;
  BuildingData* data = b->Data();
  const int price = data->CurPrice();
  engine::log::Info(" mData.BuildingBase.Data.CurPrice :  " + std::to_string(price));
  DataManager* dm = DataManager::Instance();
  if (dm->Money() < price) {
    engine::log::Info("金钱不足");
    // Every other building panel answers a tap it cannot serve with this tip.
    widgets::ShowTip("钱不够了");
    return;
  }
  // The busy pop-up opens when no builder is free; nothing is spent then.
  // Paying, starting and flagging the build are one transaction.
  if (!b->DoBuild(false, [b, dm, price] {
        dm->UseMoney(price);
        GameDataManager::Instance()->SetBool(Page_UnLockBuilding::StateKey(*b), true);
      })) {
    return;
  }
  widgets::SetActive(W("Transform_CanUpWaitTime"), true);
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  // Set by hand because UpdateState does not run on this path; without it a second tap would pass
  // the check at the top and try to build again.
  state = TreasuryState::Uping;
  widgets::SetActive(W("Btn_RankCanUp"), false);
  WaitBuilding(data->CurBuildTime(), data->RemainingTime());
}

// Does nothing beyond hiding the upgrade button unless a build is really running, so the stored
// flag is not set for an idle building.
void Page_Treasury::WaitBuilding(int maxCd, int curCd) {
  widgets::SetActive(W("Btn_RankCanUp"), false);
  BuildingBase* b = Building();
  if (!b || !b->Data() || !b->Data()->InBuilding()) return;
  GameDataManager::Instance()->SetBool(Page_UnLockBuilding::StateKey(*b), true);
  // The count ends with nothing to do: the treasury's own completion refreshes the panel.
  _countdown.Start(gameObject(), widgets::Get<engine::ui::Image>(gameObject(), "Image_CanUpProgressFill"), maxCd, curCd,
                   [this](int) {
                     BuildingBase* building = Building();
                     if (!building || !building->Data()) return;
                     // The tick ignores the second it is handed and asks the data again, the same
                     // source Btn_FinishNow charges from. The block turns gray below the price
                     // only: at 20 diamonds, holding 20 looks normal and 19 gray.
                     const int left = building->Data()->RemainingTime();
                     const int price = Util::Second2Diamond(left);
                     widgets::SetText(W("Text_CanUpCostDiamon"), std::to_string(price));
                     widgets::SetText(W("Text_CanUpCostTime"), Util::Second2Times(left));
                     SetState(W("Transform_CanUpWaitTime"), DataManager::Instance()->Diamond() < price, false);
                   });
}

void Page_Treasury::Btn_FinishNow() {
  BuildingBase* b = Building();
  if (!b || !b->Data() || !b->Data()->InBuilding()) return;
  // Worked out afresh at the press, so the charge follows the time left now and not the text of
  // the last tick.
  const int price = Util::Second2Diamond(b->Data()->RemainingTime());
  if (DataManager::Instance()->Diamond() < price) {
    widgets::OpenNoDiamond();
    return;
  }
  b->CompleteByDiamond(price);
  widgets::SetActive(W("Transform_CanUpWaitTime"), false);
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  // Stopped before UpdateInfo, which may start the countdown again; stopping afterwards would kill
  // the new one.
  _countdown.Stop();
  UpdateInfo();
}

void Page_Treasury::ButtonUnlock() {
  if (!hasCurDependy) return;
  // A copy, because closing the panel below destroys curDependy while the requirement is still
  // needed.
  const Dependy need = curDependy;
  if (need.Type == 1) {
    widgets::OpenPanel("Page_Study");
    BuildingBase* b = Building();
    const std::string group = Page_LevelUp::ChangeName(b ? b->IDText() : std::string("金库"));
    // The research list opens first and the pop-up follows 0.3 seconds later. The callback
    // captures copies and not this, and it sends the item's ID after the pop-up has been opened.
    engine::Routines::Delay(gameObject(), kStudyDelay, [group, need] {
      auto data = std::make_shared<Page_StudyTanChuangData>();
      data->StudyUIData = DataManager::Instance()->GetStudyUIData(std::string_view(group));
      widgets::OpenPanel("Page_StudyTanChuang", data);
      EventManager::Instance()->Send(EventID::OpenDependyItem, {need.ID});
    });
    return;
  }
  if (need.Type != 2 && need.Type != 3) return;
  engine::log::Info("执行了镜头移向未解锁建筑");
  // Must be set before CloseUI, because OnClose reads it; otherwise the camera would head back to
  // the treasury while the tap below leads it elsewhere.
  _closedForDependy = true;
  UIManager::Instance()->CloseUI(this);  // this object is gone from here on
  // The required building opens what a tap on it opens: the unlock panel while it is unbuilt,
  // its upgrade panel once built (the map keeps the move's token).
  MapManager* map = MapManager::Instance();
  if (BuildingBase* target = map->GetBuilding(std::string_view(need.ID))) MapTapHandler::Install(map)->Tap(target);
}

// Shows the button whatever the requirement is, but ButtonUnlock still ignores types other than 1
// to 3. The next UpdateUiShow with an unmet requirement sets the visibility by type again.
void Page_Treasury::ShowUnlockButton() { widgets::SetActive(W("Btn_Unlock"), true); }

void Page_Treasury::close() { widgets::CloseWithMotion(*this, _down, &Util::DoRectMoveDown); }

}  // namespace ZorviGame
