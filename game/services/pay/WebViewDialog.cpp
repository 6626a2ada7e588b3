/*
 * Shows a checkout page in a web view and turns the page's messages into words for the callback
 * given to Open. Open builds a view with its listeners, Update pumps the web backend and keeps the
 * frame current, and CloseUI hides the view. A view that is replaced or closed moves to _retired
 * and is destroyed in Update, not on the spot. _viewLife stands for the current view: once it is
 * replaced or reset, listeners of the earlier view do nothing.
 */
#include "game/services/pay/WebViewDialog.h"

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/web/WebView.h"
#include "game/services/net/PaySettings.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

namespace {

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes, hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "host" of "https://host:port/path".
std::string HostOf(const std::string& url) {
  std::string origin = engine::web::OriginOf(url);
  const auto sep = origin.find("://");
  if (sep == std::string::npos) return {};
  std::string host = origin.substr(sep + 3);
  // An IPv6 host stands in brackets and contains colons itself, so it is cut at the closing
  // bracket and not at the last colon.
  if (!host.empty() && host.front() == '[') return host.substr(1, host.find(']') - 1);
  return host.substr(0, host.rfind(':') == std::string::npos ? host.size() : host.rfind(':'));
}

}  // namespace

void WebViewDialog::Awake() {
  // One dialog: a second one goes at once.
  if (GameContext::HasCurrent()) {
    if (WebViewDialog* first = GameContext::Current().Peek<WebViewDialog>(); first && first != this) {
      gameObject()->scene()->Destroy(gameObject());
      return;
    }
  }
}

void WebViewDialog::OnSingletonInit() {
  engine::SceneObject* self = gameObject();
  self->SetName("WebViewDialog");
  engine::SceneObject* layer = UIManager::Instance()->GetLayer(UILevel::CanvasPanel);
  self->SetParent(layer, false);
  auto* rt = self->GetComponent<engine::ui::RectTransform>();
  if (!rt) rt = self->AddComponent<engine::ui::RectTransform>();
  rt->Stretch();
  // Under the tip, so "Pay Successful!" shows over the closing page.
  self->SetAsFirstSibling();
  if (engine::SceneObject* root = engine::ui::LoadLayout(kLayout, self).root) {
    webViewUI = widgets::Find(root, "webViewUI");
    webBox = widgets::Find(root, "webBox");
    btnClose = widgets::Find(root, "Btn_CloseWeb");
  }
  widgets::OnClick(btnClose, [this] { OnCloseWebView(); });
  widgets::SetActive(webViewUI, false);
}

void WebViewDialog::OnDestroy() {
  // The token goes first, so an event raised while the views are being destroyed finds it expired.
  _viewLife.reset();
  _view.reset();
  _retired.clear();
}

// The header's height is scaled from layout units to pixels and taken off the top. On a screen of
// 1080 by 1920 with a box 540 wide, s is 2; an offsetMin().y of -60 then gives y = 120 and a
// height of 1800. Without a usable box the page gets the whole screen.
void WebViewDialog::PageFrame(int& x, int& y, int& width, int& height) const {
  width = engine::Screen::width();
  height = engine::Screen::height();
  x = 0;
  y = 0;
  auto* rt = webBox ? webBox->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!rt || rt->rect().width <= 0) return;
  const float s = static_cast<float>(width) / rt->rect().width;
  y = static_cast<int>(std::lround(std::fabs(s * rt->offsetMin().y)));
  height -= y;
}

