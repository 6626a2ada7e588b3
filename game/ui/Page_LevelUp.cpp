/*
 * Runs the building upgrade panel as a cycle of refreshes. UpdateInfo reads the building into rows
 * and two progress counters, DecideState picks one of three page states from them and the
 * building's data, and the matching Fill method writes that view. A row's level-up comes back
 * through OnItemLvUpClick, which advances the progress, pays any reward due and refreshes without
 * rebuilding. The rank upgrade runs as a countdown of two tweens, which has to be stopped when the
 * state changes or the panel closes. Callbacks capture the panel, so OnClose also stops its
 * routines and settles completions that are still waiting.
 */
#include "game/ui/Page_LevelUp.h"

#include <charconv>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITween.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"
#include "game/agents/tasks/GuestTasks.h"
#include "game/progression/GuideID.h"
#include "game/ui/FlyIcons.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

namespace ZorviGame {

namespace {
using widgets::kCoinPool;
using widgets::kDiamondPool;
// Seconds between opening Page_Study and opening the research popup over it.
constexpr float kUnlockDelay = 0.3f;

using engine::SceneObject;

void Show(SceneObject* o, bool on) { widgets::SetActive(o, on); }
}  // namespace

// ---- Formats and rules ----------------------------------------------------------------------

std::string Page_LevelUp::FormatDotHash(double v) {
  // Infinity and NaN have no digits to round, so they show as "0".
  if (!std::isfinite(v)) return "0";
  // Round the shortest exact decimal form at two places, halves away from zero.
  char buf[64];
  // Working on the shortest decimal text avoids binary rounding surprises: 2.675 is stored
  // slightly below that value, yet its text still ends in 5 and gives "2.68". The sign is left out
  // here and put back at the end. A number too long for the buffer gives "0".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  std::string digits(buf, end);
  std::string whole = digits, frac;
  if (auto dot = digits.find('.'); dot != std::string::npos) {
    whole = digits.substr(0, dot);
    frac = digits.substr(dot + 1);
  }
  // The third decimal alone decides the rounding, and it must be read before the resize cuts it
  // off.
  const bool up = frac.size() > 2 && frac[2] >= '5';
  frac.resize(std::min<size_t>(frac.size(), 2));
  frac.append(2 - frac.size(), '0');
  std::string number = whole + frac;  // hundredths
  if (up) {
    // Adds one hundredth by hand, carrying through nines from the right. For 9.996 the digits
    // "999" become "000", the loop runs off the front, and the inserted 1 gives "1000", which ends
    // as "10".
    int i = static_cast<int>(number.size()) - 1;
    for (; i >= 0; --i) {
      if (number[i] == '9') {
        number[i] = '0';
      } else {
        ++number[i];
        break;
      }
    }
    if (i < 0) number.insert(number.begin(), '1');
  }
  // The last two digits are the decimals, whatever the carry did to the length, because frac was
  // padded to two places.
  whole = number.substr(0, number.size() - 2);
  frac = number.substr(number.size() - 2);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  // Strips leading zeros, so 0.5 has an empty whole part and prints as ".5". The min covers a
  // whole part made of zeros, where the search finds nothing and the full string is erased.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  // Tested before the sign is added, so a tiny negative such as -0.001 gives "0" and not "-0".
  if (whole.empty() && frac.empty()) return "0";
  std::string out = (v < 0 ? "-" : "") + whole;
  if (!frac.empty()) out += "." + frac;
  return out;
}

// With T = 10 the thirds lie at 3.33 and 6.67: progress 4 pays reward 0, 5 is already 1.67 past
// and pays nothing, 7 pays reward 1 and 10 pays reward 2. With T = 9, progress 3 and 4 both pay
// reward 0. The order of the tests matters in short ranks: with T = 3, progress 3 also lies within
// the window of the second third, and the end of the rank has to win.
int Page_LevelUp::RewardFor(float p, int T) {
  const float total = static_cast<float>(T);
  const float b = total / 3;
  if (p == total) return 2;
  // The window is 1.3 levels wide: a third that falls on a whole level pays at it and again one
  // level later (the balance counts both).
  auto within = [p](float threshold) { return p >= threshold && p - threshold <= kRewardWindow; };
  if (within(2 * b)) return 1;
  if (within(b)) return 0;
  return -1;
}

// Maps the copies numbered 2 to 4 of three workshops to copy 1, so "维修车间3" becomes "维修车间1". Other
// IDs, including those already ending in 1, come back unchanged.
std::string Page_LevelUp::ChangeName(const std::string& id) {
  for (const char* base : {"改装车间", "维修车间", "弹药补给车间"})
    for (const char* n : {"2", "3", "4"})
      if (id == std::string(base) + n) return std::string(base) + "1";
  return id;
}

// ---- Life -----------------------------------------------------------------------------------

SceneObject* Page_LevelUp::W(std::string_view name) const { return widgets::Find(gameObject(), name); }

// Fills what stays the same while the panel shows one building (name, icon, staff record) and
// wires the buttons. The levels, prices and states are left to UpdateInfo, which OnOpen calls.
void Page_LevelUp::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  _down = W("down");
  GrayRankButton();
  if (BuildingBase* b = Building(); b && b->Data()) {
    widgets::SetText(W("Text_BuildName"), widgets::Localized(b->Data()->Name));
    if (auto* icon = widgets::Get<engine::ui::Image>(gameObject(), "Image_BuildIcon")) icon->SetSprite(b->Data()->IconName);
    _staffData = DataManager::Instance()->GetStaffData(std::string_view(b->Data()->StaffID));
  }
  widgets::OnClick(W("Btn_RankCanUp"), [this] { BuildUpgrade(); });
  widgets::OnClick(W("Btn_FinishNow"), [this] { Btn_FinishNow(); });
  widgets::OnClick(W("Btn_Unlock"), [this] { ButtonUnlock(); });
  widgets::OnClick(W("Btn_Close"), [this] { close(); });
  widgets::OnClick(W("Btn_TabEquip"), [this] { exEquipOrStall(false); });
  widgets::OnClick(W("Btn_TabStaff"), [this] { exEquipOrStall(true); });
  widgets::OnClick(W("Btn_StaffUpgrade"), [this] { StaffUpgrade(); });
}

