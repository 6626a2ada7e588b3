/*
 * Reads each configuration record from its JSON file and stores it under its C++ type; a failed
 * load stores nothing and keeps its error line instead.
 */
#include "game/core/ConfigManager.h"

#include "engine/log/Log.h"
#include "game/core/Util.h"

namespace ZorviGame {

template <class T>
void ConfigManager::Load() {
  const std::string path = std::string("Configs/") + T::Name + ".json";
  auto r = Util::ReadFromStreamAssets<T>(path);
  if (!r) {
    std::string line = std::string("配置文件") + T::Name + "加载失败:" + r.error;
    engine::log::Error(line);
    errors_.push_back(std::move(line));
    return;
  }
  // The key is the type of the stored object, which GetConfig relies on when it casts back from
  // void.
  m_Configs[std::type_index(typeid(T))] = std::make_shared<T>(std::move(*r.value));
}

void ConfigManager::OnSingletonInit() {
  // The records of the game, in this order.
  Load<GameConfig>();
  Load<TestConfig>();
}

}  // namespace ZorviGame
