/*
 * Fills the pooled upgrade rows and the staff skill rows, and turns a held button into repeated
 * level-ups. Init binds a row to its item and gives the hold button a callback; a press starts the
 * Repeat routine, which calls LevelUp, and that checks the money, pays, raises the level and
 * reports through onClick and events. LevelUp does not touch the row's texts: they follow when
 * DoEvent receives a refresh event. ResetRow ends the repeat and the pulses before reuse, since
 * the row component and its widgets stay with the pooled object.
 */
#include "game/ui/Page_LevelUp_Item.h"

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/AudioManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/progression/GuideID.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

namespace {
constexpr float kRowWidth = 1000;
constexpr float kRowHeight = 205;
constexpr const char* kLevelUpPanel = "Page_LevelUp";
}  // namespace

void PlayUIParticle(engine::SceneObject* o) {
  if (!o) return;
  widgets::SetActive(o, true);
  // A fast hold calls this every 0.05 s while a pulse takes 0.25 s, so the running tween is ended
  // first and the scale starts over from 0.6. Otherwise an older pulse could finish and hide the
  // object in the middle of the newer one.
  engine::tween::Kill(o);
  o->SetLocalScale({0.6f, 0.6f, 1});
  engine::tween::DOScale(o, 1.0f, 0.25f).SetEase(engine::tween::Ease::OutBack).OnComplete([o] { o->SetActive(false); });
}

namespace {
// A flash cut short (its row went back to the pool) must not come back with the reused row.
void StopUIParticle(engine::SceneObject* o) {
  if (!o) return;
  engine::tween::Kill(o);
  o->SetLocalScale({1, 1, 1});
  o->SetActive(false);
}
}  // namespace

// ---- Hold button ----------------------------------------------------------------------------

void Page_LevelUpBtn::Init(std::function<void()> levelUp, BuildingItemData* data) {
  // Ends a repeat that still uses the previous callback and data before both are replaced.
  Reset();
  _levelUp = std::move(levelUp);
  _data = data;
}

void Page_LevelUpBtn::Reset() {
  engine::Routines::Stop(_repeat);
  _repeat = 0;
  SpeedTime = kSpeedTime;
  LevelUpTime = 0;
}

bool Page_LevelUpBtn::IsRepeating() const { return _repeat != 0 && engine::Routines::IsRunning(_repeat); }

void Page_LevelUpBtn::OnDisable() {
  Reset();
  // Reset leaves this flag alone. If it stayed set after a release that Update did not see, the
  // next press would look like one held elsewhere and start no repeat.
  isLevelUp = false;
}

void Page_LevelUpBtn::OnPointerDown(engine::ui::PointerEventData&) {
  LevelUpTime = 0;
  // A press that began earlier and is still held (another finger) keeps its own repeat.
  const int64_t frame = engine::Time::frameCount();
  // Expects isLevelUp to be still false when a fresh press arrives, so this has to run before
  // Update sees the same press. Example: a press in frame 100 starts a repeat; a second finger in
  // frame 130 finds the flag set and a different frame, so the repeat goes on.
  const bool heldElsewhere = isLevelUp && _ownPressFrame != frame;
  _ownPressFrame = frame;
  if (!heldElsewhere) {
    engine::Routines::Stop(_repeat);
    _repeat = engine::Routines::Start(gameObject(), Repeat());
  }
  isLevelUp = true;
}

void Page_LevelUpBtn::Update() {
  using engine::input::Input;
  if (Input::GetMouseButtonDown(0)) isLevelUp = true;
  if (Input::GetMouseButtonUp(0)) {
    isLevelUp = false;
    Reset();
  }
}

engine::Routine Page_LevelUpBtn::Repeat() {
  for (;;) {
    // Tested before each level-up, because the previous one may have reached the top level. The
    // routine clears its own id here, as it ends without a call to Reset.
    if (!_data || _data->IsMaxLevel()) {
      SpeedTime = kSpeedTime;
      LevelUpTime = 0;
      _repeat = 0;
      co_return;
    }
    // LevelUpTime counts finished waits. After ten of them it is 10, so the pace changes just
    // before the 11th call, and the wait after that call is already 0.05 s.
    if (LevelUpTime >= kFastAfter) SpeedTime = kFastSpeedTime;
    // Count 0 gets the longer pause of 0.2 + 0.15 = 0.35 s, so a tap shorter than that buys a
    // single level.
    const bool first = LevelUpTime == 0;
    if (_levelUp) _levelUp();
    co_await engine::WaitSeconds{first ? kFirstExtra + SpeedTime : SpeedTime};
    LevelUpTime += 1;
  }
}

// ---- Item row -------------------------------------------------------------------------------

