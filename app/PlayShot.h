#pragma once
// The window (`play`) and the picture (`shot`) subcommands.
#include <string>
#include <vector>

#include "AppOptions.h"

namespace app {

struct ShotOptions {
  double seconds = 30;        // game seconds to run before the picture
  std::string out = "shot.png";
  std::string size = "540x960";
  std::string focus;          // a building ID ("前厅") to frame instead of the start view
  double zoom = 0;            // orthographic size; 0: the start view's
  std::string tap;            // a building ID to tap (as a player would) before the picture
  std::string player = "none";       // "builder": the resort grows through its panels during --seconds
  std::string open;                  // PANEL[:ID]: a panel to open after --seconds (and --tap)
  // Steps, in order: WIDGET or PANEL/WIDGET presses, @ID taps a building, +PANEL[:ID] opens a panel.
  std::vector<std::string> press;
  std::vector<std::string> raise;    // "ID=LEVEL": buildings raised at the start (pictures of later states)
  double money = -1, diamonds = -1;  // the wallet before the taps (negative: as the run left it)
};
int RunShot(const CommonOptions& common, const ShotOptions& shot);
// One --press step of a running shot; empty when done, else what went wrong.
std::string RunShotStep(const std::string& step);

struct PlayOptions {
  std::string screenshot;       // a PNG of the window's frame, when set
  double screenshotAt = 5;      // real seconds after the start
  double quitAfter = 0;         // real seconds; 0: until the window is closed
  std::string size = "540x960"; // window points
};
int RunPlay(const CommonOptions& common, const PlayOptions& play);

// "540x960" -> 540, 960; false for anything else (or a side outside 16..8192).
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace app
