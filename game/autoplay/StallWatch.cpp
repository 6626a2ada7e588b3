/*
 * Names what keeps the player bot from getting on, testing the causes in a fixed order and
 * returning the first that holds, or an empty string when none does.
 */
#include "game/autoplay/StallWatch.h"

#include "game/autoplay/PacingReport.h"

namespace ZorviGame::autoplay {

std::string StallWatch::Check(const StallInputs& in) const {
  if (in.everythingAtMax || in.underWay) return {};
  if (in.cheapest < 0) {
    if (!in.openTasks.empty())
      return "task stage " + std::to_string(in.stage) + " cannot be finished: nothing is left to buy and \"" +
             in.openTasks.front() + "\" is not done";
    return "nothing is left that the strategy can buy, and not everything is at its maximum";
  }
  if (in.cheapest > in.capacity && !in.treasuryWanted)
    return "the treasury cannot hold the cheapest purchase (" + in.cheapestWhat + ") and cannot be raised";
  // Measured from the last income or session start. With income at 50 s and play at 1000 s, quiet
  // is 950, above the 900 limit, so a treasury not yet full reports no income.
  const double quiet = in.play - _lastIncome;
  const bool full = in.money >= in.capacity;
  if (in.tutorialDone && !full && quiet > kNoIncome) return "no income for " + FormatPlayTime(quiet);
  if (full && quiet > kCapped)
    return "the treasury has been full for " + FormatPlayTime(quiet) + " with nothing being built or researched";
  return {};
}

}  // namespace ZorviGame::autoplay