Page_LevelUp_Item* Page_LevelUp_Item::Of(engine::SceneObject* pooled) {
  if (!pooled) return nullptr;
  // An object that was a row before keeps its component and widget pointers, so the layout is
  // built once per object.
  if (auto* row = pooled->GetComponent<Page_LevelUp_Item>()) return row;
  widgets::BuildPooledRow(pooled, kPoolName, {kRowWidth, kRowHeight});
  auto* row = pooled->AddComponent<Page_LevelUp_Item>();
  row->FindWidgets();
  return row;
}

void Page_LevelUp_Item::FindWidgets() {
  engine::SceneObject* root = gameObject();
  _icon = widgets::Find(root, "Image_ItemIcon");
  _name = widgets::Find(root, "Text_ItemName");
  _des = widgets::Find(root, "Text_ItemDes");
  _level = widgets::Find(root, "Text_ItemLevel");
  _bar = widgets::Find(root, "Image_ItemJindutiao");
  _barSlider = widgets::Find(root, "Particle_Slider");
  _barText = widgets::Find(root, "Text_ItemJindutiao");
  _isUp = widgets::Find(root, "Obj_ItemIsUp");
  _cost = widgets::Find(root, "Text_ItemCostMoney");
  _btnParticle = widgets::Find(root, "LevelUpBtn_P");
  _progressParticle = widgets::Find(root, "Progress_P");
  _button = widgets::Find(root, "Button_LevelUp");
  if (_button) {
    _btn = _button->GetComponent<Page_LevelUpBtn>();
    // The hold button takes the press itself (no plain button on the same object).
    if (!_btn) _btn = _button->AddComponent<Page_LevelUpBtn>();
  }
}

void Page_LevelUp_Item::Init(const std::string& itemID, std::function<void()> click, ::ZorviGame::BuildingData* building) {
  BuildingItemData = DataManager::Instance()->GetBuildingItemData(std::string_view(itemID));
  BuildingData = building;
  onClick = std::move(click);
  if (BuildingItemData && BuildingData) BuildingItemData->BuildingID = BuildingData->ID;
  if (BuildingItemData) {
    if (auto* img = _icon ? _icon->GetComponent<engine::ui::Image>() : nullptr) img->SetSprite(BuildingItemData->IconName);
    widgets::SetText(_name, widgets::Localized(BuildingItemData->Name));
  }
  if (!_btn) {
    engine::log::Info("没有找到这个按钮");
  } else {
    // The button gets LevelUp, not the panel's click: that one waits in onClick and runs after a
    // paid level. Without item data the repeat ends before its first call.
    _btn->Init([this] { LevelUp(); }, BuildingItemData);
  }
  Refresh();
  RefreshGray();
}

void Page_LevelUp_Item::Refresh() {
  if (!BuildingItemData) return;
  const bool maxed = BuildingItemData->IsMaxLevel();
  widgets::SetActive(_isUp, maxed);
  widgets::SetActive(_button, !maxed);
  if (!maxed) widgets::SetText(_cost, Util::NumDispose(BuildingItemData->CurPrice()));

  std::string des = widgets::Localized(BuildingItemData->Des);
  // For types 1 and 2 the number comes from the building: a text like "+**%" with a value of 20
  // becomes "+20%". Just the first pair of stars is replaced.
  if (BuildingData && (BuildingItemData->Type == 1 || BuildingItemData->Type == 2)) {
    const int value = BuildingItemData->Type == 1 ? BuildingData->RevenueBuffByBuildingItem()
                                                  : BuildingData->WorkSpeedBuffByBuildingItem();
    if (auto at = des.find("**"); at != std::string::npos) des.replace(at, 2, std::to_string(value));
  }
  widgets::SetText(_des, des);

  const int level = BuildingItemData->Level();
  const int maxLevel = BuildingItemData->MaxLevel();
  widgets::SetText(_level, std::to_string(level));
  // Level 3 of 12 fills 0.25; without the casts the integer division would give 0. A top level of
  // 0 counts as full instead of dividing by zero.
  const float fill = maxLevel > 0 ? static_cast<float>(level) / static_cast<float>(maxLevel) : 1.0f;
  widgets::SetFill(_bar, fill);
  if (_barSlider)
    if (auto* slider = _barSlider->GetComponent<engine::ui::Slider>()) slider->SetValueWithoutNotify(fill);
  widgets::SetText(_barText, std::to_string(level) + "/" + std::to_string(maxLevel));
}

void Page_LevelUp_Item::RefreshGray() {
  if (!BuildingItemData || !_button || BuildingItemData->IsMaxLevel()) return;
  const bool gray = DataManager::Instance()->Money() < BuildingItemData->CurPrice();
  const std::string material = gray ? engine::ui::kGrayMaterial : "";
  for (auto* image : _button->GetComponentsInChildren<engine::ui::Image>(true)) image->SetMaterial(material);
}