void Page_LevelUp::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  widgets::PlaySound("yx_popup");
  // Stays false until the slide-in reports its end, so the UpdateInfo below can fill the progress
  // bar without playing its particle during the motion.
  OpenBool = false;
  if (_down) Util::DoRectMoveUp(_down, [this] { OpenBool = true; });
  EventManager::Instance()->Send(EventID::FinishOneGuide, {GuideStep::LevelUpPanelOpened});
  UpdateInfo(true);
  exEquipOrStall(false);
  canClose = false;
  ApplyShowUISwitch();
}

// The order matters: flying icons leave the panel first, then waiting callers are told, then the
// camera is released, and the timers go last.
void Page_LevelUp::OnClose() {
  UIPanel::OnClose();
  if (!IsGuideClear(GuideID::新手引导))
    EventManager::Instance()->Send(EventID::FinishOneGuide, {GuideStep::LevelUpPanelClosed});
  RecycleRows();
  // Coins and diamonds still in the air go back to their pools instead of leaving with the panel.
  RecycleFlyingIcons(gameObject());
  // The list is moved out before the callbacks run, so one that calls MoneyAni again adds to a
  // fresh list and does not disturb this loop. Entries that have already run are empty and RunOnce
  // skips them.
  auto waiting = std::move(_moneyAniWaiting);
  _moneyAniWaiting.clear();
  for (auto& f : waiting) RunOnce(*f);
  if (_data && !_data->guid.empty() && !_closeForRequirement && GameContext::HasCurrent())
    CameraManager::Instance()->Back4Building(_data->guid);
  _closeForRequirement = false;
  StopCountdown();
  // Cancels the pending reset of canClose too, so OnOpen has to clear that flag itself. A research
  // popup still waiting in ButtonUnlock is dropped as well.
  engine::Routines::StopAll(gameObject());
}

