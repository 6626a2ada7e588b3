#pragma once
// The stand-in player's part in the task line, for headless runs: takes every ready task and
// opens every finished stage's chest, as a player does in the task panel (without the panel), and
// notes when each stage was finished.
#include <string>
#include <vector>

namespace ZorviGame {

class TaskAutoPlayer {
 public:
  struct StageDone {
    int stage = 0;
    double at = 0;  // game seconds
  };

  // A look at the task line at game time `now` (once a game second is enough): every ready task
  // of the stage taken, then the chest opened while the stage is done.
  void Step(double now);

  const std::vector<StageDone>& Finished() const { return _finished; }
  int TasksTaken() const { return _taken; }
  // Lines for the run's summary: the stage reached and when each stage was finished.
  std::string Summary() const;

 private:
  std::vector<StageDone> _finished;
  int _taken = 0;
  double _nextLook = 0;
};

}  // namespace ZorviGame
