/*
 * Runs a purchase as a chain of asynchronous steps and separately fetches the price table.
 * Purchase stores the row and amount and asks for the payment configuration; GetLink sends these
 * on with the chosen channel and opens the checkout page; H5PayBack turns the page's messages into
 * a Purchasing event. The steps share the public fields, so there is one purchase at a time and
 * the order matters. The callbacks hold a weak reference to _life and do nothing once the manager
 * is gone.
 */
#include "game/services/pay/IAPManager.h"

#include <cstdio>

#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"
#include "game/core/EventManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/progression/TipsManager.h"
#include "game/services/net/NetClient.h"
#include "game/services/net/PaySettings.h"
#include "game/services/pay/PayManager.h"
#include "game/services/pay/UIPayment.h"
#include "game/services/pay/WebViewDialog.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

void IAPPurchaseFlow::Init() { IAPManager::Instance()->Init(); }

void IAPManager::OnSingletonInit() {
  gameObject()->SetName("IAPManager");
  const std::string& host = Net::PaySettings::Get().FileHost;
  jsonUrl = host.empty() ? std::string() : "https://" + host + kTablePath;
}

// %G drops trailing zeros and switches to an exponent for large values: 5.0 gives "5", 1e15 gives
// "1E+15".
std::string IAPManager::AmountText(double amount) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15G", amount);
  return text;
}

void IAPManager::Init() {
  if (jsonUrl.empty()) {
    engine::log::Info("价格表地址未设置,使用本地价格表");
    return;
  }
  LoadKivPayData();
}

// A call during a running download is ignored. The flag must be set before Update is called, which
// otherwise returns at once; if the network is down, it stays set and later frames try again.
void IAPManager::LoadKivPayData() {
  if (_downloading) return;
  _waitNetwork = true;
  // The state is logged once; the wait tests the device every frame without a line each time.
  if (Util::IsNetworkReachability()) Update();
}

void IAPManager::Update() {
  if (!_waitNetwork) return;
  if (engine::device::NetworkReachability() == engine::device::Reachability::NotReachable) return;
  // Both flags change before the request goes out, so the next frame does not send a second one.
  // After a failed download neither is set, and nothing is retried until Init runs again.
  _waitNetwork = false;
  _downloading = true;
  engine::net::HttpRequest request;
  request.url = jsonUrl;
  auto& http = Net::HttpService::Instance()->Client();
  http.SetExtraCaFile(Net::PaySettings::Get().CAFile);
  std::weak_ptr<int> alive = _life;
  http.Send(std::move(request), [this, alive](const engine::net::HttpResponse& r) {
    if (alive.expired()) return;
    _downloading = false;
    if (!r.Ok()) {
      engine::log::Error("Failed to download JSON file: " + r.error);
      return;
    }
    // A table that does not read is reported there and the current one stays.
    if (DataManager::Instance()->SetKivPayDatas(r.body)) engine::log::Info("价格表已更新");
  });
}

// The panel opens before the request so that it exists when UpdateMethod is sent. The row is
// borrowed, not copied: it must stay valid until the Purchasing report.
void IAPManager::Purchase(KivPayData* data) {
  if (!data) return;
  UIManager::Instance()->OpenUI<UIPayment>(UILevel::PopUI);
  curData = data;
  amount = static_cast<double>(data->Price);
  // Drops an outcome left by an earlier page that never sent its confirmation, so it cannot be
  // reported for this row.
  payStatue = 0;
  configResp = {};
  // Must precede the request: with missing settings the callback runs inside GetPayConfig, and its
  // false would otherwise come before this true and leave the display on.
  TipsManager::Instance()->ShowPuchasing(true);
  std::weak_ptr<int> alive = _life;
  Pay::PayManager::GetPayConfig(orderType, [this, alive](bool ok, Pay::PayConfigResp config) {
    if (alive.expired()) return;
    TipsManager::Instance()->ShowPuchasing(false);
    if (!ok) {
      // The sheet stays empty: say why, or the player waits for methods that never come.
      TipsManager::Instance()->ShowTips("暂时无法支付");
      return;
    }
    engine::log::Info("PayMethodDialog--- 成功获取支付配置");
    // Stored before the event, so a listener that calls GetLink at once already finds it.
    configResp = std::move(config);
    EventManager::Instance()->Send(EventID::UpdateMethod, {configResp});
  });
}

// Uses the amount and configResp left by Purchase, so it belongs after the configuration reply.
void IAPManager::GetLink(const std::string& chooseChannel) {
  TipsManager::Instance()->ShowPuchasing(true);
  std::weak_ptr<int> alive = _life;
  Pay::PayManager::GetPayLink(AmountText(amount), orderType, chooseChannel, configResp,
                              [this, alive](bool ok, Pay::PayLinkResp link) {
                                if (alive.expired()) return;
                                TipsManager::Instance()->ShowPuchasing(false);
                                if (!ok) return;
                                engine::log::Info("PayMethodDialog--- 成功获取H5链接");
                                // The page reports long after this callback has ended, so the
                                // manager's lifetime is tested again for each message.
                                WebViewDialog::Instance()->Open(link.link + "?uniwebview=1",
                                                                [this, alive](const std::string& result) {
                                                                  if (!alive.expired()) H5PayBack(result);
                                                                });
                              });
}

// Success and failure are only remembered; the confirmation triggers the report. For pay_success,
// pay_confirm, pay_confirm, payStatue goes 1, 0, 0 and one true event is sent. If both outcomes
// arrive before the confirmation, the later one wins; other texts are ignored.
void IAPManager::H5PayBack(const std::string& result) {
  if (result == "pay_failed") {
    payStatue = 2;
  } else if (result == "pay_success") {
    payStatue = 1;
  } else if (result == "pay_confirm") {
    // One report per purchase: a repeated confirmation must not credit the pack again.
    const int outcome = payStatue;
    payStatue = 0;
    if (outcome == 2) {
      TipsManager::Instance()->ShowTips("Pay Failed!", false);
      EventManager::Instance()->Send(EventID::Purchasing, {false, curData});
    } else if (outcome == 1) {
      TipsManager::Instance()->ShowTips("Pay Successful!", false);
      EventManager::Instance()->Send(EventID::Purchasing, {true, curData});
    }
  }
}

}  // namespace ZorviGame
