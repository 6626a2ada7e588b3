/*
 * Draws solid or textured rectangles, whole or partly filled, and works out the colour they appear
 * in. DrawGraphic takes the element's rectangle, fits it to the picture's aspect if asked, then
 * picks one of three paths: the whole rectangle, a straight cut, or a fan of points around the
 * centre for radial fills. A missing texture falls back to the plain colour on each path. Fan
 * points are built in element space with matching texture coordinates and turned into pixels at
 * the end.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprites.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRenderer.h"

namespace engine::ui {

Graphic::~Graphic() {
  // The selectable is told that this graphic is going away, since the two are linked by plain
  // pointers.
  if (tintSource_) tintSource_->ForgetGraphic(this);
}

void Graphic::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Color Graphic::Final(Color c, const UIDrawArgs& a) const {
  // An override replaces the colour but keeps the graphic's own opacity: alphas of 0.5 for the
  // override, 0.8 for c and 1 for the group give 0.4. Tint and gray are skipped.
  if (a.colorOverride) {
    Color o = *a.colorOverride;
    o.a *= c.a * a.alpha;
    return o;
  }
  if (tintSource_) c = render::Multiply(c, tintSource_->CurrentTint());
  c.a *= a.alpha;
  if (IsGray()) c = render::Grayscale(c);
  return c;
}

// ---- Image --------------------------------------------------------------------------------

const render::Sprite* Image::spriteData() const { return render::Sprites::Get(sprite); }

void Image::SetNativeSize() {
  const render::Sprite* s = spriteData();
  auto* rt = rectTransform();
  if (!s || !rt) return;
  // Putting both anchors on one point removes any stretching, so sizeDelta alone gives the size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {static_cast<float>(s->width), static_cast<float>(s->height)};
}

namespace {

struct UVPoint {
  Vec2 p, uv;  // element space, texture space (v down)
};

// Where the ray from the rectangle's centre at this angle (radians, y up) meets its edge.
Vec2 EdgePoint(const Rect& r, float ang) {
  Vec2 c = r.center();
  float hw = r.width / 2, hh = r.height / 2;
  float dx = std::cos(ang), dy = std::sin(ang);
  // Distance along the ray to the vertical and horizontal edges; the nearer one counts. For a 200
  // by 100 rectangle at 45 degrees these are about 141 and 71, so the ray ends on the top edge, 50
  // right of and 50 above the centre. A ray parallel to an edge gets a huge distance instead of a
  // division by zero.
  float sx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
  float sy = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
  float s = std::min(sx, sy);
  return {c.x + dx * s, c.y + dy * s};
}

UVPoint At(const Rect& r, Vec2 p) {
  return {p, {(p.x - r.x) / std::max(1e-6f, r.width), 1 - (p.y - r.y) / std::max(1e-6f, r.height)}};
}

// The radial fill as a fan around the centre: start, every corner swept over, end.
void RadialFan(const Rect& r, float amount, int origin, bool clockwise, std::vector<UVPoint>& out) {
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  const float start = starts[std::clamp(origin, 0, 3)];
  const float sweep = amount * 2 * kPi * (clockwise ? -1 : 1);
  out.clear();
  out.push_back(At(r, r.center()));
  out.push_back(At(r, EdgePoint(r, start)));
  const float hw = r.width / 2, hh = r.height / 2;
  const float ca = std::atan2(hh, hw);
  const float corners[4] = {ca, kPi - ca, kPi + ca, 2 * kPi - ca};
  std::vector<float> hits;
  // Corner angles are repeated over several turns because start plus sweep can run from -450 to
  // 540 degrees.
  for (int turn = -2; turn <= 2; ++turn)
    for (float c : corners) {
      float a = c + turn * 2 * kPi;
      float rel = (a - start) / sweep;
      // Strict bounds leave out a corner that falls exactly on the start or end, which is added
      // separately.
      if (rel > 0 && rel < 1) hits.push_back(rel);
    }
  std::sort(hits.begin(), hits.end());
  for (float rel : hits) out.push_back(At(r, EdgePoint(r, start + sweep * rel)));
  out.push_back(At(r, EdgePoint(r, start + sweep)));
}

// The radial fill of a round image (corner radius at least half its size) keeps to its
// ellipse: the arc from start to end in steps of at most 6 degrees.
void RadialEllipseFan(const Rect& r, float amount, int origin, bool clockwise, std::vector<UVPoint>& out) {
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  const float start = starts[std::clamp(origin, 0, 3)];
  const float sweep = amount * 2 * kPi * (clockwise ? -1 : 1);
  const Vec2 c = r.center();
  // An amount of 0.33 sweeps 118.8 degrees, which gives 20 steps and 21 points on the arc.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 30))));
  out.clear();
  out.push_back(At(r, c));
  for (int i = 0; i <= steps; ++i) {
    const float ang = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
    out.push_back(At(r, {c.x + std::cos(ang) * r.width / 2, c.y + std::sin(ang) * r.height / 2}));
  }
}

}  // namespace

void Image::DrawGraphic(const UIDrawArgs& a) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  const Color c = Final(color, a);
  if (c.a <= 0.002f) return;
  const render::Sprite* s = spriteData();
  // The gray version of the picture is needed because Final grays just the colour that multiplies
  // it; an override colour takes the normal picture.
  const render::Bitmap* tex = s ? a.ctx->SpriteBitmap(s, IsGray() && !a.colorOverride) : nullptr;
  if (tex && preserveAspect && s->width > 0 && s->height > 0) {
    float aspect = s->width / static_cast<float>(s->height);
    // A square picture in a 200 by 100 rectangle becomes 100 wide and moves 50 to the right, so it
    // stays centred. Fills below work on this reduced rectangle.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) / 2;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) / 2;
      r.height = h;
    }
  }
  const float f = std::clamp(fillAmount, 0.0f, 1.0f);
  if (type != ImageType::Filled || f >= 1) {
    if (tex) DrawLocalTexture(a, tex, r, a.colorOverride ? c : Color{c.r, c.g, c.b, c.a});
    else FillLocalRect(a, r, c, cornerRadius);
    return;
  }
  if (f <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect part = r;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Rectangle and texture range are cut together, so the picture is uncovered rather than
    // squeezed. At 0.3 from the right, the part starts at 70 percent of the width and u runs from
    // 0.7 to 1. As v points down, a fill from the bottom shows v from 0.7 to 1.
    if (fillMethod == FillMethod::Horizontal) {
      part.width = r.width * f;
      if (fillOrigin == 1) part.x = r.x + r.width - part.width, u0 = 1 - f;
      else u1 = f;
    } else {
      part.height = r.height * f;
      if (fillOrigin == 1) part.y = r.y + r.height - part.height, v1 = f;
      else v0 = 1 - f;
    }
    if (tex) DrawLocalTexture(a, tex, part, c, u0, v0, u1, v1);
    else FillLocalRect(a, part, c, std::min(cornerRadius, std::min(part.width, part.height) / 2));
    return;
  }
  // Buffers are kept per thread so that repeated draws reuse their memory; each is emptied before
  // it is filled.
  static thread_local std::vector<UVPoint> fan;
  // Half a unit of tolerance: a 100 by 100 solid image counts as round from a corner radius of
  // 49.5.
  if (!tex && cornerRadius >= std::min(r.width, r.height) / 2 - 0.5f)
    RadialEllipseFan(r, f, fillOrigin, fillClockwise, fan);
  else
    RadialFan(r, f, fillOrigin, fillClockwise, fan);
  static thread_local std::vector<Vec2> pts, uvs;
  pts.clear();
  uvs.clear();
  for (const UVPoint& p : fan) {
    pts.push_back(a.ToPixels(p.p));
    uvs.push_back(p.uv);
  }
  a.ctx->FillPolygonTextured(tex, pts.data(), uvs.data(), static_cast<int>(pts.size()), c);
}

}  // namespace engine::ui
