/*
 * Draws canvas trees by walking them depth first and letting each enabled graphic draw itself.
 * Visit carries the group opacity down and sets the mask clip; Graphics packs both scale and
 * matrix into UIDrawArgs and repeats the draw for shadows. The two local-space helpers turn
 * element rectangles into context pixels through ToPixels, which flips y. Positions come from the
 * layout pass, so that has to run before a tree is drawn.
 */
#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
}

void FillLocalRect(const UIDrawArgs& a, Rect r, Color c, float radius) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  // A radius above half the shorter side would make the corner arcs overlap.
  radius = std::min({radius, r.width / 2, r.height / 2});
  // Rounding smaller than three quarters of a device pixel would not show, so a plain quad is
  // enough.
  if (radius * a.pixelsPerUnit < 0.75f) {
    a.ctx->FillQuad(a.ToPixels({r.x, r.y + r.height}), a.ToPixels({r.x + r.width, r.y + r.height}),
                    a.ToPixels({r.x + r.width, r.y}), a.ToPixels({r.x, r.y}), c);
    return;
  }
  // Kept between calls to reuse its memory; each thread has its own.
  static thread_local std::vector<Vec2> pts;
  pts.clear();
  // Larger corners get more segments: radius 5 at 2 pixels per unit gives 5 steps, so 6 points per
  // corner and 24 in all.
  const int steps = std::clamp(static_cast<int>(radius * a.pixelsPerUnit / 2), 2, 10);
  const Vec2 centres[4] = {{r.x + r.width - radius, r.y + r.height - radius}, {r.x + radius, r.y + r.height - radius},
                           {r.x + radius, r.y + radius}, {r.x + r.width - radius, r.y + radius}};
  // The centres run counterclockwise from the top right, matching arcs that start at k times 90
  // degrees, so the points form one continuous outline.
  for (int k = 0; k < 4; ++k) {
    float a0 = k * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      float ang = a0 + (kPi / 2) * i / steps;
      pts.push_back(a.ToPixels({centres[k].x + std::cos(ang) * radius, centres[k].y + std::sin(ang) * radius}));
    }
  }
  a.ctx->FillPolygon(pts.data(), static_cast<int>(pts.size()), c);
}

void DrawLocalTexture(const UIDrawArgs& a, const render::Bitmap* t, Rect r, Color tint, float u0, float v0, float u1, float v1) {
  if (!t || r.width <= 0 || r.height <= 0) return;
  // Unrotated, unflipped elements take the rectangle path; others pass four corners, clockwise
  // from the top left.
  if (a.m->AxisAligned() && a.m->a > 0 && a.m->d > 0) {
    Vec2 tl = a.ToPixels({r.x, r.y + r.height});
    Vec2 br = a.ToPixels({r.x + r.width, r.y});
    a.ctx->DrawTextureRegion(t, u0, v0, u1, v1, tl.x, tl.y, br.x - tl.x, br.y - tl.y, tint);
    return;
  }
  const Vec2 corners[4] = {a.ToPixels({r.x, r.y + r.height}), a.ToPixels({r.x + r.width, r.y + r.height}),
                           a.ToPixels({r.x + r.width, r.y}), a.ToPixels({r.x, r.y})};
  a.ctx->DrawTexture(t, corners, tint, u0, v0, u1, v1);
}

namespace {

struct Drawer {
  render::RenderContext& ctx;
  float ppu;
  bool world;

  void Graphics(SceneObject* o, RectTransform& rt, float alpha) {
    UIDrawArgs args;
    args.ctx = &ctx;
    args.screenHeight = static_cast<float>(ctx.height());
    args.alpha = alpha;
    args.pixelsPerUnit = ppu;
    args.m = &rt.localToScreen();
    args.worldSpace = world;
    // Most objects (containers, empty head tips) hold no graphic: the remembered lookup says so
    // without a cast per component.
    if (!o->GetComponent<Graphic>()) return;
    const Shadow* shadow = o->GetComponent<Shadow>();
    if (shadow && !shadow->enabled()) shadow = nullptr;
    for (auto& c : o->components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->enabled()) continue;
      if (shadow) {
        // Works on a copy, so the offset and single colour don't reach the graphic's own draw
        // below.
        UIDrawArgs s = args;
        s.colorOverride = &shadow->effectColor;
        const float k = ppu;
        const Vec2 d{shadow->effectDistance.x * k, shadow->effectDistance.y * k};
        if (dynamic_cast<const Outline*>(shadow)) {
          // An outline is four diagonal copies: a distance of (1, -1) at 2 pixels per unit gives
          // offsets of 2 pixels both ways on each axis.
          const Vec2 dirs[4] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
          for (auto dir : dirs) {
            s.offset = dir;
            g->DrawGraphic(s);
          }
        } else {
          s.offset = d;
          g->DrawGraphic(s);
        }
      }
      g->DrawGraphic(args);
    }
  }

  void Visit(SceneObject* o, float alpha) {
    if (!o->activeSelf()) return;
    // A group of 0.5 under a parent at 0.5 gives 0.25, or 0.5 when it ignores parent groups.
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    if (alpha <= 0.002f) return;
    RectTransform* rt = o->GetComponent<RectTransform>();
    bool clip = false;
    if (rt && o->GetComponent<RectMask2D>()) {
      Rect b = rt->ScreenBounds();
      // The clip wants the top edge in y-down pixels: bounds at y 200 with height 300 in a 1000
      // pixel context start at 500. It is pushed before Graphics, so it also cuts the element's
      // own graphics.
      ctx.PushClip(b.x, ctx.height() - (b.y + b.height), b.width, b.height);
      clip = true;
    }
    if (rt) Graphics(o, *rt, alpha);
    for (int i = 0; i < o->childCount(); ++i) Visit(o->GetChild(i), alpha);
    if (clip) ctx.PopClip();
  }
};

}  // namespace

// Opacity is not considered, so a fully faded tree still counts.
bool HasGraphics(const SceneObject* o) {
  if (!o->activeSelf()) return false;
  if (o->GetComponent<RectTransform>() && o->GetComponent<Graphic>())
    for (auto& c : o->components())
      if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->enabled()) return true;
  for (int i = 0; i < o->childCount(); ++i)
    if (HasGraphics(o->GetChild(i))) return true;
  return false;
}

void DrawCanvas(Canvas& canvas, render::RenderContext& ctx, float pixelsPerUnit) {
  Drawer d{ctx, pixelsPerUnit, canvas.renderMode == RenderMode::WorldSpace};
  d.Visit(canvas.gameObject(), 1);
}

void DrawScreenCanvases(const Scene& scene, render::RenderContext& ctx, bool layout) {
  for (Canvas* c : Canvas::ScreenCanvases(&scene)) {
    if (layout) LayoutCanvas(*c);
    DrawCanvas(*c, ctx, c->scaleFactor());
  }
}

}  // namespace engine::ui
