// Store reads and writes per second on a file store: every write is on disk when the call
// returns (the game has no save step), every read comes from memory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "game/data/GameDataManager.h"

namespace {

namespace fs = std::filesystem;

// A game on a store file of its own, holding a few hundred keys like a game in progress.
struct FileGame {
  fs::path dir = fs::temp_directory_path() / ("resort-bench-store-" + std::to_string(getpid()));
  std::unique_ptr<bench::Game> game;
  FileGame() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    game = std::make_unique<bench::Game>((dir / "prefs.sqlite").string());
    for (int i = 0; i < 400; ++i) store().SetInt("BuildingItemLv" + std::to_string(i), i % 6);
  }
  ~FileGame() {
    game.reset();
    fs::remove_all(dir);
  }
  engine::Store& store() { return game->engine->store(); }
};

void PerSecond(benchmark::State& state) {
  state.counters["per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A changed value each time, as a level-up does (writing an unchanged value costs nothing).
void BM_StoreWriteInt(benchmark::State& state) {
  FileGame f;
  int32_t v = 0;
  for (auto _ : state) f.store().SetInt("BuildingLv前厅", ++v);
  PerSecond(state);
}
BENCHMARK(BM_StoreWriteInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The wallet after each payment: a double as its 15-digit text, through the game's wrapper.
void BM_StoreWriteMoney(benchmark::State& state) {
  FileGame f;
  auto* data = ZorviGame::GameDataManager::Instance();
  double money = 2000;
  for (auto _ : state) data->SetDouble("Money", money += 27);
  PerSecond(state);
}
BENCHMARK(BM_StoreWriteMoney)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoreReadInt(benchmark::State& state) {
  FileGame f;
  int64_t sum = 0;
  unsigned i = 0;
  const std::string keys[] = {"BuildingItemLv7", "BuildingItemLv123", "BuildingItemLv399", "Missing"};
  for (auto _ : state) sum += f.store().GetInt(keys[i++ & 3], 1);
  benchmark::DoNotOptimize(sum);
  PerSecond(state);
}
BENCHMARK(BM_StoreReadInt)->UseRealTime();

// The game's read of the wallet: the stored text parsed on every access.
void BM_StoreReadMoney(benchmark::State& state) {
  FileGame f;
  auto* data = ZorviGame::GameDataManager::Instance();
  data->SetDouble("Money", 123456.75);
  double sum = 0;
  for (auto _ : state) sum += data->GetDouble("Money", 2000);
  benchmark::DoNotOptimize(sum);
  PerSecond(state);
}
BENCHMARK(BM_StoreReadMoney)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
