/*
 * Looks a setting up afresh on each call, first in the environment and then in the JSON file.
 * Nothing is cached, so an edited file counts from the next call.
 */
#include "game/core/Settings.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonDepth.h"
#include "engine/fs/Fs.h"
#include "engine/log/Log.h"

namespace ZorviGame::Settings {

std::optional<std::string> Get(std::string_view name) {
  const std::string envName = "RESORT_SETTING_" + std::string(name);
  // A variable that is set but empty counts as not set, and the file decides.
  if (const char* env = std::getenv(envName.c_str()); env && *env) return std::string(env);

  const auto text = engine::fs::ReadText(kFile);
  if (!text) {
    engine::log::Warning(std::string("设置文件") + kFile + "无法读取,缺少设置:" + std::string(name));
    return std::nullopt;
  }
  nlohmann::json j;
  try {
    engine::assets::CheckJsonDepth(*text);
    j = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  } catch (const nlohmann::json::exception&) {
    // The same value a failed parse returns, so one check below covers both cases.
    j = nlohmann::json::value_t::discarded;
  }
  if (!j.is_object()) {
    engine::log::Warning(std::string("设置文件") + kFile + "格式错误,缺少设置:" + std::string(name));
    return std::nullopt;
  }
  auto it = j.find(std::string(name));
  // A number or other non-text value is treated as missing, without a warning.
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace ZorviGame::Settings