void Page_LevelUp::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  _down = nullptr;
  ItemList.clear();
}

// A change of money or diamonds only regrays the rank button, while a building change rebuilds the
// rows, since the rank's item list may differ.
void Page_LevelUp::DoEvent(int eventID, const EventArgs&) {
  switch (static_cast<EventID>(eventID)) {
    case EventID::RefreshDataUI: GrayRankButton(); break;
    case EventID::HideOrShow: ApplyShowUISwitch(); break;
    case EventID::RefreshBuildingUI: UpdateInfo(true); break;
    case EventID::RefreshStaffUI: FillStaff(); break;
    default: break;
  }
}

// Grays the rank button while the money is below the price. At the top rank it returns without
// reading a price.
void Page_LevelUp::GrayRankButton() {
  BuildingBase* b = Building();
  if (!b || !b->Data() || b->Data()->IsMaxLevel()) return;
  SetState(W("Btn_RankCanUp"), DataManager::Instance()->Money() < b->Data()->CurPrice(), false);
}

// ---- Rows, state and views ------------------------------------------------------------------

void Page_LevelUp::RecycleRows() {
  auto* pool = GameContext::HasCurrent() ? GameContext::Current().Peek<PoolManager>() : nullptr;
  // Rows are reset before they go back to the pool. With no current game context or no pool they
  // are still reset and dropped from the list, but not handed back.
  for (Page_LevelUp_Item* row : ItemList) {
    row->ResetRow();
    if (!pool) continue;
    if (auto* obj = row->gameObject()->GetComponent<PoolObj>()) pool->Recycle(Page_LevelUp_Item::kPoolName, obj);
  }
  ItemList.clear();
}

// A rebuild recounts progress from the items: maximum levels 10, 10 and 10 with levels 10, 5 and 0
// give 15 of 30. A refresh keeps the counters, so the caller must have advanced CurProgress
// already, as OnItemLvUpClick does. The null check here also covers DecideState and the Fill
// methods for the building, which they use without testing it.
void Page_LevelUp::UpdateInfo(bool num) {
  BuildingBase* b = Building();
  BuildingData* data = b ? b->Data() : nullptr;
  if (!data) return;
  if (num) {
    RecycleRows();
    TotalProgress = 0;
    CurProgress = 0;
    SceneObject* content = W("Content");
    for (const std::string& id : data->CurItems()) {
      SceneObject* obj = PoolManager::Instance()->CreateObj(Page_LevelUp_Item::kPoolName, content);
      Page_LevelUp_Item* row = Page_LevelUp_Item::Of(obj);
      if (!row) continue;
      row->Init(id, [this] { OnItemLvUpClick(); }, data);
      ItemList.push_back(row);
      if (row->BuildingItemData) {
        TotalProgress += row->BuildingItemData->MaxLevel();
        CurProgress += static_cast<float>(row->BuildingItemData->Level());
      }
    }
  } else {
    for (Page_LevelUp_Item* row : ItemList) {
      row->Refresh();
      row->RefreshGray();
    }
  }
  // Has to come before the switch, since it sets pageState and, for CantUp, the requirement that
  // FillCantUp prints.
  DecideState();
  FillProperties();
  switch (pageState) {
    case PageState::NoUp: FillNoUp(); break;
    case PageState::CanUp: FillCanUp(); break;
    case PageState::CantUp: FillCantUp(); break;
  }
  widgets::SetText(W("Text_Line_RankNow"), "rank" + std::to_string(data->Level()));
  FillStaff();
}

