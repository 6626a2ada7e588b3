// resort: the hot-spring resort idle game. Subcommands play (default), sim and shot.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "AppOptions.h"

int main(int argc, char** argv) {
  CLI::App cli{
      "Hot Spring Resort: an idle game about running a hot-spring resort.\n"
      "Exit codes: 0 done, 1 subcommand not available in this build, 2 store or content folder\n"
      "cannot be opened, 3 start-up stopped (a content file is missing or malformed), 4 sim: a check\n"
      "that must always hold failed (the summary says which).",
      "resort"};
  cli.set_version_flag("--version", std::string("resort ") + RESORT_VERSION);
  cli.require_subcommand(0, 1);

  std::string store, content;
  app::CommonOptions common;
  const std::string defaultStore = app::DefaultStorePath();
  cli.add_option("--store", store,
                 "Settings store file; \":memory:\" for a throw-away run. play and shot default to " +
                     (defaultStore.empty() ? std::string("$XDG_DATA_HOME/hot-spring-resort/prefs.sqlite") : defaultStore) +
                     "; sim defaults to \":memory:\"");
  cli.add_option("--seed", common.seed, "Seed of the random generator (0: from the system)")->capture_default_str();
  cli.add_option("--content", content,
                 "Content folder (default: $RESORT_CONTENT, else the build's " RESORT_CONTENT_DIR ")");
  cli.add_option("--speed", common.speed, "Game-time scale (1 = normal speed)")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();

  bool skipTutorial = false;
  cli.add_flag("--skip-tutorial", skipTutorial,
               "Store the first tutorial as complete before starting (sim always counts it as done)");

  auto* play = cli.add_subcommand("play", "Open the game window (not available yet in this build)");
  auto* sim = cli.add_subcommand(
      "sim", "Run the game headless on a virtual clock in frames of 1/60 s, as fast as the machine allows, and print a summary");
  auto* shot = cli.add_subcommand("shot", "Render one frame to a PNG after a headless run (not available yet in this build)");
  for (auto* sub : {play, sim, shot}) sub->fallthrough();

  app::SimOptions simOpts;
  double minutes = 0;
  auto* secondsOpt = sim->add_option("--seconds", simOpts.seconds, "Seconds to simulate (device time; game time is this times --speed)")
                         ->check(CLI::NonNegativeNumber)
                         ->capture_default_str();
  auto* minutesOpt =
      sim->add_option("--minutes", minutes, "Minutes to simulate (instead of --seconds)")->check(CLI::NonNegativeNumber);
  minutesOpt->excludes(secondsOpt);
  sim->add_option("--preset", simOpts.preset,
                  "new: a new game; max: every building at its top level with every station open (stress)")
      ->check(CLI::IsMember({"new", "max"}))
      ->capture_default_str();
  sim->add_option("--csv", simOpts.csv, "Also write one CSV row per game minute to this file");
  sim->add_option("--rich-man-wait", simOpts.richManWait,
                  "Seconds the rich man dances before the stand-in player deals with him (negative: never)")
      ->capture_default_str();
  sim->add_option("--ship-every", simOpts.shipEvery, "Seconds between ship calls by the stand-in player (0: never)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();

  CLI11_PARSE(cli, argc, argv);

  if (!store.empty()) common.store = store;
  common.content = app::ResolveContentDir(content);

  if (skipTutorial && !*sim) {
    std::string error;
    const std::string path = common.store.value_or(app::DefaultStorePath());
    if (path.empty() || !app::StoreTutorialComplete(path, &error)) {
      std::fprintf(stderr, "resort: --skip-tutorial: %s\n", path.empty() ? "no store path (set --store)" : error.c_str());
      return app::kExitEnvironment;
    }
  }
  if (*sim) {
    if (*minutesOpt) simOpts.seconds = minutes * 60.0;
    return app::RunSim(common, simOpts);
  }
  const char* which = *shot ? "shot" : "play";
  std::fprintf(stderr, "resort %s: not available yet in this build (the window and rendering are still to come); "
                       "try 'resort sim'\n", which);
  return app::kExitUnavailable;
}
