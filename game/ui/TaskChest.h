#pragma once
// The stage chest of the task panel, animated with four states: "stan01" (ready: it wobbles and
// glows, looping), "open" (the lid bursts open, once), "stand2" (open and shining, looping) and
// "stop" (it shrinks away, once). The states are an Animator's clips; the look of each is made
// with tweens on the chest's parts ("Image_Chest", "Lid", "Glow").
#include <functional>
#include <string_view>

#include "engine/scene/Scene.h"

namespace engine::anim {
class Animator;
}

namespace ZorviGame {

class TaskChest : public engine::Behaviour {
 public:
  static constexpr float kOpenLength = 0.5f;
  static constexpr float kStopLength = 0.4f;

  // The chest on the object (added, with its states, the first time).
  static TaskChest* Of(engine::SceneObject* chest);

  // Enters the state; onEnd runs when a state that plays once has finished.
  void Play(std::string_view state, std::function<void()> onEnd = {});
  engine::anim::Animator* Animator() const { return _animator; }

 protected:
  void OnDisable() override;

 private:
  void Reset();
  engine::anim::Animator* _animator = nullptr;
};

}  // namespace ZorviGame