// A rank whose items are not complete shows NoUp, as does the top rank. A complete one is CanUp
// unless a requirement is unmet; the first unmet one in the list's order is kept, so after it is
// fulfilled the next refresh brings up the following one.
void Page_LevelUp::DecideState() {
  BuildingData* data = Building()->Data();
  // curDependy keeps its old content when nothing is blocking, so this flag tells whether it may
  // be used.
  hasCurDependy = false;
  // The top rank is the table's, not a fixed number: some buildings have fewer ranks.
  if (data->IsMaxLevel()) {
    pageState = PageState::NoUp;
  } else if (data->IsReady2LevelUp()) {
    pageState = PageState::CanUp;
    for (const Dependy& d : data->CurDependy()) {
      if (!d.IsAchieved()) {
        pageState = PageState::CantUp;
        curDependy = d;
        hasCurDependy = true;
        break;
      }
    }
  } else {
    pageState = PageState::NoUp;
  }
  Show(W("Transform_RankNoUp"), pageState == PageState::NoUp);
  Show(W("Transform_RankCanUp"), pageState == PageState::CanUp);
  Show(W("Transform_RankCantUp"), pageState == PageState::CantUp);
  // The countdown writes to the CanUp view, so it must not outlive that state.
  if (pageState != PageState::CanUp) StopCountdown();
}

void Page_LevelUp::FillProperties() {
  BuildingBase* b = Building();
  BuildingData* data = b->Data();
  widgets::SetText(W("Text_PropertyTime"), FormatDotHash(data->PropertyTime()) + "/m");
  const int stations = b->UnlockEquipsNum();
  // The front hall counts its queue places; other buildings count their unlocked stations. The
  // income below uses the stations in both cases, so 3 stations at 20 a minute make 60.
  const int customers = b->ID == BuildingID::前厅 ? data->QueueNum() : stations;
  widgets::SetText(W("Text_PropertyCustomer"), std::to_string(customers));
  widgets::SetText(W("Text_PropertyIncomeSpeed"), Util::NumDispose(data->ProperyIncomeSpeed() * stations) + "/m");
}

// Shows one child and hides its siblings. Callers pass Level() - 1 for the current rank and
// Level() for the next, so rank 2 uses children 1 and 2. An index outside the group hides them
// all.
void Page_LevelUp::ShowBadge(SceneObject* group, int childIndex) {
  if (!group) return;
  for (int i = 0; i < group->childCount(); ++i) Show(group->GetChild(i), i == childIndex);
}

void Page_LevelUp::FillNoUp() {
  BuildingData* data = Building()->Data();
  if (SceneObject* slots = W("Transform_RewardList"))
    for (int i = 0; i < slots->childCount(); ++i) {
      SceneObject* slot = slots->GetChild(i);
      if (slot->childCount() > 0) Show(slot->GetChild(0), true);
      if (slot->childCount() > 1) Show(slot->GetChild(1), false);
    }
  ShowBadge(W("Transform_RankNoUpNow"), data->Level() - 1);

  // A rank with no item levels counts as full, which also avoids a division by zero.
  const float fill = TotalProgress > 0 ? CurProgress / static_cast<float>(TotalProgress) : 1.0f;
  widgets::SetFill(W("NoUpjindutiaoFront"), fill);
  if (auto* slider = widgets::Get<engine::ui::Slider>(gameObject(), "Slider_P")) slider->SetValueWithoutNotify(fill);
  if (OpenBool) PlayUIParticle(W("Slider_Particle"));

  if (SceneObject* stars = W("StarList")) {
    const float total = static_cast<float>(TotalProgress);
    int lit = 0;
    // The thirds must be passed, not just reached: with 9 levels, progress 3 lights no star, 4
    // lights one, 7 lights two and 9 lights three.
    if (CurProgress == total) lit = 3;
    else if (CurProgress > total / 3 * 2) lit = 2;
    else if (CurProgress > total / 3) lit = 1;
    for (int i = 0; i < stars->childCount(); ++i) {
      SceneObject* star = stars->GetChild(i);
      // A star's "Light" child is its lit look.
      Show(star->childCount() > 0 ? star->GetChild(0) : star, i < lit);
    }
  }

  SceneObject* rewards = W("RewardList");
  if (!rewards) return;
  const auto& reward = data->CurReward();
  for (int i = 0; i < rewards->childCount() && i < 3; ++i) {
    // The top rank's items pay its rewards too, so its numbers show like any rank's.
    const bool show = i < static_cast<int>(reward.size());
    widgets::SetText(rewards->GetChild(i), show ? Util::NumDispose(reward[i].Reward) : std::string());
  }
}

