#pragma once
// The fixed account, device and environment values the payment server expects. The host and the
// values marked as settings come from the payment settings file (Net::PaySettings).
#include <string>

namespace DefaultNamespace {

struct Config {
  static constexpr int ProductId = 690;
  static constexpr const char* Platform = "approval";
  static constexpr int VersionCode = 1;
  static constexpr const char* MediaSource = "test";
  static constexpr const char* Country = "US";
  static constexpr const char* Currency = "USD";
  static constexpr const char* Language = "en-US";
  static constexpr const char* H5Theme = "approval_def";
  static constexpr const char* DeviceId = "";
  static constexpr int UserId = 5001;
  static constexpr const char* Role = "PRIVATE";

  static const std::string& Host();
  static const std::string& IP();
  static const std::string& CreateTime();
  static const std::string& Birthday();
  static const std::string& UserAgent();
  // A new random GUID at every read.
  static std::string UUID();
};

}  // namespace DefaultNamespace
