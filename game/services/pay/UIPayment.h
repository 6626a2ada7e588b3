#pragma once
// The payment panel: a sheet that slides up over a dimmed screen and lists the payment channels
// of the configuration, each entry labelled with its group's text; a tap asks for that channel's
// checkout link.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/services/pay/PayRecords.h"
#include "game/ui/UIBase.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace ZorviGame {

// One payment-method entry.
class PaymethodItem : public engine::Behaviour {
 public:
  engine::ui::Text* name = nullptr;
  int attribution = 0;
  std::string channelName;
  const std::string& Title() const { return _title; }
  void SetTitle(std::string title);

 private:
  std::string _title;
};

struct UIPaymentData : IUIData {};

class UIPayment : public UIPanel<UIPaymentData> {
 public:
  static constexpr const char* Name = "UIPayment";
  static constexpr const char* kItemLayout = "UIPayment_Item";  // the entry template
  static constexpr float kBodyTop = 980;

  engine::SceneObject* imgMask = nullptr;
  engine::SceneObject* Bg = nullptr;
  engine::SceneObject* btnClose = nullptr;
  engine::SceneObject* Content = nullptr;
  std::vector<PaymethodItem*> uiItems;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void DoEvent(int eventID, const EventArgs& param) override;
  void ClearUIComponents() override;

  // The back action closes the checkout page when it is open (at the next frame, as a close the
  // page asks for), else this sheet through its close button.
  bool AllowBack() override;
  engine::ui::Button* BackButton() const override;

  // The entries for a configuration, made from the template, each labelled with its group.
  void UpdateMethod(const Pay::PayConfigResp& config);
  void OnCloseClick();

 protected:
  using TitleFn = std::function<std::string(const Pay::Attributions&, const Pay::ChannelInfo&)>;
  void ListMethods(const Pay::PayConfigResp& config, const TitleFn& title,
                   const std::function<void(const std::string&)>& onPick);
  void ClearItems();
  bool _closing = false;
};

}  // namespace ZorviGame