void Page_LevelUp::FillCanUp() {
  BuildingBase* b = Building();
  BuildingData* data = b->Data();
  ShowBadge(W("Transform_RankCanUpNow"), data->Level() - 1);
  ShowBadge(W("Transform_RankCanUpNext"), data->Level());
  std::string improve = widgets::Localized("增加**利润10%");
  // The building's name replaces the "**" of the localized sentence. A translation without that
  // mark is shown as it is.
  if (auto at = improve.find("**"); at != std::string::npos) improve.replace(at, 2, widgets::Localized(data->Name));
  widgets::SetText(W("Text_CanUpImprove"), improve);
  widgets::SetText(W("Text_CanUpCostMoney"), Util::NumDispose(data->CurPrice()));
  // A build may already be running when the panel opens or refreshes, so the countdown is picked
  // up from the time that remains.
  if (data->InBuilding()) {
    Show(W("Transform_CanUpWaitTime"), true);
    Show(W("Btn_RankCanUp"), false);
    WaitBuilding(data->CurBuildTime(), data->RemainingTime());
  } else {
    Show(W("Btn_RankCanUp"), true);
    Show(W("Transform_CanUpWaitTime"), false);
  }
  GrayRankButton();
}

void Page_LevelUp::FillCantUp() {
  BuildingData* data = Building()->Data();
  ShowBadge(W("Transform_RankCantUpNow"), data->Level() - 1);
  ShowBadge(W("Transform_RankCantUpNext"), data->Level());
  // A building that must reach a level says which one.
  std::string what = widgets::Localized(curDependy.ID);
  // Type 3 carries a target level, which is added after the name; the other types show the name
  // alone.
  if (curDependy.Type == 3) what += " " + widgets::Localized("等级") + " " + std::to_string(curDependy.Target);
  std::string need = widgets::Localized("你需要");
  if (auto at = need.find("**"); at != std::string::npos) need.replace(at, 2, what);
  widgets::SetText(W("DependyNeedText"), need);
  // A research and a building can be led to.
  Show(W("Btn_Unlock"), curDependy.Type >= 1 && curDependy.Type <= 3);
}

// The rows receive the staff record even when it is null, while the texts and buttons below need
// one. The price is read only below the top level.
void Page_LevelUp::FillStaff() {
  SceneObject* staff = W("Staff");
  if (!staff) return;
  for (auto* row : staff->GetComponentsInChildren<Page_LevelUp_Staff>(true)) row->Init(_staffData);
  if (!_staffData) return;
  widgets::SetText(W("Text_StaffName"), widgets::Localized(_staffData->Name));
  if (auto* icon = widgets::Get<engine::ui::Image>(gameObject(), "Image_StaffIcon")) icon->SetSprite(_staffData->IconName);
  widgets::SetText(W("Text_StaffLevel"), std::to_string(_staffData->Level()) + "/" + std::to_string(_staffData->MaxLevel()));
  const bool maxed = _staffData->IsMaxLevel();
  Show(W("Btn_StaffLevelMax"), maxed);
  Show(W("Btn_StaffUpgrade"), !maxed);
  if (!maxed) {
    widgets::SetText(W("Text_StaffCostDiamond"), Util::NumDispose(_staffData->CurPrice()));
    SetState(W("Btn_StaffUpgrade"), DataManager::Instance()->Diamond() < _staffData->CurPrice(), false);
  }
}

