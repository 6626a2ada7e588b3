#pragma once
// The layout pass and the automatic layouts.
//
// Every frame (in the event system's update, and again before drawing) each root canvas lays out
// its tree: elements get their rectangles from their anchors, layout groups place their children,
// content size fitters size their element to its content. LayoutRebuilder::ForceRebuildLayoutImmediate
// does it at once, so code that has just filled a list can read the new sizes.
//
// Layout groups: children in order (inactive ones and those with LayoutElement::ignoreLayout are
// skipped) along one axis with spacing and padding; childAlignment places the block inside the
// group when it is smaller. With childControlWidth / Height the group sets the children's sizes
// from their preferred sizes (and, with childForceExpand, shares the spare space); without, a
// child keeps its own size. Children are anchored at the group's top left.
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class Canvas;
class RectTransform;

// What a group works with while it arranges its children, kept so a pass allocates nothing.
struct LayoutBuffers {
  std::vector<RectTransform*> kids;
  std::vector<float> sizes, mins, flex;
  bool busy = false;
};

// A component that adjusts its element (or its children's anchors) just before the element is laid out.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void OnLayout(RectTransform& self) = 0;
};
// A component that adjusts after its element's children were laid out (scroll lists).
class ILayoutAfterChildren {
 public:
  virtual ~ILayoutAfterChildren() = default;
  virtual void OnLayoutDone(RectTransform& self) = 0;
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  bool reverseArrangement = false;

  // Places the children inside the element's rectangle.
  virtual void SetLayout(RectTransform& self) = 0;
  // The size the group wants along an axis (0 width, 1 height), from its children.
  virtual float PreferredSize(RectTransform& self, int axis) = 0;

 protected:
  LayoutBuffers buffers_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  void SetLayout(RectTransform& self) override;
  float PreferredSize(RectTransform& self, int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells of one size in rows (or a fixed number of columns).
class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 cellSpacing{0, 0};
  int constraintCount = 0;  // > 0: this many columns; else as many as fit

  void SetLayout(RectTransform& self) override;
  float PreferredSize(RectTransform& self, int axis) override;

 private:
  int Columns(RectTransform& self, int count) const;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component, public ILayoutController {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void OnLayout(RectTransform& self) override;
};

struct LayoutUtility {
  // The preferred size of an element along an axis: its LayoutElement, else the largest of its
  // layout group's and its text's wishes (0 if it has neither).
  static float GetPreferredSize(RectTransform& rt, int axis);
  static float GetMinSize(RectTransform& rt, int axis);
  static float GetFlexibleSize(RectTransform& rt, int axis);
};

struct LayoutRebuilder {
  // Lays out the whole canvas that holds rt, now.
  static void ForceRebuildLayoutImmediate(RectTransform* rt);
};

// Lays out a root canvas; screen canvases cover the Screen, world canvases use `rootToScreen`.
void LayoutCanvas(Canvas& canvas);
void LayoutCanvas(Canvas& canvas, const Affine2& rootToScreen);
// Lays out every enabled root screen canvas of a scene (world canvases lay out when drawn).
void UpdateLayouts(const Scene& scene);
// Lays out one element and its subtree again inside the rectangle it was last placed in.
void LayoutSubtree(RectTransform& rt);

}  // namespace engine::ui
