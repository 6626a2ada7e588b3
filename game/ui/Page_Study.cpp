/*
 * Shows study groups as pooled rows, split into a built and an unbuilt area. Opening creates the
 * rows from the data and closing hands them back to the pool. Refresh derives a row's look from
 * its building, which is unlocked, under construction or not yet built, and the button it shows
 * decides what a click does. Construction and research countdowns share one _tweener per row, so a
 * row runs one of them at a time. When a building is done, the row calls its action and the panel
 * moves it to the built area.
 */
#include "game/ui/Page_Study.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PoolManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/progression/StudyManager.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"

namespace ZorviGame {

using engine::SceneObject;

namespace {
constexpr float kStudyRowWidth = 1000;
constexpr float kStudyRowHeight = 270;

void RebuildLayout(SceneObject* o) {
  if (auto* rt = o ? o->GetComponent<engine::ui::RectTransform>() : nullptr)
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}
}  // namespace

// ---- List -----------------------------------------------------------------------------------

bool Page_Study::IsSkippedGroup(std::string_view id) {
  // The whole ID has to match: "维修车间1" is left out, while an ID such as "维修车间2" would still get a
  // row.
  for (const char* skip : {"装甲车停车场", "军用卡车停车场", "维修车间1", "改装车间1", "弹药补给车间1", "直升机停车场"})
    if (id == skip) return true;
  return false;
}

SceneObject* Page_Study::W(std::string_view name) const { return widgets::Find(gameObject(), name); }

void Page_Study::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  _main = W("Main");
  widgets::OnClick(W("Btn_Close"), [this] { CloseUi(); });
}

void Page_Study::CreateRows() {
  SceneObject* built = W("Transform_UnLockedAreaVertical");
  SceneObject* unbuilt = W("Transform_LockAreaVertical");
  for (const auto& group : DataManager::Instance()->StudyUIDatas()) {
    if (IsSkippedGroup(group->ID)) continue;
    BuildingData* building = DataManager::Instance()->GetBuildingData(std::string_view(group->ID));
    // A group without building data counts as unbuilt and goes to the lower list.
    const bool isBuilt = building && building->IsUnlocked();
    Page_StudyBuildItem* row =
        Page_StudyBuildItem::Of(PoolManager::Instance()->CreateObj(Page_StudyBuildItem::kPoolName, isBuilt ? built : unbuilt));
    if (!row) continue;
    (isBuilt ? page_StudyItemsUnLockList : page_StudyItemsLockList).push_back(row);
    // The row is already in its list here, so an action called as early as Init would let
    // UpdateStudyItem find it.
    row->Init(group.get(), [this](Page_StudyBuildItem* r) { UpdateStudyItem(r); });
  }
  Rebuild();
}

void Page_Study::Rebuild() {
  // Goes from the inside out: the two lists first, then the areas around them, then Content,
  // because each outer size depends on the inner ones.
  for (const char* n : {"Transform_UnLockedAreaVertical", "Transform_LockAreaVertical", "Transform_UnLockedArea",
                        "Transform_LockedArea", "Content"})
    RebuildLayout(W(n));
  // The built area's title stays only while it has rows.
  widgets::SetActive(W("Transform_UnLockedArea"), !page_StudyItemsUnLockList.empty());
  widgets::SetActive(W("Transform_LockedArea"), !page_StudyItemsLockList.empty());
  // Hiding or showing an area changes the height of Content, so it is laid out once more.
  RebuildLayout(W("Content"));
}

void Page_Study::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  // Rebuilt from the data at every open: a close forgets every row.
  if (page_StudyItemsUnLockList.empty() && page_StudyItemsLockList.empty()) CreateRows();
  Rebuild();
  if (_main) Util::DoAnimInstudyCome(_main);
  widgets::PlaySound("yx_popup");
}

void Page_Study::OnClose() {
  UIPanel::OnClose();
  // Also empties both lists, which is what makes the next OnOpen create the rows again.
  RecycleRows();
  if (_main) engine::tween::Kill(_main);
}

void Page_Study::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  _main = nullptr;
  // Just forgets the pointers; giving rows back to the pool is the work of RecycleRows.
  page_StudyItemsUnLockList.clear();
  page_StudyItemsLockList.clear();
}

void Page_Study::RecycleRows() {
  // Without a current context or a pool the rows are still reset and forgotten, just not recycled.
  auto* pool = GameContext::HasCurrent() ? GameContext::Current().Peek<PoolManager>() : nullptr;
  for (auto* list : {&page_StudyItemsUnLockList, &page_StudyItemsLockList}) {
    for (Page_StudyBuildItem* row : *list) {
      // Has to come before Recycle, so no countdown or action of the old group is left when the
      // object is used again.
      row->ResetRow();
      if (auto* obj = pool ? row->gameObject()->GetComponent<PoolObj>() : nullptr)
        pool->Recycle(Page_StudyBuildItem::kPoolName, obj);
    }
    list->clear();
  }
}

