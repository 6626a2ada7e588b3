/*
 * Loads the WebKit view from a shared module at run time, so the program itself starts without it.
 * The eager maker loads the module from beside the executable at once, while the lazy one waits
 * for the first view to be created. Both go through LoadWebKitBackend, which returns null and a
 * reason on failure.
 */
#include "engine/web/WebKitView.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include "engine/log/Log.h"

namespace engine::web {

namespace {

class LazyWebKitBackend : public WebViewBackend {
 public:
  LazyWebKitBackend(unsigned long parent, float scale, std::string modulePath)
      : parent_(parent), scale_(scale), modulePath_(std::move(modulePath)) {}

  std::unique_ptr<WebView> Create(const WebViewOptions& options, WebViewEvents events) override {
    // Loading is tried once: afterwards either real_ or error_ is set, so later calls reuse the
    // backend or fail again with the same reason.
    if (!real_ && error_.empty()) {
      real_ = LoadWebKitBackend(modulePath_, parent_, scale_, &error_);
      if (!real_) log::Error("web view: " + error_ + "; no checkout page can be shown");
    }
    if (real_) return real_->Create(options, std::move(events));
    // The caller's own load-error path tells the player; nothing is shown.
    auto view = failed_.Create(options, std::move(events));
    auto* scripted = static_cast<ScriptedWebView*>(view.get());
    scripted->failNextLoad = true;
    scripted->failReason = "no web view: " + error_;
    return view;
  }
  void Pump() override {
    if (real_) real_->Pump();
    failed_.Pump();
  }
  const char* Name() const override { return "webkit"; }

 private:
  unsigned long parent_;
  float scale_;
  std::string modulePath_;
  std::shared_ptr<WebViewBackend> real_;
  std::string error_;
  ScriptedWebViewBackend failed_;
};

}  // namespace

unsigned long X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version to learn which struct layout the caller was built with, so it must be
  // filled in before the query.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

std::string BesideProgram(const std::string& file) {
  char buf[4096];
  // readlink writes no terminator, so the string is built from the returned length. For
  // "/opt/app/bin/run" the result is "/opt/app/bin/" plus the file name; failure gives an empty
  // string, which LoadWebKitBackend reports as an unknown folder.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string self(buf, static_cast<size_t>(n));
  const auto slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1) + file;
}

std::shared_ptr<WebViewBackend> LoadWebKitBackend(const std::string& modulePath, unsigned long parentWindow,
                                                  float pixelScale, std::string* error) {
  auto fail = [error](std::string why) -> std::shared_ptr<WebViewBackend> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (modulePath.empty()) return fail("the program's folder is unknown, so " + std::string(kWebKitModule) + " cannot be found");
  // Kept loaded for good: GTK cannot be unloaded once it has started.
  void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // dlerror names the file itself, mostly.
    const char* text = dlerror();
    const std::string why = text ? text : "unknown error";
    // The path is put in front only when the message doesn't already start with it, so it isn't
    // named twice.
    return fail("cannot load " + (why.starts_with(modulePath) ? why : modulePath + ": " + why));
  }
  // Clears any older error, so the text read after a failed dlsym belongs to that lookup.
  dlerror();
  auto* factory = reinterpret_cast<WebKitFactory*>(dlsym(module, kWebKitFactory));
  if (!factory) {
    const char* why = dlerror();
    return fail(modulePath + " has no " + kWebKitFactory + ": " + (why ? why : "null entry"));
  }
  std::string why;
  // The shared_ptr takes over what the factory returns; a null result becomes a failure with the
  // factory's reason, or a general one if it gave none.
  std::shared_ptr<WebViewBackend> backend(factory(parentWindow, pixelScale, &why));
  if (!backend) return fail(why.empty() ? "the web view did not start" : why);
  return backend;
}

std::shared_ptr<WebViewBackend> MakeWebKitBackend(unsigned long parentWindow, float pixelScale, std::string* error) {
  return LoadWebKitBackend(BesideProgram(kWebKitModule), parentWindow, pixelScale, error);
}

std::shared_ptr<WebViewBackend> MakeLazyWebKitBackend(unsigned long parentWindow, float pixelScale,
                                                      std::string modulePath) {
  return std::make_shared<LazyWebKitBackend>(parentWindow, pixelScale, std::move(modulePath));
}

}  // namespace engine::web