// ---- Actions --------------------------------------------------------------------------------

void Page_LevelUp::BuildUpgrade() {
  BuildingBase* b = Building();
  if (!b || !b->Data() || pageState != PageState::CanUp) return;
  BuildingData* data = b->Data();
  DataManager* dm = DataManager::Instance();
  // Read once, so the check and the payment inside DoBuild use the same number.
  const int price = data->CurPrice();
  if (dm->Money() < price) {
    widgets::ShowTip("钱不够了");
    return;
  }
  // The builder-busy panel opens when the map has no free builder; nothing is spent then.
  // Paying, starting and flagging the build are one transaction.
  if (!b->DoBuild(false, [b, dm, price] {
        dm->UseMoney(price);
        GameDataManager::Instance()->SetBool(Page_UnLockBuilding::StateKey(*b), true);
      })) {
    return;
  }
  Show(W("Transform_CanUpWaitTime"), true);
  Show(W("Btn_RankCanUp"), false);
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  WaitBuilding(data->CurBuildTime(), data->RemainingTime());
}

// Both tweens have to be killed: one moves the bar, the other rewrites the time and the price
// through a captured panel pointer.
void Page_LevelUp::StopCountdown() {
  if (tweener.IsActive()) tweener.Kill();
  if (_fillTween.IsActive()) _fillTween.Kill();
}

// Shows the countdown of a build already in progress and does nothing without one. It drives just
// the display: reaching zero here does not complete the upgrade.
void Page_LevelUp::WaitBuilding(int maxCd, int curCd) {
  BuildingBase* b = Building();
  if (!b || !b->Data() || !b->Data()->InBuilding() || b->Data()->IsMaxLevel()) return;
  // Every refresh in the CanUp state may come through here again, so the earlier tweens are
  // stopped before new ones start.
  StopCountdown();
  if (auto* fill = widgets::Get<engine::ui::Image>(gameObject(), "Image_CanUpProgressFill")) {
    // The bar starts at the share already done: with 120 s in total and 30 s left it begins at
    // 0.75 and fills the rest in 30 s.
    fill->fillAmount = maxCd > 0 ? static_cast<float>(maxCd - curCd) / static_cast<float>(maxCd) : 1.0f;
    _fillTween = engine::ui::DOFillAmount(fill, 1, static_cast<float>(std::max(curCd, 0)))
                     .SetEase(engine::tween::Ease::Linear);
  }
  GameDataManager::Instance()->SetBool(Page_UnLockBuilding::StateKey(*b), true);
  // The price to finish at once falls with the time left, so the price, the time and the gray
  // state are rewritten together for each new second.
  auto show = [this](int second) {
    const int price = Util::Second2Diamond(second);
    widgets::SetText(W("Text_CanUpCostDiamon"), std::to_string(price));
    widgets::SetText(W("Text_CanUpCostTime"), Util::Second2Times(second));
    SetState(W("Transform_CanUpWaitTime"), DataManager::Instance()->Diamond() < price, false);
  };
  show(curCd);
  // Held by shared pointer because the tween's getter and setter both use it after this method has
  // returned.
  auto counter = std::make_shared<int>(curCd);
  tweener = engine::tween::To([counter] { return *counter; }, [counter, show](int v) {
              // The tween can deliver the same whole second on many frames; skipping repeats saves
              // rewriting the labels.
              if (v == *counter) return;
              *counter = v;
              show(v);
            }, 0, static_cast<float>(std::max(curCd, 0)))
                .SetEase(engine::tween::Ease::Linear)
                .SetTarget(gameObject());
}

