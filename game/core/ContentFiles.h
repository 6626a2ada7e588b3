#pragma once
// The content files checked once, before the game opens its store: a damaged install must stop
// with one clear message instead of failing half-way through a session (or leaving the store
// half-written). Every data table must parse into its rows; every scene, object template,
// behaviour tree, panel layout and settings file must be well-formed JSON.
//
// The two configuration records (Configs/GameConfig.json, Configs/TestConfig.json) are not part
// of it: a broken one is reported and the game goes on with the record's defaults.
#include <string>

namespace ZorviGame {

// Empty when every file is fine; otherwise the first problem found, as
// "<file relative to the content folder>: <line and column>: <what is wrong>".
std::string CheckContentFiles(const std::string& contentDir);

}  // namespace ZorviGame
