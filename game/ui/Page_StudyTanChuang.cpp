/*
 * Fills the slots of one research group and drives the details area below them. OnInit binds each
 * research item to the slot with its Index. A tap travels from the toggle through OnToggleClick to
 * StudyItemToggleSelect, which stores the item and its state, and UpdateDown draws from these two.
 * BtnOnClick serves its three buttons by the stored state, so that state must be changed before a
 * redraw. Slots read their state from the item on each Refresh, while the details keep the stored
 * one, moved on by the button and the countdown.
 */
#include "game/ui/Page_StudyTanChuang.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Selectable.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/progression/StudyManager.h"
#include "game/ui/Page_Study.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

namespace ZorviGame {

using engine::SceneObject;

// ---- Pop-up ---------------------------------------------------------------------------------

SceneObject* Page_StudyTanChuang::W(std::string_view name) const { return widgets::Find(gameObject(), name); }

// The details' widgets: the slots have widgets of the same names.
SceneObject* Page_StudyTanChuang::D(std::string_view name) const { return widgets::Find(W("Down"), name); }

// Builds the slot table first, then the items, then the tree lines, because each step reads what
// the one before it filled. A null group gives an empty title and no items.
void Page_StudyTanChuang::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  _main = W("Main");
  _btnList = {W("Btn_GoDependy"), W("Btn_Study"), W("Btn_FinishNow"), W("Btn_Done")};
  // The loop stops before kDoneMark, so the done mark gets no click handler. The three real
  // buttons share one handler, which picks its action from _selectStudyItemState and not from the
  // button pressed.
  for (int i = 0; i < kDoneMark; ++i) widgets::OnClick(_btnList[i], [this] { BtnOnClick(); });
  widgets::OnClick(W("Btn_Close"), [this] { Close(); });

  page_StudyItemsList.clear();
  auto* toggles = widgets::Get<engine::ui::ToggleGroup>(gameObject(), "ToggleGroup");
  // Slots are collected with inactive ones included, since a slot in use is switched on only
  // further down.
  for (Page_StudyItem* slot : gameObject()->GetComponentsInChildren<Page_StudyItem>(true)) {
    if (auto* toggle = slot->gameObject()->GetComponent<engine::ui::Toggle>(); toggle && toggles) toggle->SetGroup(toggles);
    if (slot->Index < 0) continue;
    // The table grows to the highest Index found, whatever order the slots come in. Slots 0, 1 and
    // 4 give a size of 5 with null at 2 and 3, so every reader must check the entry for null.
    if (slot->Index >= static_cast<int>(page_StudyItemsList.size())) page_StudyItemsList.resize(slot->Index + 1, nullptr);
    page_StudyItemsList[slot->Index] = slot;
  }
  ::ZorviGame::StudyUIData* group = Data().StudyUIData;
  widgets::SetText(W("Text_BuildName"), group ? widgets::Localized(group->Name) : std::string());
  _studyItemDatas = group ? StudyManager::Instance()->GetStudyItemDatasList(*group) : std::vector<StudyItemData*>{};
  for (StudyItemData* item : _studyItemDatas) {
    // Items are placed by their own Index, not by their position in the list. Two items of a group
    // must not share an Index, or the second would replace the first in the slot.
    Page_StudyItem* slot = item->Index >= 0 && item->Index < static_cast<int>(page_StudyItemsList.size())
                               ? page_StudyItemsList[item->Index]
                               : nullptr;
    if (!slot) {
      // An item without a slot is logged and left out; the rest of the group still shows.
      engine::log::Warning("研究格子不存在:" + item->ID);
      continue;
    }
    slot->gameObject()->SetActive(true);
    // The callback captures this pop-up, so a slot must not report taps after the pop-up is gone.
    slot->Init(item, [this](bool isOn, int num) { StudyItemToggleSelect(isOn, num); });
    Page_StudyItemsNowHaveList.push_back(slot);
  }
  // A branch of the drawn tree ("Line<a>_<b>") shows only between two slots in use.
  if (SceneObject* tree = W("Img_Tree")) {
    auto used = [this](int index) {
      return index >= 0 && index < static_cast<int>(page_StudyItemsList.size()) && page_StudyItemsList[index] &&
             page_StudyItemsList[index]->studyItemData;
    };
    for (int i = 0; i < tree->childCount(); ++i) {
      SceneObject* line = tree->GetChild(i);
      int a = -1, b = -1;
      // Both numbers must be read for a line to be touched: "Line0_2" shows only if slots 0 and 2
      // hold items, and a child with another kind of name keeps its layout state.
      if (std::sscanf(line->name().c_str(), "Line%d_%d", &a, &b) == 2) line->SetActive(used(a) && used(b));
    }
  }
}

