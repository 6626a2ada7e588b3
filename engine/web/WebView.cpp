/*
 * Parses the addresses a page goes to, keeps the process's one replaceable back end, and plays
 * page loads without a browser through the scripted one. A scripted view only queues closures when
 * told to load, navigate or close; Pump visits the live views, and Deliver runs each one's
 * closures in order. View and back end point at each other, and each destructor clears the other's
 * side, so either may go first.
 */
#include "engine/web/WebView.h"

#include <algorithm>
#include <cctype>

#include "engine/net/Http.h"

namespace engine::web {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::shared_ptr<WebViewBackend>& Installed() {
  static std::shared_ptr<WebViewBackend> backend;
  return backend;
}

}  // namespace

std::optional<Message> ParseMessage(std::string_view url, std::string_view scheme) {
  const std::string prefix = Lower(scheme) + "://";
  if (url.size() < prefix.size() || Lower(url.substr(0, prefix.size())) != prefix) return std::nullopt;
  Message m;
  m.scheme = std::string(scheme);
  m.url = std::string(url);
  std::string_view rest = url.substr(prefix.size());
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  const auto q = rest.find('?');
  std::string_view path = rest.substr(0, q);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  m.path = net::UrlDecode(path);
  if (q != std::string_view::npos) {
    std::string_view query = rest.substr(q + 1);
    while (!query.empty()) {
      const auto amp = query.find('&');
      const std::string_view part = query.substr(0, amp);
      if (!part.empty()) {
        const auto eq = part.find('=');
        // Split at the first '=' before decoding, so an encoded '&' or '=' stays part of its
        // value.
        m.args.emplace_back(net::UrlDecode(part.substr(0, eq)),
                            eq == std::string_view::npos ? std::string() : net::UrlDecode(part.substr(eq + 1)));
      }
      if (amp == std::string_view::npos) break;
      query.remove_prefix(amp + 1);
    }
  }
  return m;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string OriginOf(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return {};
  std::string_view rest = url.substr(sep + 3);
  // The path is cut off before the '@' is looked for, so an '@' in the path is not taken for user
  // info: "me@Host:81/a@b" becomes "me@Host:81", then "Host:81".
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);  // no user info
  if (rest.empty()) return {};
  return Lower(url.substr(0, sep)) + "://" + Lower(rest);
}

WebViewBackend& Backend() {
  auto& b = Installed();
  // Also runs after SetBackend(nullptr), which is how null brings the scripted back end back.
  if (!b) b = std::make_shared<ScriptedWebViewBackend>();
  return *b;
}

void SetBackend(std::shared_ptr<WebViewBackend> backend) { Installed() = std::move(backend); }

// ---- Scripted back end --------------------------------------------------------------------------

ScriptedWebView::~ScriptedWebView() {
  if (owner_) std::erase(owner_->views_, this);
}

void ScriptedWebView::Load(const std::string& url) {
  queued_.push_back([this, url] {
    url_ = url;
    if (events_.pageStarted) events_.pageStarted(url);
    // Read at delivery, so setting the flag after Load but before Pump still works. It is cleared
    // at once, so it fails one load only.
    if (failNextLoad) {
      failNextLoad = false;
      if (events_.loadError) events_.loadError(-1, failReason);
      return;
    }
    if (events_.progress) events_.progress(1.0f);
    if (events_.pageFinished) events_.pageFinished(200, url);
  });
}

void ScriptedWebView::Navigate(const std::string& url) {
  if (!ParseMessage(url, scheme)) {
    Load(url);
    return;
  }
  queued_.push_back([this, url] {
    // url_ is read at delivery: after a Load queued earlier it is that load's address.
    if (auto m = ParseMessage(url, scheme); m && events_.message) events_.message(*m, url_);
  });
}

void ScriptedWebView::RequestClose() {
  queued_.push_back([this] {
    if (events_.closeRequested) events_.closeRequested();
  });
}

void ScriptedWebView::Deliver() {
  // One at a time: a listener may destroy this view.
  while (!queued_.empty()) {
    auto next = std::move(queued_.front());
    queued_.erase(queued_.begin());
    // Saved because this view may be gone after next(); the check below compares the pointer
    // without following it.
    ScriptedWebViewBackend* owner = owner_;
    next();
    if (owner && std::find(owner->views_.begin(), owner->views_.end(), this) == owner->views_.end()) return;
  }
}

ScriptedWebViewBackend::~ScriptedWebViewBackend() {
  for (ScriptedWebView* v : views_) v->owner_ = nullptr;
}

std::unique_ptr<WebView> ScriptedWebViewBackend::Create(const WebViewOptions& options, WebViewEvents events) {
  auto view = std::make_unique<ScriptedWebView>(std::move(events), this);
  view->scheme = options.messageScheme;
  views_.push_back(view.get());
  ++created;
  return view;
}

void ScriptedWebViewBackend::Pump() {
  // A copy, since listeners may add or remove views; one created during this call waits for the
  // next Pump.
  const std::vector<ScriptedWebView*> views = views_;
  for (ScriptedWebView* v : views)
    if (std::find(views_.begin(), views_.end(), v) != views_.end()) v->Deliver();
}

ScriptedWebView* ScriptedWebViewBackend::Last() const { return views_.empty() ? nullptr : views_.back(); }

}  // namespace engine::web
