#pragma once
// The in-app web view: a page shown over the game window, whose navigations to the message
// scheme ("uniwebview://path?key=value") come back as messages instead of loading. A back end
// makes the views: the desktop one on WebKitGTK (engine/web/WebKitView.h), or the scripted one
// for tests and headless runs, the default.
//
//   auto view = engine::web::Backend().Create(options, events);
//   view->SetFrame({0, top, width, height - top});
//   view->Load(url);                 // events.pageStarted, progress, pageFinished follow
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::web {

struct Message {
  std::string scheme;
  std::string path;  // the part after "scheme://" up to '?'
  std::vector<std::pair<std::string, std::string>> args;  // the query, decoded, in order
  std::string url;
};

// A navigation to the message scheme as a message (none for another scheme).
std::optional<Message> ParseMessage(std::string_view url, std::string_view scheme);
// "https://host:port" of an address (lower-case scheme and host, the port only when given);
// empty for one without scheme or host.
std::string OriginOf(std::string_view url);
// Text made safe to put into an HTML page or attribute (<, >, & and " escaped).
std::string HtmlEscape(std::string_view text);

struct Frame {
  int x = 0, y = 0, width = 0, height = 0;  // window pixels, from the top left
};

struct WebViewOptions {
  std::string messageScheme = "uniwebview";
  bool acceptThirdPartyCookies = true;
  bool allowInlineMediaPlayback = true;
  // A PEM certificate the view accepts for the given hosts besides the system's trust.
  std::string trustedCertificateFile;
  std::vector<std::string> trustedHosts;
};

// Listeners; each runs on the main thread from Pump.
struct WebViewEvents {
  std::function<void(const std::string& url)> pageStarted;
  std::function<void(int code, const std::string& message)> loadError;
  std::function<void(int status, const std::string& url)> pageFinished;
  std::function<void(float progress)> progress;  // 0..1
  std::function<void()> closeRequested;          // the page asked to close (refused)
  // A navigation to the message scheme, with the address of the page that made it.
  std::function<void(const Message& message, const std::string& pageUrl)> message;
};

class WebView {
 public:
  virtual ~WebView() = default;
  virtual void Load(const std::string& url) = 0;
  virtual void SetFrame(const Frame& frame) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  // The address of the page shown (empty before the first load).
  virtual std::string Url() const = 0;
  // Runs script in the page (tests drive the checkout this way).
  virtual void RunScript(const std::string& script) = 0;
};

class WebViewBackend {
 public:
  virtual ~WebViewBackend() = default;
  virtual std::unique_ptr<WebView> Create(const WebViewOptions& options, WebViewEvents events) = 0;
  // Delivers what happened since the last call; the owner of the views calls it every frame.
  virtual void Pump() = 0;
  virtual const char* Name() const = 0;
};

// The back end in use (the scripted one unless another was installed).
WebViewBackend& Backend();
// Installs a back end; null puts the scripted one back.
void SetBackend(std::shared_ptr<WebViewBackend> backend);

// A view without a browser: a load succeeds at the next pump (started, progress 1, finished 200)
// unless failNextLoad is set (then it reports failReason); Navigate plays a navigation of the page (a message when it is to the
// message scheme, else a new page); a script is kept, not run.
class ScriptedWebViewBackend;

class ScriptedWebView : public WebView {
 public:
  ScriptedWebView(WebViewEvents events, ScriptedWebViewBackend* owner) : events_(std::move(events)), owner_(owner) {}
  ~ScriptedWebView() override;
  void Load(const std::string& url) override;
  void SetFrame(const Frame& frame) override { frame_ = frame; }
  void Show() override { visible_ = true; }
  void Hide() override { visible_ = false; }
  bool Visible() const override { return visible_; }
  std::string Url() const override { return url_; }
  void RunScript(const std::string& script) override { scripts.push_back(script); }

  // As if the page navigated there (delivered at the next pump).
  void Navigate(const std::string& url);
  // As if the page called window.close().
  void RequestClose();
  // Runs what is queued.
  void Deliver();

  const Frame& frame() const { return frame_; }
  std::vector<std::string> scripts;
  bool failNextLoad = false;
  std::string failReason = "scripted load failure";
  std::string scheme = "uniwebview";

 private:
  friend class ScriptedWebViewBackend;
  WebViewEvents events_;
  ScriptedWebViewBackend* owner_;
  std::vector<std::function<void()>> queued_;
  Frame frame_;
  bool visible_ = false;
  std::string url_;
};

class ScriptedWebViewBackend : public WebViewBackend {
 public:
  ~ScriptedWebViewBackend() override;
  std::unique_ptr<WebView> Create(const WebViewOptions& options, WebViewEvents events) override;
  void Pump() override;
  const char* Name() const override { return "scripted"; }
  // The newest view still alive (null when none).
  ScriptedWebView* Last() const;
  int created = 0;

 private:
  friend class ScriptedWebView;
  std::vector<ScriptedWebView*> views_;  // alive, oldest first
};

}  // namespace engine::web
