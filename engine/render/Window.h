#pragma once
// The game window: portrait, resizable, sharp on high-DPI displays (drawn in device pixels),
// with input going to engine::input and the Screen following the window's size.
//
//   auto win = render::Window::Open({}, &error);
//   render::RunFrames(*win, engine.scene(), {.step = [&](float dt) { engine.Step(dt); }});
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/RenderContext.h"
#include "engine/render/WindowGeometry.h"

namespace engine {
class Scene;
}

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
class Engine;
}

namespace engine::render {

struct WindowOptions {
  std::string title = "Hot Spring Resort";
  int width = 540;   // window points
  int height = 960;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  int targetFps = 60;
  // Where the window was last time (none: centred); kept only when it is on a display now.
  std::optional<WindowGeometry> place;
  bool fullscreen = false;
};

class Window {
 public:
  // Null (and the reason) when no display or renderer is available.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  ~Window();

  // Handles waiting events (F11 switches full screen); false once the user has closed the window.
  bool PumpEvents();
  // Full screen on the desktop's display, the portrait view letterboxed in the middle; and back.
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // The window's place and size out of full screen (the one it returns to), and whether it is
  // in full screen now: what the next run should start with.
  WindowGeometry Geometry() const;
  // The view's rectangle in the window, in device pixels (the whole window unless letterboxed).
  int viewX() const { return viewX_; }
  int viewY() const { return viewY_; }
  RenderContext& context() { return *ctx_; }
  void Present();
  // Whether the window wants the frame shown again though it did not change (it was uncovered,
  // restored or resized), and how many frames were presented.
  bool needsPresent() const { return needsPresent_; }
  int64_t presented() const { return presented_; }
  // Sleeps out the rest of the frame at the target rate; the real seconds since the last call
  // (at most 0.1 s, so a stall does not jump the game).
  float WaitFrame();
  // Whether anything drawn would be seen: false while minimised or hidden.
  bool visible() const { return visible_; }
  // Device pixels per window point.
  float pixelScale() const { return scale_; }
  SDL_Window* sdl() const { return window_; }
  bool closed() const { return closed_; }
  // Called from PumpEvents when the window loses (false) or regains (true) the keyboard focus;
  // minimising it loses the focus too. The desktop's "sent to the background".
  std::function<void(bool focused)> onFocusChanged;

 private:
  Window() = default;
  void UpdateSize();
  void RememberWindowed();
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the frame buffer on its way to the screen
  int texW_ = 0, texH_ = 0;
  std::unique_ptr<RenderContext> ctx_;
  float scale_ = 1, scaleY_ = 1;
  int viewX_ = 0, viewY_ = 0;
  int outW_ = 0, outH_ = 0;   // the window in device pixels
  bool fullscreen_ = false;
  bool visible_ = true;
  bool needsPresent_ = true;
  int64_t presented_ = 0;
  float portrait_ = 9.0f / 16;  // width / height of the letterboxed view
  WindowGeometry windowed_;     // the last place and size out of full screen
  int targetFps_ = 60;
  std::chrono::steady_clock::time_point lastTick_{};
  bool closed_ = false;
};

// What a run of frames does besides pacing, drawing and presenting.
struct FrameHooks {
  std::function<void(float dt)> step;  // the game's step, with the real seconds of this frame
  std::function<void()> afterDraw;     // after a frame was drawn, before it is presented
  std::function<bool()> keepGoing;     // false ends the run (null: until the window closes)
};

// Runs frames until the window is closed: events, pacing (sleeping, never spinning), one step,
// then the frame drawn and presented, unless the window is minimised or hidden, when the game
// keeps stepping and nothing is drawn. A frame that came out as the one before is not presented
// again (unless the window asks for it). Returns the frames drawn.
int64_t RunFrames(Window& window, const Scene& scene, const FrameHooks& hooks);

}  // namespace engine::render
