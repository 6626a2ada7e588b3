// How the frame step grows with the crowd: 10, 100, 1,000 and 5,000 extra guests sent into the
// stress resort at once, walking to the lobby, waiting and queueing. The cost per agent on the
// map must stay flat from 100 to 5,000 (no step that compares every agent with every other).
//
// --frames=N steps exactly N frames per crowd instead of timing for 2 s: the same frames every
// run, for instruction counts under callgrind (bench/callgrind_agents.sh). Under callgrind only
// those frames are counted; start-up and warm-up run uninstrumented.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "BenchSupport.h"

namespace {

void BM_CrowdFrame(benchmark::State& state) {
  const int extra = static_cast<int>(state.range(0));
  bench::Resort resort(/*stress=*/true, /*warmUpSeconds=*/90);
  engine::Scene& scene = resort.engine->scene();
  // The guests step off a vehicle that has parked.
  if (!bench::SendGuests(scene, extra)) {
    state.SkipWithError("no parked vehicle to send the guests from");
    return;
  }
  // A few seconds for the crowd to spread out along the walkway and into the queues.
  for (int i = 0; i < 5 * 60; ++i) resort.engine->Step(bench::kFrame);

  const int before = bench::LiveAgents(scene);
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) resort.engine->Step(bench::kFrame);
  CALLGRIND_STOP_INSTRUMENTATION;
  const int agents = (before + bench::LiveAgents(scene)) / 2;
  state.counters["agents"] = agents;
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * agents,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 0;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--frames=", 9) == 0) {
      frames = std::strtol(argv[i] + 9, nullptr, 10);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  auto* b = benchmark::RegisterBenchmark("BM_CrowdFrame", BM_CrowdFrame);
  b->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
  if (frames > 0)
    b->Iterations(frames);
  else
    b->MinTime(2);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
