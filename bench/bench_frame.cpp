// One frame step of a busy resort: every building at its top level with every station open,
// warmed up for ten game minutes so the car queue, the car parks and the buildings are full.
// Reports the share of a 60 fps frame budget one step takes, and game seconds per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/agents/ResortSession.h"
#include "game/ui/Page_Playable.h"
#include "game/core/Singleton.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct BusyResort {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<ZorviGame::GameContext> game;
  ZorviGame::ResortSession session;

  BusyResort() {
    engine::EngineOptions opts;
    opts.storePath = ":memory:";
    opts.dataRoot = RESORT_CONTENT_DIR;
    opts.wallClock = std::make_unique<engine::ManualWallClock>();
    opts.seed = 1;
    engine = std::make_unique<engine::Engine>(std::move(opts));
    game = std::make_unique<ZorviGame::GameContext>();
    ZorviGame::RegisterPlayablePanels();  // the offers the stand-in player takes
    ZorviGame::SessionOptions o;
    o.maxPreset = true;
    o.shipEvery = 300;
    const std::string error = session.Start(ZorviGame::DefaultStartupPlan(), o);
    if (!error.empty()) throw std::runtime_error(error);
    engine::log::SetEnabled(false);
    session.RunFor(10 * 60);
  }
  ~BusyResort() {
    game.reset();
    auto& scene = engine->scene();
    while (scene.rootCount() > 0) scene.DestroyImmediate(scene.GetRoot(0));
  }
};

void BM_BusyResortFrame(benchmark::State& state) {
  BusyResort resort;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) resort.session.Step(kFrame);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double game = static_cast<double>(state.iterations()) * kFrame;
  if (wall > 0 && game > 0) {
    // Ratios that hold on a noisy machine: how much of a 60 fps frame one step uses.
    state.counters["frame_budget_share"] = wall / game;
    state.counters["game_s_per_wall_s"] = game / wall;
  }
}
BENCHMARK(BM_BusyResortFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
