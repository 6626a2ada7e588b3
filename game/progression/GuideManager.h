#pragma once
// The tutorial manager: keeps the tutorials waiting to run, runs the first of them as a behaviour
// tree once no pop-up panel is open, and stores which ones are done.
//
//   GameEntry::Guide()->CheckGuide();                        // launcher, account page, HUD
//   GameEntry::Guide()->CompleteGuide(GuideID::新手引导);    // the tree's completing task
#include <functional>
#include <map>
#include <vector>

#include "engine/time/Routine.h"
#include "engine/scene/Scene.h"
#include "game/core/Singleton.h"
#include "game/progression/GuideID.h"

namespace engine::bt {
class BehaviorTree;
}

namespace ZorviGame {

class GuideManager : public engine::Behaviour, public Singleton<GuideManager> {
 public:
  // The number of open pop-up panels; the panel manager provides it (none: nothing is open).
  static void SetOpenPopUpCount(std::function<int()> count);

  void OnSingletonInit() override;

  // Queues every tutorial that is not done and whose condition holds (once each), then DoGuide.
  void CheckGuide();
  // Starts waiting to run the first queued tutorial unless one is running already.
  void DoGuide();
  // Stores the tutorial as done; the next queued one (if any) follows.
  void CompleteGuide(GuideID id);
  static bool IsGuideClear(GuideID id) { return ZorviGame::IsGuideClear(id); }

  const std::vector<GuideID>& Pending() const { return _listGuides; }
  bool IsInGuide() const { return _isInGuide; }
  // The runner of the tutorial's tree (null before the first tutorial started).
  engine::bt::BehaviorTree* Runner() const { return _behavior; }

 private:
  engine::Routine Ready2Guide();

  std::map<GuideID, std::function<bool()>> _dicGuides;
  std::vector<GuideID> _listGuides;
  engine::bt::BehaviorTree* _behavior = nullptr;
  bool _isInGuide = false;
};

}  // namespace ZorviGame