void WebViewDialog::Open(const std::string& url, std::function<void(const std::string&)> callback) {
  widgets::SetActive(webViewUI, true);
  onClose = false;
  openUrl = url;
  finishCallback = std::move(callback);
  _origin = engine::web::OriginOf(url);
  received = false;
  // Open may be running inside a listener of the old view, so that view is set aside and not
  // destroyed here.
  if (_view) _retired.push_back(std::move(_view));

  // Replacing the token expires the one held by the previous view's listeners.
  _viewLife = std::make_shared<int>(0);
  std::weak_ptr<int> life = _viewLife;
  engine::web::WebViewOptions options;
  options.acceptThirdPartyCookies = true;
  options.allowInlineMediaPlayback = true;
  options.trustedCertificateFile = Net::PaySettings::Get().CAFile;
  options.trustedHosts = {HostOf(url)};
  engine::web::WebViewEvents events;
  events.pageStarted = [this, life](const std::string& address) {
    if (life.expired()) return;
    engine::log::Info("WebViewDialog--- 视图开始加载 => url:" + address);
    received = false;
  };
  events.loadError = [this, life](int code, const std::string& message) {
    if (life.expired()) return;
    engine::log::Info("WebViewDialog--- 网络加载出错 => errorCode:" + std::to_string(code) + "，errorMessage:" + message);
    received = false;
  };
  events.pageFinished = [this, life](int status, const std::string& address) {
    if (life.expired()) return;
    engine::log::Info("WebViewDialog--- 加载完成 => statusCode:" + std::to_string(status) + "，urlStr:" + address);
    // The view is shown once a page has finished loading; the status code goes to the log and does
    // not affect this.
    if (_view) _view->Show();
  };
  events.progress = [life](float progress) {
    if (life.expired()) return;
    engine::log::Info("WebViewDialog--- 加载进度值回调 => progress:" + std::to_string(progress));
  };
  events.closeRequested = [this, life] {
    if (life.expired()) return;
    // The page may not close the view itself; the dialog closes at the next frame.
    needClose = true;
  };
  events.message = [this, life](const engine::web::Message& m, const std::string& pageUrl) {
    if (!life.expired()) OnMessage(m, pageUrl);
  };
  _view = engine::web::Backend().Create(options, std::move(events));
  int x, y, w, h;
  PageFrame(x, y, w, h);
  _view->SetFrame({x, y, w, h});
  _view->Load(url);
}

void WebViewDialog::OnMessage(const engine::web::Message& m, const std::string& pageUrl) {
  // An empty _origin refuses every message; otherwise a page whose origin is also empty would
  // compare as equal.
  if (engine::web::OriginOf(pageUrl) != _origin || _origin.empty()) {
    engine::log::Warning("WebViewDialog--- 忽略非支付页面的消息 => page:" + pageUrl + "，path:" + m.path);
    return;
  }
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
  for (const auto& [k, v] : m.args) args[k] = v;
  engine::log::Info("WebViewDialog--- OnMessageReceived=> path:" + m.path + "，Scheme:" + m.scheme + "，args:" + args.dump());
  received = true;
  const std::string path = Lower(m.path);
  if (path == "privacy" || path == "mailto") return;
  auto arg = [&m](const char* key) -> const std::string* {
    for (const auto& [k, v] : m.args)
      if (k == key) return &v;
    return nullptr;
  };
  // Payout messages are handled here completely and never reach finishCallback. Their value is
  // compared in lower case, while payEvent below is passed on exactly as sent.
  if (const std::string* payout = arg("payoutEvent")) {
    const std::string v = Lower(*payout);
    if (v == "binding_confirm" || v == "close_binding_page") CloseUI();
    return;
  }
  const std::string* pay = arg("payEvent");
  const std::string value = pay ? *pay : std::string();
  // The callback runs from a copy, so it stays valid even if it calls Open and finishCallback is
  // replaced. A message without payEvent reports an empty string.
  if (auto callback = finishCallback) callback(value);
  // Closing comes after the callback, so the outcome is reported first. "pay_success" reports and
  // leaves the page open; "pay_confirm" reports and closes it.
  if (value == "pay_confirm") CloseUI();
}

// Closing tells finishCallback nothing, so a player who uses the close button produces no outcome.
// A second call returns at the first line.
void WebViewDialog::CloseUI() {
  if (onClose) return;
  onClose = true;
  _viewLife.reset();
  if (_view) {
    _view->Hide();
    _retired.push_back(std::move(_view));
  }
  widgets::SetActive(webViewUI, false);
}

void WebViewDialog::Update() {
  // A close the page asked for during the last frame happens now.
  if (needClose) {
    needClose = false;
    CloseUI();
  }
  engine::web::Backend().Pump();
  // Cleared after the pump, when no listener of these views is still running.
  _retired.clear();
  if (_view) {
    int x, y, w, h;
    // Worked out again each frame, so the page follows a change of screen size or header.
    PageFrame(x, y, w, h);
    _view->SetFrame({x, y, w, h});
  }
}

}  // namespace ZorviGame
