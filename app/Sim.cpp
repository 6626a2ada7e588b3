// `resort sim`: the game headless on a virtual clock, as fast as the machine allows, with the
// first tutorial counted as done; a summary at the end (and a CSV row per game minute).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "AppOptions.h"
#include "View.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/agents/ResortSession.h"
#include "game/agents/SessionReport.h"
#include "game/core/GameEntry.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "game/progression/TaskAutoPlayer.h"

namespace app {

int RunSim(const CommonOptions& common, const SimOptions& sim) {
  const std::string storePath = common.store.value_or(":memory:");
  if (!std::filesystem::is_directory(common.content)) {
    std::fprintf(stderr, "resort: the content folder %s does not exist\n", common.content.c_str());
    return kExitEnvironment;
  }
  std::string error;
  if (!PrepareStoreFolder(storePath, &error)) {
    std::fprintf(stderr, "resort: %s\n", error.c_str());
    return kExitEnvironment;
  }
  std::ofstream csv;
  if (!sim.csv.empty()) {
    csv.open(sim.csv, std::ios::trunc);
    if (!csv) {
      std::fprintf(stderr, "resort: cannot write the CSV file %s\n", sim.csv.c_str());
      return kExitEnvironment;
    }
  }

  engine::ManualWallClock* wall = nullptr;
  std::unique_ptr<engine::Engine> engine = MakeEngine(common, storePath, /*virtualClock=*/true, &wall);
  if (!engine) return kExitEnvironment;

  ZorviGame::GameContext game;
  // The offers the stand-in player takes are the game's own panels.
  PreparePanels();
  ZorviGame::SessionOptions options;
  options.maxPreset = sim.preset == "max";
  options.richManWait = static_cast<float>(sim.richManWait);
  options.shipEvery = static_cast<float>(sim.shipEvery);
  ZorviGame::ResortSession resort;
  if (std::string why = resort.Start(ZorviGame::DefaultStartupPlan(), options); !why.empty()) {
    std::fprintf(stderr, "resort: %s\n", why.c_str());
    return kExitStartup;
  }
  // The stand-in player also takes every ready task and opens every finished stage's chest.
  ZorviGame::TaskAutoPlayer tasks;
  resort.playerSteps.push_back([&tasks, &resort] { tasks.Step(resort.GameSeconds()); });
  if (csv) {
    csv << ZorviGame::SessionCsvHeader();
    resort.onMinute = [&csv](const ZorviGame::SessionSample& m) { csv << ZorviGame::SessionCsvRow(m); };
  }

  // Game time is device time times --speed; the frames are 1/60 s of device time.
  const double gameSeconds = sim.seconds * common.speed;
  const auto start = std::chrono::steady_clock::now();
  RunUntil(resort, *wall, gameSeconds, common.speed);
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  char setting[256];
  std::snprintf(setting, sizeof setting, "seed %llu, preset %s, speed %g, store %s",
                static_cast<unsigned long long>(common.seed),
                options.maxPreset ? "max (every building at its top level, every station open)"
                                  : "new game (first tutorial done)",
                common.speed, storePath.c_str());
  std::fputs(ZorviGame::SessionSummary(resort, setting).c_str(), stdout);
  std::fputs(tasks.Summary().c_str(), stdout);
  std::printf("\nlauncher opened: %s\n",
              std::string(ZorviGame::LaunchDecisionName(ZorviGame::GameManager::Instance()->lastLaunch())).c_str());
  std::printf("\nwall time %.2f s, %.0f times faster than real time\n", wallSeconds,
              wallSeconds > 0 ? resort.GameSeconds() / wallSeconds : 0.0);
  if (csv) std::printf("per-minute rows written to %s\n", sim.csv.c_str());
  return resort.Checks().ok() ? kExitOk : kExitChecksFailed;
}

}  // namespace app
