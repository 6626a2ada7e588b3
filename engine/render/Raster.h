#pragma once
// A tiny anti-aliased software painter for generated pictures (icons, badges): shapes are filled
// with 4 x 4 samples per pixel and blended over what is there. Not for per-frame drawing.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/Math.h"

struct SDL_Surface;

namespace engine::render {

class Raster {
 public:
  Raster(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }

  // Fills where inside(x, y) holds, within the box [x0, x1) x [y0, y1) (pixel coordinates, y down).
  void Fill(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside, Color c);
  void Circle(float cx, float cy, float r, Color c);
  void Ring(float cx, float cy, float r, float thickness, Color c);
  void Ellipse(float cx, float cy, float rx, float ry, Color c);
  void RoundRect(float x0, float y0, float x1, float y1, float radius, Color c);
  void Polygon(const std::vector<Vec2>& pts, Color c);  // even-odd rule
  void Line(Vec2 a, Vec2 b, float width, Color c);      // round caps
  // Vertical gradient inside a rounded rectangle.
  void RoundRectGradient(float x0, float y0, float x1, float y1, float radius, Color top, Color bottom);
  // Text centred on (cx, cy), with the font at px pixels.
  void Text(std::string_view utf8, float cx, float cy, int px, Color c, bool bold = true);

  // A new 32-bit RGBA surface with the picture; the caller owns it.
  SDL_Surface* ToSurface() const;

 private:
  void Blend(int x, int y, Color c, float coverage);
  // Fill for a known test (no call through std::function for every sample).
  template <class Inside>
  void FillShape(float x0, float y0, float x1, float y1, const Inside& inside, Color c);
  int w_, h_;
  std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace engine::render
