// Headless speed-up, as `resort sim` runs: game seconds per wall second over ten game minutes,
// on the shipped new game and on the stress preset (every building at its top level, every
// station open). Start-up is not counted, as sim does not count it.
//
// sim opens the sign-up page (no e-mail is stored); BM_SimStressHud runs the stress preset of a
// signed-up player instead, with the main HUD open and refreshing on every payment.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"

namespace {

void Run(benchmark::State& state, bool stress, bool signedUp = false) {
  constexpr double kGameSeconds = 10 * 60;
  bench::Resort resort(stress, 0, signedUp);
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    resort.session.RunFor(kGameSeconds);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["game_s_per_wall_s"] = kGameSeconds / wall;
  state.counters["live_agents"] = bench::LiveAgents(resort.engine->scene());
  state.counters["guests_served"] = static_cast<double>(resort.session.Sample().guestsServed);
}

void BM_SimNewGame(benchmark::State& state) { Run(state, false); }
void BM_SimStress(benchmark::State& state) { Run(state, true); }
void BM_SimStressHud(benchmark::State& state) { Run(state, true, true); }
BENCHMARK(BM_SimNewGame)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SimStress)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SimStressHud)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