// Starts with no slot switched on. UpdateDown then clears the buttons and the progress bar left
// from the layout, even though nothing is selected yet.
void Page_StudyTanChuang::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  widgets::PlaySound("yx_popup");
  if (_main) Util::DoScaleY(_main);
  for (Page_StudyItem* slot : Page_StudyItemsNowHaveList) slot->SetToggleTrue(false);
  ::ZorviGame::StudyUIData* group = Data().StudyUIData;
  // The treasury's items form a plain chain that the drawn tree does not fit.
  widgets::SetActive(W("Img_Tree"), !(group && group->ID == "金库"));
  UpdateDown();
}

void Page_StudyTanChuang::OnShow() {
  UIPanel::OnShow();
  // Without an earlier OnHide there is nothing to replay, so the first opening keeps the motion
  // started in OnOpen.
  if (!_wasHidden || !_main) return;
  _wasHidden = false;
  // The scale is set to zero before the motion, so the panel grows from nothing when it comes
  // back.
  _main->SetLocalScale({0, 0, 1});
  Util::DoScale(_main);
}

void Page_StudyTanChuang::OnHide() {
  UIPanel::OnHide();
  _wasHidden = true;
  ClearSelection();
  // Its slot lets go too, so a tap on it after the panel is back selects it afresh.
  for (Page_StudyItem* slot : Page_StudyItemsNowHaveList) slot->SetToggleTrue(false);
}

// The countdown, the motion and the delayed events are stopped before the closing event goes out,
// so that none of them runs on for a closed panel. With the selection already cleared, UpdateDown
// has no item to draw should the event reach this panel too.
void Page_StudyTanChuang::OnClose() {
  UIPanel::OnClose();
  ClearSelection();
  if (_main) engine::tween::Kill(_main);
  engine::Routines::StopAll(gameObject());
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
}

// Must reset the item and the index together: StudyItemToggleSelect redraws only for a different
// index, so a leftover index would leave the details undrawn on the next tap.
void Page_StudyTanChuang::ClearSelection() {
  StopCountdown();
  _selectStudyItemData = nullptr;
  _selectIndex = -1;  // picking the same slot again shows it afresh (its countdown restarts)
  widgets::SetActive(W("Down"), false);
}

void Page_StudyTanChuang::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  _main = nullptr;
  _btnList.clear();
  page_StudyItemsList.clear();
  Page_StudyItemsNowHaveList.clear();
  _studyItemDatas.clear();
  _selectStudyItemData = nullptr;
}

// RefreshDataUI redraws the details and the slots, RefreshStudyItemUI the slots alone, which
// leaves a running countdown untouched.
void Page_StudyTanChuang::DoEvent(int eventID, const EventArgs& param) {
  switch (static_cast<EventID>(eventID)) {
    case EventID::RefreshDataUI:
      UpdateDown();
      RefreshSlots();
      break;
    case EventID::RefreshStudyItemUI: RefreshSlots(); break;
    case EventID::OpenDependyItem:
      // The pointer form of any_cast gives null for a parameter that is not a std::string, so such
      // an event is ignored instead of throwing.
      if (!param.empty())
        if (auto* id = std::any_cast<std::string>(&param.front())) OpenDependyItem(*id);
      break;
    default: break;
  }
}

// Reads each button's own active flag. UpdateDown switches the buttons off before it shows one, so
// at most one index can match after it has run.
int Page_StudyTanChuang::VisibleButton() const {
  for (int i = 0; i < static_cast<int>(_btnList.size()); ++i)
    if (_btnList[i] && _btnList[i]->activeSelf()) return i;
  return -1;
}

Page_StudyItem* Page_StudyTanChuang::SlotOf(std::string_view itemID) const {
  for (Page_StudyItem* slot : Page_StudyItemsNowHaveList)
    if (slot->studyItemData && slot->studyItemData->ID == itemID) return slot;
  return nullptr;
}

void Page_StudyTanChuang::RefreshSlots() {
  for (Page_StudyItem* slot : Page_StudyItemsNowHaveList) slot->Refresh();
}