void Page_LevelUp::Btn_FinishNow() {
  BuildingBase* b = Building();
  if (!b || !b->Data()) return;
  // Taken from the building's remaining time at the tap, not from the label, which may lag behind
  // it.
  const int price = Util::Second2Diamond(b->Data()->RemainingTime());
  if (DataManager::Instance()->Diamond() < price) {
    widgets::OpenPanel("Page_NoDiamon");
    return;
  }
  b->CompleteByDiamond(price);
  Show(W("Transform_CanUpWaitTime"), false);
  Show(W("Btn_RankCanUp"), true);
  // Rebuilds instead of refreshing, as the building's current items can differ once the build is
  // complete.
  UpdateInfo(true);
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  StopCountdown();
}

// Types 2 and 3 lead to a building and type 1 to a research; other types do nothing, and
// FillCantUp hides the button for them.
void Page_LevelUp::ButtonUnlock() {
  if (!hasCurDependy) return;
  if (curDependy.Type == 2 || curDependy.Type == 3) {
    GoToBuilding(curDependy.ID);
    return;
  }
  if (curDependy.Type != 1) return;
  widgets::OpenPanel("Page_Study");
  BuildingBase* b = Building();
  const std::string group = ChangeName(b ? b->IDText() : std::string());
  // Copied because a refresh during the delay can make DecideState overwrite curDependy.
  const std::string dependyID = curDependy.ID;
  // The popup is opened before the event is sent, so it is there to receive the ID. The delay
  // belongs to this panel and ends with it if the panel closes first.
  engine::Routines::Delay(gameObject(), kUnlockDelay, [group, dependyID] {
    auto data = std::make_shared<Page_StudyTanChuangData>();
    data->StudyUIData = DataManager::Instance()->GetStudyUIData(std::string_view(group));
    widgets::OpenPanel("Page_StudyTanChuang", data);
    EventManager::Instance()->Send(EventID::OpenDependyItem, {dependyID});
  });
}

// An unknown ID returns before anything closes, so the panel stays open.
void Page_LevelUp::GoToBuilding(const std::string& buildingID) {
  BuildingBase* target = MapManager::Instance()->GetBuilding(std::string_view(buildingID));
  if (!target) return;
  engine::log::Info("执行了镜头移向未解锁建筑");
  // The required building's panel takes over this panel's token: closing it brings the player
  // back to where he was before this one opened.
  const std::string token = _data ? _data->guid : std::string();
  // Must be set before CloseUI, because OnClose reads it to decide whether to give the camera
  // back.
  _closeForRequirement = true;
  UIManager::Instance()->CloseUI(this);
  const std::string panel = ChooseTapAction(*target).panel;
  // The callback runs after this panel has closed, so it carries its own copies of the panel name
  // and token and does not capture the panel itself.
  CameraManager::Instance()->Move2Building(target, CameraMoveType::Unlock, [target, panel, token] {
    OpenBuildingPanel(panel, target, token);
  });
}

void Page_LevelUp::close() {
  // The flag blocks closing while it is true, despite its name. A tap in that time is ignored, not
  // remembered.
  if (canClose) return;
  CloseSelfAfter(&Util::DoRectMoveDown, _down);
}

// True shows the staff view and false the equipment view, each with its tab background.
void Page_LevelUp::exEquipOrStall(bool IsOn) {
  Show(W("Staff"), IsOn);
  Show(W("Toggle_WorkerBackground"), IsOn);
  Show(W("Equip"), !IsOn);
  Show(W("Toggle_UpgradeBackground"), !IsOn);
}

void Page_LevelUp::StaffUpgrade() {
  if (!_staffData || _staffData->IsMaxLevel()) return;
  DataManager* dm = DataManager::Instance();
  const int price = _staffData->CurPrice();
  if (dm->Diamond() < price) {
    widgets::OpenPanel("Page_NoDiamon");
    return;
  }
  // The payment and the level-up go in as one write. If it reports failure, the labels are left
  // alone and no refresh is sent.
  if (!GameDataManager::WriteTogether([&] {
        dm->UseDiamond(price);
        _staffData->DoLevelUp();
      })) {
    return;
  }
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  FillStaff();
}

// ---- Rewards --------------------------------------------------------------------------------

