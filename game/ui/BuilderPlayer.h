#pragma once
// A player for headless runs who grows the resort: every few seconds it takes the next step
// toward building every building, through the very panels a person would use (the unlock panel's
// build button, the building panel's item rows and rank upgrade, the treasury panel), never by
// setting levels. Requirements are followed back to what they ask for (a building's level, the
// treasury's level); a step that costs more than the wallet holds is waited for.
//
//   BuilderPlayer player;
//   options.player = [&player] { player.Tick(); };   // once per frame of the session
//   ...; for (auto& f : player.Finished()) ...       // when each building was finished
#include <string>
#include <utility>
#include <vector>

#include "game/data/DataIDs.h"

namespace ZorviGame {

class BuildingBase;
class BuildingData;
class StudyItemData;
struct Dependy;

class BuilderPlayer {
 public:
  // Seconds of game time between two decisions.
  static constexpr double kThinkEvery = 1.0;
  // Below this share of the price it is waiting for, the player spends on item rows instead.
  static constexpr double kSaveFrom = 0.3;
  // Builders the player works with: one more than at the start, hired from the busy pop-up.
  static constexpr int kBuilders = 2;

  // A building and the game time it was finished at.
  using Finish = std::pair<BuildingID, double>;

  // Once per frame: notes finished buildings and, every kThinkEvery seconds, takes one step.
  void Tick();
  // The buildings that became built during the run, in order (the ones standing at the start
  // are not listed).
  const std::vector<Finish>& Finished() const { return _finished; }
  // The buildings of the map still unbuilt.
  std::vector<BuildingID> Unbuilt() const;
  // What the last step was ("" before the first).
  const std::string& LastStep() const { return _lastStep; }

  // ---- One function per kind of action, each through its panel; true when it acted ----------
  bool BuildBuilding(BuildingBase& building);
  bool LevelUpItem(BuildingBase& building);
  bool RaiseRank(BuildingBase& building);
  bool RaiseTreasury(BuildingBase& treasury);
  bool StartResearch(StudyItemData& item);
  // More income: the cheapest item row, ready rank upgrade or research that can start.
  bool InvestInIncome();
  // The busy pop-up is open: hire one more builder there, up to kBuilders (else close it).
  bool HireBuilder();

 private:
  // Taken, waiting for money or a free builder, or nothing to do toward this goal now.
  enum class Step { Acted, Waiting, Blocked };
  // The next step toward `building` at `level`, taken when affordable.
  Step Toward(BuildingBase& building, int level, int depth);
  Step TowardRequirements(const std::vector<Dependy>& needs, int depth);
  bool BuilderFree() const;
  bool CanStartBuild(const BuildingData* data) const;
  void NoteFinished();

  std::vector<Finish> _finished;
  std::vector<BuildingID> _builtAtStart;
  bool _started = false;
  double _nextThink = 0;
  std::string _lastStep;
  int _waitingFor = 0;  // the price of the step the current goal waits for
};

}  // namespace ZorviGame
