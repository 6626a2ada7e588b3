#pragma once
// A fresh engine and game for one data test. The data folder is the small consistent table set
// in tests/data/tables/base; Tables() reloads DataManager with some tables replaced by inline
// JSON, so a test states exactly the rows it is about.
#include <map>
#include <memory>
#include <string>

#include "support/EngineWorld.h"
#include "engine/fs/Fs.h"
#include "game/core/EventManager.h"
#include "game/core/Singleton.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"

namespace data_test {

inline std::string BaseTables() { return std::string(RESORT_TEST_DATA) + "/tables/base"; }
inline std::string FixtureTables(const std::string& name) {
  return std::string(RESORT_TEST_DATA) + "/tables/" + name;
}

struct DataTestWorld {
  EngineWorld world;
  std::unique_ptr<ZorviGame::GameContext> game;

  DataTestWorld() {
    engine::fs::SetDataRoot(BaseTables());
    game = std::make_unique<ZorviGame::GameContext>();
  }
  ~DataTestWorld() {
    game.reset();
    engine::fs::SetDataRoot(RESORT_CONTENT_DIR);
  }

  ZorviGame::DataManager* dm() { return ZorviGame::DataManager::Instance(); }
  ZorviGame::GameDataManager* store() { return ZorviGame::GameDataManager::Instance(); }

  // A new game on the same store, as after quitting and starting again.
  void Restart() {
    game.reset();
    game = std::make_unique<ZorviGame::GameContext>();
  }

  // Reloads the tables: the named ones from the given JSON text, the rest from the base set.
  void Tables(std::map<std::string, std::string> inline_) {
    auto base = ZorviGame::DirectoriesReader({BaseTables()});
    const bool ok = dm()->LoadTables([inline_ = std::move(inline_), base](std::string_view rel) {
      for (const auto& [name, text] : inline_)
        if (rel == ZorviGame::TablePath(name)) return std::optional<std::string>(text);
      return base(rel);
    });
    if (!ok) throw std::runtime_error(dm()->LoadError()->Message());
  }
};

// Counts the sends of some events.
struct EventCounter {
  std::map<ZorviGame::EventID, int> counts;
  std::vector<ZorviGame::EventArgs> args;
  std::vector<ZorviGame::EventManager::Registration> regs;

  explicit EventCounter(std::initializer_list<ZorviGame::EventID> ids) {
    for (auto id : ids)
      regs.push_back(ZorviGame::EventManager::Instance()->Register(
          id, ZorviGame::EventHandler(this, static_cast<int>(id), [this](int e, const ZorviGame::EventArgs& a) {
            ++counts[static_cast<ZorviGame::EventID>(e)];
            args.push_back(a);
          })));
  }
  int operator[](ZorviGame::EventID id) const {
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
  }
};

}  // namespace data_test
