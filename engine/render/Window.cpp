#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Frame.h"
#include "engine/render/Screen.h"

namespace engine::render {

namespace {
// A remembered place is used only when a good part of the window's title bar would be on a
// display now (a monitor may have gone since).
bool OnSomeDisplay(const WindowGeometry& g) {
  const SDL_Rect bar{g.x, g.y, g.width, 40};
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect display, common;
    if (SDL_GetDisplayBounds(i, &display) == 0 && SDL_IntersectRect(&bar, &display, &common) &&
        common.w >= std::min(100, g.width) && common.h >= 20)
      return true;
  }
  return false;
}
// Whether the renderer is OpenGL on a driver that rasterises on the CPU.
bool OnSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  const std::string text(reinterpret_cast<const char*>(name));
  return text.find("llvmpipe") != std::string::npos || text.find("softpipe") != std::string::npos ||
         text.find("Software") != std::string::npos || text.find("swrast") != std::string::npos;
}
// Whether the machine has a GPU a GL driver could use: a DRM render node, or NVIDIA's own
// driver. Without one GL can only be Mesa's CPU rasteriser, and merely trying it maps ~50 MB of
// LLVM into the game for the rest of its life.
bool MayHaveGpu() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidiactl", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("cannot open a display: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A click is a tap: touch screens drive the mouse pointer as well.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  std::unique_ptr<Window> w(new Window());
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = o.width, height = o.height;
  if (o.place && OnSomeDisplay(*o.place)) {
    x = o.place->x;
    y = o.place->y;
  }
  w->window_ = SDL_CreateWindow(o.title.c_str(), x, y, width, height, flags);
  if (!w->window_) {
    if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 270, 360);
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (MayHaveGpu())
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
  else
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The frame is drawn by our own rasteriser; a GL driver that rasterises on the CPU as well
  // (Mesa's llvmpipe, as under Xvfb or without a GPU driver) only adds a costly copy, so SDL's
  // plain blit to the window takes its place.
  if (w->renderer_ && OnSoftwareGl(w->renderer_)) {
    SDL_DestroyRenderer(w->renderer_);
    w->renderer_ = nullptr;
    // Else SDL puts the window's own surface on that same GL driver.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    if (error) *error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
    return nullptr;
  }
  w->ctx_ = std::make_unique<RenderContext>(o.width, o.height);
  w->targetFps_ = std::max(1, o.targetFps);
  if (o.width > 0 && o.height > 0 && o.width <= o.height) w->portrait_ = static_cast<float>(o.width) / o.height;
  w->RememberWindowed();
  w->UpdateSize();
  if (o.fullscreen) w->SetFullscreen(true);
  w->visible_ = !(SDL_GetWindowFlags(w->window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
  w->lastTick_ = std::chrono::steady_clock::now();
  return w;
}

Window::~Window() {
  ctx_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void Window::UpdateSize() {
  needsPresent_ = true;  // the letterbox moves with the size
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  scale_ = ww > 0 ? static_cast<float>(pw) / ww : 1;
  scaleY_ = wh > 0 ? static_cast<float>(ph) / wh : 1;
  outW_ = pw;
  outH_ = ph;
  // In full screen the view keeps its portrait shape, with bars at the sides (or top and bottom).
  int vw = pw, vh = ph;
  if (fullscreen_ && pw > 0 && ph > 0) {
    vw = std::min(pw, std::max(1, static_cast<int>(ph * portrait_ + 0.5f)));
    vh = std::min(ph, std::max(1, static_cast<int>(vw / portrait_ + 0.5f)));
  }
  viewX_ = (pw - vw) / 2;
  viewY_ = (ph - vh) / 2;
  Screen::Set(vw, vh, scale_);
  if (ctx_->width() != vw || ctx_->height() != vh) ctx_->Resize(vw, vh);
}

void Window::RememberWindowed() {
  if (fullscreen_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
    return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (on) {
    RememberWindowed();
    // The view keeps the shape the player gave the window, as long as it is a portrait one.
    if (windowed_.width > 0 && windowed_.width <= windowed_.height)
      portrait_ = static_cast<float>(windowed_.width) / windowed_.height;
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullscreen_ = on;
  if (!on) {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  UpdateSize();
}

WindowGeometry Window::Geometry() const {
  WindowGeometry g = windowed_;
  g.fullscreen = fullscreen_;
  return g;
}

bool Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSize();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED) RememberWindowed();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) visible_ = false;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
          visible_ = needsPresent_ = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          needsPresent_ = true;
        if (onFocusChanged && (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
          onFocusChanged(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11) {
          if (!e.key.repeat) SetFullscreen(!fullscreen_);
          break;
        }
        [[fallthrough]];
      default:
        input::Input::HandleSdlEvent(e, {scale_, scaleY_, static_cast<float>(viewX_), static_cast<float>(viewY_),
                                         static_cast<float>(outW_), static_cast<float>(outH_)});
        break;
    }
  }
  return !closed_;
}

void Window::Present() {
  const int w = ctx_->width(), h = ctx_->height();
  if (!texture_ || texW_ != w || texH_ != h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    texW_ = w;
    texH_ = h;
  }
  if (!texture_) return;
  needsPresent_ = false;
  ++presented_;
  SDL_UpdateTexture(texture_, nullptr, ctx_->pixels(), w * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox bars
  SDL_RenderClear(renderer_);
  const SDL_Rect view{viewX_, viewY_, w, h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &view);
  SDL_RenderPresent(renderer_);
}

float Window::WaitFrame() {
  using clock = std::chrono::steady_clock;
  const auto frame = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / targetFps_));
  // Sleeping to the next tick (the kernel wakes us within a fraction of a millisecond) keeps an
  // idle game off the CPU; a late wake-up is measured and given to the game as it is.
  const auto due = lastTick_ + frame;
  if (clock::now() < due) std::this_thread::sleep_until(due);
  const auto now = clock::now();
  const double elapsed = std::chrono::duration<double>(now - lastTick_).count();
  lastTick_ = now;
  return static_cast<float>(std::min(elapsed, 0.1));
}

int64_t RunFrames(Window& window, const Scene& scene, const FrameHooks& hooks) {
  FrameRenderer frame;
  int64_t drawn = 0;
  while (window.PumpEvents()) {
    if (hooks.keepGoing && !hooks.keepGoing()) break;
    const float dt = window.WaitFrame();
    if (hooks.step) hooks.step(dt);
    if (!window.visible()) continue;
    frame.Draw(scene, window.context());
    ++drawn;
    if (hooks.afterDraw) hooks.afterDraw();
    if (frame.lastChanged() || window.needsPresent()) window.Present();
  }
  return drawn;
}

}  // namespace engine::render
