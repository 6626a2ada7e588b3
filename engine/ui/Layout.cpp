#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

struct LayoutPass {
  static void Place(RectTransform& rt, const Rect& pr, const Affine2& pm) {
    SceneObject* o = rt.gameObject();
    const Vec3 lp = o->localPosition();
    // Someone moved the object itself since the last pass: keep that move.
    if (rt.hasWritten_ && (lp.x != rt.written_.x || lp.y != rt.written_.y))
      rt.anchoredPosition = rt.anchoredPosition + Vec2{lp.x - rt.written_.x, lp.y - rt.written_.y};
    const Vec2 ps = pr.size();
    const Vec2 amin{pr.x + ps.x * rt.anchorMin.x, pr.y + ps.y * rt.anchorMin.y};
    const Vec2 amax{pr.x + ps.x * rt.anchorMax.x, pr.y + ps.y * rt.anchorMax.y};
    const Vec2 size{amax.x - amin.x + rt.sizeDelta.x, amax.y - amin.y + rt.sizeDelta.y};
    const Vec2 at{amin.x + (amax.x - amin.x) * rt.pivot.x + rt.anchoredPosition.x,
                  amin.y + (amax.y - amin.y) * rt.pivot.y + rt.anchoredPosition.y};
    rt.rect_ = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    o->SetLocalPosition({at.x, at.y, lp.z});
    rt.written_ = at;
    rt.hasWritten_ = true;
    rt.parentRect_ = pr;
    rt.parentToScreen_ = pm;
    rt.toScreen_ = pm * Affine2::Translate(at) * Local(o);
  }

  static Affine2 Local(const SceneObject* o) {
    const Quat q = o->localRotation();
    const float rot = (q.x == 0 && q.y == 0 && q.z == 0) ? 0 : q.EulerAngles().z;
    const Vec3 s = o->localScale();
    Affine2 m = Affine2::Scale({s.x, s.y});
    return rot == 0 ? m : Affine2::Rotate(rot) * m;
  }

  static void Before(SceneObject* o, RectTransform& rt) {
    for (auto& c : o->components())
      if (c->enabled())
        if (auto* lc = dynamic_cast<ILayoutController*>(c.get())) lc->OnLayout(rt);
  }

  static void Children(SceneObject* o, RectTransform* rt, const Rect& r, const Affine2& m) {
    if (rt)
      if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled()) g->SetLayout(*rt);
    for (int i = 0; i < o->childCount(); ++i) Node(o->GetChild(i), r, m);
    if (rt)
      for (auto& c : o->components())
        if (c->enabled())
          if (auto* after = dynamic_cast<ILayoutAfterChildren*>(c.get())) after->OnLayoutDone(*rt);
  }

  static void Node(SceneObject* o, const Rect& pr, const Affine2& pm) {
    if (!o->activeSelf()) return;
    RectTransform* rt = o->GetComponent<RectTransform>();
    if (!rt) {
      Children(o, nullptr, pr, pm);
      return;
    }
    Before(o, *rt);
    Place(*rt, pr, pm);
    Children(o, rt, rt->rect_, rt->toScreen_);
  }

  static void Again(RectTransform& rt) { Node(rt.gameObject(), rt.parentRect_, rt.parentToScreen_); }

  static void Root(Canvas& c, const Affine2* given) {
    RectTransform* rt = c.rectTransform();
    if (!rt) return;
    SceneObject* o = c.gameObject();
    if (c.renderMode == RenderMode::ScreenSpaceOverlay) {
      const Vec2 size = c.canvasSize();
      const float s = c.scaleFactor();
      rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
      rt->anchoredPosition = {};
      rt->sizeDelta = size;
      rt->rect_ = {-size.x / 2, -size.y / 2, size.x, size.y};
      rt->toScreen_ = Affine2::Translate({Screen::width() / 2.0f, Screen::height() / 2.0f}) * Affine2::Scale({s, s});
    } else {
      Before(o, *rt);
      const Vec2 size = rt->sizeDelta;
      rt->rect_ = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
      rt->toScreen_ = given ? *given : rt->toScreen_;
    }
    rt->parentRect_ = rt->rect_;
    rt->parentToScreen_ = rt->toScreen_;
    Children(o, rt, rt->rect_, rt->toScreen_);
  }
};

void LayoutCanvas(Canvas& canvas) { LayoutPass::Root(canvas, nullptr); }
void LayoutCanvas(Canvas& canvas, const Affine2& rootToScreen) { LayoutPass::Root(canvas, &rootToScreen); }

void UpdateLayouts(const Scene& scene) {
  for (Canvas* c : Canvas::ScreenCanvases(&scene)) LayoutCanvas(*c);
}

