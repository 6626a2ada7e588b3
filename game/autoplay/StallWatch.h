#pragma once
// Tells when the player bot is stuck, and why: nothing the strategy can buy while the resort is
// not at its maximum (a task stage that cannot be finished is named), the cheapest purchase beyond
// a treasury that cannot be raised, no income, or a full treasury with nothing under way. Waiting
// for a build or a research is play, never a stall.
#include <string>
#include <vector>

namespace ZorviGame::autoplay {

struct StallInputs {
  double play = 0;            // seconds of play so far
  bool everythingAtMax = false;
  bool underWay = false;      // a build or a research is running
  bool tutorialDone = true;
  double money = 0, capacity = 0;
  double cheapest = -1;       // price of the cheapest wanted purchase; < 0 when nothing is wanted
  std::string cheapestWhat;
  bool treasuryWanted = false;
  int stage = 0;
  std::vector<std::string> openTasks;  // tasks of the stage not done yet
};

class StallWatch {
 public:
  static constexpr double kNoIncome = 15 * 60;  // play seconds without income while not full
  static constexpr double kCapped = 30 * 60;    // play seconds at a full treasury

  // A new session: income has had no chance yet.
  void SessionStarted(double play) { _lastIncome = play; }
  // A minute that paid something.
  void Income(double play) { _lastIncome = play; }
  // The cause when stuck, else "".
  std::string Check(const StallInputs& in) const;

 private:
  double _lastIncome = 0;
};

}  // namespace ZorviGame::autoplay
