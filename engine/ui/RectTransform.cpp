/*
 * Answers screen-space queries about an element and turns common placement requests into anchor,
 * position and size values. The setters write only those fields, while the corner and bounds
 * queries read the rectangle and transform of the last layout pass. An edit therefore shows in the
 * queries only once layout has run again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace engine::ui {

void RectTransform::Awake() {}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  out[0] = toScreen_.Apply({rect_.x, rect_.y});
  out[1] = toScreen_.Apply({rect_.x, rect_.y + rect_.height});
  out[2] = toScreen_.Apply({rect_.x + rect_.width, rect_.y + rect_.height});
  out[3] = toScreen_.Apply({rect_.x + rect_.width, rect_.y});
}

Rect RectTransform::ScreenBounds() const {
  Vec2 c[4];
  GetScreenCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto p : c) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
  sizeDelta = max - min;
  // The pivot sits at its fraction between the two edges: offsets 10 and 110 with pivot 0.5 give
  // size 100 and position 60.
  anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

void RectTransform::Stretch(RectOffset inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  SetOffsets({inset.left, inset.bottom}, {-inset.right, -inset.top});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vec2 ps = parentRect_.size();
  // The parent's current rectangle is preferred; the stored one serves when the parent has no
  // RectTransform.
  if (RectTransform* p = parentRect()) ps = p->rect().size();
  // Solves the size rule for sizeDelta: a 400 wide parent with anchors 0.25 to 0.75 supplies 200,
  // so a width of 250 stores 50.
  if (axis == 0) sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
  else sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
}

RectTransform* RectTransform::parentRect() const {
  SceneObject* p = gameObject()->parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  for (SceneObject* o = gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace engine::ui
