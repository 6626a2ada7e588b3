#pragma once
// The rectangle of a UI element, placed in its parent's rectangle by anchors, pivot, anchored
// position and size delta (the usual game-UI rules):
//   the anchors are fractions of the parent rectangle (min and max corners);
//   size = (parent size * (anchorMax - anchorMin)) + sizeDelta;
//   the pivot (fractions of the element) sits at the anchors' pivot-weighted point + anchoredPosition.
// Rotation (about z) and scale come from the scene object's local rotation and scale, so the
// generic scale and rotate tweens work on UI elements. The object's localPosition is kept equal
// to the pivot's position relative to the parent's pivot; moving localPosition (a local-move
// tween) moves anchoredPosition by the same amount at the next layout pass.
//
// Sizes and positions are in canvas units (the reference resolution's pixels).
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class Canvas;
class ILayoutAfterChildren;
class ILayoutController;
class LayoutElement;
class LayoutGroup;
class Text;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  // The rectangle in the element's own space (the pivot at the origin), as of the last layout pass.
  Rect rect() const { return rect_; }
  // Own space to Screen pixels (y up), as of the last layout pass.
  const Affine2& localToScreen() const { return toScreen_; }
  Vec2 ScreenToLocal(Vec2 screen) const { return toScreen_.Inverse().Apply(screen); }
  bool ContainsScreenPoint(Vec2 screen) const { return rect_.Contains(ScreenToLocal(screen)); }
  // Corners on screen: bottom left, top left, top right, bottom right.
  void GetScreenCorners(Vec2 out[4]) const;
  // The screen-aligned box around the element.
  Rect ScreenBounds() const;

  // Edges relative to the anchors.
  Vec2 offsetMin() const { return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y}; }
  Vec2 offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
  }
  void SetOffsets(Vec2 min, Vec2 max);
  // Anchors 0..1 on both axes with the given insets from the parent's edges.
  void Stretch(RectOffset inset = {});
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
  // axis 0 = width, 1 = height; keeps the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  RectTransform* parentRect() const;
  // The root canvas above (or on) this element; null outside a canvas.
  Canvas* rootCanvas() const;

 protected:
  void Awake() override;

 private:
  friend struct LayoutPass;
  Rect rect_{-50, -50, 100, 100};
  Affine2 toScreen_{};
  Rect parentRect_{};          // what the last pass placed it in
  Affine2 parentToScreen_{};
  Vec2 written_{};             // the localPosition the last pass wrote
  bool hasWritten_ = false;

  // What the last pass placed the element from; while all of it stays the same, the pass keeps
  // the rectangle and transform it made then instead of working them out again.
  struct Inputs {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Quat rotation;
    Vec3 scale;
  };
  Inputs placedFrom_{};
  bool placed_ = false;

  // The object's components that take part in layout, looked up again only when its list of
  // components changes (the pass runs every frame; the lists hardly ever change).
  struct Parts {
    std::vector<std::pair<const Component*, const std::type_info*>> seen;
    LayoutGroup* group = nullptr;      // the first of each, enabled or not
    LayoutElement* element = nullptr;
    Text* text = nullptr;
    std::vector<std::pair<Component*, ILayoutController*>> controllers;  // in component order
    std::vector<std::pair<Component*, ILayoutAfterChildren*>> afters;
  };
  Parts parts_;
};

}  // namespace engine::ui
