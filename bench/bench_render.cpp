// One rendered frame at 540 x 960, offscreen, with the whole stress resort on screen: every
// building at its top level, the car parks and queues full after two game minutes, the HUD on top.
// Measured as the window draws it (the view kept between frames and mended where it changed), drawn in full every frame,
// with the agents moving between frames, and with 1,000 extra guests on the map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "engine/render/Frame.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Screen.h"
#include "game/ui/Page_Playable.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

enum class Mode { Kept, Full, AgentsMove, Crowd };
const char* const kModeNames[] = {"kept", "full", "agents-move", "crowd"};

void RenderFrame(benchmark::State& state, Mode mode) {
  engine::Screen::Set(kWidth, kHeight, 1);
  ZorviGame::RegisterPlayablePanels();
  bench::Resort resort(/*stress=*/true, /*warmUpSeconds=*/0, /*signedUp=*/true);
  // The whole resort in view.
  auto* map = ZorviGame::GameContext::Current().Peek<ZorviGame::MapManager>();
  engine::Vec3 centre{};
  int n = 0;
  if (map)
    for (auto* b : map->AllBuilding) centre = centre + b->gameObject()->position(), ++n;
  if (n > 0) centre = centre * (1.0f / static_cast<float>(n));
  ZorviGame::CameraManager::Instance()->LookAt(centre, 40);
  resort.session.RunFor(120);
  engine::Scene& scene = resort.engine->scene();
  if (mode == Mode::Crowd) {
    // The guests step off a parked vehicle, as every guest does, and spread out for a while.
    if (!bench::SendGuests(scene, 1000)) {
      state.SkipWithError("no parked vehicle to send the guests from");
      return;
    }
    resort.session.RunFor(5);
  }

  auto target = engine::render::OffscreenTarget::Create(kWidth, kHeight);
  engine::render::FrameRenderer frame;
  if (mode == Mode::Full) frame.world().SetGroundCache(false);
  frame.Draw(scene, target->context());
  double repainted = 0;
  for (auto _ : state) {
    if (mode == Mode::AgentsMove || mode == Mode::Crowd) {
      state.PauseTiming();
      resort.session.Step(bench::kFrame);
      state.ResumeTiming();
    }
    frame.Draw(scene, target->context());
    repainted += static_cast<double>(frame.lastRepainted());
  }
  state.counters["live_agents"] = bench::LiveAgents(scene);
  // The share of the frame painted again, on average: 1 when every frame paints it all.
  state.counters["repainted_share"] =
      repainted / std::max<double>(1, static_cast<double>(state.iterations())) / (kWidth * kHeight);
  // RESORT_BENCH_PNG=prefix keeps each benchmark's last frame as prefix-<name>.png, to compare
  // pictures before and after a change.
  if (const char* out = std::getenv("RESORT_BENCH_PNG"))
    target->SavePng(std::string(out) + "-" + kModeNames[static_cast<int>(mode)] + ".png");
}

void BM_RenderFrame(benchmark::State& state) { RenderFrame(state, Mode::Kept); }
void BM_RenderFrameFull(benchmark::State& state) { RenderFrame(state, Mode::Full); }
void BM_RenderFrameAgentsMove(benchmark::State& state) { RenderFrame(state, Mode::AgentsMove); }
void BM_RenderFrameCrowd(benchmark::State& state) { RenderFrame(state, Mode::Crowd); }
// RESORT_BENCH_FRAMES=n draws exactly n frames: with two counts under `perf stat -e instructions`
// the difference is the cost of the frames alone, steady however busy the machine is.
void Timed(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond);
  if (const char* n = std::getenv("RESORT_BENCH_FRAMES")) b->Iterations(std::max(1, std::atoi(n)));
  else b->MinTime(2);
}
BENCHMARK(BM_RenderFrame)->Apply(Timed);
BENCHMARK(BM_RenderFrameFull)->Apply(Timed);
BENCHMARK(BM_RenderFrameAgentsMove)->Apply(Timed);
BENCHMARK(BM_RenderFrameCrowd)->Apply(Timed);

}  // namespace

BENCHMARK_MAIN();
