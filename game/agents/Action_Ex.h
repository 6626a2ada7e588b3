#pragma once
// A tree action that also hears the event bus: between its start and its end it is subscribed to
// every EventID, and an event reaches DoEvent only while the agent that owns the tree is active.
// Subclasses that override OnStart or OnEnd call the base version.
#include <memory>
#include <vector>

#include "engine/bt/Task.h"
#include "game/core/EventManager.h"

namespace ZorviGame {

class Action_Ex : public engine::bt::Task {
 public:
  ~Action_Ex() override;

  // Does nothing here; subclasses switch on the ID.
  virtual void DoEvent(int eventID, const EventArgs& args);

  // Subscribed right now (for tests).
  bool listening() const { return _subscribed != nullptr; }

 protected:
  void OnStart() override;
  void OnEnd() override;
  // Stops hearing events before the task ends (a task that has done its job).
  void StopListening();

  // Every EventID in declaration order while subscribed.
  std::vector<EventID> _events;

 private:
  void Gate(int eventID, const EventArgs& args);
  EventManager* _subscribed = nullptr;
  // Expires with the task, so a send already under way skips it.
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace ZorviGame
