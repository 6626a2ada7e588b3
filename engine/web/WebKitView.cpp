/*
 * Shows web pages in GTK windows through WebKitGTK and turns WebKit's signals into calls of the
 * listeners in WebViewEvents. A signal handler copies what it needs, and Queue puts a closure on
 * the back end's list. Pump first turns the GLib main loop, then runs the closures, so listeners
 * are called outside the signals. The views reach that list, the web context and the scale through
 * a plain pointer, so the back end must outlive them. The exported function at the end starts GTK
 * before it makes a back end.
 */
#include "engine/web/WebKitView.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <functional>
#include <vector>

namespace engine::web {

namespace {

class WebKitBackend;

class WebKitView : public WebView {
 public:
  WebKitView(WebKitBackend* backend, const WebViewOptions& options, WebViewEvents events);
  ~WebKitView() override;
  void Load(const std::string& url) override { webkit_web_view_load_uri(view_, url.c_str()); }
  void SetFrame(const Frame& frame) override;
  void Show() override;
  void Hide() override;
  bool Visible() const override { return visible_; }
  std::string Url() const override {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
  }
  void RunScript(const std::string& script) override {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

 private:
  static void OnLoadChanged(WebKitWebView* v, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView* v, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
  static void OnProgress(GObject* v, GParamSpec*, gpointer self);
  static void OnClose(WebKitWebView* v, gpointer self);
  static void OnProcessGone(WebKitWebView* v, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView* v, WebKitPolicyDecision* d, WebKitPolicyDecisionType type, gpointer self);
  void Queue(std::function<void()> fn);

  WebKitBackend* backend_;
  WebViewEvents events_;
  std::string scheme_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // No real frame has a width of -1, so the first SetFrame differs from this value and is applied.
  Frame frame_{-1, -1, -1, -1};
  bool visible_ = false;
  // Holds the lasting strong reference; queued closures keep weak ones, so resetting it turns them
  // off. The number inside is not used.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class WebKitBackend : public WebViewBackend {
 public:
  // SetFrame and Show divide by the scale, so zero, a negative number or NaN becomes 1.
  WebKitBackend(unsigned long parent, float scale) : parent_(parent), scale_(scale > 0 ? scale : 1) {
    // The views made here share this context. Its sandbox setting must come before the first web
    // process starts, so it is made in the constructor, ahead of any Create.
    context_ = webkit_web_context_new();
    // The page's processes run in WebKit's sandbox (switched off only by WebKit's own
    // documented environment variable).
    webkit_web_context_set_sandbox_enabled(context_, TRUE);
    webkit_cookie_manager_set_accept_policy(webkit_web_context_get_cookie_manager(context_),
                                            WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS);
  }
  ~WebKitBackend() override { g_object_unref(context_); }

  std::unique_ptr<WebView> Create(const WebViewOptions& options, WebViewEvents events) override {
    if (!options.trustedCertificateFile.empty()) {
      GError* error = nullptr;
      if (GTlsCertificate* cert = g_tls_certificate_new_from_file(options.trustedCertificateFile.c_str(), &error)) {
        for (const auto& host : options.trustedHosts)
          if (!host.empty()) webkit_web_context_allow_tls_certificate_for_host(context_, cert, host.c_str());
        g_object_unref(cert);
      } else {
        g_error_free(error);
      }
    }
    return std::make_unique<WebKitView>(this, options, std::move(events));
  }

  void Pump() override {
    // Does not wait for events, and stops early once nothing is left to dispatch. The limit of 200
    // keeps a busy page from holding up the frame; the rest waits for the next Pump.
    for (int i = 0; i < 200 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    // Listeners run outside GTK's handlers: they may close the view.
    std::vector<std::function<void()>> ready;
    // Taking the list out first means an event queued by a listener goes to the next Pump and
    // cannot disturb this loop.
    ready.swap(queued_);
    for (auto& fn : ready) fn();
  }
  const char* Name() const override { return "webkit"; }

  WebKitWebContext* context_ = nullptr;
  unsigned long parent_;
  float scale_;
  std::vector<std::function<void()>> queued_;
};

WebKitView::WebKitView(WebKitBackend* backend, const WebViewOptions& options, WebViewEvents events)
    : backend_(backend), events_(std::move(events)), scheme_(options.messageScheme) {
  window_ = gtk_window_new(backend->parent_ ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), "Checkout");
  view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(backend->context_));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_media_playback_allows_inline(settings, options.allowInlineMediaPlayback);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Software drawing works on every X server, Xvfb included.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitView::OnLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(&WebKitView::OnLoadFailed), this);
  g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(&WebKitView::OnProgress), this);
  g_signal_connect(view_, "close", G_CALLBACK(&WebKitView::OnClose), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebKitView::OnDecidePolicy), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&WebKitView::OnProcessGone), this);
  // Creates the X window without showing it; the reparenting below needs its id.
  gtk_widget_realize(window_);
  if (backend->parent_) {
    // Inside the game window: it moves with it and stays above its drawing.
    GdkWindow* gdk = gtk_widget_get_window(window_);
    XReparentWindow(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), backend->parent_, 0, 0);
  }
}

WebKitView::~WebKitView() {
  // Order matters: first the closures still in the back end's list go dead, then the signals are
  // cut so that destroying the widgets cannot call into this object. The window holds view_, so
  // view_ must not be used after the last step.
  life_.reset();
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(window_);
}

