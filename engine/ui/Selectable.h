#pragma once
// Interactive elements: Button, Toggle (with ToggleGroup) and Slider, on the Selectable base that
// tints its target graphic by state (normal, pressed, disabled) and knows whether it may be used
// (its own flag and every CanvasGroup above it).
#include <vector>

#include "engine/ui/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

class Graphic;
class RectTransform;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  ~Selectable() override;
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.8f, 0.8f, 0.8f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.6f};

  // The graphic tinted by state; by default the first graphic on the same object.
  Graphic* targetGraphic() const { return target_; }
  void SetTargetGraphic(Graphic* g);
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  Color CurrentTint() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnDisable() override { pressed_ = false; }

 private:
  friend class Graphic;
  void ForgetGraphic(Graphic* g) {
    if (target_ == g) target_ = nullptr;
  }
  Graphic* target_ = nullptr;
  bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Clicks it from code, with the same rule as a tap (nothing happens when not interactable).
  void Click();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  ~Toggle() override;
  UIEvent<bool> onValueChanged;
  Graphic* graphic = nullptr;  // the check mark, drawn while on

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const { return group_; }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  // The same as a tap.
  void Click();

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();
  bool isOn_ = false;
  ToggleGroup* group_ = nullptr;
};

// At most one toggle of the group is on; with allowSwitchOff clear, tapping the one that is on
// keeps it on (exactly one stays on once one has been switched on).
class ToggleGroup : public Component {
 public:
  ~ToggleGroup() override;
  bool allowSwitchOff = false;

  // Turns every other toggle off (the turned-off ones report when sendCallback).
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  // Works even when allowSwitchOff is clear (a reset from code).
  void SetAllTogglesOff(bool sendCallback = true);
  // Without allowSwitchOff and none on: the first one is switched on.
  void EnsureValidState();
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 private:
  std::vector<Toggle*> toggles_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public ILayoutController {
 public:
  RectTransform* fillRect = nullptr;    // stretched from the start to the value
  RectTransform* handleRect = nullptr;  // placed at the value
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
  // Sets the value from a screen point over the track.
  void SetFromScreenPoint(Vec2 screen);
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnLayout(RectTransform& self) override;

 private:
  void Set(float v, bool notify);
  float value_ = 0;
};

}  // namespace engine::ui
