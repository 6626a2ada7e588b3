/*
 * Creates itself and records IdlePos on the first Update, before the base update.
 */
#include "game/agents/Doctor.h"

namespace ZorviGame {

void Doctor::Update() {
  if (!_started) {
    _started = true;
    OnCreate("temp");
    IdlePos = gameObject()->position();
  }
  HumanBase::Update();
}

}  // namespace ZorviGame
