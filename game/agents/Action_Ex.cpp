/*
 * Ties a tree task's event subscription to its running time. OnStart registers one handler for
 * every ID, Gate filters what arrives before DoEvent sees it, and OnEnd, the destructor or a
 * subclass ends it through StopListening.
 */
#include "game/agents/Action_Ex.h"

#include "engine/scene/Scene.h"
#include "game/core/GameManager.h"

namespace ZorviGame {

namespace {
// Registering and removing both build their handler here, so owner and number agree. StopListening
// passes an empty function, as std::function objects cannot be compared.
EventHandler GateHandler(Action_Ex* self, std::function<void(int, const EventArgs&)> fn) {
  return EventHandler(self, 0, std::move(fn));
}
}  // namespace

Action_Ex::~Action_Ex() { StopListening(); }

void Action_Ex::DoEvent(int, const EventArgs&) {}

void Action_Ex::OnStart() {
  engine::bt::Task::OnStart();
  // A restart without an OnEnd keeps the existing subscription instead of registering twice.
  if (_subscribed) return;
  EventManager* bus = EventManager::Instance();
  _events.assign(AllEventIDs().begin(), AllEventIDs().end());
  EventHandler h = GateHandler(this, [this](int id, const EventArgs& a) { Gate(id, a); });
  h.GuardedBy(_life);
  for (EventID id : _events) bus->Register(id, h);
  _subscribed = bus;
}

void Action_Ex::OnEnd() {
  engine::bt::Task::OnEnd();
  StopListening();
}

void Action_Ex::StopListening() {
  if (!_subscribed) return;
  // The bus goes with its game; a task that outlives it has nothing left to undo.
  if (GameContext::HasCurrent() && GameContext::Current().Peek<EventManager>() == _subscribed) {
    const EventHandler h = GateHandler(this, {});
    for (EventID id : _events) _subscribed->UnRegister(id, h);
  }
  // Cleared even when the bus is gone, which makes a second call, such as the destructor's after
  // OnEnd, do nothing.
  _subscribed = nullptr;
  _events.clear();
}

void Action_Ex::Gate(int eventID, const EventArgs& args) {
  engine::SceneObject* agent = gameObject();
  if (!agent || !agent->activeInHierarchy()) return;
  DoEvent(eventID, args);
}

}  // namespace ZorviGame
