#pragma once
// What the three reward offers (the rich man's money, the ship, the diamond gift) share: a body
// `Main` that pops in and hides, a title, a description, an ad button label and the amount,
// rewritten at every fixed step; a close that runs once; and a token that tells an ad's late
// answer whether the panel it was asked for is still open.
#include <memory>
#include <string>

#include "engine/tween/Tween.h"
#include "game/core/Util.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIData.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

template <class TData>
class OfferPanel : public UIPanel<TData> {
 public:
  engine::SceneObject* Main = nullptr;
  engine::SceneObject* Text_Money = nullptr;
  engine::SceneObject* Text_Description = nullptr;
  engine::SceneObject* Text_UIName = nullptr;
  engine::SceneObject* Text_Btn_Get = nullptr;
  engine::tween::Sequence sequence;
  engine::tween::Tween _tweener;

  using UIBase::CloseUI;
  // Hides Main, then closes; a second call while hiding does nothing.
  void CloseUI() {
    UIBase::CloseUI([this] {
      auto close = [this] { UIManager::Instance()->CloseUI(this); };
      if (Main)
        Util::DoHide(Main, close);
      else
        close();
    });
  }

  void FixedUpdate() override { widgets::SetText(Text_Money, AmountText()); }

  void OnInit(std::shared_ptr<IUIData> uiData) override {
    UIPanel<TData>::OnInit(std::move(uiData));
    engine::SceneObject* root = this->gameObject();
    Main = widgets::Find(root, "Main");
    Text_Money = widgets::Find(root, "Text_Money");
    Text_Description = widgets::Find(root, "Text_Description");
    Text_UIName = widgets::Find(root, "Text_UIName");
    Text_Btn_Get = widgets::Find(root, "Text_Btn_Get");
    widgets::OnClick(widgets::Find(root, "Btn_Close"), [this] { CloseUI(); });
    widgets::OnClick(widgets::Find(root, "Btn_Get"), [this] { OnGet(); });
    _alive = std::make_shared<bool>(true);
  }

  void OnClose() override {
    UIPanel<TData>::OnClose();
    StopAnimations();
    if (_alive) *_alive = false;
  }

  void ClearUIComponents() override {
    UIPanel<TData>::ClearUIComponents();
    Main = Text_Money = Text_Description = Text_UIName = Text_Btn_Get = nullptr;
  }

 protected:
  virtual std::string AmountText() const = 0;
  // The ad button.
  virtual void OnGet() = 0;

  // Pops Main in and fills the texts from their localisation keys.
  void ShowOffer(const char* titleKey, const char* descriptionKey, const char* buttonKey) {
    widgets::SetText(Text_UIName, widgets::Localized(titleKey));
    widgets::SetText(Text_Description, widgets::Localized(descriptionKey));
    widgets::SetText(Text_Btn_Get, widgets::Localized(buttonKey));
    widgets::SetText(Text_Money, AmountText());
    PopIn();
  }
  void PopIn() {
    widgets::PlaySound("yx_popup");
    if (Main) Util::DoScale(Main);
  }
  void StopAnimations() {
    if (Main) engine::tween::Kill(Main);
    sequence.Kill();
    _tweener.Kill();
  }
  // Runs fn only while this very panel is still open (an ad may answer after it closed).
  template <class F>
  auto WhileOpen(F fn) {
    return [alive = std::weak_ptr<bool>(_alive), fn = std::move(fn)](bool ok) {
      if (auto a = alive.lock(); a && *a) fn(ok);
    };
  }

 private:
  std::shared_ptr<bool> _alive;
};

}  // namespace ZorviGame
