#pragma once
// The two configuration records shipped as "Configs/<record>.json": loaded once at start-up
// and handed out by type. Every caller gets the same record object, so a change made in
// memory (the developer panel's advertisement switch) is seen by all; the file never changes.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/Singleton.h"

namespace ZorviGame {

struct GameConfig {
  static constexpr const char* Name = "GameConfig";
  std::string BuglyID;  // nothing reads it
};

struct TestConfig {
  static constexpr const char* Name = "TestConfig";
  bool ShowTestButton = true;  // developer panel entry; gates ShowFPS and ShowConsole
  bool EnableTestMode = false;
  bool ShowLog = true;         // the log's on/off switch at start-up
  bool RateOpen = true;
  bool AdOpen = false;         // false: rewarded requests succeed without an advertisement
  bool ShowFPS = false;
  bool ShowConsole = false;
};

// Fields missing from a file keep their defaults; a field of the wrong type fails the load.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GameConfig, BuglyID)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TestConfig, ShowTestButton, EnableTestMode, ShowLog, RateOpen,
                                                AdOpen, ShowFPS, ShowConsole)

class ConfigManager : public Singleton<ConfigManager> {
 public:
  // Loads GameConfig, then TestConfig. A file that is missing or malformed logs
  // "配置文件" + name + "加载失败:" + reason and stays unloaded.
  void OnSingletonInit() override;

  // The loaded record, or null when its file failed to load.
  template <class T>
  T* GetConfig() const {
    auto it = m_Configs.find(std::type_index(typeid(T)));
    return it == m_Configs.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // The loaded record, or else one default record kept for the rest of the run (the same
  // object on every call), for readers that need some value.
  template <class T>
  T& GetConfigOrDefault() {
    if (T* t = GetConfig<T>()) return *t;
    auto& slot = defaults_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // Error lines of the records that failed to load, in load order.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  template <class T>
  void Load();

  std::unordered_map<std::type_index, std::shared_ptr<void>> m_Configs;
  std::unordered_map<std::type_index, std::shared_ptr<void>> defaults_;
  std::vector<std::string> errors_;
};

}  // namespace ZorviGame
