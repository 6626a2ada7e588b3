#pragma once
// A picture in memory to draw frames into, with no display at all: screenshots, tests, headless
// runs. Needs no video driver (works under SDL_VIDEODRIVER=dummy or with no X at all).
#include <memory>
#include <string>

#include "engine/render/Color.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Scene.h"

namespace engine::render {

class OffscreenTarget {
 public:
  // Null (and the reason in *error) for a size out of range.
  static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string* error = nullptr);

  RenderContext& context() { return ctx_; }
  int width() const { return ctx_.width(); }
  int height() const { return ctx_.height(); }
  // The pixel at (x, y) counted from the top left.
  RGBA8 Pixel(int x, int y) const { return ctx_.Pixel(x, y); }
  // Writes the picture as PNG; false with the reason when it cannot be written.
  bool SavePng(const std::string& path, std::string* error = nullptr) const;

 private:
  OffscreenTarget(int w, int h) : ctx_(w, h) {}
  RenderContext ctx_;
};

class FrameRenderer;

// Draws the scene once at width x height and writes the PNG (the `shot` command). The Screen
// takes that size; set it (Screen::Set) before running the game so the UI is laid out for it.
bool RenderToPng(const Scene& scene, int width, int height, const std::string& path, std::string* error = nullptr);

}  // namespace engine::render
