#pragma once
// What the benchmarks share: a fresh engine and game (in-memory store unless told otherwise, the
// shipped content, a fixed seed and clock), a started resort, and the count of agents on the map.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/assets/SceneLoader.h"
#include "engine/bt/TreeAsset.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/LayoutLoader.h"
#include "game/agents/AIBase.h"
#include "game/agents/CarBase.h"
#include "game/agents/ResortSession.h"
#include "game/ui/Page_Playable.h"
#include "game/core/Singleton.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60.0f;

struct Game {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<ZorviGame::GameContext> game;

  explicit Game(const std::string& storePath = ":memory:") {
    engine::log::SetEnabled(false);
    engine::EngineOptions opts;
    opts.storePath = storePath;
    opts.dataRoot = RESORT_CONTENT_DIR;
    opts.wallClock = std::make_unique<engine::ManualWallClock>();
    opts.seed = 1;
    engine = std::make_unique<engine::Engine>(std::move(opts));
    game = std::make_unique<ZorviGame::GameContext>();
  }
  ~Game() {
    // The managers first, while the engine they hook into is still there; then the scene.
    game.reset();
    auto& scene = engine->scene();
    while (scene.rootCount() > 0) scene.DestroyImmediate(scene.GetRoot(0));
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
};

// A started resort: the new game (first tutorial done) or the stress preset (every building at
// its top level, every station open).
struct Resort : Game {
  ZorviGame::ResortSession session;

  // signedUp: an e-mail is stored, so the launcher opens the main HUD instead of the sign-up page.
  explicit Resort(bool stress, double warmUpSeconds = 0, bool signedUp = false) {
    if (signedUp) engine->store().SetString("Email", "bench@resort.invalid");
    ZorviGame::RegisterPlayablePanels();  // the offers the stand-in player takes
    ZorviGame::SessionOptions o;
    o.maxPreset = stress;
    o.shipEvery = stress ? 300 : 0;
    if (std::string error = session.Start(ZorviGame::DefaultStartupPlan(), o); !error.empty())
      throw std::runtime_error(error);
    if (warmUpSeconds > 0) session.RunFor(warmUpSeconds);
  }
};

// Guests and vehicles active on the map.
inline int LiveAgents(const engine::Scene& scene) {
  return static_cast<int>(scene.FindObjectsOfType<ZorviGame::AIBase>().size());
}

// Sends `count` guests off a vehicle that has parked, as every guest arrives; false when no
// vehicle is parked.
inline bool SendGuests(engine::Scene& scene, int count) {
  ZorviGame::CarBase* car = nullptr;
  for (auto* c : scene.FindObjectsOfType<ZorviGame::CarBase>())
    if (c->ParkingSpace) car = c;
  if (!car) return false;
  for (int i = 0; i < count; ++i) car->CreateCustomer(nullptr);
  return true;
}

// Parsed files are kept by their loaders; a start-up measurement starts without them.
inline void ForgetLoadedFiles() {
  engine::assets::ClearCache();
  engine::bt::Trees::ClearCache();
  engine::ui::ClearLayoutCache();
}

}  // namespace bench
