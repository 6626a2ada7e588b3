/*
 * Keeps a list of enabled canvases per scene, works out how large each canvas is in its own units,
 * and lays out and draws those placed in the world. OnEnable and OnDisable maintain the lists.
 * Render mode, parentage and active state are tested when a list is queried, so changing them
 * needs no new registration. The group functions at the end walk up the parents to combine
 * CanvasGroup settings.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/RenderContext.h"
#include "engine/render/Screen.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

namespace engine::ui {

namespace {
std::unordered_map<const Scene*, std::vector<Canvas*>>& CanvasLists() {
  static std::unordered_map<const Scene*, std::vector<Canvas*>> r;
  return r;
}
}  // namespace

void Canvas::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  Drawable::OnEnable();
  if (listed_) return;
  // Remembered so that OnDisable searches the list this canvas was put in, whatever scene()
  // answers by then.
  listScene_ = gameObject()->scene();
  CanvasLists()[listScene_].push_back(this);
  listed_ = true;
}

void Canvas::OnDisable() {
  Drawable::OnDisable();
  if (!listed_) return;
  auto& r = CanvasLists();
  if (auto it = r.find(listScene_); it != r.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (v.empty()) r.erase(it);
  }
  listed_ = false;
}

RectTransform* Canvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

// Only the presence of a Canvas on an ancestor counts, so a disabled one still makes this canvas
// nested.
bool Canvas::isRootCanvas() const {
  for (SceneObject* o = gameObject()->parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // At least 1, so a zero or negative reference size can't upset the divisions below.
  const float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blending logarithms gives a geometric mean: ratios of 4 and 1 with a match of 0.5 give 2,
      // where a plain average would give 2.5.
      float lw = std::log2(w / rw), lh = std::log2(h / rh);
      return std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
    }
    case ScreenMatchMode::Expand: return std::min(w / rw, h / rh);
    case ScreenMatchMode::Shrink: return std::max(w / rw, h / rh);
    case ScreenMatchMode::ConstantPixelSize: return std::max(1e-3f, constantScale);
  }
  return 1;
}

Vec2 Canvas::canvasSize() const {
  if (renderMode == RenderMode::WorldSpace) {
    if (auto* rt = rectTransform()) return rt->sizeDelta;
    return {};
  }
  // Dividing by the scale turns pixels into canvas units: 1920 pixels at scale 2 are 960 units.
  float s = scaleFactor();
  return {Screen::width() / s, Screen::height() / s};
}

render::Pass Canvas::pass() const {
  return renderMode == RenderMode::WorldSpace && isRootCanvas() ? render::Pass::Overlay : render::Pass::None;
}

Vec3 Canvas::SortPoint() const { return gameObject()->position(); }

void Canvas::Draw(const render::WorldView& v) {
  Vec2 p = v.Project(gameObject()->position());
  // Pixels per canvas unit; abs keeps it positive when the object is mirrored by a negative scale.
  float k = v.ppu * std::abs(gameObject()->lossyScale().x);
  if (k <= 1e-5f) return;
  Vec2 size = canvasSize();
  if (!v.Visible(p, std::max(size.x, size.y) * k)) return;
  // Nothing shown under it (a head tip between messages): no layout either, as off screen.
  if (!HasGraphics(gameObject())) return;
  const float h = static_cast<float>(v.ctx->height());
  // Flips y, as the projected point counts from the opposite edge: at height 1080, 200 becomes
  // 880.
  Affine2 m = Affine2::Translate({p.x, h - p.y}) * Affine2::Scale({k, k});
  LayoutCanvas(*this, m);
  DrawCanvas(*this, *v.ctx, k);
}

// Returns a copy in enabling order, so callers may enable or disable canvases while walking it.
std::vector<Canvas*> Canvas::RootCanvases(const Scene* scene) {
  std::vector<Canvas*> out;
  auto& r = CanvasLists();
  auto it = r.find(scene);
  if (it == r.end()) return out;
  for (Canvas* c : it->second)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  return out;
}

std::vector<Canvas*> Canvas::ScreenCanvases(const Scene* scene) {
  std::vector<Canvas*> out;
  ScreenCanvases(scene, out);
  return out;
}

// Reuses the caller's buffer. The result ascends by sortingOrder, and ties keep their enabling
// order.
void Canvas::ScreenCanvases(const Scene* scene, std::vector<Canvas*>& out) {
  out.clear();
  auto& r = CanvasLists();
  auto it = r.find(scene);
  if (it == r.end()) return;
  // The cheap test first: the world holds a canvas over every agent and building, and the root
  // test walks up each one's hierarchy (this runs every frame). Those canvases lie all over the
  // heap: ask ahead for the ones coming up.
  const std::vector<Canvas*>& all = it->second;
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < all.size(); ++i) {
    if (i + kAhead < all.size()) __builtin_prefetch(all[i + kAhead]);
    Canvas* c = all[i];
    if (c->renderMode == RenderMode::ScreenSpaceOverlay && c->isActiveAndEnabled() && c->isRootCanvas())
      out.push_back(c);
  }
  // A stable insertion sort: a handful of canvases, and no buffer to allocate.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    // The strict comparison keeps ties in place: orders 5, 1, 5 become 1, 5, 5 with the first 5
    // still ahead.
    for (; j > 0 && c->sortingOrder < out[j - 1]->sortingOrder; --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

// Multiplies alphas up the hierarchy: 0.5 under 0.8 gives 0.4. A null object gives 1.
float GroupAlpha(const SceneObject* o) {
  float a = 1;
  for (; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      a *= g->alpha;
      // Tested after the group's own alpha is applied, so only the groups above it are skipped.
      if (g->ignoreParentGroups) break;
    }
  return a;
}

bool GroupInteractable(const SceneObject* o) {
  for (; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      // One refusing group decides the answer, unless a nearer group that ignores its parents
      // ended the walk first.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  return true;
}

bool GroupBlocksRaycasts(const SceneObject* o) {
  for (; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->blocksRaycasts) return false;
      if (g->ignoreParentGroups) break;
    }
  return true;
}

}  // namespace engine::ui