void Page_LevelUp_Item::LevelUp() {
  if (!BuildingItemData || BuildingItemData->IsMaxLevel()) return;
  DataManager* dm = DataManager::Instance();
  // Read once, so the check and the payment use the same amount although DoLevelUp comes in
  // between.
  const int price = BuildingItemData->CurPrice();
  if (dm->Money() < price) {
    widgets::ShowTip("钱不够了");
    return;
  }
  // Payment and level go into one write. If it returns false, the method ends without sound,
  // pulse, reward step or events.
  if (!GameDataManager::WriteTogether([&] {
        dm->UseMoney(price);
        BuildingItemData->DoLevelUp();
      })) {
    return;
  }
  if (AudioManager::Instance()->SoundVolume() == 1.0f) widgets::PlaySound("yx_levelup");
  PlayUIParticle(_btnParticle);
  PlayUIParticle(_progressParticle);
  // Runs before the event, so listeners to RefreshDataUI read the state this step leaves behind.
  if (onClick) onClick();
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  // Until this guide is clear, one level-up finishes its step and closes the panel. Closing stays
  // last because it can send this row back to the pool.
  if (!IsGuideClear(GuideID::新手引导)) {
    EventManager::Instance()->Send(EventID::FinishOneGuide, {GuideStep::ItemLevelledUp});
    UIManager::Instance()->CloseUI(kLevelUpPanel);
  }
}

void Page_LevelUp_Item::ResetRow() {
  if (_btn) _btn->Reset();
  StopUIParticle(_btnParticle);
  StopUIParticle(_progressParticle);
}

void Page_LevelUp_Item::DoEvent(int eventID, const EventArgs&) {
  switch (static_cast<EventID>(eventID)) {
    case EventID::RefreshBuildingItemUI:
    case EventID::RefreshStaffUI:
      Refresh();
      RefreshGray();
      break;
    case EventID::RefreshDataUI: RefreshGray(); break;
    default: break;
  }
}

// ---- Staff row ------------------------------------------------------------------------------

void Page_LevelUp_Staff::Init(StaffData* staff) {
  _staffData = staff;
  engine::SceneObject* root = gameObject();
  if (!staff) return;
  const std::vector<int32_t>* skill = staff->GetStaffSkill(StaffSkillType);
  // A missing list or an index outside it reads as 0, so LockLevel can come from the layout
  // without a range check.
  auto at = [skill](int i) { return skill && i >= 0 && i < static_cast<int>(skill->size()) ? (*skill)[i] : 0; };
  widgets::SetText(widgets::Find(root, "Text_StaffLockPercent"), std::to_string(at(LockLevel)) + "%");

  int cur = 0, next = 0;
  // At the top level cur and next stay 0 and go unused; the text takes entry 5 of the skill list.
  if (!staff->IsMaxLevel()) {
    switch (StaffSkillType) {
      case StaffSkillType::IncreasedRevenue: cur = staff->CurRevenueBuff(); next = staff->NextRevenueBuff(); break;
      case StaffSkillType::ReduceCosts: cur = staff->CurPriceBuff(); next = staff->NextPriceBuff(); break;
      case StaffSkillType::AccelerateSpeed: cur = staff->CurWorkSpeedBuff(); next = staff->NextWorkSpeedBuff(); break;
      case StaffSkillType::ReduceTime: cur = staff->CurBuildTimeBuff(); next = staff->NextBuildTimeBuff(); break;
    }
  }
  // With cur 10 and next 15 the row reads "10%>15%": the second angle bracket after the colour tag
  // is visible text.
  const std::string improve =
      staff->IsMaxLevel()
          ? "<color=#7d6f5a>" + std::to_string(at(5)) + "%</color>"
          : "<color=#7d6f5a>" + std::to_string(cur) + "%</color><color=#1bb136>>" + std::to_string(next) + "%</color>";
  widgets::SetText(widgets::Find(root, "Text_StaffImprove"), improve);
  widgets::SetActive(widgets::Find(root, "Transform_Lock"), staff->Level() < LockLevel);
}

void Page_LevelUp_Staff::RegisterLayoutType() {
  engine::ui::RegisterLayoutComponent(
      "Page_LevelUp_Staff", [](engine::SceneObject* o, const nlohmann::json& j, engine::ui::LayoutReader& reader) {
        auto* row = o->AddComponent<Page_LevelUp_Staff>();
        if (!j.is_object()) {
          reader.Fail("Page_LevelUp_Staff: expected an object of settings");
          return;
        }
        for (const auto& [key, value] : j.items()) {
          if (!value.is_number_integer()) {
            reader.Fail("Page_LevelUp_Staff." + key + ": expected an integer");
            return;
          }
          if (key == "StaffSkillType") {
            const int v = value.get<int>();
            if (v < 0 || v > 3) {
              reader.Fail("Page_LevelUp_Staff.StaffSkillType: 0 to 3");
              return;
            }
            row->StaffSkillType = static_cast<::ZorviGame::StaffSkillType>(v);
          } else if (key == "LockLevel") {
            row->LockLevel = value.get<int>();
          } else {
            reader.Fail("Page_LevelUp_Staff: unknown key " + key);
            return;
          }
        }
      });
}

}  // namespace ZorviGame
