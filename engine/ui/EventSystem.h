#pragma once
// The UI event system: which UI element is under a screen point, and pointer events sent to
// the element's handlers.
//
// Ray casts go through the root screen canvases from the top one down (layers CanvasPanel,
// PopUI, Common, Bg by their sorting order), and within a canvas from the front-most element
// (later siblings and children are in front). An element is hit when it carries an active,
// enabled Graphic with raycastTarget set, lies inside every RectMask2D above it, and no
// CanvasGroup above it has blocksRaycasts cleared. Transparent graphics still block (a dimmed
// or invisible full-screen mask swallows taps).
//
// Press, release and click follow the common rules: the press goes to the nearest element (from
// the hit one up to the root) with a pointer-down or click handler; a click fires on release
// when the release is over the element that took the press; once the pointer moves past the
// drag threshold, the nearest drag handler (a scroll list, a slider) takes the drag and an
// element that took the press but is not that handler gets no click.
#include <functional>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine::ui {

class Graphic;

struct PointerEventData {
  Vec2 position{};
  Vec2 delta{};
  Vec2 pressPosition{};
  Vec2 scrollDelta{};
  int button = 0;
  SceneObject* pointerPressRaycast = nullptr;  // what was under the pointer at the press
  SceneObject* pointerPress = nullptr;         // the element that took the press
  SceneObject* pointerDrag = nullptr;          // the element that takes drags
  bool dragging = false;
  bool eligibleForClick = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
// Elements that can hold the keyboard focus (input fields).
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};

// The selected element hears this once per frame (input fields read typed text here).
class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected() = 0;
};

// Plain callbacks for game code that wants raw pointer events on an element (a button that
// repeats while held, a long press).
class PointerListener : public Component, public IPointerDownHandler, public IPointerUpHandler,
                        public IPointerClickHandler {
 public:
  std::function<void(PointerEventData&)> onDown, onUp, onClick;
  void OnPointerDown(PointerEventData& e) override { if (onDown) onDown(e); }
  void OnPointerUp(PointerEventData& e) override { if (onUp) onUp(e); }
  void OnPointerClick(PointerEventData& e) override { if (onClick) onClick(e); }
};

struct RaycastResult {
  SceneObject* object = nullptr;
  Graphic* graphic = nullptr;
  int canvasOrder = 0;
};

// The front-most UI element under a screen point (layouts as of the last pass); null for none.
RaycastResult RaycastUI(const Scene& scene, Vec2 screen);
// Every hit under the point, front-most first.
std::vector<RaycastResult> RaycastUIAll(const Scene& scene, Vec2 screen);

class EventSystem : public Behaviour {
 public:
  ~EventSystem() override;
  float dragThreshold = 10;  // points (times the Screen's DPI scale)

  // The enabled event system of the current engine (the last one enabled).
  static EventSystem* current();

  // Whether the primary pointer is over a UI element now (this frame's position).
  bool IsPointerOverGameObject();
  // The same without an event system object: the current engine's scene at the pointer.
  static bool IsPointerOverUI();

  SceneObject* currentSelectedGameObject() const { return selected_; }
  void SetSelectedGameObject(SceneObject* o);
  const PointerEventData& pointer() const { return data_; }

  // One frame of UI input: lays out the canvases, then sends this frame's pointer events.
  void Update() override;
  void Process();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Forget(SceneObject* o);
  PointerEventData data_;
  SceneObject* selected_ = nullptr;
  int listener_ = 0;
  Scene* listenScene_ = nullptr;
};

// The nearest handler of type T on o or above it (active and enabled components only).
template <class T>
T* FindHandler(SceneObject* o, SceneObject** owner = nullptr);

}  // namespace engine::ui

#include "engine/ui/EventSystem.inl"
