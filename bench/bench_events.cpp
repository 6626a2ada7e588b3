// One event send to 10, 100 and 1,000 live subscribers: scene objects that, like every scene
// object and panel of the game, hear every event and pick the ones they care about.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "game/core/EventManager.h"
#include "game/core/SceneObject_Ex.h"

namespace {

class Listener : public ZorviGame::SceneObject_Ex {
 public:
  int heard = 0;
  void DoEvent(int eventID, const ZorviGame::EventArgs&) override {
    if (eventID == static_cast<int>(ZorviGame::EventID::RefreshDataUI)) ++heard;
  }
};

void BM_EventSend(benchmark::State& state) {
  bench::Game g;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) g.engine->scene().CreateObject("Listener")->AddComponent<Listener>();
  auto* events = ZorviGame::EventManager::Instance();
  const ZorviGame::EventArgs args;
  for (auto _ : state) events->Send(ZorviGame::EventID::RefreshDataUI, args);
  state.counters["subscribers"] = n;
  // Time per subscriber reached, so the sizes compare directly.
  state.counters["per_subscriber"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventSend)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
