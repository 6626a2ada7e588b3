/*
 * Builds the two requests of a purchase, for the payment configuration and for the checkout link,
 * and reads their replies. Both go through NetClient::PostWithUrl, which handles encryption and
 * fills the result through the from_json overloads here. Nothing is kept between the calls: the
 * caller passes the configuration reply into the link request, which returns its list and version
 * texts to the server. Account and device values come from Config, partly constants and partly the
 * payment settings.
 */
#include "game/services/pay/PayManager.h"

#include <chrono>

#include "engine/crypto/Crypto.h"
#include "game/services/net/PaySettings.h"
#include "game/services/pay/Config.h"

namespace DefaultNamespace {

// These accessors read the settings in force at each call, so a Set or Reload affects the next
// request.
const std::string& Config::Host() { return Net::PaySettings::Get().Host; }
const std::string& Config::IP() { return Net::PaySettings::Get().IP; }
const std::string& Config::CreateTime() { return Net::PaySettings::Get().CreateTime; }
const std::string& Config::Birthday() { return Net::PaySettings::Get().Birthday; }
const std::string& Config::UserAgent() { return Net::PaySettings::Get().UserAgent; }
std::string Config::UUID() { return engine::crypto::NewGuid(); }

}  // namespace DefaultNamespace

namespace Pay {

using DefaultNamespace::Config;
using Json = nlohmann::ordered_json;

namespace {

// An absent or null key leaves the target untouched. A wrong type throws; Covert catches it and
// the whole reply is reported as failed.
template <class T>
void Field(const nlohmann::json& j, const char* key, T& out) {
  if (auto it = j.find(key); it != j.end() && !it->is_null()) out = it->get<T>();
}
// Chosen over the template for optional texts. It leaves the value unset for a missing or null
// key, which keeps that case apart from an empty string.
void Field(const nlohmann::json& j, const char* key, std::optional<std::string>& out) {
  if (auto it = j.find(key); it != j.end() && !it->is_null()) out = it->get<std::string>();
}
// Keeps the key in the request with a null value when the server sent no text, rather than
// dropping it or sending "".
Json TextOrNull(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

// These overloads sit in the namespace of their types, which is how the JSON library finds them,
// also for records nested in others. Keys not named here are ignored.
void from_json(const nlohmann::json& j, InitializeKey& v) {
  Field(j, "h5_host", v.h5_host);
  Field(j, "host", v.host);
}
void from_json(const nlohmann::json& j, ChannelInfo& v) {
  Field(j, "channel_code", v.channel_code);
  Field(j, "channel_function", v.channel_function);
  Field(j, "initializeKey", v.initializeKey);
  Field(j, "attribution_code", v.attribution_code);
}
void from_json(const nlohmann::json& j, Attributions& v) {
  Field(j, "attribution", v.attribution);
  Field(j, "channel_infos", v.channel_infos);
  Field(j, "desc", v.desc);
  Field(j, "sort", v.sort);
}
// The two lists and two versions are passed on unread by LinkParameter; attributions is not sent
// back.
void from_json(const nlohmann::json& j, PayConfigResp& v) {
  Field(j, "pay_list", v.pay_list);
  Field(j, "original_pay_list", v.original_pay_list);
  Field(j, "h5_version", v.h5_version);
  Field(j, "attributions", v.attributions);
  Field(j, "interface_version", v.interface_version);
}
void from_json(const nlohmann::json& j, PayLinkResp& v) {
  Field(j, "ks", v.ks);
  Field(j, "link", v.link);
}

// The ordered JSON type writes the keys in the order they are added here. Apart from the order
// type, the values are constants.
Net::NetClient::Parameter PayManager::ConfigParameter(const std::string& type) {
  Json p = Json::object();
  p["order_type"] = type;
  p["version_code"] = Config::VersionCode;
  p["media_source"] = Config::MediaSource;
  p["platform"] = Config::Platform;
  p["product_id"] = Config::ProductId;
  p["user_id"] = Config::UserId;
  p["country"] = Config::Country;
  return p;
}

// Product, user, GUID and milliseconds joined by underscores: 1.5 s after the epoch this is
// "690_5001_", the GUID, then "_1500". The GUID keeps two orders in the same millisecond apart.
std::string PayManager::PlatformOrderId() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return std::to_string(Config::ProductId) + "_" + std::to_string(Config::UserId) + "_" + engine::crypto::NewGuid() +
         "_" + std::to_string(ms);
}

// Each call makes a new order id, so choosing a method twice for one purchase sends two different
// ids.
Net::NetClient::Parameter PayManager::LinkParameter(const std::string& amount, const std::string& type,
                                                    const std::string& channelName, const PayConfigResp& resp) {
  Json p = Json::object();
  p["platform"] = Config::Platform;
  p["platform_order_id"] = PlatformOrderId();
  p["product_id"] = Config::ProductId;
  // Stays text, so the digits from AmountText reach the server unchanged, with no second number
  // formatting.
  p["amount"] = amount;
  p["order_type"] = type;
  p["currency"] = Config::Currency;
  p["channel"] = channelName;
  p["pay_list"] = TextOrNull(resp.pay_list);
  p["original_pay_list"] = TextOrNull(resp.original_pay_list);
  p["h5_version"] = TextOrNull(resp.h5_version);
  p["interface_version"] = TextOrNull(resp.interface_version);
  Json connection = Json::object();
  connection["user_agent"] = Config::UserAgent();
  connection["device_id"] = Config::DeviceId;
  // JSON keys are case-sensitive; this mixed-case spelling is part of the request format.
  connection["iP"] = Config::IP();
  connection["country"] = Config::Country;
  connection["media_source"] = Config::MediaSource;
  p["connection_info"] = std::move(connection);
  Json account = Json::object();
  account["user_id"] = Config::UserId;
  // Sent as text because the setting is a string, while user_id above is a number.
  account["create_time"] = Config::CreateTime();
  account["role"] = Config::Role;
  account["birthday"] = Config::Birthday();
  p["account_info"] = std::move(account);
  Json extend = Json::object();
  extend["uniwebview"] = 1;
  extend["theme"] = Config::H5Theme;
  extend["language"] = Config::Language;
  // The same text as the top-level amount, so the two cannot differ.
  extend["balance_money"] = amount;
  extend["bonus_money"] = 0;
  p["extend_param"] = std::move(extend);
  return p;
}

void PayManager::GetPayConfig(const std::string& type, std::function<void(bool, PayConfigResp)> callback) {
  Net::NetClient::PostWithUrl<PayConfigResp>(kConfigPath, ConfigParameter(type), std::move(callback));
}

// Everything needed from resp is copied into the request before this returns, so the caller may
// reset its configuration while the request is under way.
void PayManager::GetPayLink(const std::string& amount, const std::string& type, const std::string& channelName,
                            const PayConfigResp& resp, std::function<void(bool, PayLinkResp)> callback) {
  Net::NetClient::PostWithUrl<PayLinkResp>(kLinkPath, LinkParameter(amount, type, channelName, resp),
                                           std::move(callback));
}

}  // namespace Pay
