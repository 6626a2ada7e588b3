#pragma once
// Tasks any agent's tree may use: play an animation, turn, succeed, go back to the pool, show a
// state icon.
#include <string>

#include "engine/bt/Task.h"
#include "engine/scene/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/world/HeadTips.h"

namespace ZorviGame {

// Plays ClipName on the agent, after turning it to Dir (unless (1, 1, 1): no turn) and, with
// NeedSetRotate, to RotateAngle (0.1 s each). Without NeedWait it is done at once; with it, once
// the clip's length has passed.
class PlayAnim : public engine::bt::Task {
 public:
  std::string ClipName;
  engine::Vec3 Dir{1, 1, 1};
  bool NeedSetRotate = false;
  engine::Vec3 RotateAngle{};
  bool NeedWait = false;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;

 private:
  bool _complete = false;
  int _run = 0;
};

// Turns the agent to Euler angles Angle over Duration with Ease, the shortest way round.
class DoRotate : public engine::bt::Task {
 public:
  engine::Vec3 Angle{};
  float Duration = 0;
  engine::tween::Ease Ease = engine::tween::Ease::Linear;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
  void OnEnd() override;

 private:
  engine::tween::Tween _turn;
};

class ReturnSuccess : public engine::bt::Task {
 public:
  engine::bt::Status OnUpdate() override { return engine::bt::Status::Success; }
};

// Returns the agent to its pool (its pooled children stay with it).
class RecycleSelf : public engine::bt::Task {
 public:
  void OnStart() override;
  engine::bt::Status OnUpdate() override { return engine::bt::Status::Success; }
};

// Shows Icon over the agent's head. Success for 停车位已满, Failure for every other icon.
class ShowStateIcon : public engine::bt::Task {
 public:
  StateIcon Icon = StateIcon::停车位已满;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
};

}  // namespace ZorviGame
