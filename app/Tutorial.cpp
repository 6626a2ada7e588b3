/*
 * Gets a store ready for a new player, then steps the game frame by frame until the first tutorial
 * is done or time runs out. RunShot prepares the store before the session starts, so the game
 * finds that player.
 */
#include "Tutorial.h"

#include "engine/core/Engine.h"
#include "engine/store/Store.h"
#include "game/core/GameEntry.h"
#include "game/data/UserData.h"
#include "engine/time/Time.h"
#include "game/agents/ResortSession.h"
#include "game/ui/guide/TutorialPlayer.h"

namespace app {

bool PrepareTutorialStore(engine::Store& store, std::string* why) {
  // A missing key reads as 0, so a new store passes.
  if (store.GetInt(ZorviGame::kFirstGuideKey, 0) == 1) {
    *why = "the store's player has completed the first tutorial already (use a new store, or :memory:)";
    return false;
  }
  if (store.GetString(ZorviGame::StoreKey::Email, "").empty())
    store.SetString(ZorviGame::StoreKey::Email, "player@resort.invalid");
  return true;
}

TutorialRun PlayTutorial(ZorviGame::ResortSession& resort, engine::ManualWallClock& wall,
                         ZorviGame::TutorialPlayer& player, double limitSeconds, const std::function<void()>& onFrame) {
  constexpr float kFrame = 1.0f / 60.0f;
  TutorialRun run;
  const double start = engine::Time::unscaledTime();
  // Time counts from entry: with kTutorialLimit that is 900 s, about 54,000 frames.
  while (!player.Finished() && engine::Time::unscaledTime() - start < limitSeconds) {
    resort.Step(kFrame);
    wall.Advance(kFrame);
    // The player acts after the frame has run, on what it put on screen; onFrame then sees the
    // result.
    player.Step();
    if (onFrame) onFrame();
  }
  run.finished = player.Finished();
  run.seconds = engine::Time::unscaledTime() - start;
  run.taps = player.Taps();
  if (!run.finished) {
    switch (player.Look()) {
      case ZorviGame::TutorialPlayer::Prompt::None: run.waitingFor = "nothing to tap"; break;
      case ZorviGame::TutorialPlayer::Prompt::Typing: run.waitingFor = "a line still typing"; break;
      case ZorviGame::TutorialPlayer::Prompt::Line: run.waitingFor = "a line"; break;
      case ZorviGame::TutorialPlayer::Prompt::Pointer: run.waitingFor = "the pointer"; break;
    }
  }
  return run;
}

}  // namespace app
