#pragma once
// The checkout page inside the game: a header with a close button drawn by the game, the page in
// a web view below it. The page speaks to the game by navigating to the message scheme; only the
// page of the opened link's origin is listened to, so another page cannot imitate the checkout.
// One instance; every Open makes a new web view, and closing destroys it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/web/WebView.h"
#include "game/core/Singleton.h"

namespace ZorviGame {

class WebViewDialog : public engine::Behaviour, public Singleton<WebViewDialog> {
 public:
  static constexpr const char* kLayout = "WebViewDialog";

  engine::SceneObject* webViewUI = nullptr;  // shown while the checkout is open
  engine::SceneObject* webBox = nullptr;     // the header above the page
  engine::SceneObject* btnClose = nullptr;
  bool received = false;
  bool needClose = false;
  bool onClose = true;
  std::string openUrl;
  std::function<void(const std::string&)> finishCallback;

  void OnSingletonInit() override;
  void Open(const std::string& url, std::function<void(const std::string&)> callback);
  void CloseUI();
  void OnCloseWebView() { CloseUI(); }

  // The web view while the checkout is open (null otherwise).
  engine::web::WebView* View() const { return _view.get(); }
  // The page frame in screen pixels: below the header, the rest of the screen.
  void PageFrame(int& x, int& y, int& width, int& height) const;
  // What a message from the page does (after the origin check).
  void OnMessage(const engine::web::Message& message, const std::string& pageUrl);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<engine::web::WebView> _view;
  // Views closed from inside their own listeners go at the next frame.
  std::vector<std::unique_ptr<engine::web::WebView>> _retired;
  std::string _origin;  // of the opened link
  std::shared_ptr<int> _viewLife;
};

}  // namespace ZorviGame
