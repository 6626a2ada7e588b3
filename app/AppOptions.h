#pragma once
// Options shared by the subcommands, and the exit codes of the program.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
class ManualWallClock;
}  // namespace engine
namespace ZorviGame {
class ResortSession;
}  // namespace ZorviGame

namespace app {

enum ExitCode : int {
  kExitOk = 0,
  kExitUnavailable = 1,  // a subcommand this build does not have yet
  kExitEnvironment = 2,  // the store or the content folder cannot be opened
  kExitStartup = 3,      // start-up stopped (a content file is missing or malformed)
  kExitChecksFailed = 4, // sim: something that must always hold did not; autoplay --check: a target missed
  kExitStalled = 5,      // autoplay: the player got stuck (the report names the cause)
};

struct CommonOptions {
  std::optional<std::string> store;  // none: the subcommand's default
  uint64_t seed = 0;                 // 0: from the system
  std::string content;               // resolved content folder
  double speed = 1.0;                // game-time scale
};

// $XDG_DATA_HOME (or ~/.local/share) + "/hot-spring-resort/prefs.sqlite"; empty when neither
// XDG_DATA_HOME nor HOME is set.
std::string DefaultStorePath();
// $XDG_CONFIG_HOME (or ~/.config) + "/hot-spring-resort/window.json": the window's place between
// runs; empty when neither is set.
std::string DefaultWindowGeometryPath();
// --content, else $RESORT_CONTENT, else the installed game's content (found from the program's
// own place, so a moved prefix still works), else the folder the build was made with.
std::string ResolveContentDir(const std::string& fromOption);
// The data folder of the installed game (<prefix>/share/hot-spring-resort) when the program runs
// from an install and it holds a content folder; empty otherwise.
std::string InstalledDataDir();
// The font shipped in the installed data folder; empty when there is none.
std::string InstalledFontFile();
// Creates the folder that will hold the store file; false (with a message) when it cannot.
bool PrepareStoreFolder(const std::string& storePath, std::string* error);

// Makes the engine for a subcommand on the given store, with the game speed applied. With
// `virtualClock` the device clock starts at the real time (on a whole second, so runs line up)
// and the caller moves it with the simulated frames through *wall. Null when the store cannot be
// opened; the message names the file and the cause and has been printed.
// startUnix (virtual clock only): the device time to start at instead of now.
std::unique_ptr<engine::Engine> MakeEngine(const CommonOptions& common, const std::string& storePath,
                                           bool virtualClock, engine::ManualWallClock** wall = nullptr,
                                           double startUnix = 0);

// Runs the resort headless until it has played `gameSeconds` in all, in frames of 1/60 s of device
// time (the last one shorter), moving the virtual device clock along.
void RunUntil(ZorviGame::ResortSession& resort, engine::ManualWallClock& wall, double gameSeconds, double speed);

struct SimOptions {
  double seconds = 60;
  std::string preset = "new";  // "new": a new game; "max": every building maxed, every station open
  std::string csv;             // a CSV row per game minute, when set
  double richManWait = 30;     // seconds before the stand-in player takes the rich man's offer; < 0 never
  double shipEvery = 60;       // seconds between looks at the ship offer (the HUD's wait); 0 never
  bool tutorial = false;       // play the first tutorial first (a prompt new player taps through it)
  std::string player = "none";  // "builder": a player who builds every building through the panels
};
int RunSim(const CommonOptions& common, const SimOptions& sim);

struct AutoplayOptions {
  std::string sessions = "1x2h";  // sessions a day, each this long: "3x30m", "1x2h", "2x45m"
  int days = 1;
  bool ads = true;
  std::string report;  // folder for the report; none when empty
  std::string baseline;  // an earlier run's report folder to compare with; none when empty
  bool check = false;  // exit 4 when a pacing target is missed
  bool quiet = false;  // no line per purchase
  bool log = false;    // the game's own log lines too
};
int RunAutoplay(const CommonOptions& common, const AutoplayOptions& options);
// "3x30m" -> 3 sessions of 1800 s; false for anything else.
bool ParseSessions(const std::string& text, int& count, double& seconds);

// Stores the first tutorial as complete in the store at storePath (--skip-tutorial); false with a
// message when the store cannot be opened.
bool StoreTutorialComplete(const std::string& storePath, std::string* error);

}  // namespace app
