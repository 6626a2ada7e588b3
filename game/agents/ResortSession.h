#pragma once
// The whole resort running by itself, for headless runs (the `sim` subcommand, the frame
// benchmark, the long tests): the map is loaded, the game started, the world and the agents set
// up, and a stand-in for the player does the little the resort needs from one: the first
// tutorial counts as done, the rich man's offer is taken after he has danced a while and the
// ship's now and then, each by opening the offer as a tap does and pressing its ad button (the
// offer panels must be registered). Every frame it checks what must always hold and records what it sees per game minute.
//
//   engine::Engine engine(opts);  ZorviGame::GameContext game;
//   ZorviGame::ResortSession resort;
//   if (auto err = resort.Start(ZorviGame::DefaultStartupPlan(), {}); !err.empty()) ...;
//   for (...) resort.Step(1 / 60.0f);
//   resort.Report();
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/core/GameEntry.h"
#include "game/data/DataIDs.h"

namespace ZorviGame {

class BuildingBase;

struct SessionOptions {
  // Store the first tutorial as complete and apply its outcome (the shower room it has the player
  // build stands at level 1), so buses come from the start.
  bool completeFirstTutorial = true;
  // Every building at its maximum level with every station unlocked (stress runs).
  bool maxPreset = false;
  // Keep a rich man's car coming, as the main HUD does.
  bool superCar = true;
  // Seconds the rich man dances before the stand-in player takes his offer; negative: never.
  float richManWait = 30;
  // Seconds between the stand-in player's looks at the ship offer, taken when no ship is at the
  // pier; 0: never.
  float shipEvery = 0;
  // An agent on the map longer than this (game seconds) counts as stuck.
  float stuckAfter = 20 * 60;
};

// One row per game minute (and the totals at the end).
struct SessionSample {
  int minute = 0;
  double money = 0;
  double capacity = 0;
  int64_t vehiclesArrived = 0, vehiclesServed = 0;
  int64_t guestsArrived = 0, guestsServed = 0;
  double income = 0;
  std::map<BuildingID, double> incomeBy;
  int64_t queueFull = 0, parkingFull = 0;
  int guestsOnMap = 0, vehiclesOnMap = 0;
  int pending = 0;
};

struct SessionChecks {
  int64_t placeHeldTwice = 0;     // an agent holding two queue places at once
  int64_t placeLeaked = 0;        // a place held by an agent that is gone
  int64_t stationLeaked = 0;      // a station in use by nobody on the map
  int64_t claimConflicts = 0;     // a station or place claimed while another agent held it
  int64_t moneyOverCapacity = 0;  // frames with more money than the treasury holds
  int64_t stuckAgents = 0;        // agents on the map longer than stuckAfter
  double longestStay = 0;         // game seconds, the longest any agent has been on the map
  std::vector<std::string> problems;  // the first ones, described
  bool ok() const {
    return placeHeldTwice == 0 && placeLeaked == 0 && stationLeaked == 0 && claimConflicts == 0 &&
           moneyOverCapacity == 0 && stuckAgents == 0;
  }
};

class ResortSession {
 public:
  // Builds the resort in the current engine and game context. Empty on success, else why not.
  std::string Start(StartupPlan plan, SessionOptions options);
  // One frame of dt seconds, then the checks.
  void Step(float dt);
  // Runs until `seconds` of game time have passed since Start.
  void RunFor(double seconds, float dt = 1.0f / 60.0f);

  // Called with each completed game minute's row.
  std::function<void(const SessionSample&)> onMinute;
  // More of the stand-in player (the task line, say), run every frame after its own steps.
  std::vector<std::function<void()>> playerSteps;

  SessionSample Sample() const;
  const SessionChecks& Checks() const { return _checks; }
  const SessionOptions& Options() const { return _options; }
  GameEntry* Entry() const { return _entry; }
  double GameSeconds() const;
  int64_t Frames() const { return _frames; }
  // Offers the stand-in player has taken.
  int64_t OffersTaken() const { return _offersTaken; }

 private:
  void StandInPlayer();
  // Opens the offer by name and presses its ad button.
  void TakeOffer(const char* panelName);
  void CheckInvariants();
  void Problem(std::string text);

  SessionOptions _options;
  GameEntry* _entry = nullptr;
  double _startTime = 0;
  int64_t _frames = 0;
  int64_t _offersTaken = 0;
  int _minute = 0;
  double _danceSince = -1;
  double _lastShip = 0;
  double _nextScan = 0;
  SessionChecks _checks;
};

// Raises a building of the running map to `level` at once (as if its builds had finished, without
// their rewards): its looks, stations and, for a parking lot, production follow.
void RaiseBuilding(BuildingBase* building, int level);
// Every building of the map at its maximum level.
void ApplyMaxLevels();
// Every station of every building of the map unlocked.
void UnlockAllStations();

}  // namespace ZorviGame