void Page_Study::DoEvent(int eventID, const EventArgs&) {
  if (eventID == static_cast<int>(EventID::ForceRebuildLaytout)) Rebuild();
}

void Page_Study::CloseUi() { widgets::CloseWithMotion(*this, _main, &Util::DoAnimInstudyHide); }

void Page_Study::UpdateStudyItem(Page_StudyBuildItem* row) {
  // Searches the unbuilt list alone, so a second call for a row that has already moved does
  // nothing. Several paths report the same finished building, which makes this check necessary.
  auto it = std::find(page_StudyItemsLockList.begin(), page_StudyItemsLockList.end(), row);
  if (it == page_StudyItemsLockList.end()) return;
  page_StudyItemsLockList.erase(it);
  page_StudyItemsUnLockList.push_back(row);
  row->gameObject()->SetParent(W("Transform_UnLockedAreaVertical"), false);
  Rebuild();
}

Page_StudyBuildItem* Page_Study::RowOf(std::string_view groupID) const {
  // The built rows are searched first. The result is null for a group without a row, such as a
  // skipped one.
  for (auto* list : {&page_StudyItemsUnLockList, &page_StudyItemsLockList})
    for (Page_StudyBuildItem* row : *list)
      if (row->StudyUIData && row->StudyUIData->ID == groupID) return row;
  return nullptr;
}

// ---- Group row ------------------------------------------------------------------------------

SceneObject* Page_StudyBuildItem::W(std::string_view name) const { return widgets::Find(gameObject(), name); }

Page_StudyBuildItem* Page_StudyBuildItem::Of(SceneObject* pooled) {
  if (!pooled) return nullptr;
  if (auto* row = pooled->GetComponent<Page_StudyBuildItem>()) return row;
  // The pool's template names the row's parts; the widgets themselves are the row layout's.
  widgets::BuildPooledRow(pooled, kPoolName, {kStudyRowWidth, kStudyRowHeight});
  auto* row = pooled->AddComponent<Page_StudyBuildItem>();
  row->FindWidgets();
  return row;
}

void Page_StudyBuildItem::FindWidgets() {
  // The order has to follow the values of Button, and the next line those of Status: ShowButton
  // and ShowStatus compare the index with the enum value. Index 1 and 2 are also used directly for
  // the build and finish-now buttons.
  _buttons = {W("Btn_Research"), W("Btn_Build"), W("Btn_FinishNow")};
  _statuses = {W("Status_Research"), W("Status_Building"), W("Status_Idle")};
  // All three buttons share one handler, which acts on _button and not on the widget that was
  // clicked.
  widgets::OnClick(_buttons[0], [this] { OnClickBtnResearch(); });
  widgets::OnClick(_buttons[1], [this] { OnClickBtnResearch(); });
  widgets::OnClick(_buttons[2], [this] { OnClickBtnResearch(); });
}

void Page_StudyBuildItem::Init(::ZorviGame::StudyUIData* group, std::function<void(Page_StudyBuildItem*)> action) {
  StudyUIData = group;
  _action = std::move(action);
  _buildingData = group ? DataManager::Instance()->GetBuildingData(std::string_view(group->ID)) : nullptr;
  // A null group leaves the row without data, and Refresh, the progress, the countdown and clicks
  // then return early.
  if (!group) return;
  if (auto* icon = widgets::Get<engine::ui::Image>(gameObject(), "Image_ItemIcon")) icon->SetSprite(group->IconName);
  widgets::SetText(W("Text_ItemName"), widgets::Localized(group->Name));
  widgets::SetText(W("Text_ItemDes"), widgets::Localized(group->Des));
  RefreshProgress();
  if (_buildingData && !_buildingData->IsMaxLevel())
    widgets::SetText(W("Text_CostMoney"), Util::NumDispose(_buildingData->CurPrice()));
  std::string unlock = widgets::Localized("建造**来解锁相关研究");
  // The stars give way to the localized ID: for "淋浴室", with texts equal to their keys, the line
  // reads "建造淋浴室来解锁相关研究".
  if (auto at = unlock.find("**"); at != std::string::npos) unlock.replace(at, 2, widgets::Localized(group->ID));
  widgets::SetText(W("Text_UnLockToResearch"), unlock);
  Refresh();
}

