#pragma once
// Base of scene objects that hear the event bus. At creation the object takes a resource loader
// and subscribes one gate handler to every EventID; the gate passes an event on to DoEvent only
// while the object is active in the scene (an inactive object drops it, nothing is queued). At
// destruction the object gives the loader back and unsubscribes again.
//
// Subclasses that override Awake or OnDestroy call the base version.
#include <memory>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/EventManager.h"

namespace ZorviGame {

class ResLoader;

class SceneObject_Ex : public engine::Behaviour {
 public:
  ~SceneObject_Ex() override;

  // Does nothing here; subclasses switch on the ID.
  virtual void DoEvent(int eventID, const EventArgs& args);

  // The object's resource loader (null before creation and after destruction).
  ResLoader* resLoader() const { return _resLoader; }

 protected:
  void Awake() override;      // subscribes to every event
  void OnDestroy() override;  // unsubscribes

  // The IDs this object subscribed to (every EventID, in declaration order).
  std::vector<EventID> _events;
  ResLoader* _resLoader = nullptr;

 private:
  void Gate(int eventID, const EventArgs& args);
  void Unsubscribe();
  EventManager* subscribedTo_ = nullptr;
  // Expires when the object goes, so a send already under way skips it.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace ZorviGame
