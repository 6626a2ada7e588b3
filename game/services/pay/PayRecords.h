#pragma once
// The payment server's answers, read from JSON by field name. A text field the server left out
// stays absent and travels back as null.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Pay {

struct InitializeKey {
  std::string h5_host;
  std::string host;
};

struct ChannelInfo {
  std::string channel_code;  // sent in the link request
  int32_t channel_function = 0;
  InitializeKey initializeKey;
  int32_t attribution_code = 0;
};

// A group of payment channels shown under one label.
struct Attributions {
  int32_t attribution = 0;
  std::vector<ChannelInfo> channel_infos;
  std::string desc;
  int32_t sort = 0;
};

struct PayConfigResp {
  std::optional<std::string> pay_list;
  std::optional<std::string> original_pay_list;
  std::optional<std::string> h5_version;
  std::vector<Attributions> attributions;
  std::optional<std::string> interface_version;
};

struct PayLinkResp {
  std::string ks;
  std::string link;  // the checkout page
};

void from_json(const nlohmann::json& j, InitializeKey& v);
void from_json(const nlohmann::json& j, ChannelInfo& v);
void from_json(const nlohmann::json& j, Attributions& v);
void from_json(const nlohmann::json& j, PayConfigResp& v);
void from_json(const nlohmann::json& j, PayLinkResp& v);

}  // namespace Pay
