#pragma once
// The game window: portrait, resizable, sharp on high-DPI displays (drawn in device pixels),
// with input going to engine::input and the Screen following the window's size.
//
//   auto win = render::Window::Open({}, &error);
//   render::FrameRenderer frame;
//   while (win->PumpEvents()) { engine.Step(win->WaitFrame()); frame.Draw(engine.scene(), win->context()); win->Present(); }
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/RenderContext.h"
#include "engine/render/WindowGeometry.h"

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
  // Waits out the rest of the frame at the target rate; the real seconds since the last call
  // (at most 0.1 s, so a stall does not jump the game).
  float WaitFrame();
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
  float portrait_ = 9.0f / 16;  // width / height of the letterboxed view
  WindowGeometry windowed_;     // the last place and size out of full screen
  int targetFps_ = 60;
  uint64_t lastTick_ = 0;
  bool closed_ = false;
};

struct PlayOptions {
  WindowOptions window;
  float speed = 1;                       // game seconds per real second
  std::function<void()> beforeFrame;     // called before each engine step
  std::function<bool()> keepGoing;       // false ends the loop (null: until the window closes)
};

// Opens the window and runs the engine in it at the target rate until the window is closed:
// events, one engine step of the real time passed, the frame, present. False (and the reason)
// when no window can be opened.
bool RunWindowed(Engine& engine, const PlayOptions& options, std::string* error = nullptr);

}  // namespace engine::render
