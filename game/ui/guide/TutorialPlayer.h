#pragma once
// A new player for headless runs of the first tutorial (`sim --tutorial`, `shot --tutorial`, the
// tests): it reads each line to its end and taps it away, and taps wherever the pointer points,
// through the real input, a moment after the prompt appears. It never taps anything else.
//
//   TutorialPlayer player;                   // owns a scripted pointer
//   while (!player.Finished()) { engine.Step(dt); player.Step(); }
#include <string>

#include "engine/input/ScriptedPointer.h"
#include "engine/scene/Math.h"

namespace engine {
class SceneObject;
}

namespace ZorviGame {

class TutorialPlayer {
 public:
  // What the tutorial asks of the player right now.
  enum class Prompt { None, Typing, Line, Pointer };
  static constexpr double kReadPause = 0.8;  // real seconds after a line is whole
  static constexpr double kTapPause = 0.6;   // real seconds after a pointer appears

  // What is on screen now, and the widget to tap for it (null when nothing waits for a tap).
  Prompt Look(engine::SceneObject** target = nullptr) const;
  // Whether the pointer of a Pointer prompt sits on a building (rather than a panel's button).
  bool PointsAtWorld() const;
  // One frame of the player: presses or releases when the prompt has waited long enough.
  void Step();
  // The first tutorial is stored as done.
  bool Finished() const;
  int Taps() const { return _taps; }
  // The last tap's target, for messages.
  const std::string& LastTarget() const { return _lastTarget; }

 private:
  engine::input::ScriptedPointer _ptr;
  Prompt _seen = Prompt::None;
  engine::SceneObject* _seenTarget = nullptr;
  double _seenSince = 0;
  bool _pressed = false;
  int _taps = 0;
  std::string _lastTarget;
};

}  // namespace ZorviGame
