/*
 * Takes a fixed amount through a checkout: configuration, list of channels, link, web page, toast.
 * The replies arrive later through callbacks, so the amount, the configuration and the outcome
 * stay in the dialog from OpenDialog until H5PayBack hears the final confirmation. The toast
 * shares one text body between loading texts, which stay until CloseUI, and timed tips, which
 * Update counts down.
 */
#include "game/services/pay/PayMethodDialog.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "game/services/pay/IAPManager.h"
#include "game/services/pay/PayManager.h"
#include "game/services/pay/WebViewDialog.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

namespace {
constexpr const char* kWaiting = "等待协议返回";
}

PayMethodDialog* PayMethodDialog::Show(double cash) {
  auto* dialog = UIManager::Instance()->OpenUI<PayMethodDialog>(UILevel::PopUI);
  if (dialog) dialog->OpenDialog(cash);
  return dialog;
}

void PayMethodDialog::DoEvent(int, const EventArgs&) {
  // Deaf to the shop's purchase events: this dialog reports only in its toast.
}

void PayMethodDialog::OpenDialog(double cash) {
  widgets::SetActive(Bg, true);
  amount = cash;
  status = 0;
  hasConfig = false;
  ToastTipsDialog::Instance()->OpenLoadingTips(kWaiting);
  // The weak pointer expires when the dialog is destroyed with its _life, so a late reply stops
  // before it touches this.
  std::weak_ptr<int> alive = _life;
  Pay::PayManager::GetPayConfig("RECHARGE", [this, alive](bool ok, Pay::PayConfigResp config) {
    if (alive.expired()) return;
    ToastTipsDialog::Instance()->CloseUI();
    if (!ok) return;
    engine::log::Info("PayMethodDialog--- 成功获取支付配置");
    // Kept after the list is built, because GetLink passes the same configuration to the link
    // request.
    configResp = std::move(config);
    hasConfig = true;
    ListMethods(
        configResp, [](const Pay::Attributions& g, const Pay::ChannelInfo& c) { return g.desc + "_" + c.channel_code; },
        [this](const std::string& channel) { GetLink(channel); });
  });
}

void PayMethodDialog::GetLink(const std::string& channel) {
  ToastTipsDialog::Instance()->OpenLoadingTips(kWaiting);
  std::weak_ptr<int> alive = _life;
  Pay::PayManager::GetPayLink(IAPManager::AmountText(amount), "RECHARGE", channel, configResp,
                              [this, alive](bool ok, Pay::PayLinkResp link) {
                                if (alive.expired()) return;
                                ToastTipsDialog::Instance()->CloseUI();
                                if (!ok) return;
                                engine::log::Info("PayMethodDialog--- 成功获取H5链接");
                                WebViewDialog::Instance()->Open(link.link + "?uniwebview=1",
                                                                [this, alive](const std::string& r) {
                                                                  if (!alive.expired()) H5PayBack(r);
                                                                });
                              });
}

// Success and failure are only remembered here; the toast waits for "pay_confirm". For example,
// "pay_success" sets status to 1, then "pay_confirm" shows the amount and puts status back to 0.
// If both outcomes arrive, the later one counts. A confirmation without an outcome shows no toast
// but still empties the dialog, and other words, the empty one included, change nothing.
void PayMethodDialog::H5PayBack(const std::string& result) {
  if (result == "pay_failed") {
    status = 2;
  } else if (result == "pay_success") {
    status = 1;
  } else if (result == "pay_confirm") {
    if (status == 2) ToastTipsDialog::Instance()->OpenTips("Pay Failed!");
    if (status == 1) ToastTipsDialog::Instance()->OpenTips("Pay Successful! Get $" + IAPManager::AmountText(amount));
    status = 0;
    configResp = {};
    hasConfig = false;
    ClearItems();
    widgets::SetActive(Bg, false);
  }
}

// ---- Toast ------------------------------------------------------------------------------------

void ToastTipsDialog::OnSingletonInit() {
  engine::SceneObject* self = gameObject();
  self->SetName("ToastTipsDialog");
  self->SetParent(UIManager::Instance()->GetLayer(UILevel::CanvasPanel), false);
  auto* rt = self->GetComponent<engine::ui::RectTransform>();
  if (!rt) rt = self->AddComponent<engine::ui::RectTransform>();
  rt->Stretch();
  // Only body is switched on and off afterwards; the toast's own object is left as it is.
  body = engine::ui::LoadLayout(kLayout, self).root;
  widgets::SetActive(body, false);
}

bool ToastTipsDialog::Showing() const { return body && body->activeSelf(); }

void ToastTipsDialog::ShowText(const std::string& tips) {
  text = tips;
  widgets::SetText(widgets::Find(body, "Text_Tips"), tips);
  widgets::SetActive(body, true);
  // The checkout page puts itself first in this same layer, so moving to the end keeps the tip
  // above it.
  gameObject()->SetAsLastSibling();
}

void ToastTipsDialog::OpenLoadingTips(const std::string& tips) {
  // Zero makes Update return at once, so the text has no time limit. It also cancels the countdown
  // of a timed tip that was still showing.
  counter = 0;
  ShowText(widgets::Localized(tips));
}

void ToastTipsDialog::OpenTips(const std::string& tips) {
  counter = 2;
  _elapsed = 0;
  ShowText(tips);
}

void ToastTipsDialog::CloseUI() {
  counter = 0;
  widgets::SetActive(body, false);
}

void ToastTipsDialog::Update() {
  if (counter <= 0) return;
  _elapsed += engine::Time::deltaTime();
  // The loop uses up whole seconds and keeps the remainder. A single frame of 2.5 s takes counter
  // from 2 to 0 in two rounds and closes the tip in that frame.
  while (_elapsed >= 1 && counter > 0) {
    _elapsed -= 1;
    if (--counter == 0) CloseUI();
  }
}

// The actions capture nothing and look up their singletons at the tap, so building the list opens
// no dialog.
std::vector<PayDeveloperEntry> PayDeveloperEntries() {
  return {
      {"支付测试 $1", [] { MainManager::Instance()->openPayMethod(); }},
      {"支付测试 $2", [] { MainManager::Instance()->openPayMethod2(); }},
      {"支付测试 $10", [] { MainManager::Instance()->openPayMethod3(); }},
      {"Toast", [] { ToastTipsDialog::Instance()->OpenTips("Toast"); }},
  };
}

}  // namespace ZorviGame
