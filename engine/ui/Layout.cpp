/*
 * Computes where UI elements sit: Root fixes a canvas's rectangle and matrix, then Node walks down
 * the tree and gives each active element a rectangle and a screen matrix. Order matters within an
 * element: layout controllers may change its size, Place then resolves it, its group writes
 * anchors and sizes into the children, the children are visited, and the after-children hooks run
 * last. Groups and fitters ask LayoutUtility for sizes, which recurses through nested groups. The
 * current root, text scale and hook counter are static and shared by nested passes, so they are
 * restored or checked again around calls to outside code.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

// Bit for bit: a value that did not change at all (a -0 for a 0 counts as a change).
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool Same(Vec2 a, Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool Same(const Vec3& a, const Vec3& b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
bool Same(const Quat& a, const Quat& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
}
bool Same(const Rect& a, const Rect& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.width, b.width) && Same(a.height, b.height);
}
bool Same(const Affine2& a, const Affine2& b) {
  return Same(a.a, b.a) && Same(a.b, b.b) && Same(a.c, b.c) && Same(a.d, b.d) && Same(a.tx, b.tx) && Same(a.ty, b.ty);
}

float Comp(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Puts a child at `pos` from the group's left (axis 0) or top (axis 1) edge with `size`.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  // With both anchors on one edge the anchors span nothing, so sizeDelta is the size itself. The
  // position is that of the pivot: pos 10, size 50 and pivot 0.5 give 35.
  if (axis == 0) {
    child.anchorMin.x = child.anchorMax.x = 0;
    child.sizeDelta.x = size;
    child.anchoredPosition.x = pos + size * child.pivot.x;
  } else {
    // Here y grows upwards while pos counts down from the top, hence the minus sign and the
    // flipped pivot: pos 10, size 50 and pivot 1 give -10, pivot 0 gives -60.
    child.anchorMin.y = child.anchorMax.y = 1;
    child.sizeDelta.y = size;
    child.anchoredPosition.y = -(pos + size * (1 - child.pivot.y));
  }
}

}  // namespace

struct LayoutPass {
  // The root canvas under way and the scale its texts measure at: what each text would find by
  // walking up to the root itself (null outside a pass, or when the root is not known).
  static inline const Canvas* root = nullptr;
  static inline float rootScale = 1;

  // Restores the previous root on leaving, so a hook that lays out another canvas in the middle of
  // a pass does not change the scale at which the outer pass measures its remaining texts.
  struct RootScope {
    const Canvas* savedRoot;
    float savedScale;
    explicit RootScope(const Canvas* c) : savedRoot(root), savedScale(rootScale) {
      root = c;
      rootScale = c && c->renderMode == RenderMode::ScreenSpaceOverlay ? c->scaleFactor() : 1;
    }
    ~RootScope() {
      root = savedRoot;
      rootScale = savedScale;
    }
    RootScope(const RootScope&) = delete;
    RootScope& operator=(const RootScope&) = delete;
  };

  // The element's RectTransform: layouts put it first, which needs no cast to find.
  static RectTransform* RectOf(const SceneObject* o) {
    const auto& cs = o->components();
    if (cs.empty()) return nullptr;
    const Component& first = *cs.front();
    // Compares the addresses of the type records, which is cheap. A mismatch is harmless, as the
    // lookup by type below then decides.
    if (&typeid(first) == &typeid(RectTransform)) return static_cast<RectTransform*>(cs.front().get());
    return o->GetComponent<RectTransform>();
  }

  // Returns the cached component lookups, redone when the component list differs from the one seen
  // last. The type is compared as well as the address, because a new component can be allocated
  // where a deleted one was.
  static const RectTransform::Parts& PartsOf(RectTransform& rt) {
    RectTransform::Parts& p = rt.parts_;
    const auto& cs = rt.gameObject()->components();
    bool same = p.seen.size() == cs.size();
    for (size_t i = 0; same && i < cs.size(); ++i) {
      const Component& c = *cs[i];
      same = p.seen[i].first == &c && p.seen[i].second == &typeid(c);
    }
    if (!same) Refresh(p, cs);
    return p;
  }

  // Keeps the first group, element and text, but all controllers and after-hooks, in component
  // order. Those are stored as a pair: the Component pointer answers enabled(), the interface
  // pointer takes the call, and no cast is needed later.
  static void Refresh(RectTransform::Parts& p, const std::vector<std::unique_ptr<Component>>& cs) {
    p.seen.clear();
    p.group = nullptr;
    p.element = nullptr;
    p.text = nullptr;
    p.controllers.clear();
    p.afters.clear();
    for (const auto& owned : cs) {
      Component* c = owned.get();
      p.seen.emplace_back(c, &typeid(*c));
      if (!p.group) p.group = dynamic_cast<LayoutGroup*>(c);
      if (!p.element) p.element = dynamic_cast<LayoutElement*>(c);
      if (!p.text) p.text = dynamic_cast<Text*>(c);
      if (auto* lc = dynamic_cast<ILayoutController*>(c)) p.controllers.emplace_back(c, lc);
      if (auto* after = dynamic_cast<ILayoutAfterChildren*>(c)) p.afters.emplace_back(c, after);
    }
  }

  // The cache does not record whether a component is enabled, so that is asked on each call here
  // and in the two lookups below.
  static LayoutElement* ElementOf(RectTransform& rt) {
    LayoutElement* le = PartsOf(rt).element;
    return le && le->enabled() ? le : nullptr;
  }
  static LayoutGroup* GroupOf(RectTransform& rt) {
    LayoutGroup* g = PartsOf(rt).group;
    return g && g->enabled() ? g : nullptr;
  }
  static Text* TextOf(RectTransform& rt) {
    Text* t = PartsOf(rt).text;
    return t && t->enabled() ? t : nullptr;
  }
  static float TextPreferred(Text& t, int axis) {
    if (!root) return axis == 0 ? t.preferredWidth() : t.preferredHeight();
    return axis == 0 ? t.PreferredWidthAt(rootScale) : t.PreferredHeightAt(rootScale);
  }

  // The children a group arranges, in order: active, with a RectTransform, not ignoring layout.
  template <class F>
  static void ForLayoutChildren(RectTransform& self, F&& f) {
    SceneObject* o = self.gameObject();
    for (int i = 0; i < o->childCount(); ++i) {
      SceneObject* c = o->GetChild(i);
      if (!c->activeSelf()) continue;
      RectTransform* rt = RectOf(c);
      if (!rt) continue;
      // ElementOf returns null for a disabled LayoutElement, so its ignoreLayout has no effect.
      if (LayoutElement* le = ElementOf(*rt); le && le->ignoreLayout) continue;
      f(*rt);
    }
  }
  static void LayoutChildren(RectTransform& self, std::vector<RectTransform*>& out) {
    out.clear();
    ForLayoutChildren(self, [&](RectTransform& rt) { out.push_back(&rt); });
  }

  // Resolves the anchors against the parent rectangle pr. With pr at (-100, -50) sized 200 by 100,
  // both anchors at (0, 1), pivot (0.5, 0.5), sizeDelta 40 by 20 and anchoredPosition (35, -15),
  // the anchor point is (-100, 50), the element lands at (-65, 35) and rect_ is (-20, -10, 40,
  // 20), measured from its own pivot.
  static void Place(RectTransform& rt, const Rect& pr, const Affine2& pm) {
    SceneObject* o = rt.gameObject();
    const Vec3 lp = o->localPosition();
    const Quat rotation = o->localRotation();
    const Vec3 scale = o->localScale();
    const RectTransform::Inputs& was = rt.placedFrom_;
    // Nothing it is placed from changed, and nobody moved it: the last results stand.
    if (rt.placed_ && Same(lp.x, rt.written_.x) && Same(lp.y, rt.written_.y) && Same(rt.anchorMin, was.anchorMin) &&
        Same(rt.anchorMax, was.anchorMax) && Same(rt.pivot, was.pivot) &&
        Same(rt.anchoredPosition, was.anchoredPosition) && Same(rt.sizeDelta, was.sizeDelta) &&
        Same(rotation, was.rotation) && Same(scale, was.scale) && Same(pr, rt.parentRect_) &&
        Same(pm, rt.parentToScreen_))
      return;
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
    // Anchors govern x and y only; the depth set on the object is kept.
    o->SetLocalPosition({at.x, at.y, lp.z});
    // Remembered so that the next pass can tell a move made by other code from the one made here.
    rt.written_ = at;
    rt.hasWritten_ = true;
    rt.parentRect_ = pr;
    rt.parentToScreen_ = pm;
    // Read from the right: scale and rotate about the pivot, move the pivot to its place in the
    // parent, then apply the parent's matrix.
    rt.toScreen_ = pm * Affine2::Translate(at) * Local(o);
    // Taken after an outside move was added to anchoredPosition, so the next pass compares with
    // the corrected value and does not add the move twice.
    rt.placedFrom_ = {rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta, rotation, scale};
    rt.placed_ = true;
  }

  static Affine2 Local(const SceneObject* o) {
    const Quat q = o->localRotation();
    // Only the turn about z matters on a flat canvas; an unrotated object skips the conversion to
    // angles.
    const float rot = (q.x == 0 && q.y == 0 && q.z == 0) ? 0 : q.EulerAngles().z;
    const Vec3 s = o->localScale();
    Affine2 m = Affine2::Scale({s.x, s.y});
    return rot == 0 ? m : Affine2::Rotate(rot) * m;
  }

  // Calls into code outside the pass (layout hooks, groups) so far: any of them may change an
  // object's components, after which parts looked up before are looked up again.
  static inline unsigned hooks = 0;

  // `checked` is the caller's copy of the hook counter from its last PartsOf on rt. While the two
  // are equal no outside code has run and parts_ can be used without comparing the component list
  // again. Callers must therefore have called PartsOf before the first use.
  static const RectTransform::Parts& Current(RectTransform& rt, unsigned& checked) {
    if (checked != hooks) {
      PartsOf(rt);
      checked = hooks;
    }
    return rt.parts_;
  }

  // Index loops: a hook may make the object's parts be looked up again.
  static void Before(RectTransform& rt, unsigned& checked) {
    for (size_t i = 0; i < Current(rt, checked).controllers.size(); ++i) {
      // These references point into a vector that the hook may cause to be refilled, so they are
      // not used after the call.
      const auto& [component, controller] = rt.parts_.controllers[i];
      if (!component->enabled()) continue;
      // Counted before the call, so that the loop condition sees a new value afterwards and checks
      // the parts again.
      ++hooks;
      controller->OnLayout(rt);
    }
  }

  static void Children(SceneObject* o, RectTransform* rt, const Rect& r, const Affine2& m, unsigned& checked) {
    if (rt) {
      LayoutGroup* g = Current(*rt, checked).group;
      if (g && g->enabled()) {
        // The group only writes the children's anchors, positions and sizes; the Node calls below
        // turn these into rectangles, so the group has to come first.
        ++hooks;
        g->SetLayout(*rt);
      }
    }
    // The count is read again on each round because hooks further down may add or remove children.
    for (int i = 0; i < o->childCount(); ++i) Node(o->GetChild(i), r, m);
    if (rt)
      for (size_t i = 0; i < Current(*rt, checked).afters.size(); ++i) {
        const auto& [component, after] = rt->parts_.afters[i];
        if (!component->enabled()) continue;
        ++hooks;
        after->OnLayoutDone(*rt);
      }
  }

  static void Node(SceneObject* o, const Rect& pr, const Affine2& pm) {
    if (!o->activeSelf()) return;
    RectTransform* rt = RectOf(o);
    unsigned checked = hooks;
    // An object without a RectTransform is transparent to layout: its children are placed in the
    // rectangle and matrix of the nearest element above.
    if (!rt) {
      Children(o, nullptr, pr, pm, checked);
      return;
    }
    PartsOf(*rt);
    // Runs before Place so that a size set by a fitter already counts in this pass.
    Before(*rt, checked);
    Place(*rt, pr, pm);
    Children(o, rt, rt->rect_, rt->toScreen_, checked);
  }

  // Starts from the parent rectangle and matrix stored by the last placement, so ancestors are
  // neither recomputed nor affected.
  static void Again(RectTransform& rt) {
    RootScope scope(rt.rootCanvas());
    Node(rt.gameObject(), rt.parentRect_, rt.parentToScreen_);
  }

  // `given` is the matrix for a canvas that is not a screen overlay; when it is null, such a
  // canvas keeps the matrix it had.
  static void Root(Canvas& c, const Affine2* given) {
    RectTransform* rt = c.rectTransform();
    if (!rt) return;
    RootScope scope(&c);
    SceneObject* o = c.gameObject();
    PartsOf(*rt);
    unsigned checked = hooks;
    // A root is not placed in a parent; should it become a child again, it is placed afresh.
    rt->placed_ = false;
    if (c.renderMode == RenderMode::ScreenSpaceOverlay) {
      const Vec2 size = c.canvasSize();
      const float s = c.scaleFactor();
      // An overlay takes its rectangle from the canvas, so anchors, position and size set on its
      // root are overwritten in each pass, and controllers on the root run only in the other
      // branch.
      rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
      rt->anchoredPosition = {};
      rt->sizeDelta = size;
      rt->rect_ = {-size.x / 2, -size.y / 2, size.x, size.y};
      // The canvas origin goes to the middle of the screen. With a screen 1920 wide, a canvas 960
      // wide and scale 2, the left edge at -480 lands on 960 - 960 = 0.
      rt->toScreen_ = Affine2::Translate({Screen::width() / 2.0f, Screen::height() / 2.0f}) * Affine2::Scale({s, s});
    } else {
      Before(*rt, checked);
      const Vec2 size = rt->sizeDelta;
      rt->rect_ = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
      rt->toScreen_ = given ? *given : rt->toScreen_;
    }
    rt->parentRect_ = rt->rect_;
    rt->parentToScreen_ = rt->toScreen_;
    Children(o, rt, rt->rect_, rt->toScreen_, checked);
  }
};

void LayoutCanvas(Canvas& canvas) { LayoutPass::Root(canvas, nullptr); }
void LayoutCanvas(Canvas& canvas, const Affine2& rootToScreen) { LayoutPass::Root(canvas, &rootToScreen); }

void UpdateLayouts(const Scene& scene) {
  // Every frame: the list is kept between frames (a nested call makes its own).
  static std::vector<Canvas*> kept;
  static bool busy = false;
  std::vector<Canvas*> own;
  // A hook may call this function again while the outer loop is still reading kept, so the nested
  // call fills a list of its own.
  std::vector<Canvas*>& list = busy ? own : kept;
  const bool outer = !busy;
  busy = true;
  Canvas::ScreenCanvases(&scene, list);
  for (size_t i = 0; i < list.size(); ++i) LayoutCanvas(*list[i]);
  // Only the outermost call clears the flag; if a nested one did, the next nested call would
  // refill the list still in use.
  if (outer) busy = false;
}

void LayoutSubtree(RectTransform& rt) {
  // A root canvas has no parent rectangle to be placed in again, so it gets a full layout.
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
    // Looked up on both rounds, since hooks in the first may have changed the tree.
    if (Canvas* c = rt->rootCanvas()) {
      if (c->renderMode == RenderMode::ScreenSpaceOverlay) LayoutCanvas(*c);
      else if (auto* crt = c->rectTransform()) LayoutCanvas(*c, crt->localToScreen());
    } else {
      LayoutSubtree(*rt);
    }
  }
}

// ---- sizes ----------------------------------------------------------------------------------

float LayoutUtility::GetMinSize(RectTransform& rt, int axis) {
  if (auto* le = LayoutPass::ElementOf(rt)) {
    float v = axis == 0 ? le->minWidth : le->minHeight;
    // A negative value means unset; 0 is a real setting. The flexible and preferred sizes follow
    // the same rule.
    if (v >= 0) return v;
  }
  return 0;
}

float LayoutUtility::GetFlexibleSize(RectTransform& rt, int axis) {
  if (auto* le = LayoutPass::ElementOf(rt)) {
    float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

// A preferred size on the LayoutElement hides the wishes of the group and the text, even when it
// is 0, but the minimum still holds: minimum 50 with preferred 30 gives 50. If it is unset, a
// group wanting 60 and a text wanting 80 give 80. For a group this recurses into the children.
float LayoutUtility::GetPreferredSize(RectTransform& rt, int axis) {
  const float mn = GetMinSize(rt, axis);
  if (auto* le = LayoutPass::ElementOf(rt)) {
    float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
    if (v >= 0) return std::max(mn, v);
  }
  float v = 0;
  if (LayoutGroup* g = LayoutPass::GroupOf(rt)) v = std::max(v, g->PreferredSize(rt, axis));
  if (Text* t = LayoutPass::TextOf(rt)) v = std::max(v, LayoutPass::TextPreferred(*t, axis));
  return std::max(mn, v);
}

// ---- horizontal / vertical ------------------------------------------------------------------

namespace {

// A group's kept buffers for one use; a use nested inside another of the same group gets its own.
struct BufferUse {
  LayoutBuffers own;
  LayoutBuffers* b;
  // b may point at own, inside this object, which is why copying is forbidden. The destructor
  // frees the buffers on early returns too.
  explicit BufferUse(LayoutBuffers& kept) : b(kept.busy ? &own : &kept) { b->busy = true; }
  ~BufferUse() { b->busy = false; }
  BufferUse(const BufferUse&) = delete;
  BufferUse& operator=(const BufferUse&) = delete;
};

}  // namespace

// Sums the children along the group's direction and takes the largest across it. Widths 40 and 60
// with spacing 10 and 5 of padding on each side make a row 120 wide; with heights 20 and 30 it is
// 30 high plus the vertical padding.
float HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self, int axis) {
  const int main = vertical_ ? 1 : 0;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  float total = 0;
  size_t count = 0;
  LayoutPass::ForLayoutChildren(self, [&](RectTransform& c) {
    float s = control ? LayoutUtility::GetPreferredSize(c, axis) : Comp(c.sizeDelta, axis);
    total = axis == main ? total + s : std::max(total, s);
    ++count;
  });
  if (axis == main && count > 1) total += spacing * (count - 1);
  return total + (axis == 0 ? padding.horizontal() : padding.vertical());
}

// Works in three steps: gather sizes along the main axis, shrink or stretch them to the room
// available, then walk along the children setting both axes. It reads the group's own rectangle,
// so the group must have been placed before.
void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform& self) {
  BufferUse use(buffers_);
  std::vector<RectTransform*>& kids = use.b->kids;
  LayoutPass::LayoutChildren(self, kids);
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
  std::vector<float>& sizes = use.b->sizes;
  std::vector<float>& mins = use.b->mins;
  std::vector<float>& flex = use.b->flex;
  sizes.resize(n);
  mins.resize(n);
  flex.resize(n);
  float prefTotal = 0, minTotal = 0, flexTotal = 0;
  for (size_t i = 0; i < n; ++i) {
    RectTransform& c = *kids[i];
    if (controlMain) {
      sizes[i] = LayoutUtility::GetPreferredSize(c, main);
      mins[i] = LayoutUtility::GetMinSize(c, main);
      flex[i] = LayoutUtility::GetFlexibleSize(c, main);
      // Forced expansion gives a child a weight of at least 1, so children without a flexible size
      // share the spare room equally.
      if (expandMain) flex[i] = std::max(flex[i], 1.0f);
    } else {
      sizes[i] = mins[i] = Comp(c.sizeDelta, main);
      flex[i] = 0;
    }
    prefTotal += sizes[i];
    minTotal += mins[i];
    flexTotal += flex[i];
  }
  // n is at least 1 here because an empty group returned above; with 0 the unsigned n - 1 would
  // wrap round.
  const float gaps = spacing * (n - 1);
  const float room = innerMain - gaps;
  float slotExtra = 0;
  if (controlMain) {
    // The second condition keeps the divisor above zero. With minimums 20 and 20, preferred sizes
    // 100 and 50 and room 95, t is 55 / 110 = 0.5 and the sizes become 60 and 35. With less room
    // than the minimums t is 0, and the children overflow.
    if (prefTotal > room && prefTotal > minTotal) {
      // Not enough room: between the minimum and the preferred sizes.
      float t = std::clamp((room - minTotal) / (prefTotal - minTotal), 0.0f, 1.0f);
      for (size_t i = 0; i < n; ++i) sizes[i] = mins[i] + (sizes[i] - mins[i]) * t;
    } else if (room > prefTotal && flexTotal > 0) {
      // Spare room is shared by weight: preferred sizes 50 and 50 in a room of 200 with weights 1
      // and 3 become 75 and 125.
      for (size_t i = 0; i < n; ++i) sizes[i] += (room - prefTotal) * flex[i] / flexTotal;
    }
  } else if (expandMain && room > prefTotal) {
    // Children that keep their own size get wider slots instead. Two of 30 in a room of 100 get 20
    // extra each, and the alignment decides where the child sits in its slot.
    slotExtra = (room - prefTotal) / n;
  }
  float used = gaps;
  for (size_t i = 0; i < n; ++i) used += sizes[i] + slotExtra;
  // Space left over goes before the first child according to the alignment: 40 left and centred
  // starts 20 in. If the children overflow, the maximum with 0 holds the first one at the padding
  // edge.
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
      // A flexible child fills the group even beyond its preferred size; others stay between
      // minimum and preferred. With 100 inside, minimum 20 and preferred 60, the results are 100
      // and 60. The inner maximum keeps the bounds in the order std::clamp requires.
      cs = flexible ? std::max(mn, innerCross) : std::clamp(innerCross, mn, std::max(mn, pref));
    } else {
      cs = Comp(c.sizeDelta, cross);
    }
    // Not held at the edge as on the main axis: a centred child of 140 in 100 starts 20 before the
    // padding edge.
    SetChildAlongAxis(c, cross, startCross + (innerCross - cs) * alignCross, cs);
  }
}

// ---- grid -----------------------------------------------------------------------------------

int GridLayoutGroup::Columns(RectTransform& self, int count) const {
  // A fixed count is used as it is, even when there are fewer children than columns.
  if (constraintCount > 0) return constraintCount;
  float inner = self.rect().width - padding.horizontal();
  // One spacing is added to the width because the last column has none after it: 320 inside with
  // cells of 100 and spacing 10 gives 330 / 110 = 3. The lower bound on the divisor prevents a
  // division by zero.
  int cols = static_cast<int>(std::floor((inner + cellSpacing.x) / std::max(1.0f, cellSize.x + cellSpacing.x)));
  // At least one column, as callers divide by the result.
  return std::clamp(cols, 1, std::max(1, count));
}

float GridLayoutGroup::PreferredSize(RectTransform& self, int axis) {
  int n = 0;
  LayoutPass::ForLayoutChildren(self, [&](RectTransform&) { ++n; });
  if (n == 0) return axis == 0 ? padding.horizontal() : padding.vertical();
  if (axis == 0) {
    // Without a fixed count the grid asks for the width of a single row holding all its children.
    int cols = constraintCount > 0 ? std::min(constraintCount, n) : n;
    return padding.horizontal() + cols * cellSize.x + (cols - 1) * cellSpacing.x;
  }
  // The height depends on the width the grid has at the moment, so it can be out of date until the
  // grid has been placed at its new width.
  int cols = Columns(self, n);
  // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
  int rows = (n + cols - 1) / cols;
  return padding.vertical() + rows * cellSize.y + (rows - 1) * cellSpacing.y;
}

void GridLayoutGroup::SetLayout(RectTransform& self) {
  BufferUse use(buffers_);
  std::vector<RectTransform*>& kids = use.b->kids;
  LayoutPass::LayoutChildren(self, kids);
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const int n = static_cast<int>(kids.size());
  const int cols = Columns(self, n);
  const int rows = (n + cols - 1) / cols;
  const Rect r = self.rect();
  const Vec2 align = AnchorFraction(childAlignment);
  // Counts all columns, including ones left empty, so the alignment moves the whole block and a
  // short last row still starts at its left edge.
  const float blockW = cols * cellSize.x + (cols - 1) * cellSpacing.x;
  const float blockH = rows * cellSize.y + (rows - 1) * cellSpacing.y;
  const float x0 = padding.left + std::max(0.0f, r.width - padding.horizontal() - blockW) * align.x;
  const float y0 = padding.top + std::max(0.0f, r.height - padding.vertical() - blockH) * (1 - align.y);
  for (int i = 0; i < n; ++i) {
    // Fills row by row: with 3 columns, child 4 goes to row 1, column 1.
    int row = i / cols, col = i % cols;
    SetChildAlongAxis(*kids[i], 0, x0 + col * (cellSize.x + cellSpacing.x), cellSize.x);
    SetChildAlongAxis(*kids[i], 1, y0 + row * (cellSize.y + cellSpacing.y), cellSize.y);
  }
}

// ---- content size fitter --------------------------------------------------------------------

void ContentSizeFitter::OnLayout(RectTransform& self) {
  // The width is set before the height is asked for, so a height that depends on the element's
  // size is computed after the width has been changed.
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
