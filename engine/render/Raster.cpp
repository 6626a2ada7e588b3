/*
 * Paints shapes and text into a float RGBA buffer on the CPU and converts the result to an SDL
 * surface. The shape methods reduce their geometry to a bounding box and an inside test, which
 * FillShape samples to get a coverage per pixel. Text takes its coverage from SDL_ttf glyph alpha
 * instead. Both paths end in Blend, which writes the shared premultiplied buffer, so later calls
 * paint over earlier ones. ToSurface undoes the premultiplication and leaves the buffer as it was.
 */
#include "engine/render/Raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Font.h"

namespace engine::render {

Raster::Raster(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width * height * 4), 0.0f) {}

// Source-over blending: c has straight alpha, the buffer premultiplied. Red at alpha 0.5 on an
// empty pixel stores (0.5, 0, 0, 0.5); the same again gives 0.75 for red and alpha. Pixels outside
// the picture are dropped here, which lets Text place glyphs partly off the edge.
void Raster::Blend(int x, int y, Color c, float cov) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || cov <= 0) return;
  float a = c.a * cov;
  float* p = &px_[static_cast<size_t>((y * w_ + x) * 4)];
  p[0] = c.r * a + p[0] * (1 - a);
  p[1] = c.g * a + p[1] * (1 - a);
  p[2] = c.b * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

void Raster::Fill(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside, Color c) {
  FillShape(x0, y0, x1, y1, inside, c);
}

// The box is widened to whole pixels and clipped to the picture, so the test must itself reject
// points outside the shape. The body lives in this file, so other files go through Fill.
template <class Inside>
void Raster::FillShape(float x0, float y0, float x1, float y1, const Inside& inside, Color c) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)));
  int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      int hits = 0;
      // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel on both axes; 8 hits of 16 give coverage
      // 0.5.
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
      if (hits) Blend(x, y, c, hits / 16.0f);
    }
}

void Raster::Circle(float cx, float cy, float r, Color c) {
  FillShape(cx - r, cy - r, cx + r, cy + r,
            [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, c);
}

// The band grows inward from r: r = 10 and t = 3 fill distances 7 to 10.
void Raster::Ring(float cx, float cy, float r, float t, Color c) {
  float ri = r - t;
  FillShape(cx - r, cy - r, cx + r, cy + r,
            [=](float x, float y) {
              float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
              return d <= r * r && d >= ri * ri;
            },
            c);
}

void Raster::Ellipse(float cx, float cy, float rx, float ry, Color c) {
  FillShape(cx - rx, cy - ry, cx + rx, cy + ry,
            [=](float x, float y) {
              float u = (x - cx) / rx, v = (y - cy) / ry;
              return u * u + v * v <= 1;
            },
            c);
}

namespace {
bool InRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  // The nearest point of the rectangle inset by r; only near a corner do both axes differ. With a
  // 0..10 square and r = 3, (1, 1) maps to (3, 3) at squared distance 8, inside 9. The clamp needs
  // r no larger than half of either side, which the callers ensure first.
  float cx = std::clamp(x, x0 + r, x1 - r);
  float cy = std::clamp(y, y0 + r, y1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
}  // namespace

void Raster::RoundRect(float x0, float y0, float x1, float y1, float r, Color c) {
  r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
  FillShape(x0, y0, x1, y1, [=](float x, float y) { return InRoundRect(x, y, x0, y0, x1, y1, r); }, c);
}

void Raster::RoundRectGradient(float x0, float y0, float x1, float y1, float r, Color top, Color bottom) {
  r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
  int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    // The colour is taken at the row's centre: over a height of 4, the rows get t = 0.125, 0.375,
    // 0.625 and 0.875. The lower limit of 1 avoids dividing by zero on a flat box.
    float t = (y + 0.5f - y0) / std::max(1.0f, y1 - y0);
    Color c = Color::Lerp(top, bottom, std::clamp(t, 0.0f, 1.0f));
    // One pixel row at a time, on whole y bounds, so no row is blended twice; the test still uses
    // the full rectangle to shape the corners.
    FillShape(x0, static_cast<float>(y), x1, static_cast<float>(y + 1),
              [=](float x, float yy) { return InRoundRect(x, yy, x0, y0, x1, y1, r); }, c);
  }
}

void Raster::Polygon(const std::vector<Vec2>& pts, Color c) {
  if (pts.size() < 3) return;
  float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (auto p : pts) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  FillShape(x0, y0, x1, y1,
            [&](float x, float y) {
              bool in = false;
              for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Vec2 a = pts[i], b = pts[j];
                // Toggles for each edge crossed to the right of the point. The first condition
                // also skips horizontal edges, so the division never meets zero.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
              }
              return in;
            },
            c);
}

void Raster::Line(Vec2 a, Vec2 b, float width, Color c) {
  float r = width / 2;
  Vec2 d = b - a;
  float len2 = d.x * d.x + d.y * d.y;
  FillShape(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
            [=](float x, float y) {
              // Position of the nearest point along the segment, 0 to 1. Clamping it makes the
              // round caps; a zero-length line becomes a dot.
              float t = len2 > 0 ? std::clamp(((x - a.x) * d.x + (y - a.y) * d.y) / len2, 0.0f, 1.0f) : 0;
              float px = a.x + d.x * t - x, py = a.y + d.y * t - y;
              return px * px + py * py <= r * r;
            },
            c);
}

void Raster::Text(std::string_view utf8, float cx, float cy, int px, Color c, bool bold) {
  if (utf8.empty()) return;
  TTF_Font* f = Fonts::Get(px, bold ? kStyleBold : kStyleNormal);
  if (!f) return;
  std::string s(utf8);
  // Drawn white because only the glyph alpha is used, as coverage for c.
  SDL_Surface* g = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (!g) return;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(g);
  if (!rgba) return;
  // Centre on the ink, not the line box: glyphs sit at different heights within it.
  int minY = rgba->h, maxY = -1, minX = rgba->w, maxX = -1;
  auto alphaAt = [&](int x, int y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    return row[x * 4 + 3];
  };
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x)
      if (alphaAt(x, y) > 8) {
        minY = std::min(minY, y); maxY = std::max(maxY, y);
        minX = std::min(minX, x); maxX = std::max(maxX, x);
      }
  if (maxY >= 0) {
    float ox = cx - (minX + maxX + 1) / 2.0f;
    float oy = cy - (minY + maxY + 1) / 2.0f;
    // Whole-pixel placement keeps the glyph pixels one to one. Ink in columns 2 to 7 has its
    // middle at 5, so cx = 20 puts the surface at 15.
    int bx = static_cast<int>(std::lround(ox)), by = static_cast<int>(std::lround(oy));
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x) {
        uint8_t a = alphaAt(x, y);
        if (a) Blend(bx + x, by + y, c, a / 255.0f);
      }
  }
  SDL_FreeSurface(rgba);
}

SDL_Surface* Raster::ToSurface() const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < h_; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w_; ++x) {
      const float* p = &px_[static_cast<size_t>((y * w_ + x) * 4)];
      float a = p[3];
      // Back to straight alpha: 0.25 stored at alpha 0.5 becomes 0.5, written as 128. Empty pixels
      // give 0 instead of dividing by zero.
      auto un = [&](float v) { return static_cast<uint8_t>(std::clamp(a > 0 ? v / a : 0.0f, 0.0f, 1.0f) * 255 + 0.5f); };
      row[x * 4 + 0] = un(p[0]);
      row[x * 4 + 1] = un(p[1]);
      row[x * 4 + 2] = un(p[2]);
      row[x * 4 + 3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
    }
  }
  return s;
}

}  // namespace engine::render
