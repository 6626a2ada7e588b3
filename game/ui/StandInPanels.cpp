/*
 * Builds a simple building panel in code, without a layout. OnInit creates the card, its two
 * labels and the close button, OnOpen animates the card and fills the labels, and two refresh
 * events fill them again. The building and its token are read from the panel's data on each use,
 * so no copy can go stale. Closing hands the token to the camera.
 */
#include "game/ui/StandInPanels.h"

#include "engine/render/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationManager.h"
#include "game/core/Util.h"
#include "game/ui/UIData.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"

namespace ZorviGame {

namespace eui = engine::ui;
using engine::render::Hex;

namespace {

eui::RectTransform* Rect(engine::SceneObject* o) { return Util::GetOrAddComponent<eui::RectTransform>(o); }

// Uses one anchor point for both corners, so the box keeps its given size whatever the parent
// measures; pos is the offset of the pivot from that point.
engine::SceneObject* Box(engine::SceneObject* parent, const char* name, engine::Vec2 anchor, engine::Vec2 pivot,
                         engine::Vec2 pos, engine::Vec2 size, engine::Color color, float radius) {
  auto* o = parent->scene()->CreateObject(name, parent);
  auto* rt = Rect(o);
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  auto* img = o->AddComponent<eui::Image>();
  img->color = color;
  img->cornerRadius = radius;
  return o;
}

eui::Text* Label(engine::SceneObject* parent, const char* name, float size, engine::Color color,
                eui::TextAnchor align, bool bold) {
  auto* o = parent->scene()->CreateObject(name, parent);
  // Default margins; callers that need others stretch the label again afterwards.
  Rect(o)->Stretch({24, 24, 8, 8});
  auto* t = o->AddComponent<eui::Text>();
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->bold = bold;
  return t;
}

// The cast gives null both for missing data and for data of another type, so a panel opened with
// either simply has no building.
BuildingBase* BuildingOf(const IUIData* data) {
  if (auto* d = dynamic_cast<const Page_LevelUpData*>(data)) return d->BuildingBase;
  return nullptr;
}

std::string TokenOf(const IUIData* data) {
  if (auto* d = dynamic_cast<const Page_LevelUpData*>(data)) return d->guid;
  return {};
}

}  // namespace

// ---- Building panels --------------------------------------------------------------------------

BuildingBase* StandInBuildingPanel::Building() const { return BuildingOf(_uiData.get()); }

std::string StandInBuildingPanel::Token() const { return TokenOf(_uiData.get()); }

void StandInBuildingPanel::OnInit(std::shared_ptr<IUIData> data) {
  UIBase::OnInit(std::move(data));
  // A sheet over the lower part of the screen, the building framed above it.
  _card = Box(gameObject(), "Main", {0.5f, 0}, {0.5f, 0}, {0, 40}, {1000, 420}, Hex(0xFFFFFF), 48);
  _title = Label(_card, "Text_Name", 56, Hex(0x263238), eui::TextAnchor::UpperLeft, true);
  Rect(_title->gameObject())->Stretch({48, 140, 40, 300});
  _info = Label(_card, "Text_Des", 38, Hex(0x546E7A), eui::TextAnchor::UpperLeft, false);
  Rect(_info->gameObject())->Stretch({48, 48, 130, 40});
  // Anchor and pivot are both the card's top right corner, so -28 moves the button 28 units
  // inwards on each axis. A radius of 48 on a 96 square makes it a circle.
  auto* close = Box(_card, "Btn_Close", {1, 1}, {1, 1}, {-28, -28}, {96, 96}, Hex(0xEF5350), 48);
  auto* x = Label(close, "Text", 52, Hex(0xFFFFFF), eui::TextAnchor::MiddleCenter, true);
  Rect(x->gameObject())->Stretch();
  x->SetText("X");
  close->AddComponent<eui::Button>()->onClick.AddListener([this] { CloseSelf(); });
}

void StandInBuildingPanel::OnOpen(std::shared_ptr<IUIData> data) {
  UIBase::OnOpen(std::move(data));
  if (_card) Util::DoRectMoveUp(_card);
  Refresh();
}

void StandInBuildingPanel::DoEvent(int eventID, const EventArgs&) {
  if (eventID == static_cast<int>(EventID::RefreshDataUI) || eventID == static_cast<int>(EventID::RefreshBuildingUI))
    Refresh();
}

void StandInBuildingPanel::Refresh() {
  // The labels are null before OnInit and after ClearUIComponents, so an event arriving then
  // changes nothing.
  if (!_title || !_info) return;
  auto* loc = LocalizationManager::Instance();
  BuildingBase* b = Building();
  // Without a building the labels are blanked, so they do not keep the text of an earlier one.
  if (!b) {
    _title->SetText({});
    _info->SetText({});
    return;
  }
  BuildingData* d = b->Data();
  // Without a data record the building's ID text serves as the name and the description stays
  // empty.
  const std::string name = d ? loc->GetValue(d->Name) : b->IDText();
  // Level 3 adds "  Lv.3" to the name; level 0 shows the name alone.
  _title->SetText(b->Level() > 0 ? name + "  Lv." + std::to_string(b->Level()) : name);
  _info->SetText(d ? loc->GetValue(d->Des) : std::string());
}

void StandInBuildingPanel::OnClose() {
  // Read before the base class closes, so the camera call below does not depend on the panel's
  // data outliving that step.
  const std::string token = Token();
  UIBase::OnClose();
  engine::tween::Kill(gameObject());
  // The camera moves only for a panel that had a token, and the manager is asked for only while a
  // game context exists.
  if (!token.empty() && GameContext::HasCurrent()) CameraManager::Instance()->Back4Building(token);
}

void StandInBuildingPanel::ClearUIComponents() {
  UIBase::ClearUIComponents();
  // These pointers are not owning; clearing them lets the null checks in OnOpen and Refresh work.
  _card = nullptr;
  _title = _info = nullptr;
}

// Adds the component to root only for the one known name; for others root stays untouched.
UIBase* MakeStandInPanel(const std::string& name, engine::SceneObject* root) {
  if (name == "Page_LevelUp")
    return root->AddComponent<StandInBuildingPanel>();
  return nullptr;
}

}  // namespace ZorviGame
