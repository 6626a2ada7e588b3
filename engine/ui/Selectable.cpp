/*
 * Implements press tinting, button clicks, toggles with exclusive groups, and slider values. User
 * input is checked against IsInteractable before it takes effect; a changed value then refreshes
 * the visuals and, where asked, raises a callback. Toggles and groups point at each other without
 * ownership, so both destructors undo the link. A slider keeps only its value and derives the fill
 * and handle anchors from it.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// ---- Selectable -----------------------------------------------------------------------------

Selectable::~Selectable() {
  // Another Selectable may have claimed the graphic since, and its link must survive, so only our
  // own is cleared.
  if (target_ && target_->tintSource_ == this) target_->tintSource_ = nullptr;
}

void Selectable::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  // A target assigned before Awake is kept.
  if (!target_) SetTargetGraphic(gameObject()->GetComponent<Graphic>());
}

void Selectable::SetTargetGraphic(Graphic* g) {
  if (target_ && target_->tintSource_ == this) target_->tintSource_ = nullptr;
  target_ = g;
  if (target_) target_->tintSource_ = this;
}

bool Selectable::IsInteractable() const { return interactable && GroupInteractable(gameObject()); }

Color Selectable::CurrentTint() const {
  // Tested before the press, so a control disabled while held down shows the disabled colour.
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

// Assigns the result rather than just true, so pressing a disabled control also clears a leftover
// press.
void Selectable::OnPointerDown(PointerEventData&) { pressed_ = IsInteractable(); }
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

// ---- Button ---------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---- Toggle ---------------------------------------------------------------------------------

Toggle::~Toggle() {
  if (group_) group_->UnregisterToggle(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (g == group_) return;
  if (group_) group_->UnregisterToggle(this);
  group_ = g;
  if (group_) {
    group_->RegisterToggle(this);
    // Joining while on switches off the group's other toggles, without their callbacks.
    if (isOn_) group_->NotifyToggleOn(this, false);
  }
}

void Toggle::OnPointerClick(PointerEventData&) { Click(); }

void Toggle::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // In a group that must keep one on, the one that is on stays on.
  if (isOn_ && group_ && !group_->allowSwitchOff) return;
  Set(!isOn_, true);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) {
    // An unchanged value raises no event but still brings the graphic in line with the state.
    UpdateGraphic();
    return;
  }
  isOn_ = on;
  // isOn_ is already set, so callbacks of the toggles being switched off see this one on. They run
  // before this toggle's own callback. Switching off does not notify the group, so the calls do
  // not recurse.
  if (on && group_) group_->NotifyToggleOn(this, notify);
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::UpdateGraphic() {
  if (graphic) graphic->SetEnabled(isOn_);
}

// ---- ToggleGroup ----------------------------------------------------------------------------

ToggleGroup::~ToggleGroup() {
  // Without this, a toggle outliving its group would call into the destroyed group from its own
  // destructor.
  for (Toggle* t : toggles_) t->group_ = nullptr;
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end()); }

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  // Callbacks run by Set may make toggles join or leave, which would invalidate iteration over
  // toggles_ itself.
  auto copy = toggles_;
  for (Toggle* t : copy)
    if (t != on && t->isOn()) t->Set(false, sendCallback);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  auto copy = toggles_;
  // Set does not consult allowSwitchOff, so the group can be left with none on until
  // EnsureValidState runs.
  for (Toggle* t : copy) t->Set(false, sendCallback);
}

void ToggleGroup::EnsureValidState() {
  // With none on, the earliest registered toggle is switched on, and its callback runs.
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->Set(true, true);
  // More than one on (set from code without the group): keep the first.
  if (Toggle* first = GetFirstActiveToggle()) NotifyToggleOn(first, true);
}

// ---- Slider ---------------------------------------------------------------------------------

float Slider::normalizedValue() const {
  // An empty range would divide by zero, so it counts as the start.
  if (maxValue == minValue) return 0;
  // Also works for a reversed range: minimum 10, maximum 0 and value 2.5 give -7.5 / -10 = 0.75.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
  // std::clamp requires ordered bounds, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Compared after rounding, so with whole numbers a drag from 3.2 to 3.4 stays at 3 and raises no
  // event.
  if (v == value_) {
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  if (fillRect) {
    // Starts as the whole parent and pulls in one edge: at t = 0.3, left to right spans 0 to 0.3
    // and right to left spans 0.7 to 1.
    Vec2 mn{0, 0}, mx{1, 1};
    if (horizontal) {
      if (reversed) mn.x = 1 - t;
      else mx.x = t;
    } else {
      if (reversed) mn.y = 1 - t;
      else mx.y = t;
    }
    fillRect->anchorMin = mn;
    fillRect->anchorMax = mx;
  }
  if (handleRect) {
    float at = reversed ? 1 - t : t;
    if (horizontal) {
      // Both anchors share one point, so the handle keeps its own size along the track; the other
      // axis is untouched.
      handleRect->anchorMin.x = handleRect->anchorMax.x = at;
    } else {
      handleRect->anchorMin.y = handleRect->anchorMax.y = at;
    }
  }
}

void Slider::SetFromScreenPoint(Vec2 screen) {
  RectTransform* track = nullptr;
  // The handle's anchors are fractions of its parent, so measuring the pointer there puts the
  // handle under it. The fill's parent, then the slider's own rectangle, are the fallbacks.
  if (handleRect) track = handleRect->parentRect();
  if (!track && fillRect) track = fillRect->parentRect();
  if (!track) track = gameObject()->GetComponent<RectTransform>();
  if (!track) return;
  const Vec2 local = track->ScreenToLocal(screen);
  const Rect r = track->rect();
  float t;
  switch (direction) {
    // On a track from -100 to 100, a pointer at -50 gives 50 / 200 = 0.25, or 0.75 when reversed.
    // The lower bound on the width avoids dividing by zero.
    case SliderDirection::LeftToRight: t = (local.x - r.x) / std::max(1e-4f, r.width); break;
    case SliderDirection::RightToLeft: t = 1 - (local.x - r.x) / std::max(1e-4f, r.width); break;
    case SliderDirection::BottomToTop: t = (local.y - r.y) / std::max(1e-4f, r.height); break;
    default: t = 1 - (local.y - r.y) / std::max(1e-4f, r.height); break;
  }
  // A pointer dragged beyond the track holds the value at that end.
  SetNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The base call records the press for the tint; the value then jumps to the pointer without
  // waiting for a drag.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromScreenPoint(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromScreenPoint(e.position);
}

// Recomputes the anchors during layout, so a range or direction changed without calling Set still
// reaches the fill and handle.
void Slider::OnLayout(RectTransform&) { UpdateVisuals(); }

}  // namespace engine::ui