// Switch-off reports, numbers out of range and empty table entries are ignored, so the former
// selection stays.
void Page_StudyTanChuang::StudyItemToggleSelect(bool isOn, int num) {
  if (!isOn || num < 0 || num >= static_cast<int>(page_StudyItemsList.size()) || !page_StudyItemsList[num]) return;
  _selectStudyItemData = page_StudyItemsList[num]->studyItemData;
  widgets::SetActive(W("Down"), true);
  // Picking the selected slot again changes neither the stored state nor the running countdown.
  // UseTime is 0 only before the first selection, which is thus drawn in any case.
  if (UseTime == 0 || num != _selectIndex) {
    // The state is stored here before UpdateDown reads it; later redraws use this stored value.
    if (_selectStudyItemData) _selectStudyItemState = _selectStudyItemData->State();
    UpdateDown();
  }
  ++UseTime;
  _selectIndex = num;
  // Until the first selection the toggles may all be off. From then on one must stay on, so the
  // details always belong to a marked slot, and since the flag is now false this block does not
  // run again.
  if (auto* group = widgets::Get<engine::ui::ToggleGroup>(gameObject(), "ToggleGroup"); group && group->allowSwitchOff) {
    group->allowSwitchOff = false;
    widgets::SetActive(W("Image_Bg_Long"), true);
  }
}

void Page_StudyTanChuang::StopCountdown() { _tweener.Stop(); }

// Redraws the details from scratch: the old countdown, fill and buttons go first, then the stored
// state chooses what to show. It may be called at any time, as it leaves after this clearing when
// the details are hidden or no item is selected.
void Page_StudyTanChuang::UpdateDown() {
  widgets::SetFill(W("Image_ProgressFn"), 0);
  StopCountdown();
  for (SceneObject* b : _btnList) widgets::SetActive(b, false);
  widgets::SetActive(W("Studying"), _selectStudyItemData && _selectStudyItemState == StudyItemState::Studying);
  SceneObject* down = W("Down");
  if (!down || !down->activeSelf() || !_selectStudyItemData) return;
  StudyItemData* item = _selectStudyItemData;
  if (auto* icon = widgets::Get<engine::ui::Image>(gameObject(), "Image_StudyItemIcon")) icon->SetSprite(item->IconName);
  widgets::SetText(W("Text_StudyItemName"), widgets::Localized(item->Name));
  widgets::SetText(W("Text_StudyItemDes"), widgets::Localized(item->Des));
  widgets::SetText(W("ReachText"), Util::Second2Times(item->BuildTime));
  switch (_selectStudyItemState) {
    case StudyItemState::NoDependy: {
      widgets::SetActive(W("Image_NodependRedBg2"), true);
      // The requirement may be null, for example if it was met after the state was stored; the
      // text is then empty.
      const Dependy* need = item->NoEnoughDependy();
      widgets::SetText(W("Text_NoDependy"), need ? widgets::NeedText(*need) : std::string());
      widgets::SetActive(W("ReachBtnProgress"), false);
      widgets::SetActive(_btnList[kGoButton], true);
      widgets::SetActive(W("Img_StudyBtnProgress"), false);
      break;
    }
    case StudyItemState::CanStudy:
      widgets::SetActive(W("Image_NodependRedBg2"), false);
      widgets::SetActive(W("ReachBtnProgress"), true);
      widgets::SetActive(_btnList[kStudyButton], true);
      widgets::SetActive(W("Img_StudyBtnProgress"), true);
      // With exactly the price in money the button looks gray and still works.
      SetState(_btnList[kStudyButton], DataManager::Instance()->Money() <= item->Price, false);
      widgets::SetText(D("Text_StudyCostMoney"), Util::NumDispose(item->Price));
      break;
    case StudyItemState::Studying:
      widgets::SetActive(W("ReachBtnProgress"), false);
      widgets::SetActive(W("Image_NodependRedBg2"), false);
      widgets::SetActive(_btnList[kFinishButton], true);
      widgets::SetActive(W("Img_StudyBtnProgress"), false);
      // Comes after the finish button is shown, since the countdown keeps that button's price and
      // look up to date.
      StartCountdown();
      break;
    case StudyItemState::OverStudy:
      widgets::SetActive(W("Image_NodependRedBg2"), false);
      widgets::SetActive(_btnList[kDoneMark], true);
      widgets::SetActive(W("ReachBtnProgress"), false);
      widgets::SetActive(W("Img_StudyBtnProgress"), false);
      break;
  }
}

