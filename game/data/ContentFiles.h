#pragma once
// The content files checked once, before the game opens its store: a damaged install must stop
// with one clear message instead of failing half-way through a session (or leaving the store
// half-written). Every data table must parse into its rows and pass the content check's rules
// (ContentCheck.h); every scene, object template, behaviour tree, panel layout and settings file
// must be a readable, well-formed JSON file; the files the game needs must be there, and a
// layout, scene or tree must hold something (a layout its elements, a scene its objects, a tree
// its root). What needs the engine (the map against the tables, trees against their tasks)
// is checked when the world has been loaded (ResortSession::Start).
//
// The two configuration records (Configs/GameConfig.json, Configs/TestConfig.json) are not part
// of it: a broken one is reported and the game goes on with the record's defaults.
#include <string>
#include <vector>

namespace ZorviGame {

// Files the game loads by name, beyond the tables: they must exist.
struct ContentNeeds {
  std::vector<std::string> scenes;   // Scenes/<name>.json
  std::vector<std::string> trees;    // Trees/<name>.json
  std::vector<std::string> layouts;  // Layouts/<name>.json
};

// Empty when every file is fine; otherwise the first problem found, as
// "<file relative to the content folder>: <line and column, row or path>: <what is wrong>".
std::string CheckContentFiles(const std::string& contentDir, const ContentNeeds& needs = {});

}  // namespace ZorviGame