void Page_LevelUp::OnItemLvUpClick() {
  BuildingBase* b = Building();
  if (!b || !b->Data()) return;
  b->PlayVFX(0);
  CurProgress += 1;
  const auto& reward = b->Data()->CurReward();
  SceneObject* rewards = W("RewardList");
  auto slot = [rewards](int i) { return rewards && i < rewards->childCount() ? rewards->GetChild(i) : nullptr; };
  const int which = RewardFor(CurProgress, TotalProgress);
  // A rank may list fewer than three rewards, so an index past its end pays nothing.
  if (which >= 0 && which < static_cast<int>(reward.size())) {
    if (which == 2) {
      // The reward is credited at once; the flight afterwards is only for show, so closing the
      // panel early does not lose it.
      DataManager::Instance()->AddDiamond(reward[2].Reward);
      CashGetAni(kDiamondPool, slot(2), W("DiamondFlyPos"), kFlyCount);
    } else {
      DataManager::Instance()->AddMoney(reward[which].Reward);
      CashGetAni(kCoinPool, slot(which), W("MoneyFlyPos"), kFlyCount);
    }
  }
  // Comes last so that the row prices are regrayed with the reward included. After the final level
  // it also switches the panel out of the NoUp view.
  UpdateInfo(false);
}

void Page_LevelUp::MoneyAni(std::function<void()> onComplete) {
  // The caller waits for the end, so it comes once: when the shower is over or the panel closes.
  auto once = std::make_shared<std::function<void()>>(std::move(onComplete));
  // Registered before the flight starts, since CashGetAni may finish at once when a position is
  // missing.
  _moneyAniWaiting.push_back(once);
  SceneObject* rewards = W("RewardList");
  CashGetAni(kDiamondPool, rewards && rewards->childCount() > 2 ? rewards->GetChild(2) : nullptr, W("DiamondFlyPos"),
             kTutorialFlyCount, [once] { RunOnce(*once); });
}

// The function is taken out and the slot emptied before the call, so a second trigger, even from
// inside the callback, finds nothing to run.
void Page_LevelUp::RunOnce(std::function<void()>& f) {
  if (!f) return;
  auto run = std::move(f);
  f = nullptr;
  run();
}

void Page_LevelUp::InstallMoneyAnimation() {
  // The panel is looked up at each request rather than captured, so the installed function does
  // not depend on one panel's lifetime. With no panel open, onDone runs immediately and the caller
  // is not left waiting.
  Add1Diamond::SetMoneyAnimation([](std::function<void()> onDone) {
    UIManager* ui = UIManager::Instance();
    if (UIBase* unlock = ui->GetUI("Page_UnLockBuilding"))
      if (SceneObject* main = widgets::Find(unlock->gameObject(), "Main")) main->SetLocalScale(engine::Vec3::One());
    if (auto* panel = ui->GetUI<Page_LevelUp>())
      panel->MoneyAni(std::move(onDone));
    else if (onDone)
      onDone();  // nothing to show
  });
}

void Page_LevelUp::CashGetAni(const std::string& PoolName, SceneObject* spawnPos, SceneObject* endPos, int CreateNum,
                              std::function<void()> onComplete) {
  SceneObject* root = gameObject();
  // Blocks the close button for kCloseBlock seconds, even when a position is missing and nothing
  // flies.
  canClose = true;
  engine::Routines::Delay(root, kCloseBlock, [this] { canClose = false; });
  if (!spawnPos || !endPos || CreateNum <= 0) {
    if (onComplete) onComplete();
    return;
  }
  // The final delay runs on the panel's object, so OnClose cancels it and a plain onComplete is
  // then lost. A caller that must hear the end needs a waiting entry like the one MoneyAni keeps.
  widgets::CashFlight(root, PoolName, spawnPos, endPos, CreateNum, [root, done = std::move(onComplete)] {
    if (done) engine::Routines::Delay(root, 1.5f, done);
  });
}

}  // namespace ZorviGame
