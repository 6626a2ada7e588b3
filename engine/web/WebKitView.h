#pragma once
// The desktop web view on WebKitGTK: each view is a borderless window placed inside the game
// window (an X11 child window) at the frame given, its web content running in WebKit's own
// sandboxed processes. TLS is verified as always; a certificate given in the options is accepted
// only for its hosts. The GTK main loop runs from Pump, so every event arrives on the frame loop.
//
// WebKit and GTK (some 200 libraries, ~30 MB resident) live in a module of their own,
// resort-webkit.so beside the program, loaded when the first view is made: most sessions never
// open a checkout. The module uses the program's own engine, so a program that may load it
// exports its symbols (CMake ENABLE_EXPORTS).
#include <memory>
#include <string>

#include "engine/web/WebView.h"

struct SDL_Window;

namespace engine::web {

inline constexpr const char* kWebKitModule = "resort-webkit.so";
// The module's one entry: a back end (owned by the caller), or null and why.
inline constexpr const char* kWebKitFactory = "resort_make_webkit_backend";
extern "C" {
using WebKitFactory = WebViewBackend*(unsigned long parentWindow, float pixelScale, std::string* error);
}

// The X11 window of an SDL window (0 on another window system).
unsigned long X11WindowOf(SDL_Window* window);

// A file in the folder of the running program (from /proc/self/exe; empty when unknown).
std::string BesideProgram(const std::string& file);

// parentWindow: the X11 window of the game (0: the views open as windows of their own);
// pixelScale: device pixels per window point. Loads the module at modulePath now; null (and why)
// when it is missing or broken, or GTK finds no X display.
std::shared_ptr<WebViewBackend> LoadWebKitBackend(const std::string& modulePath, unsigned long parentWindow,
                                                  float pixelScale, std::string* error);
std::shared_ptr<WebViewBackend> MakeWebKitBackend(unsigned long parentWindow, float pixelScale, std::string* error);

// A back end that loads the module when the first view is asked for. When that fails, the error
// is logged once and each view it makes reports the reason as a load error at the next pump.
std::shared_ptr<WebViewBackend> MakeLazyWebKitBackend(unsigned long parentWindow, float pixelScale,
                                                      std::string modulePath = BesideProgram(kWebKitModule));

}  // namespace engine::web