void Page_StudyTanChuang::StartCountdown() {
  StudyItemData* item = _selectStudyItemData;
  if (!item) return;
  // An item no longer being researched gets no countdown. Its stored state moves on to done and
  // the slots are redrawn.
  if (!item->InBuilding()) {
    _selectStudyItemState = StudyItemState::OverStudy;
    RefreshSlots();
    return;
  }
  _tweener.Start(
      gameObject(), widgets::Get<engine::ui::Image>(gameObject(), "Image_ProgressFn"), item->BuildTime, item->RemainingTime(),
      [this](int second) {
        // The price follows the seconds left, so label and button look are worked out anew on each
        // report. Unlike the money button, this one is not gray when the diamonds equal the price.
        const int price = Util::Second2Diamond(second);
        widgets::SetText(W("Text_StudyCostDiamond"), std::to_string(price));
        widgets::SetText(W("Text_StudyingRemainTime"), Util::Second2Times(second));
        SetState(_btnList[kFinishButton], DataManager::Instance()->Diamond() < price, false);
      },
      [this] {
        // The state must change before UpdateDown, which would otherwise take the Studying branch
        // and call StartCountdown again.
        _selectStudyItemState = StudyItemState::OverStudy;
        RefreshSlots();
        UpdateDown();
        engine::Routines::Delay(gameObject(), kRebuildDelay,
                                [] { EventManager::Instance()->Send(EventID::ForceRebuildLaytout, {}); });
        EventManager::Instance()->Send(EventID::RefreshBuildingUI, {});
        EventManager::Instance()->Send(EventID::RefreshStudyBuildItemUI, {});
      });
}

// The layout rebuild is asked for before the data refresh, both kRebuildDelay after the tap.
// OnClose stops this delay if the pop-up closes sooner.
void Page_StudyTanChuang::PostLater() {
  engine::Routines::Delay(gameObject(), kRebuildDelay, [] {
    EventManager::Instance()->Send(EventID::ForceRebuildLaytout, {});
    EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  });
}

// The item is copied to a local because events sent on the way may change the selection. Cases
// that end in break share the redraw at the bottom; cases that return leave the view as it is or
// have changed it themselves.
void Page_StudyTanChuang::BtnOnClick() {
  StudyItemData* item = _selectStudyItemData;
  if (!item) return;
  DataManager* dm = DataManager::Instance();
  switch (_selectStudyItemState) {
    case StudyItemState::Studying: {
      // The price is taken from the time left at the moment of the tap, not from the label, and
      // the same figure is checked and then paid.
      const int price = Util::Second2Diamond(item->RemainingTime());
      if (dm->Diamond() < price) {
        widgets::OpenNoDiamond();
        return;
      }
      _selectStudyItemState = StudyItemState::OverStudy;
      StudyManager::Instance()->CompleteByDiamond(*item, price);
      EventManager::Instance()->Send(EventID::RefreshBuildingUI, {});
      EventManager::Instance()->Send(EventID::RefreshStudyBuildItemUI, {});
      break;
    }
    case StudyItemState::CanStudy: {
      // Exactly the price is enough: with 500 money and a price of 500 the button looks gray, yet
      // 500 < 500 is false and the research goes on to start.
      if (dm->Money() < item->Price) {
        // The other panels answer a tap they cannot serve with this tip.
        widgets::ShowTip("钱不够了");
        return;
      }
      // The busy pop-up opens when every researcher is at work; nothing is spent then. The price
      // is paid in the transaction that starts the research.
      if (!StudyManager::Instance()->DoStudy(*item, [dm, item] { dm->UseMoney(item->Price); })) return;
      // Reached only when DoStudy has returned true, so a refused start keeps the state at
      // CanStudy and the button can be tapped again.
      _selectStudyItemState = StudyItemState::Studying;
      StartCountdown();
      break;
    }
    case StudyItemState::NoDependy: {
      const Dependy* need = item->NoEnoughDependy();
      if (!need) return;
      // Type 1 names another research item, which is selected in this same pop-up. If no slot in
      // use holds that ID, nothing happens.
      if (need->Type == 1) {
        OpenDependyItem(need->ID);
        return;
      }
      // A building requirement: the building's own panel, as a tap on it opens it.
      const std::string id = need->ID;
      // The requirement's ID was copied into a local string first, and after this call no member
      // may be used, which is why the case returns instead of reaching the redraw below.
      UIManager::Instance()->CloseUI(this);  // this object is gone from here on
      UIManager::Instance()->CloseUI(Page_Study::Name);
      MapManager* map = MapManager::Instance();
      if (BuildingBase* target = map->GetBuilding(std::string_view(id))) MapTapHandler::Install(map)->Tap(target);
      return;
    }
    case StudyItemState::OverStudy: return;
  }
  RefreshSlots();
  UpdateDown();
  PostLater();
}

// Selects by hand and then marks the toggle, because SetToggleTrue switches it without notifying
// and so would not bring up the details.
void Page_StudyTanChuang::OpenDependyItem(const std::string& id) {
  Page_StudyItem* slot = SlotOf(id);
  if (!slot) return;
  StudyItemToggleSelect(true, slot->Index);
  slot->SetToggleTrue(true);
}

