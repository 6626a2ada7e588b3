// resort: the hot-spring resort idle game. Subcommands play (default), sim and shot.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/Versions.h"
#include "engine/render/Font.h"
#include "game/agents/AgentTrees.h"
#include "game/data/ContentFiles.h"
#include "game/ui/Page_Playable.h"
#include "game/world/WorldComponents.h"

#include "AppOptions.h"
#include "PlayShot.h"

// Declares the options, parses them into one struct per subcommand, then settles what the parser
// cannot: defaults that depend on the environment, the check of the content files, and flags that
// contradict each other. One Run function then gets the shared options and its own struct, and its
// result becomes the exit code.
int main(int argc, char** argv) {
  CLI::App cli{
      "Hot Spring Resort: an idle game about running a hot-spring resort.\n"
      "Exit codes: 0 done, 1 subcommand not available in this build, 2 store or content folder\n"
      "cannot be opened, 3 start-up stopped (a content file is missing, malformed or breaks a rule the\n"
      "game relies on), 4 sim: a check that must always hold failed (the summary says which) or an\n"
      "autoplay pacing target was missed, 5 autoplay: the player got stuck (the cause is printed).",
      "resort"};
  cli.set_version_flag("--version", [] {
    std::string text = std::string("resort ") + RESORT_VERSION + "\nruns on:";
    // Each library adds its name, version and a comma, so the list runs on into CLI11, whose
    // version comes from its header at build time.
    for (const auto& [library, version] : engine::LibraryVersions()) text += " " + library + " " + version + ",";
    return text + " CLI11 " CLI11_VERSION;
  }, "Print the version and the versions of the libraries it runs on, then exit");
  // No subcommand is allowed, so a bare "resort" reaches RunPlay at the end of main. Two
  // subcommands in one command line are a parse error, so at most one of the tests further down is
  // true.
  cli.require_subcommand(0, 1);

  // These two are plain strings in which empty means not given. They reach the common options only
  // after parsing: the store as an optional that may stay unset, the content folder after its
  // default has been looked up.
  std::string store, content;
  app::CommonOptions common;
  // Looked up before parsing because the help text shows it. When there is no default path, the
  // help shows the pattern with $XDG_DATA_HOME instead.
  const std::string defaultStore = app::DefaultStorePath();
  cli.add_option("--store", store,
                 "Settings store file; \":memory:\" for a throw-away run. play defaults to " +
                     (defaultStore.empty() ? std::string("$XDG_DATA_HOME/hot-spring-resort/prefs.sqlite") : defaultStore) +
                     "; sim and shot default to \":memory:\"; autoplay to a scratch file removed at the end");
  cli.add_option("--seed", common.seed, "Seed of the random generator (0: from the system)")->capture_default_str();
  cli.add_option("--content", content,
                 "Content folder (default: $RESORT_CONTENT, else the installed game's, else the build's " RESORT_CONTENT_DIR ")");
  cli.add_option("--speed", common.speed, "Game-time scale (1 = normal speed)")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();

  bool skipTutorial = false;
  cli.add_flag("--skip-tutorial", skipTutorial,
               "Store the first tutorial as complete before starting play (sim and shot count it as done unless "
               "given --tutorial)");

  auto* play = cli.add_subcommand("play",
                                  "Open the game window: drag to move the view, the wheel zooms, click a building; "
                                  "Escape (or the mouse's back button) closes the top panel, F11 switches full screen");
  auto* sim = cli.add_subcommand(
      "sim", "Run the game headless on a virtual clock in frames of 1/60 s, as fast as the machine allows, and print a summary");
  auto* autoplay = cli.add_subcommand(
      "autoplay", "A player bot plays from an empty store through the game's own taps and reports how the game paces");
  app::AutoplayOptions autoOpts;
  autoplay->add_option("--sessions", autoOpts.sessions,
                       "Sessions a day and their length, COUNTxLENGTH (m, h or s), e.g. 3x30m; the game is closed "
                       "in between and the clock moves on")
      ->capture_default_str();
  autoplay->add_option("--days", autoOpts.days, "Days to play")->check(CLI::Range(1, 60))->capture_default_str();
  // The flag is worded as a refusal but the options hold the opposite, so it lands here first and
  // is turned round just before RunAutoplay.
  bool noAds = false;
  autoplay->add_flag("--no-ads", noAds, "Never watch an ad (offers are refused)");
  autoplay->add_option("--report", autoOpts.report,
                       "Write the report into this folder: milestones.md, pacing.csv, charts, index.html");
  autoplay->add_option("--baseline", autoOpts.baseline,
                       "An earlier run's report folder: its target figures and milestone times stand next to this "
                       "run's in the report, its money and income curves in the charts");
  autoplay->add_flag("--check", autoOpts.check, "Exit 4 when a pacing target of content/Configs/PacingTargets.json is missed");
  autoplay->add_flag("--quiet", autoOpts.quiet, "No line per purchase");
  autoplay->add_flag("--log", autoOpts.log, "Also print the game's own log lines");
  auto* shot = cli.add_subcommand("shot", "Run headless for a given game time, then render one frame to a PNG");
  // Fallthrough lets the shared options also stand after the subcommand, as in "resort sim --seed
  // 7". Autoplay is not in this list, so its shared options go before its name: "resort --seed 7
  // autoplay".
  for (auto* sub : {play, sim, shot}) sub->fallthrough();

  app::SimOptions simOpts;
  // Kept apart from simOpts.seconds, and converted after parsing only when --minutes was really
  // given, so its 0 cannot replace the default length.
  double minutes = 0;
  auto* secondsOpt = sim->add_option("--seconds", simOpts.seconds, "Seconds to simulate (device time; game time is this times --speed)")
                         ->check(CLI::NonNegativeNumber)
                         ->capture_default_str();
  auto* minutesOpt =
      sim->add_option("--minutes", minutes, "Minutes to simulate (instead of --seconds)")->check(CLI::NonNegativeNumber);
  // Giving both lengths is a parse error, so neither has to win over the other.
  minutesOpt->excludes(secondsOpt);
  sim->add_option("--preset", simOpts.preset,
                  "new: a new game; max: every building, item, staff member and research at its top, every station open (the busiest resort)")
      ->check(CLI::IsMember({"new", "max"}))
      ->capture_default_str();
  // RunSim opens this file with truncation before the game starts, so an earlier file of that name
  // is emptied even when start-up then fails.
  sim->add_option("--csv", simOpts.csv, "Also write one CSV row per game minute to this file");
  // Has no range check, unlike --ship-every, because a negative number has a meaning here.
  sim->add_option("--rich-man-wait", simOpts.richManWait,
                  "Seconds the rich man dances before the stand-in player takes his offer (negative: never)")
      ->capture_default_str();
  sim->add_option("--ship-every", simOpts.shipEvery, "Seconds between the stand-in player's looks at the ship offer, taken when no ship is in (0: never)")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  sim->add_flag("--tutorial", simOpts.tutorial,
                "Start as a new player and play the first tutorial first (a prompt player taps what the pointer "
                "shows); prints how long it took, then --seconds more of the game");
  const std::string playerHelp =
      "none: nobody builds; builder: a player who builds every building as soon as the wallet allows, through the "
      "panels a person would use (item rows, rank upgrades, the treasury, the unlock panel, the busy pop-up's extra "
      "builder, research), and the summary says when "
      "each was finished";
  sim->add_option("--player", simOpts.player, playerHelp)->check(CLI::IsMember({"none", "builder"}))->capture_default_str();

  app::ShotOptions shotOpts;
  // A point on the game clock, which --speed does not multiply. In sim the same option is device
  // time: there 60 seconds at speed 4 are 240 game seconds.
  shot->add_option("--seconds", shotOpts.seconds, "Game seconds to run before the picture")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  // The folder must exist already, or RunShot stops before it starts the game. With --tutorial the
  // name is only a pattern: "tut.png" gives "tut-talk.png" and so on, and a name without an
  // extension gets ".png".
  shot->add_option("--out", shotOpts.out, "PNG file to write")->required();
  // Taken as text and checked by ParseSize in RunShot, so a bad size ends with kExitEnvironment
  // rather than a parse error. Both numbers must be from 16 to 8192 with x or X between them;
  // "540x" and "540x960px" are refused.
  shot->add_option("--size", shotOpts.size, "Picture size WIDTHxHEIGHT in pixels")->capture_default_str();
  shot->add_option("--focus", shotOpts.focus, "Frame this building (its ID, e.g. 前厅) instead of the start view");
  shot->add_option("--tap", shotOpts.tap,
                   "Tap this building (its ID, e.g. 前厅) after --seconds: the camera glides there and its panel opens");
  shot->add_option("--open", shotOpts.open,
                   "Open this panel by name (e.g. Page_Study, Page_RichMan, Page_TheShip, Page_NoDiamon, Page_LuckySpin, UIGM) "
                   "after --seconds and --tap; PANEL:ID opens the panel of that building or research group (e.g. "
                   "Page_UnLockBuilding:温泉, Page_StudyTanChuang:金库)");
  shot->add_option("--preset", shotOpts.preset,
                   "new: a new game; max: every building at its top level with every station open")
      ->check(CLI::IsMember({"new", "max"}))
      ->capture_default_str();
  shot->add_flag("--tutorial", shotOpts.tutorial,
                 "Picture the first tutorial instead, played by a prompt new player: four PNGs named after --out "
                 "(-talk, -building, -button, -done: a line typing, the pointer on a building, on a panel's button, "
                 "the HUD --seconds after it, at least 3)");
  // Zero is refused because FrameBuilding reads a zoom of 0 as keeping the present one.
  shot->add_option("--zoom", shotOpts.zoom, "Orthographic size of the view (half its height in world units)")
      ->check(CLI::PositiveNumber);
  shot->add_option("--player", shotOpts.player, playerHelp)->check(CLI::IsMember({"none", "builder"}))->capture_default_str();
  // RunShot changes the wallet only for a value of 0 or more, so a negative number in the options
  // means leave it alone. The check keeps that marker off the command line, and 0 really empties
  // the wallet. The diamonds work the same way.
  shot->add_option("--money", shotOpts.money, "Set the wallet to this much money after --seconds (before --tap)")
      ->check(CLI::NonNegativeNumber);
  shot->add_option("--diamonds", shotOpts.diamonds, "Set the diamonds to this many after --seconds (before --tap)")
      ->check(CLI::NonNegativeNumber);
  // The presses run in the order given. Without allow_extra_args(false) a list option would also
  // swallow the plain words after its first value; with it, each --press takes exactly one.
  shot->add_option("--press", shotOpts.press,
                   "Then tap this widget by name as a player would (e.g. Button_BuildingUnLock; Btn_Go:2 for the second "
                   "one showing; @ID taps that building; +PANEL[:ID] opens a panel as --open does), 2.5 seconds apart; repeat "
                   "the option for several taps")
      ->allow_extra_args(false);
  // Applied in the order given, after the session has started and before the game seconds run. The
  // level must lie between 1 and the building's MaxLevel; the first entry that does not fit ends
  // the run without a picture.
  shot->add_option("--raise", shotOpts.raise,
                   "ID=LEVEL: raise this building to the level at the start (as if built), e.g. 金库=10; repeatable")
      ->allow_extra_args(false);
  app::PlayOptions playOpts;
  auto* sizeOpt = play->add_option("--size", playOpts.size,
                                   "Window size WIDTHxHEIGHT in points (default: the size it had last time, else 540x960)");
  play->add_option("--preset", playOpts.preset,
                   "new: the player's game; max: every building at its top level with every station open, for "
                   "measuring (only with --store :memory:)")
      ->check(CLI::IsMember({"new", "max"}))
      ->capture_default_str();
  play->add_flag("--fullscreen", playOpts.fullscreen, "Start in full screen (F11 switches at any time)");
  // Set before the option is added, so that capture_default_str shows the path in the help and a
  // run without --window-file keeps it.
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

  // On a parse error, and also for --help and --version, this macro returns from main with CLI11's
  // exit code. The bound variables hold the user's values only below this line.
  CLI11_PARSE(cli, argc, argv);

  // Left unset, the store lets each run choose its own default: RunSim and RunShot fall back to
  // ":memory:". An empty --store counts as not given.
  if (!store.empty()) common.store = store;
  // The size text alone cannot tell a typed value from the default, so the count of uses is passed
  // along too.
  playOpts.sizeGiven = sizeOpt->count() > 0;
  common.content = app::ResolveContentDir(content);
  // An installed game brings its font along; RESORT_FONT or Debian's font otherwise.
  if (const std::string font = app::InstalledFontFile(); !font.empty() && !std::getenv("RESORT_FONT"))
    engine::render::Fonts::SetFontPath(font);

  // A damaged install stops here, before anything opens (let alone writes) the store.
  if (std::filesystem::is_directory(common.content)) {
    // Names what the game will load: the world scene, the agent trees and the panel layouts. A
    // folder that does not exist skips this check; RunSim and RunShot report it themselves with
    // kExitEnvironment.
    const ZorviGame::ContentNeeds needs{{ZorviGame::kWorldScene}, ZorviGame::AgentTree::All(),
                                        ZorviGame::PlayableLayoutNames()};
    if (std::string problem = ZorviGame::CheckContentFiles(common.content, needs); !problem.empty()) {
      std::fprintf(stderr, "resort: start-up stopped: %s (in the content folder %s)\n", problem.c_str(),
                   common.content.c_str());
      return app::kExitStartup;
    }
  }

  // sim and shot run on their own (by default throw-away) store and count the tutorial as done.
  if (skipTutorial && *autoplay) {
    std::fprintf(stderr, "resort: autoplay plays the tutorial as a new player; --skip-tutorial does not apply\n");
    return app::kExitEnvironment;
  }
  // Autoplay was turned away above, so this leaves play, named or by default. The completion is
  // written before RunPlay is called.
  if (skipTutorial && !*sim && !*shot) {
    std::string error;
    const std::string path = common.store.value_or(app::DefaultStorePath());
    // The empty path is tested first, so StoreTutorialComplete is not called without a name and
    // the message below can tell the two failures apart.
    if (path.empty() || !app::StoreTutorialComplete(path, &error)) {
      std::fprintf(stderr, "resort: --skip-tutorial: %s\n", path.empty() ? "no store path (set --store)" : error.c_str());
      return app::kExitEnvironment;
    }
  }
  // Both tutorial flags belong to sim and shot, for which the block above wrote nothing, so a
  // refusal here leaves the store as it was.
  if (skipTutorial && (simOpts.tutorial || shotOpts.tutorial)) {
    std::fprintf(stderr, "resort: --skip-tutorial and --tutorial ask for opposite things\n");
    return app::kExitEnvironment;
  }
  if ((simOpts.tutorial && simOpts.preset == "max") || (shotOpts.tutorial && shotOpts.preset == "max")) {
    std::fprintf(stderr, "resort: --tutorial plays a new game; it does not go with --preset max\n");
    return app::kExitEnvironment;
  }
  if (*sim) {
    // For example, --minutes 2.5 becomes 150 device seconds, which RunSim turns into 600 game
    // seconds at --speed 4.
    if (*minutesOpt) simOpts.seconds = minutes * 60.0;
    return app::RunSim(common, simOpts);
  }
  if (*shot) return app::RunShot(common, shotOpts);
  if (*autoplay) {
    autoOpts.ads = !noAds;
    return app::RunAutoplay(common, autoOpts);
  }
  // Reached by "resort play" and by a bare "resort"; the latter runs with the defaults in
  // playOpts, since the window options belong to the play subcommand.
  return app::RunPlay(common, playOpts);
}
