// One rendered frame at 540 x 960, offscreen, with the whole stress resort on screen: every
// building at its top level, the car parks and queues full after two game minutes, the HUD on top.
#include <benchmark/benchmark.h>

#include <cstdlib>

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

void BM_RenderFrame(benchmark::State& state) {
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

  auto target = engine::render::OffscreenTarget::Create(kWidth, kHeight);
  engine::render::FrameRenderer frame;
  for (auto _ : state) frame.Draw(resort.engine->scene(), target->context());
  state.counters["live_agents"] = bench::LiveAgents(resort.engine->scene());
  // RESORT_BENCH_PNG=file keeps the measured frame, to compare pictures before and after a change.
  if (const char* out = std::getenv("RESORT_BENCH_PNG")) target->SavePng(out);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
