/*
 * Starts attribution only when the settings hold a non-empty key; the desktop implementation just
 * keeps two flags and logs.
 */
#include "game/services/ads/AttributionSdk.h"

#include "engine/log/Log.h"
#include "game/core/Settings.h"

namespace ZorviGame {

void DesktopAttributionSdk::Init(const std::string& devKey, const std::string& /*appId*/) {
  initialised_ = !devKey.empty();
  engine::log::Info("归因SDK初始化 (桌面版,不上报)");
}

void DesktopAttributionSdk::Start() {
  // Stays false when Init has not run or was given an empty key.
  started_ = initialised_;
  engine::log::Info("归因SDK启动 (桌面版,不上报)");
}

void StartAttribution(IAttributionSdk& sdk) {
  const auto key = Settings::Get(kAttributionDevKeySetting);
  if (!key || key->empty()) {
    engine::log::Warning(std::string("缺少设置") + kAttributionDevKeySetting + ",归因SDK未启动");
    return;
  }
  sdk.Init(*key, "");
  sdk.Start();
}

}  // namespace ZorviGame
