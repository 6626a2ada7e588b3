/*
 * Moves a content rectangle within a view in response to drags, wheel steps and the per-frame
 * update. These paths compute a new anchored position, use Offset to learn how far it lies
 * outside, and pass it to SetContentPosition, which lays the content out again and raises
 * onValueChanged. Measurements come from laid-out rectangles, so a planned move must be given to
 * Offset as a delta. During a drag LateUpdate only samples velocity; afterwards it springs, coasts
 * or stops.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

float Rubber(float overStretch, float viewSize) {
  // Compresses the overshoot so that it approaches the view size without reaching it, keeping the
  // sign: 200 past the edge of a 400 view becomes about 86.
  return (1 - 1 / (std::abs(overStretch) * 0.55f / std::max(1.0f, viewSize) + 1)) * viewSize * (overStretch < 0 ? -1 : 1);
}

float SmoothDamp(float current, float target, float& vel, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) by a polynomial; at x = 1 it gives about 0.368. The result stays between
  // 0 and 1, so a long frame still damps the motion.
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (vel + omega * change) * dt;
  vel = (vel - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Having passed the target, the step lands on it and drops the speed, so the spring does not
  // swing back and forth.
  if ((target - current > 0) == (out > target)) {
    out = target;
    vel = 0;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::View() {
  return viewport ? viewport : gameObject()->GetComponent<RectTransform>();
}

Vec2 ScrollRect::ToViewLocal(Vec2 screen) {
  RectTransform* v = View();
  return v ? v->ScreenToLocal(screen) : screen;
}

bool ScrollRect::Bounds(Rect& view, Rect& box) {
  RectTransform* v = View();
  if (!v || !content) return false;
  view = v->rect();
  // Goes through screen space, so scale and rotation of either rectangle are included; the box
  // then encloses the four transformed corners.
  const Affine2 toView = v->localToScreen().Inverse() * content->localToScreen();
  const Rect c = content->rect();
  const Vec2 pts[4] = {toView.Apply({c.x, c.y}), toView.Apply({c.x + c.width, c.y}),
                       toView.Apply({c.x, c.y + c.height}), toView.Apply({c.x + c.width, c.y + c.height})};
  float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (auto p : pts) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  box = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

Vec2 ScrollRect::Offset(Vec2 delta) {
  Rect view, box;
  Vec2 off{};
  if (movementType == MovementType::Unrestricted || !Bounds(view, box)) return off;
  // With a view from 0 to 400 and content 600 long, a start at 50 yields -50, and a start at -250
  // ends at 350 and yields 50.
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    float vmin = axis == 0 ? view.x : view.y, vsize = axis == 0 ? view.width : view.height;
    float cmin = (axis == 0 ? box.x : box.y) + (axis == 0 ? delta.x : delta.y);
    float csize = axis == 0 ? box.width : box.height;
    float pivot = axis == 0 ? content->pivot.x : content->pivot.y;
    float cmax = cmin + csize;
    // A content smaller than the view rests where its pivot says (a top-pivoted list at the top).
    if (csize < vsize) {
      // Pads the content to the view's size around its pivot. With pivot 1, content from 250 to
      // 350 in a view from 0 to 400 becomes -50 to 350, so the result is 50 and its top meets the
      // view's top.
      float excess = vsize - csize;
      cmin -= excess * pivot;
      cmax += excess * (1 - pivot);
    }
    float o = 0;
    if (cmin > vmin) o = vmin - cmin;
    else if (cmax < vmin + vsize) o = vmin + vsize - cmax;
    (axis == 0 ? off.x : off.y) = o;
  }
  return off;
}

void ScrollRect::SetContentPosition(Vec2 p) {
  if (!content) return;
  Vec2 cur = content->anchoredPosition;
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  // Content at rest reaches this every frame from LateUpdate; returning here avoids a layout and
  // an event each time.
  if (p == cur) return;
  content->anchoredPosition = p;
  // Must come before the event, whose normalized position is read from the laid-out rectangles.
  LayoutSubtree(*content);
  onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() {
  Rect view, box;
  if (!Bounds(view, box)) return {};
  auto axisPos = [](float vmin, float vsize, float cmin, float csize) {
    // Content that fits has no scroll range to divide by, so only the end values 0 and 1 are
    // reported.
    if (csize <= vsize) return vmin > cmin ? 1.0f : 0.0f;
    // Content 1000 long in a 400 view, with 150 hidden before the view's start, gives 150 / 600 =
    // 0.25.
    return (vmin - cmin) / (csize - vsize);
  };
  return {axisPos(view.x, view.width, box.x, box.width), axisPos(view.y, view.height, box.y, box.height)};
}

void ScrollRect::SetNormalizedPosition(Vec2 t) {
  Rect view, box;
  if (!Bounds(view, box)) return;
  Vec2 p = content->anchoredPosition;
  // Shifts by the gap between the wanted and the present box edge. For 1000 in a 400 view starting
  // at 0, t = 1 wants the edge at -600. An axis whose content fits is not moved.
  if (box.width > view.width) p.x += (view.x - t.x * (box.width - view.width)) - box.x;
  if (box.height > view.height) p.y += (view.y - t.y * (box.height - view.height)) - box.y;
  velocity_ = {};
  SetContentPosition(p);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content) return;
  dragging_ = true;
  velocity_ = {};
  // From the press, so the content stays under the finger (no jump of the drag threshold).
  dragStartPointer_ = ToViewLocal(e.pressPosition);
  dragStartContent_ = content->anchoredPosition;
  prevPosition_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  // Measured from the start of the drag, so the rubber reduction of earlier events does not build
  // up.
  Vec2 delta = ToViewLocal(e.position) - dragStartPointer_;
  Vec2 p = dragStartContent_ + delta;
  Vec2 off = Offset(p - content->anchoredPosition);
  p = p + off;
  if (movementType == MovementType::Elastic) {
    Rect view, box;
    if (Bounds(view, box)) {
      // Adding off put the content exactly on the edge. Rubber has the sign of off, so subtracting
      // it lets the content back out by the reduced amount.
      if (off.x != 0) p.x -= Rubber(off.x, view.width);
      if (off.y != 0) p.y -= Rubber(off.y, view.height);
    }
  }
  SetContentPosition(p);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content) return;
  Vec2 d = e.scrollDelta;
  // A list that scrolls on one axis also accepts the other wheel axis when its own reads zero.
  if (vertical && !horizontal && d.y == 0) d.y = d.x;
  if (horizontal && !vertical && d.x == 0) d.x = -d.y;
  Vec2 p = content->anchoredPosition + Vec2{-d.x * scrollSensitivity, -d.y * scrollSensitivity};
  if (movementType != MovementType::Unrestricted) p = p + Offset(p - content->anchoredPosition);
  velocity_ = {};
  SetContentPosition(p);
}

void ScrollRect::OnLayoutDone(RectTransform&) {
  // Clamped content that a layout has resized is pulled back here without raising onValueChanged.
  // A drag in progress is left to OnDrag.
  if (!content || dragging_ || movementType != MovementType::Clamped) return;
  Vec2 off = Offset({});
  if (off.x != 0 || off.y != 0) {
    content->anchoredPosition = content->anchoredPosition + off;
    LayoutSubtree(*content);
  }
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime();
  // The drag velocity below divides by dt.
  if (dt <= 0) return;
  Vec2 p = content->anchoredPosition;
  if (dragging_) {
    Vec2 v = (p - prevPosition_) / dt;
    // Blending smooths uneven pointer samples: a 0.02 s frame moves a fifth of the way to the new
    // speed, and 0.1 s or longer takes it whole.
    velocity_ = Vec2::Lerp(velocity_, v, std::min(1.0f, dt * 10));
    prevPosition_ = p;
    return;
  }
  Vec2 off = Offset({});
  Vec2 next = p;
  for (int axis = 0; axis < 2; ++axis) {
    float& pos = axis == 0 ? next.x : next.y;
    float& vel = axis == 0 ? velocity_.x : velocity_.y;
    float& spring = axis == 0 ? springVelocity_.x : springVelocity_.y;
    float o = axis == 0 ? off.x : off.y;
    if (movementType == MovementType::Elastic && o != 0) {
      // The spring keeps its own velocity between frames, and the scroll velocity is cleared so no
      // coasting follows the return.
      pos = SmoothDamp(pos, pos + o, spring, elasticity, dt);
      vel = 0;
    } else if (inertia && vel != 0) {
      // The power makes the slowdown independent of frame rate: a rate of 0.135 leaves about 0.37
      // of the speed after half a second. Below 1 unit per second it stops.
      vel *= std::pow(decelerationRate, dt);
      if (std::abs(vel) < 1) vel = 0;
      pos += vel * dt;
    } else {
      vel = 0;
    }
  }
  // The rectangles still show position p, so the step just computed is passed as the delta.
  if (movementType == MovementType::Clamped) next = next + Offset(next - p);
  prevPosition_ = next;
  SetContentPosition(next);
}

}  // namespace engine::ui
