#pragma once
// Settings that must not be compiled into the program (keys, hosts, tokens): one JSON object of
// texts in the data folder's "Configs/Settings.json". The environment variable
// RESORT_SETTING_<name> overrides a value. Values are never written to the log.
#include <optional>
#include <string>
#include <string_view>

namespace ZorviGame::Settings {

inline constexpr const char* kFile = "Configs/Settings.json";

// The setting's text, or none when neither the environment nor the file has it (a warning
// naming the setting, never its value, is logged for a file that cannot be read).
std::optional<std::string> Get(std::string_view name);

}  // namespace ZorviGame::Settings
