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
#include "game/data/UserData.h"
#include "game/progression/GuideID.h"
#include "game/ui/guide/TutorialPlayer.h"
#include "Tutorial.h"
#include "game/ui/BuilderPlayer.h"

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

  // A tutorial run plays a signed-up new player: the launcher starts the tutorial.
  if (sim.tutorial && !PrepareTutorialStore(engine->store(), &error)) {
    std::fprintf(stderr, "resort sim --tutorial: %s\n", error.c_str());
    return kExitEnvironment;
  }

  ZorviGame::GameContext game;
  // The offers the stand-in player takes are the game's own panels.
  PreparePanels();
  ZorviGame::SessionOptions options;
  options.completeFirstTutorial = !sim.tutorial;
  options.superCar = !sim.tutorial;  // the HUD starts the rich man's car itself after the tutorial
  options.maxPreset = sim.preset == "max";
  options.richManWait = static_cast<float>(sim.richManWait);
  options.shipEvery = static_cast<float>(sim.shipEvery);
  const bool builder = sim.player == "builder";
  ZorviGame::BuilderPlayer player;
  ZorviGame::ResortSession resort;
  // The player builds through the game's panels (after the first tutorial, which plays itself).
  if (builder)
    resort.playerSteps.push_back([&player] {
      if (ZorviGame::IsGuideClear(ZorviGame::GuideID::新手引导)) player.Tick();
    });
  if (std::string why = resort.Start(ZorviGame::DefaultStartupPlan(), options); !why.empty()) {
    std::fprintf(stderr, "resort: %s\n", why.c_str());
    return kExitStartup;
  }
  // The stand-in player also takes every ready task and opens every finished stage's chest.
  ZorviGame::TaskAutoPlayer tasks;
  // (Not before the first tutorial is done: the tutorial has its task collected by the player.)
  resort.playerSteps.push_back([&tasks, &resort] {
    if (ZorviGame::IsGuideClear(ZorviGame::GuideID::新手引导)) tasks.Step(resort.GameSeconds());
  });
  if (csv) {
    csv << ZorviGame::SessionCsvHeader();
    resort.onMinute = [&csv](const ZorviGame::SessionSample& m) { csv << ZorviGame::SessionCsvRow(m); };
  }

  const auto start = std::chrono::steady_clock::now();
  std::string tutorialLine;
  if (sim.tutorial) {
    ZorviGame::TutorialPlayer player;
    const TutorialRun run = PlayTutorial(resort, *wall, player, kTutorialLimit, {});
    const auto arrivedAtEnd = resort.Sample().vehiclesArrived;
    char line[320];
    if (run.finished) {
      std::snprintf(line, sizeof line, "first tutorial: done in %.1f s (%d:%02d) of play, %d taps\n", run.seconds,
                    static_cast<int>(run.seconds) / 60, static_cast<int>(run.seconds) % 60, run.taps);
    } else {
      std::snprintf(line, sizeof line, "first tutorial: NOT done after %.0f s, %d taps; waiting for %s\n", run.seconds,
                    run.taps, run.waitingFor.c_str());
    }
    tutorialLine = line;
    if (!run.finished) {
      std::fputs(line, stdout);
      return kExitChecksFailed;
    }
    // The rest of the run is the normal game; buses must come within a minute.
    const double until = resort.GameSeconds() + 60;
    RunUntil(resort, *wall, until, 1.0);
    std::snprintf(line, sizeof line, "vehicles arrived in the minute after the tutorial: %lld\n",
                  static_cast<long long>(resort.Sample().vehiclesArrived - arrivedAtEnd));
    tutorialLine += line;
  }
  // Game time is device time times --speed; the frames are 1/60 s of device time.
  const double gameSeconds = resort.GameSeconds() + sim.seconds * common.speed;
  RunUntil(resort, *wall, gameSeconds, common.speed);
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  char setting[256];
  std::snprintf(setting, sizeof setting, "seed %llu, preset %s, player %s, speed %g, store %s",
                static_cast<unsigned long long>(common.seed),
                options.maxPreset ? "max (every building at its top level, every station open)"
                : sim.tutorial    ? "new game (first tutorial played)"
                                  : "new game (first tutorial done)",
                builder ? "builder" : "none", common.speed, storePath.c_str());
  std::fputs(ZorviGame::SessionSummary(resort, setting).c_str(), stdout);
  std::fputs(tasks.Summary().c_str(), stdout);
  if (!tutorialLine.empty()) std::printf("\n%s", tutorialLine.c_str());
  if (builder) std::fputs(ZorviGame::FinishedBuildingsSummary(player.Finished(), player.Unbuilt()).c_str(), stdout);
  std::printf("\nlauncher opened: %s\n",
              std::string(ZorviGame::LaunchDecisionName(ZorviGame::GameManager::Instance()->lastLaunch())).c_str());
  std::printf("\nwall time %.2f s, %.0f times faster than real time\n", wallSeconds,
              wallSeconds > 0 ? resort.GameSeconds() / wallSeconds : 0.0);
  if (csv) std::printf("per-minute rows written to %s\n", sim.csv.c_str());
  if (resort.Checks().ok()) return kExitOk;
  // The summary went to stdout; the reason for the exit code goes where errors go.
  const auto& problems = resort.Checks().problems;
  std::fprintf(stderr, "resort: sim: a check that must always hold failed: %s\n",
               problems.empty() ? "see the summary" : problems.front().c_str());
  return kExitChecksFailed;
}

}  // namespace app
