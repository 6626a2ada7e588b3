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
  std::string open;           // PANEL[:ID]: a panel to open ("Page_LuckySpin", "Page_StudyTanChuang:金库") before the picture
  std::string preset = "new"; // "max": every building at its top level, every station open
  bool tutorial = false;      // pictures of the first tutorial instead (four moments)
  std::string player = "none";       // "builder": the resort grows through its panels during --seconds
  // Widgets to press by name, in order ("NAME:2": the second showing; "@ID": a building to tap;
  // "+PANEL[:ID]": a panel to open).
  std::vector<std::string> press;
  std::vector<std::string> raise;    // "ID=LEVEL": buildings raised at the start (pictures of later states)
  double money = -1, diamonds = -1;  // the wallet before the taps (negative: as the run left it)
};
int RunShot(const CommonOptions& common, const ShotOptions& shot);

struct PlayOptions {
  std::string screenshot;       // a PNG of the window's frame, when set
  double screenshotAt = 5;      // real seconds after the start
  double quitAfter = 0;         // real seconds; 0: until the window is closed
  std::string size = "540x960"; // window points
  bool sizeGiven = false;       // --size was given: it wins over the remembered size
  bool fullscreen = false;      // --fullscreen
  std::string geometryFile;     // where the window's place is remembered; empty: nowhere
  std::string preset = "new";   // "max": the stress resort (a throw-away store only)
};
int RunPlay(const CommonOptions& common, const PlayOptions& play);

// "540x960" -> 540, 960; false for anything else (or a side outside 16..8192).
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace app