void LayoutSubtree(RectTransform& rt) {
  if (auto* c = rt.gameObject()->GetComponent<Canvas>(); c && c->isRootCanvas()) {
    LayoutCanvas(*c);
    return;
  }
  LayoutPass::Again(rt);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
  if (!rt) return;
  // Twice: sizes that depend on widths found in the first pass settle in the second.
  for (int i = 0; i < 2; ++i) {
    if (Canvas* c = rt->rootCanvas()) {
      if (c->renderMode == RenderMode::ScreenSpaceOverlay) LayoutCanvas(*c);
      else if (auto* crt = c->rectTransform()) LayoutCanvas(*c, crt->localToScreen());
    } else {
      LayoutSubtree(*rt);
    }
  }
}

// ---- sizes ----------------------------------------------------------------------------------

namespace {

LayoutElement* ElementOf(RectTransform& rt) {
  auto* le = rt.gameObject()->GetComponent<LayoutElement>();
  return le && le->enabled() ? le : nullptr;
}

std::vector<RectTransform*> LayoutChildren(RectTransform& self) {
  std::vector<RectTransform*> out;
  SceneObject* o = self.gameObject();
  for (int i = 0; i < o->childCount(); ++i) {
    SceneObject* c = o->GetChild(i);
    if (!c->activeSelf()) continue;
    auto* rt = c->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* le = ElementOf(*rt); le && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

float Comp(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Puts a child at `pos` from the group's left (axis 0) or top (axis 1) edge with `size`.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  if (axis == 0) {
    child.anchorMin.x = child.anchorMax.x = 0;
    child.sizeDelta.x = size;
    child.anchoredPosition.x = pos + size * child.pivot.x;
  } else {
    child.anchorMin.y = child.anchorMax.y = 1;
    child.sizeDelta.y = size;
    child.anchoredPosition.y = -(pos + size * (1 - child.pivot.y));
  }
}

}  // namespace

float LayoutUtility::GetMinSize(RectTransform& rt, int axis) {
  if (auto* le = ElementOf(rt)) {
    float v = axis == 0 ? le->minWidth : le->minHeight;
    if (v >= 0) return v;
  }
  return 0;
}

float LayoutUtility::GetFlexibleSize(RectTransform& rt, int axis) {
  if (auto* le = ElementOf(rt)) {
    float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

float LayoutUtility::GetPreferredSize(RectTransform& rt, int axis) {
  const float mn = GetMinSize(rt, axis);
  if (auto* le = ElementOf(rt)) {
    float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
    if (v >= 0) return std::max(mn, v);
  }
  float v = 0;
  SceneObject* o = rt.gameObject();
  if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled()) v = std::max(v, g->PreferredSize(rt, axis));
  if (auto* t = o->GetComponent<Text>(); t && t->enabled()) v = std::max(v, axis == 0 ? t->preferredWidth() : t->preferredHeight());
  return std::max(mn, v);
}

// ---- horizontal / vertical ------------------------------------------------------------------

float HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self, int axis) {
  const int main = vertical_ ? 1 : 0;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  auto kids = LayoutChildren(self);
  float total = 0;
  for (RectTransform* c : kids) {
    float s = control ? LayoutUtility::GetPreferredSize(*c, axis) : Comp(c->sizeDelta, axis);
    total = axis == main ? total + s : std::max(total, s);
  }
  if (axis == main && kids.size() > 1) total += spacing * (kids.size() - 1);
  return total + (axis == 0 ? padding.horizontal() : padding.vertical());
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform& self) {
  auto kids = LayoutChildren(self);
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const Rect r = self.rect();
  const int main = vertical_ ? 1 : 0, cross = 1 - main;
  const Vec2 align = AnchorFraction(childAlignment);
  // Fractions from the left edge (x) and from the top edge (y).
  const float alignMain = main == 0 ? align.x : 1 - align.y;
  const float alignCross = cross == 0 ? align.x : 1 - align.y;
  const float innerMain = (main == 0 ? r.width - padding.horizontal() : r.height - padding.vertical());
  const float innerCross = (cross == 0 ? r.width - padding.horizontal() : r.height - padding.vertical());
  const float startMain = main == 0 ? padding.left : padding.top;
  const float startCross = cross == 0 ? padding.left : padding.top;
  const bool controlMain = main == 0 ? childControlWidth : childControlHeight;
  const bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
  const bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
  const bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;

  const size_t n = kids.size();
  std::vector<float> sizes(n), mins(n), flex(n);
  float prefTotal = 0, minTotal = 0, flexTotal = 0;
  for (size_t i = 0; i < n; ++i) {
    RectTransform& c = *kids[i];
    if (controlMain) {
      sizes[i] = LayoutUtility::GetPreferredSize(c, main);
      mins[i] = LayoutUtility::GetMinSize(c, main);
      flex[i] = LayoutUtility::GetFlexibleSize(c, main);
      if (expandMain) flex[i] = std::max(flex[i], 1.0f);
    } else {
      sizes[i] = mins[i] = Comp(c.sizeDelta, main);
      flex[i] = 0;
    }
    prefTotal += sizes[i];
    minTotal += mins[i];
    flexTotal += flex[i];
  }
  const float gaps = spacing * (n - 1);
  const float room = innerMain - gaps;
  float slotExtra = 0;
  if (controlMain) {
    if (prefTotal > room && prefTotal > minTotal) {
      // Not enough room: between the minimum and the preferred sizes.
      float t = std::clamp((room - minTotal) / (prefTotal - minTotal), 0.0f, 1.0f);
      for (size_t i = 0; i < n; ++i) sizes[i] = mins[i] + (sizes[i] - mins[i]) * t;
    } else if (room > prefTotal && flexTotal > 0) {
      for (size_t i = 0; i < n; ++i) sizes[i] += (room - prefTotal) * flex[i] / flexTotal;
    }
  } else if (expandMain && room > prefTotal) {
    slotExtra = (room - prefTotal) / n;
  }
  float used = gaps;
  for (float s : sizes) used += s + slotExtra;
  float pos = startMain + std::max(0.0f, innerMain - used) * alignMain;
  for (size_t i = 0; i < n; ++i) {
    RectTransform& c = *kids[i];
    SetChildAlongAxis(c, main, pos + slotExtra * alignMain, sizes[i]);
    pos += sizes[i] + slotExtra + spacing;
    float cs;
    if (controlCross) {
      float pref = LayoutUtility::GetPreferredSize(c, cross);
      float mn = LayoutUtility::GetMinSize(c, cross);
      bool flexible = expandCross || LayoutUtility::GetFlexibleSize(c, cross) > 0;
      cs = flexible ? std::max(mn, innerCross) : std::clamp(innerCross, mn, std::max(mn, pref));
    } else {
      cs = Comp(c.sizeDelta, cross);
    }
    SetChildAlongAxis(c, cross, startCross + (innerCross - cs) * alignCross, cs);
  }
}

// ---- grid -----------------------------------------------------------------------------------

int GridLayoutGroup::Columns(RectTransform& self, int count) const {
  if (constraintCount > 0) return constraintCount;
  float inner = self.rect().width - padding.horizontal();
  int cols = static_cast<int>(std::floor((inner + cellSpacing.x) / std::max(1.0f, cellSize.x + cellSpacing.x)));
  return std::clamp(cols, 1, std::max(1, count));
}

float GridLayoutGroup::PreferredSize(RectTransform& self, int axis) {
  int n = static_cast<int>(LayoutChildren(self).size());
  if (n == 0) return axis == 0 ? padding.horizontal() : padding.vertical();
  if (axis == 0) {
    int cols = constraintCount > 0 ? std::min(constraintCount, n) : n;
    return padding.horizontal() + cols * cellSize.x + (cols - 1) * cellSpacing.x;
  }
  int cols = Columns(self, n);
  int rows = (n + cols - 1) / cols;
  return padding.vertical() + rows * cellSize.y + (rows - 1) * cellSpacing.y;
}

void GridLayoutGroup::SetLayout(RectTransform& self) {
  auto kids = LayoutChildren(self);
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const int n = static_cast<int>(kids.size());
  const int cols = Columns(self, n);
  const int rows = (n + cols - 1) / cols;
  const Rect r = self.rect();
  const Vec2 align = AnchorFraction(childAlignment);
  const float blockW = cols * cellSize.x + (cols - 1) * cellSpacing.x;
  const float blockH = rows * cellSize.y + (rows - 1) * cellSpacing.y;
  const float x0 = padding.left + std::max(0.0f, r.width - padding.horizontal() - blockW) * align.x;
  const float y0 = padding.top + std::max(0.0f, r.height - padding.vertical() - blockH) * (1 - align.y);
  for (int i = 0; i < n; ++i) {
    int row = i / cols, col = i % cols;
    SetChildAlongAxis(*kids[i], 0, x0 + col * (cellSize.x + cellSpacing.x), cellSize.x);
    SetChildAlongAxis(*kids[i], 1, y0 + row * (cellSize.y + cellSpacing.y), cellSize.y);
  }
}

// ---- content size fitter --------------------------------------------------------------------

void ContentSizeFitter::OnLayout(RectTransform& self) {
  if (horizontalFit != FitMode::Unconstrained) {
    float s = horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(self, 0) : LayoutUtility::GetPreferredSize(self, 0);
    self.SetSizeWithCurrentAnchors(0, s);
  }
  if (verticalFit != FitMode::Unconstrained) {
    float s = verticalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(self, 1) : LayoutUtility::GetPreferredSize(self, 1);
    self.SetSizeWithCurrentAnchors(1, s);
  }
}

}  // namespace engine::ui