void Page_StudyTanChuang::Close() { widgets::CloseWithMotion(*this, _main, &Util::DoScaleYHide); }

// ---- Slot -----------------------------------------------------------------------------------

void Page_StudyItem::RegisterLayoutType() {
  engine::ui::RegisterLayoutComponent(
      "Page_StudyItem", [](SceneObject* o, const nlohmann::json& j, engine::ui::LayoutReader& reader) {
        auto* slot = o->AddComponent<Page_StudyItem>();
        // The entry must be an object with the integer Index and nothing else: {"Index": 3}
        // passes, while {"Index": "3"} or a second key is reported as a failure.
        if (!j.is_object() || !j.contains("Index") || !j["Index"].is_number_integer() || j.size() != 1) {
          reader.Fail("Page_StudyItem: expected {\"Index\": <slot number>}");
          return;
        }
        slot->Index = j["Index"].get<int>();
        if (slot->Index < 0) reader.Fail("Page_StudyItem.Index: 0 or more");
      });
}

// Adds the listener once, however often Init and SetToggleTrue call it; a second listener would
// report each tap twice. _wired is set only when a Toggle was found, so a later call can try
// again.
void Page_StudyItem::Wire() {
  if (_wired) return;
  Toggle = gameObject()->GetComponent<engine::ui::Toggle>();
  if (!Toggle) return;
  _wired = true;
  Toggle->onValueChanged.AddListener([this](bool on) { OnToggleClick(on); });
}

// With null data the slot keeps its old texts and icon, and its null studyItemData marks it as
// unused for the tree lines and SlotOf.
void Page_StudyItem::Init(StudyItemData* data, std::function<void(bool, int)> action) {
  studyItemData = data;
  _toggleAction = std::move(action);
  Wire();
  Refresh();
  if (!data) return;
  widgets::SetText(widgets::Find(gameObject(), "Text_StudyCostMoney"), Util::NumDispose(data->Price));
  widgets::SetText(widgets::Find(gameObject(), "Text_StudyCostTime"), Util::Second2Times(data->BuildTime));
  if (auto* icon = widgets::Get<engine::ui::Image>(gameObject(), "Image_ItemIcon")) icon->SetSprite(data->IconName);
}

// Asks the item for its state each time and sets all five parts in every case, so no part is left
// over from the former state.
void Page_StudyItem::Refresh() {
  if (!studyItemData) return;
  StudyItemState = studyItemData->State();
  auto show = [this](const char* name, bool on) { widgets::SetActive(widgets::Find(gameObject(), name), on); };
  switch (StudyItemState) {
    // A running research looks the same as one that can be started; the slot itself shows no
    // countdown.
    case ::ZorviGame::StudyItemState::CanStudy:
    case ::ZorviGame::StudyItemState::Studying:
      show("Transform_ItemInfo", true);
      show("Transform_EnoughDependy", true);
      show("Transform_Nodependy", false);
      show("Transform_OverStudy", false);
      show("Image_Dagou_Obj", false);
      break;
    case ::ZorviGame::StudyItemState::OverStudy:
      show("Transform_EnoughDependy", true);
      show("Transform_OverStudy", true);
      show("Image_Dagou_Obj", true);
      show("Transform_ItemInfo", false);
      show("Transform_Nodependy", false);
      break;
    case ::ZorviGame::StudyItemState::NoDependy:
      show("Transform_ItemInfo", true);
      show("Transform_Nodependy", true);
      show("Transform_EnoughDependy", false);
      show("Transform_OverStudy", false);
      show("Image_Dagou_Obj", false);
      break;
  }
}

// Passes on only switching on. When the selection moves, the old toggle's switch-off would
// otherwise reach the pop-up as well.
void Page_StudyItem::OnToggleClick(bool isOn) {
  if (isOn && _toggleAction) _toggleAction(true, Index);
}

// Switching off goes through the group and affects its other toggles too, so calling it for each
// slot in a loop merely repeats the same result. Switching on marks this toggle first and then
// tells the group, so that the others can let go.
void Page_StudyItem::SetToggleTrue(bool Ison) {
  Wire();
  if (!Toggle) return;
  // Switching off from code works even once the group forbids all toggles off.
  if (!Ison && Toggle->group()) {
    Toggle->group()->SetAllTogglesOff(false);
    return;
  }
  Toggle->SetIsOnWithoutNotify(Ison);
  if (Ison && Toggle->group()) Toggle->group()->NotifyToggleOn(Toggle, false);
}

}  // namespace ZorviGame
