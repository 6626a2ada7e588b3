#include "game/data/GameDataManager.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/core/NumberText.h"

namespace ZorviGame {

engine::Store& GameDataManager::store() { return engine::Engine::Current().store(); }

void GameDataManager::WarnDamaged(const std::string& key, const std::string& why) {
  engine::log::Warning("存档数据损坏:" + key + ",使用默认值 (" + why + ")");
}

void GameDataManager::SetInt(const std::string& key, int32_t value) { store().SetInt(key, value); }
int32_t GameDataManager::GetInt(const std::string& key, int32_t def) const { return store().GetInt(key, def); }

void GameDataManager::SetFloat(const std::string& key, float value) { store().SetFloat(key, value); }
float GameDataManager::GetFloat(const std::string& key, float def) const { return store().GetFloat(key, def); }

void GameDataManager::SetString(const std::string& key, const std::string& value) { store().SetString(key, value); }
std::string GameDataManager::GetString(const std::string& key, const std::string& def) const {
  return store().GetString(key, def);
}

void GameDataManager::SetBool(const std::string& key, bool value) { store().SetInt(key, value ? 1 : 0); }
bool GameDataManager::GetBool(const std::string& key, bool def) const { return store().GetInt(key, def ? 1 : 0) == 1; }

void GameDataManager::SetDouble(const std::string& key, double value) { store().SetString(key, DoubleToText(value)); }

double GameDataManager::GetDouble(const std::string& key, double def) const {
  const std::string defText = DoubleToText(def);
  const std::string text = store().GetString(key, defText);
  if (auto v = TextToDouble(text)) return *v;
  WarnDamaged(key, "not a number");
  // The default goes through its text form like a stored value would.
  return TextToDouble(defText).value_or(def);
}

void GameDataManager::SetDate(const std::string& key, double oleDate) { SetDouble(key, oleDate); }

double GameDataManager::GetDate(const std::string& key) const { return GetDouble(key, DateUtil::NowOle()); }

bool GameDataManager::HasKey(const std::string& key) const { return store().HasKey(key); }

void GameDataManager::DeleteKey(const std::string& key) {
  if (!store().HasKey(key)) {
    engine::log::Error("不存在数据:" + key + ",删除失败");
    return;
  }
  store().DeleteKey(key);
}

void GameDataManager::DeleteAll() { store().DeleteAll(); }

}  // namespace ZorviGame