void Page_StudyBuildItem::RefreshProgress() {
  if (!StudyUIData) return;
  StudyManager* study = StudyManager::Instance();
  const int all = study->StudyItemNum(*StudyUIData);
  const int done = study->CurOverStudyItemNum(*StudyUIData);
  // 3 of 8 finished items fill 0.375 and read "3/8"; a group without items shows an empty bar.
  widgets::SetFill(W("Image_StudyProgressFn"), all > 0 ? static_cast<float>(done) / static_cast<float>(all) : 0.0f);
  widgets::SetText(W("Text_Progress"), std::to_string(done) + "/" + std::to_string(all));
}

void Page_StudyBuildItem::ShowButton(Button b) {
  _button = b;
  for (int i = 0; i < static_cast<int>(_buttons.size()); ++i) widgets::SetActive(_buttons[i], i == static_cast<int>(b));
}

void Page_StudyBuildItem::ShowStatus(Status s) {
  _status = s;
  for (int i = 0; i < static_cast<int>(_statuses.size()); ++i) widgets::SetActive(_statuses[i], i == static_cast<int>(s));
}

void Page_StudyBuildItem::Refresh() {
  if (!StudyUIData || !_buildingData) return;
  if (_buildingData->IsUnlocked()) {
    ShowStatus(Status::Idle);
    ShowButton(Button::Research);
    widgets::SetActive(W("Image_StudyProgress"), true);
    RefreshProgress();
    widgets::SetActive(W("Image_UnLockToResearch"), false);
  } else if (_buildingData->InBuilding()) {
    ShowStatus(Status::Building);
    ShowButton(Button::FinishNow);
    widgets::SetActive(W("Image_StudyProgress"), false);
    widgets::SetActive(W("Image_UnLockToResearch"), false);
    // Each refresh during construction restarts the countdown from the data's remaining time, so
    // the bar cannot drift away from it for long.
    WaitBuilding(_buildingData->CurBuildTime(), _buildingData->RemainingTime());
  } else {
    ShowStatus(Status::Idle);
    ShowButton(Button::Build);
    widgets::SetActive(W("Image_StudyProgress"), false);
    widgets::SetActive(W("Image_UnLockToResearch"), true);
  }
  if (!_buildingData->IsMaxLevel()) {
    // The price state is passed on through the open panel; when GetUI finds none, the button stays
    // as it was.
    if (auto* panel = UIManager::Instance()->GetUI(Page_Study::Name))
      panel->SetState(_buttons[1], DataManager::Instance()->Money() < _buildingData->CurPrice(), false);
  }
  // Comes after the branches above because it may replace the Idle status they set with Research.
  RefreshStudyCountdown();
  widgets::SetActive(W("Image_Tip"), BadgeShown());
}

bool Page_StudyBuildItem::BadgeShown() const {
  if (!StudyUIData) return false;
  // One item is enough for the badge: its dependencies are met, it can be paid, and it is neither
  // studied nor running.
  for (StudyItemData* item : StudyManager::Instance()->GetStudyItemDatasList(*StudyUIData))
    if (item->BoolEnoughDependy() && item->EnoughMoney() && !item->IsStudied() && !item->InBuilding()) return true;
  return false;
}

void Page_StudyBuildItem::RefreshStudyCountdown() {
  StudyManager* study = StudyManager::Instance();
  StudyItemData* running = study->GetMinTimerWorkdingStudy();
  // One study is looked up for the whole game, so its countdown appears just in the row with the
  // same StudyID.
  if (!running || !StudyUIData || running->StudyID != StudyUIData->StudyID) return;
  // During construction the shared _tweener and the status belong to WaitBuilding; going on would
  // stop the build countdown.
  if (_buildingData && _buildingData->InBuilding()) return;
  _tweener.Stop();
  if (!running->InBuilding()) {
    ShowStatus(Status::Idle);
    widgets::SetFill(W("Image_MinItemProgress"), 0);
    return;
  }
  ShowStatus(Status::Research);
  _tweener.Start(
      gameObject(), widgets::Get<engine::ui::Image>(gameObject(), "Image_MinItemProgress"), running->BuildTime,
      running->RemainingTime(), [this](int second) { widgets::SetText(W("Text_StudyRemainTime"), Util::Second2Times(second)); },
      [this] {
        // The row turns idle before the event goes out. RefreshDataUI then brings each listening
        // row back through Refresh, where another running study can take over the countdown.
        widgets::SetFill(W("Image_MinItemProgress"), 0);
        ShowStatus(Status::Idle);
        EventManager::Instance()->Send(EventID::RefreshDataUI, {});
      });
}

