/*
 * Plays the task line without a player. Step looks at most once per game second, takes ready tasks
 * through TaskManager, then pays the chest and moves to the next stage, repeating while stages
 * finish. Summary turns the collected counts and times into text.
 */
#include "game/progression/TaskAutoPlayer.h"

#include <cstdio>

#include "game/data/DataManager.h"
#include "game/progression/TaskManager.h"

namespace ZorviGame {

void TaskAutoPlayer::Step(double now) {
  if (now < _nextLook) return;
  // Counted from this look, so a long gap leads to one look, not several.
  _nextLook = now + 1.0;
  TaskManager* tasks = TaskManager::Instance();
  // A new stage's goals may be reached already: keep going until nothing is left to take.
  for (bool progress = true; progress;) {
    progress = false;
    for (TaskData* t : tasks->CurTaskDatas())
      if (tasks->CollectTask(*t)) ++_taken;
    if (tasks->CanOpenStateChest()) {
      const int stage = tasks->CurStateID();
      tasks->CompleteStateTask();
      DataManager::Instance()->AddDiamond(TaskManager::kChestDiamonds);
      // CompleteStateTask leaves the old list in place. Without this refill the chest would still
      // count as openable and the loop would never end.
      tasks->GetStateTaskDatas();
      _finished.push_back({stage, now});
      progress = true;
    }
  }
}

std::string TaskAutoPlayer::Summary() const {
  TaskManager* tasks = TaskManager::Instance();
  const bool ended = tasks->CurTaskDatas().empty();
  char line[160];
  std::string out = "\nTasks\n";
  std::snprintf(line, sizeof line, "  stage reached      %d%s, %d tasks taken, %d chests opened\n", tasks->CurStateID(),
                ended ? " (the task line has ended)" : "", _taken, static_cast<int>(_finished.size()));
  out += line;
  if (!ended) {
    std::snprintf(line, sizeof line, "  stage %d            %d of %d tasks taken\n", tasks->CurStateID(),
                  tasks->CompletedCount(), static_cast<int>(tasks->CurTaskDatas().size()));
    out += line;
  }
  for (const StageDone& s : _finished) {
    // Fractions are cut: 125.7 becomes 125 and prints as 2 min 05 s.
    const int seconds = static_cast<int>(s.at);
    std::snprintf(line, sizeof line, "  stage %-2d finished  at %d min %02d s\n", s.stage, seconds / 60, seconds % 60);
    out += line;
  }
  return out;
}

}  // namespace ZorviGame
