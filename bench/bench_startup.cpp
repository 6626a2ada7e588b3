// Start-up to the first frame, headless: the content check, the tables, the map scene, the
// behaviour trees and pool templates, the panel layouts the launcher opens, and one frame.
// Every iteration starts from nothing: parsed files are forgotten, a new engine and game made.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "game/data/ContentFiles.h"

namespace {

void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    bench::ForgetLoadedFiles();
    state.ResumeTiming();
    // What the binary checks before it opens the store.
    const std::string problem = ZorviGame::CheckContentFiles(RESORT_CONTENT_DIR);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      break;
    }
    {
      bench::Resort resort(/*stress=*/false);
      resort.session.Step(bench::kFrame);
      state.PauseTiming();  // tearing the world down is not part of the start
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

// The content check on its own: its share of the start.
void BM_ContentCheck(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZorviGame::CheckContentFiles(RESORT_CONTENT_DIR));
}
BENCHMARK(BM_ContentCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
