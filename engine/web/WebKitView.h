#pragma once
// The desktop web view on WebKitGTK: each view is a borderless window placed inside the game
// window (an X11 child window) at the frame given, its web content running in WebKit's own
// sandboxed processes. TLS is verified as always; a certificate given in the options is accepted
// only for its hosts. The GTK main loop runs from Pump, so every event arrives on the frame loop.
#include <memory>
#include <string>

#include "engine/web/WebView.h"

struct SDL_Window;

namespace engine::web {

// The X11 window of an SDL window (0 on another window system).
unsigned long X11WindowOf(SDL_Window* window);

// parentWindow: the X11 window of the game (0: the views open as windows of their own);
// pixelScale: device pixels per window point. Null (and why) when GTK finds no X display.
std::shared_ptr<WebViewBackend> MakeWebKitBackend(unsigned long parentWindow, float pixelScale, std::string* error);

}  // namespace engine::web