void Page_StudyBuildItem::WaitBuilding(int maxCd, int curCd) {
  if (!_buildingData || !_buildingData->InBuilding()) return;
  // Ends a research countdown or an earlier build countdown, as both write through the same
  // _tweener.
  _tweener.Stop();
  ShowStatus(Status::Building);
  if (BuildingBase* b = MapManager::Instance()->GetBuilding(std::string_view(_buildingData->ID)))
    GameDataManager::Instance()->SetBool(Page_UnLockBuilding::StateKey(*b), true);
  _tweener.Start(
      gameObject(), widgets::Get<engine::ui::Image>(gameObject(), "Image_BuildingInProgressFn"), maxCd, curCd,
      [this](int second) {
        // The price is worked out again from the seconds left, so the cost text and the button's
        // state follow the countdown together.
        const int price = Util::Second2Diamond(second);
        if (auto* panel = UIManager::Instance()->GetUI(Page_Study::Name))
          panel->SetState(_buttons[2], DataManager::Instance()->Diamond() < price, false);
        widgets::SetText(W("Text_CostDiamond"), std::to_string(price));
        widgets::SetText(W("Text_BuildRemainTime"), Util::Second2Times(_buildingData ? _buildingData->RemainingTime() : second));
      },
      [this] {
        // Refresh gives the row its new look before the action moves it, so the panel lays out the
        // lists with the final widgets.
        ShowStatus(Status::Idle);
        Refresh();
        if (_action) _action(this);
      });
}

void Page_StudyBuildItem::OnClickBtnResearch() {
  if (!StudyUIData || !_buildingData) return;
  switch (_button) {
    case Button::Research: {
      auto data = std::make_shared<Page_StudyTanChuangData>();
      data->StudyUIData = StudyUIData;
      widgets::OpenPanel("Page_StudyTanChuang", data);
      break;
    }
    case Button::Build: {
      if (DataManager::Instance()->Money() < _buildingData->CurPrice()) {
        widgets::ShowTip("钱不够了");
        return;
      }
      // Copied because closing the panel runs ResetRow, which clears StudyUIData. For the same
      // reason the camera callback below captures the building and not this row.
      const std::string id = StudyUIData->ID;
      UIManager::Instance()->CloseUI(Page_Study::Name);  // this row is back in its pool from here on
      MapManager* map = MapManager::Instance();
      BuildingBase* building = map->GetBuilding(std::string_view(id));
      if (!building) return;
      const CameraMoveType move = id == "淋浴室" ? CameraMoveType::UnlockShowerRoom : CameraMoveType::Unlock;
      // No money is spent here: the unlock panel opens when the camera move calls back, and it
      // receives the move's token as Guid.
      map->_cameraMoveGuid = CameraManager::Instance()->Move2BuildingWithToken(building, move, [building](const std::string& token) {
        auto data = std::make_shared<Page_UnLockBuildingData>();
        data->buildingBase = building;
        data->Guid = token;
        UIManager::Instance()->OpenUI(Page_UnLockBuilding::Name, UILevel::PopUI, data);
        EventManager::Instance()->Send(EventID::RefreshDataUI, {});
      });
      break;
    }
    case Button::FinishNow: {
      // Worked out at the click from the time still left, not taken from the last text shown.
      // Diamonds equal to the price are enough.
      const int price = Util::Second2Diamond(_buildingData->RemainingTime());
      // Too few diamonds opens the diamond offer, as every other finish-now button does.
      if (DataManager::Instance()->Diamond() < price) {
        widgets::OpenNoDiamond();
        return;
      }
      if (BuildingBase* b = MapManager::Instance()->GetBuilding(std::string_view(_buildingData->ID))) b->CompleteByDiamond(price);
      // Stops the countdown so its completion cannot report the same building again; the refresh
      // and the move follow right here.
      _tweener.Stop();
      Refresh();
      if (_action) _action(this);
      EventManager::Instance()->Send(EventID::RefreshDataUI, {});
      break;
    }
  }
}

void Page_StudyBuildItem::ResetRow() {
  _tweener.Stop();
  // The action holds a pointer to the panel, so it is dropped with the data. The click handlers
  // stay, since FindWidgets runs once per object, and they do nothing while the data is null.
  _action = nullptr;
  StudyUIData = nullptr;
  _buildingData = nullptr;
}

void Page_StudyBuildItem::DoEvent(int eventID, const EventArgs&) {
  switch (static_cast<EventID>(eventID)) {
    case EventID::RefreshStudyBuildItemUI:
    case EventID::RefreshDataUI:
      // A build that ended while the list was open moves its row to the built area.
      if (_buildingData && _buildingData->IsUnlocked() && _button != Button::Research) {
        // Refresh sets _button to Research, so the next event takes the plain path below and the
        // row is reported once.
        Refresh();
        if (_action) _action(this);
        return;
      }
      Refresh();
      break;
    default: break;
  }
}

}  // namespace ZorviGame
