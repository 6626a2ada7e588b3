#pragma once
// A stationary person: sets itself up when the scene starts and stands where it was placed. No
// part of the resort relies on it.
#include "game/agents/HumanBase.h"

namespace ZorviGame {

class Doctor : public HumanBase {
 public:
  engine::Vec3 IdlePos{};
  // Its tree's name; empty: it runs no tree.
  std::string TreeName;

  void LoadBehavior() override { LoadTree(TreeName); }
  void Update() override;

 private:
  bool _started = false;
};

}  // namespace ZorviGame
