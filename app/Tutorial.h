#pragma once
// The first tutorial played headless by a prompt new player (`sim --tutorial`, `shot --tutorial`).
#include <functional>
#include <string>

namespace engine {
class ManualWallClock;
class Store;
}
namespace ZorviGame {
class ResortSession;
class TutorialPlayer;
}  // namespace ZorviGame

namespace app {

// How long a headless player may take before the run counts as stuck (device seconds).
inline constexpr double kTutorialLimit = 15 * 60;

struct TutorialRun {
  bool finished = false;
  double seconds = 0;  // device seconds from the start of the game to the stored completion
  int taps = 0;
  std::string waitingFor;  // what was on screen when it gave up
};

// Makes the store's player a signed-up new one (an e-mail is stored when there is none). False,
// with the reason, when that player has completed the first tutorial already: there is none to play.
bool PrepareTutorialStore(engine::Store& store, std::string* why);

// Steps frames of 1/60 s (moving the device clock) with the player acting each frame until the
// first tutorial is done or `limitSeconds` of device time have passed. onFrame runs after every
// frame.
TutorialRun PlayTutorial(ZorviGame::ResortSession& resort, engine::ManualWallClock& wall,
                         ZorviGame::TutorialPlayer& player, double limitSeconds,
                         const std::function<void()>& onFrame = {});

}  // namespace app
