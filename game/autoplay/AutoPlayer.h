#pragma once
// A player bot that plays the game only through what a player can do (PlayerHands): taps on the
// map and on panel widgets. Its strategy, one decision at a time:
//   1. answer what is on screen: the busy pop-up (hire when the diamonds allow, else close), the
//      diamond gift, the rich man's and the ship's offers (taken with an ad when ads are on,
//      refused otherwise), anything else closed;
//   2. chores: collect ready tasks and open a finished stage's chest; tap the dancing rich man;
//      call the ship when its button shows (ads on); finish a running build with diamonds when
//      that costs at most `skipDiamonds`;
//   3. purchases: new buildings, treasury levels, ranks and research first (saving for one from 30 % of its
//      price when the treasury can hold it), then the cheapest upgrade item; only with a free
//      builder where a builder is needed.
// Reading what is on screen and in the resort is allowed; every change goes through a tap.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/autoplay/PacingReport.h"
#include "game/autoplay/PlayerHands.h"

namespace ZorviGame::autoplay {

struct AutoplayOptions {
  bool ads = true;            // watch ads for offers
  double saveFrom = 0.3;      // save for a wanted big purchase once this share of its price is there
  int maxBuilders = 2;        // hire from the busy pop-up up to this many builders (and researchers)
  int skipDiamonds = 2;       // finish a running build with diamonds when it costs at most this
};

// One purchase the bot may make, as the player sees it.
struct Purchase {
  enum class Kind { Build, Treasury, Rank, Research, Item } kind = Kind::Item;
  std::string building;  // building ID
  std::string item;      // item ID for Kind::Item, research ID for Kind::Research (building: its group)
  double price = 0;
  bool needsBuilder = false;
  bool needsResearcher = false;
  std::string Describe() const;
};

class AutoPlayer {
 public:
  AutoPlayer(PlayerHands& hands, AutoplayOptions options) : _hands(hands), _options(options) {}

  // Signs up on the account page when it shows (true when it did).
  bool SignUp(const std::string& email);
  // One decision: answers a pop-up, does a chore or makes one purchase through the hands.
  // Returns what it did, empty when it did nothing.
  std::string Act(double now);

  // Everything the strategy wants next, best first (for the report and stall detection).
  std::vector<Purchase> Wanted() const;
  // Why each building that is not at its top cannot move on now ("" when something can be bought).
  static std::string Blockers();
  // What blocked the last attempt at a purchase ("" when it went through).
  const std::vector<std::string>& Refusals() const { return _refusals; }
  // Purchases made by kind.
  const std::map<std::string, int>& Made() const { return _made; }

 private:
  std::string AnswerPopups();
  std::string Chores(double now);
  std::string Buy(double now);
  std::string SkipWaits(double now);
  bool Do(const Purchase& p);
  bool OpenBuildingPanel(const std::string& building, const char* panel);
  bool ClosePanel(const char* panel);
  bool WaitFor(const std::function<bool()>& ready, double seconds);
  void Refuse(const Purchase& p, double now);

  PlayerHands& _hands;
  AutoplayOptions _options;
  std::map<std::string, double> _blockedUntil;  // purchase -> game time
  std::vector<std::string> _refusals;
  std::map<std::string, int> _made;
  double _nextChore = 0;
};

}  // namespace ZorviGame::autoplay