void WebKitView::SetFrame(const Frame& f) {
  if (f.x == frame_.x && f.y == frame_.y && f.width == frame_.width && f.height == frame_.height) return;
  frame_ = f;
  const float s = backend_->scale_;
  // Pixels to GTK units, rounded: with a scale of 2, 101 pixels give 50.5 and so 51.
  auto pt = [s](int v) { return static_cast<int>(std::lround(v / s)); };
  gtk_window_move(GTK_WINDOW(window_), pt(f.x), pt(f.y));
  // GTK wants sizes above zero, so an empty frame becomes 1 by 1.
  gtk_window_resize(GTK_WINDOW(window_), std::max(1, pt(f.width)), std::max(1, pt(f.height)));
  gtk_widget_set_size_request(GTK_WIDGET(view_), std::max(1, pt(f.width)), std::max(1, pt(f.height)));
}

void WebKitView::Show() {
  visible_ = true;
  gtk_widget_show_all(window_);
  const float s = backend_->scale_;
  gtk_window_move(GTK_WINDOW(window_), static_cast<int>(frame_.x / s), static_cast<int>(frame_.y / s));
}

void WebKitView::Hide() {
  visible_ = false;
  gtk_widget_hide(window_);
}

// The weak reference is checked when the closure runs, not when it is queued. If one listener
// destroys the view, the view's later closures in the same Pump do nothing and leave the captured
// self untouched.
void WebKitView::Queue(std::function<void()> fn) {
  std::weak_ptr<int> alive = life_;
  backend_->queued_.push_back([alive, fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

void WebKitView::OnLoadChanged(WebKitWebView* v, WebKitLoadEvent event, gpointer p) {
  auto* self = static_cast<WebKitView*>(p);
  const char* uri = webkit_web_view_get_uri(v);
  // Copied because WebKit owns the string and may change it before Pump runs the closure.
  const std::string url = uri ? uri : "";
  if (event == WEBKIT_LOAD_STARTED) {
    self->Queue([self, url] {
      if (self->events_.pageStarted) self->events_.pageStarted(url);
    });
  } else if (event == WEBKIT_LOAD_FINISHED) {
    // Stays 0 when there is no main resource or no response to ask.
    int status = 0;
    if (WebKitWebResource* main = webkit_web_view_get_main_resource(v))
      if (WebKitURIResponse* r = webkit_web_resource_get_response(main)) status = static_cast<int>(webkit_uri_response_get_status_code(r));
    self->Queue([self, status, url] {
      if (self->events_.pageFinished) self->events_.pageFinished(status, url);
    });
  }
}

// WebKit reports a finished load after a failed one too, so a listener can get loadError and then
// pageFinished for the same load.
gboolean WebKitView::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer p) {
  auto* self = static_cast<WebKitView*>(p);
  const int code = error ? error->code : -1;
  const std::string message = error && error->message ? error->message : "";
  self->Queue([self, code, message] {
    if (self->events_.loadError) self->events_.loadError(code, message);
  });
  return FALSE;
}

void WebKitView::OnProgress(GObject* v, GParamSpec*, gpointer p) {
  auto* self = static_cast<WebKitView*>(p);
  const float progress = static_cast<float>(webkit_web_view_get_estimated_load_progress(WEBKIT_WEB_VIEW(v)));
  self->Queue([self, progress] {
    if (self->events_.progress) self->events_.progress(progress);
  });
}

void WebKitView::OnClose(WebKitWebView*, gpointer p) {
  // The view is not closed here: the owner decides.
  auto* self = static_cast<WebKitView*>(p);
  self->Queue([self] {
    if (self->events_.closeRequested) self->events_.closeRequested();
  });
}

void WebKitView::OnProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer p) {
  // A page process that could not start or died (its sandbox, memory) is a load error.
  auto* self = static_cast<WebKitView*>(p);
  const int code = static_cast<int>(reason);
  self->Queue([self, code] {
    // Moves the reason to -1000 and below, clear of the -1 used for a failure without details:
    // reason 1 is sent as -1001.
    if (self->events_.loadError) self->events_.loadError(-1000 - code, "the page's process stopped");
  });
}

gboolean WebKitView::OnDecidePolicy(WebKitWebView* v, WebKitPolicyDecision* d, WebKitPolicyDecisionType type,
                                    gpointer p) {
  // This test must come before the cast below: a response decision is of another class and has no
  // navigation action.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* self = static_cast<WebKitView*>(p);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(d));
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* target = request ? webkit_uri_request_get_uri(request) : nullptr;
  auto message = target ? ParseMessage(target, self->scheme_) : std::nullopt;
  if (!message) return FALSE;
  // A message, not a page: nothing loads; the page that sent it is the one shown now.
  webkit_policy_decision_ignore(d);
  const char* page = webkit_web_view_get_uri(v);
  const std::string pageUrl = page ? page : "";
  self->Queue([self, m = *message, pageUrl] {
    if (self->events_.message) self->events_.message(m, pageUrl);
  });
  return TRUE;
}

}  // namespace

}  // namespace engine::web

// The module's entry (engine/web/WebKitLoader.cpp looks it up by name), declared by its type so
// the two cannot drift apart.
extern "C" __attribute__((visibility("default"))) engine::web::WebKitFactory resort_make_webkit_backend;

// The caller must delete the back end returned. On failure the result is null, and the reason is
// written only if error is given.
engine::web::WebViewBackend* resort_make_webkit_backend(unsigned long parentWindow, float pixelScale, std::string* error) {
  using namespace engine::web;
  // The views sit inside an X11 window, so GTK talks to the same X server as the game.
  gdk_set_allowed_backends("x11");
  // Unlike gtk_init, this returns when no display can be opened instead of ending the program. The
  // choice of X11 above has to be made before it.
  if (!gtk_init_check(nullptr, nullptr)) {
    if (error) *error = "GTK cannot open the X display";
    return nullptr;
  }
  return new WebKitBackend(parentWindow, pixelScale);
}
