// How the frame step grows with the crowd: 10, 100, 1,000 and 5,000 extra guests sent into the
// stress resort at once, walking to the lobby, waiting and queueing. The cost per agent on the
// map must stay flat from 100 to 5,000 (no step that compares every agent with every other).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "game/agents/CarBase.h"

namespace {

void BM_CrowdFrame(benchmark::State& state) {
  const int extra = static_cast<int>(state.range(0));
  bench::Resort resort(/*stress=*/true, /*warmUpSeconds=*/90);
  engine::Scene& scene = resort.engine->scene();
  // The guests step off a vehicle that has parked, as every guest does.
  ZorviGame::CarBase* car = nullptr;
  for (auto* c : scene.FindObjectsOfType<ZorviGame::CarBase>())
    if (c->ParkingSpace) car = c;
  if (!car) {
    state.SkipWithError("no parked vehicle to send the guests from");
    return;
  }
  for (int i = 0; i < extra; ++i) car->CreateCustomer(nullptr);
  // A few seconds for the crowd to spread out along the walkway and into the queues.
  for (int i = 0; i < 5 * 60; ++i) resort.engine->Step(bench::kFrame);

  const int before = bench::LiveAgents(scene);
  for (auto _ : state) resort.engine->Step(bench::kFrame);
  const int agents = (before + bench::LiveAgents(scene)) / 2;
  state.counters["agents"] = agents;
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * agents,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
