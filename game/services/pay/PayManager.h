#pragma once
// The payment server's two operations, over the secure client: which payment methods to offer,
// and the checkout link of one order.
#include <functional>
#include <string>

#include "game/services/net/NetClient.h"
#include "game/services/pay/PayRecords.h"

namespace Pay {

class PayManager {
 public:
  static constexpr const char* kConfigPath = "/up-apis-payment/payment/v1.0/configs";
  static constexpr const char* kLinkPath = "/up-apis-payment/payment/v1.0/payment/link";

  static void GetPayConfig(const std::string& type, std::function<void(bool, PayConfigResp)> callback);
  static void GetPayLink(const std::string& amount, const std::string& type, const std::string& channelName,
                         const PayConfigResp& resp, std::function<void(bool, PayLinkResp)> callback);

  // The request objects, keys in the server's order.
  static Net::NetClient::Parameter ConfigParameter(const std::string& type);
  static Net::NetClient::Parameter LinkParameter(const std::string& amount, const std::string& type,
                                                 const std::string& channelName, const PayConfigResp& resp);
  // ProductId_UserId_GUID_milliseconds.
  static std::string PlatformOrderId();
};

}  // namespace Pay
