#pragma once
// A scrolling list: its content (a child of the viewport, usually with a layout group and a
// content size fitter) is dragged or wheeled inside the viewport, with inertia and an elastic
// or clamped edge. Put a RectMask2D on the viewport to clip the content.
//
// normalizedPosition: 0 = left / bottom end, 1 = right / top end (vertical lists start at 1).
#include "engine/ui/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public ILayoutAfterChildren {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // null: the scroll rect's own rectangle
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;            // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;    // velocity kept after one second
  float scrollSensitivity = 60;       // canvas units per wheel step
  UIEvent<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v);
  bool dragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void OnLayoutDone(RectTransform& self) override;
  void LateUpdate() override;

 private:
  RectTransform* View();
  // Content and view rectangles in the view's space.
  bool Bounds(Rect& view, Rect& contentBox);
  // How far the content must move to be back inside, for a content moved by delta.
  Vec2 Offset(Vec2 delta);
  void SetContentPosition(Vec2 p);
  Vec2 ToViewLocal(Vec2 screen);

  bool dragging_ = false;
  Vec2 dragStartPointer_{};
  Vec2 dragStartContent_{};
  Vec2 prevPosition_{};
  Vec2 velocity_{};
  Vec2 springVelocity_{};
};

}  // namespace engine::ui
