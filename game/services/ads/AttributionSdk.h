#pragma once
// The outside attribution service, started once at game start. The game reads nothing back.
#include <memory>
#include <string>

namespace ZorviGame {

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  virtual void Init(const std::string& devKey, const std::string& appId) = 0;
  virtual void Start() = 0;
};

// Desktop has no attribution service: records and logs the calls (never the key).
class DesktopAttributionSdk : public IAttributionSdk {
 public:
  void Init(const std::string& devKey, const std::string& appId) override;
  void Start() override;
  bool initialised() const { return initialised_; }
  bool started() const { return started_; }

 private:
  bool initialised_ = false;
  bool started_ = false;
};

// Name of the setting that holds the developer key (Configs/Settings.json).
inline constexpr const char* kAttributionDevKeySetting = "AttributionDevKey";

// Initialises the SDK with the developer key from the settings and an empty application
// identifier, then starts it. Without a key it logs a warning and starts nothing.
void StartAttribution(IAttributionSdk& sdk);

}  // namespace ZorviGame
