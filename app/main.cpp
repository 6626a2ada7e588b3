// resort: the hot-spring resort idle game. Subcommands play (default), sim and shot.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/Versions.h"
#include "engine/render/Font.h"
#include "game/core/ContentFiles.h"

#include "AppOptions.h"
#include "PlayShot.h"

int main(int argc, char** argv) {
  CLI::App cli{
      "Hot Spring Resort: an idle game about running a hot-spring resort.\n"
      "Exit codes: 0 done, 1 subcommand not available in this build, 2 store or content folder\n"
      "cannot be opened, 3 start-up stopped (a content file is missing or malformed), 4 sim: a check\n"
      "that must always hold failed (the summary says which).",
      "resort"};
  cli.set_version_flag("--version", [] {
    std::string text = std::string("resort ") + RESORT_VERSION + "\nruns on:";
    for (const auto& [library, version] : engine::LibraryVersions()) text += " " + library + " " + version + ",";
    return text + " CLI11 " CLI11_VERSION;
  }, "Print the version and the versions of the libraries it runs on, then exit");
  cli.require_subcommand(0, 1);

  std::string store, content;
  app::CommonOptions common;
  const std::string defaultStore = app::DefaultStorePath();
  cli.add_option("--store", store,
                 "Settings store file; \":memory:\" for a throw-away run. play defaults to " +
                     (defaultStore.empty() ? std::string("$XDG_DATA_HOME/hot-spring-resort/prefs.sqlite") : defaultStore) +
                     "; sim and shot default to \":memory:\"");
  cli.add_option("--seed", common.seed, "Seed of the random generator (0: from the system)")->capture_default_str();
  cli.add_option("--content", content,
                 "Content folder (default: $RESORT_CONTENT, else the installed game's, else the build's " RESORT_CONTENT_DIR ")");
  cli.add_option("--speed", common.speed, "Game-time scale (1 = normal speed)")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();

  bool skipTutorial = false;
  cli.add_flag("--skip-tutorial", skipTutorial,
               "Store the first tutorial as complete before starting play (sim and shot always count it as done)");

  auto* play = cli.add_subcommand("play",
                                  "Open the game window: drag to move the view, the wheel zooms, click a building; "
                                  "Escape (or the mouse's back button) closes the top panel, F11 switches full screen");
  auto* sim = cli.add_subcommand(
      "sim", "Run the game headless on a virtual clock in frames of 1/60 s, as fast as the machine allows, and print a summary");
  auto* shot = cli.add_subcommand("shot", "Run headless for a given game time, then render one frame to a PNG");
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
                  "Seconds the rich man dances before the stand-in player takes his offer (negative: never)")
      ->capture_default_str();
  sim->add_option("--ship-every", simOpts.shipEvery, "Seconds between the stand-in player's looks at the ship offer, taken when no ship is in (0: never)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();

  app::ShotOptions shotOpts;
  shot->add_option("--seconds", shotOpts.seconds, "Game seconds to run before the picture")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  shot->add_option("--out", shotOpts.out, "PNG file to write")->required();
  shot->add_option("--size", shotOpts.size, "Picture size WIDTHxHEIGHT in pixels")->capture_default_str();
  shot->add_option("--focus", shotOpts.focus, "Frame this building (its ID, e.g. 前厅) instead of the start view");
  shot->add_option("--tap", shotOpts.tap,
                   "Tap this building (its ID, e.g. 前厅) after --seconds: the camera glides there and its panel opens");
  shot->add_option("--preset", shotOpts.preset,
                   "new: a new game; max: every building at its top level with every station open")
      ->check(CLI::IsMember({"new", "max"}))
      ->capture_default_str();
  shot->add_option("--press", shotOpts.press,
                   "Then tap this widget by name (e.g. Button_Task; Btn_Go:2 for the second one showing) as a "
                   "player would, two seconds apart; repeat the option for several taps");
  shot->add_option("--zoom", shotOpts.zoom, "Orthographic size of the view (half its height in world units)")
      ->check(CLI::PositiveNumber);
  app::PlayOptions playOpts;
  auto* sizeOpt = play->add_option("--size", playOpts.size,
                                   "Window size WIDTHxHEIGHT in points (default: the size it had last time, else 540x960)");
  play->add_option("--preset", playOpts.preset,
                   "new: the player's game; max: every building at its top level with every station open, for "
                   "measuring (only with --store :memory:)")
      ->check(CLI::IsMember({"new", "max"}))
      ->capture_default_str();
  play->add_flag("--fullscreen", playOpts.fullscreen, "Start in full screen (F11 switches at any time)");
  playOpts.geometryFile = app::DefaultWindowGeometryPath();
  play->add_option("--window-file", playOpts.geometryFile,
                   "Where the window's place and size are remembered between runs (\"\": nowhere)")
      ->capture_default_str();
  play->add_option("--screenshot", playOpts.screenshot, "Also save the window's frame as a PNG (see --screenshot-at)");
  play->add_option("--screenshot-at", playOpts.screenshotAt, "Real seconds after the start for --screenshot")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  play->add_option("--quit-after", playOpts.quitAfter, "Close the window after this many real seconds (0: never)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();

  CLI11_PARSE(cli, argc, argv);

  if (!store.empty()) common.store = store;
  playOpts.sizeGiven = sizeOpt->count() > 0;
  common.content = app::ResolveContentDir(content);
  // An installed game brings its font along; RESORT_FONT or Debian's font otherwise.
  if (const std::string font = app::InstalledFontFile(); !font.empty() && !std::getenv("RESORT_FONT"))
    engine::render::Fonts::SetFontPath(font);

  // A damaged install stops here, before anything opens (let alone writes) the store.
  if (std::filesystem::is_directory(common.content)) {
    if (std::string problem = ZorviGame::CheckContentFiles(common.content); !problem.empty()) {
      std::fprintf(stderr, "resort: start-up stopped: %s (in the content folder %s)\n", problem.c_str(),
                   common.content.c_str());
      return app::kExitStartup;
    }
  }

  // sim and shot run on their own (by default throw-away) store and count the tutorial as done.
  if (skipTutorial && !*sim && !*shot) {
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
  if (*shot) return app::RunShot(common, shotOpts);
  return app::RunPlay(common, playOpts);
}
