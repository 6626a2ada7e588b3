/*
 * Creates a picture in memory after checking its size, and writes it as an opaque PNG. RenderToPng
 * chains the steps: create the target, draw one frame with a fresh FrameRenderer, save; the first
 * failure ends it with the reason in *error.
 */
#include "engine/render/Offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/Frame.h"

namespace engine::render {

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height, std::string* error) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    if (error) *error = "picture size out of range: " + std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  // The constructor is private, out of reach for std::make_unique, hence the plain new.
  return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(width, height));
}

bool OffscreenTarget::SavePng(const std::string& path, std::string* error) const {
  // This surface borrows the context's pixels without copying them, at 4 bytes each, so a row
  // takes width * 4 bytes. Freeing the surface leaves the pixels in place.
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(ctx_.pixels()), ctx_.width(), ctx_.height(),
                                                         32, ctx_.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!view) {
    if (error) *error = std::string("cannot read the picture: ") + SDL_GetError();
    return false;
  }
  // The picture is opaque: what is on screen, not the buffer's alpha.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(view);
  if (!rgb) {
    if (error) *error = std::string("cannot convert the picture: ") + SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(rgb, path.c_str());
  SDL_FreeSurface(rgb);
  if (rc != 0) {
    if (error) *error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

bool RenderToPng(const Scene& scene, int width, int height, const std::string& path, std::string* error) {
  auto target = OffscreenTarget::Create(width, height, error);
  if (!target) return false;
  FrameRenderer frame;
  frame.Draw(scene, target->context());
  return target->SavePng(path, error);
}

}  // namespace engine::render
