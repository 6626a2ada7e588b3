/*
 * Drives two trigger volumes that list who is inside and animate as they fill and empty. Door
 * slides two leaves along local x for guests, and Gate turns its arm about x for vehicles.
 * Entering filters by agent kind and lists an object once, while leaving erases whatever object is
 * named, listed or not. _isOpen keeps further arrivals from restarting the opening movement.
 */
#include "game/world/Door.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "game/world/WorldAgent.h"

namespace ZorviGame {

namespace {
constexpr float kDoorTime = 1.0f;
constexpr float kGateTime = 0.5f;
constexpr float kGateOpenX = 180.0f;
constexpr float kGateClosedX = 270.0f;

bool IsKind(engine::SceneObject* o, WorldAgentKind kind) {
  if (!o) return false;
  for (const auto& c : o->components())
    if (auto* a = dynamic_cast<WorldAgent*>(c.get()); a && a->AgentKind() == kind) return true;
  return false;
}

// A new slide replaces the one under way, so two never fight over a leaf.
void TweenLocalX(engine::SceneObject* o, float x, float seconds) {
  if (!o) return;
  // Kill finds the old slide because each one is registered below with the leaf as its target.
  engine::tween::Kill(o);
  engine::tween::To([o] { return o->localPosition().x; },
                    [o](float v) {
                      // The position is read afresh at each step so that only x changes.
                      auto p = o->localPosition();
                      p.x = v;
                      o->SetLocalPosition(p);
                    },
                    x, seconds)
      .SetEase(engine::tween::Ease::Linear)
      .SetTarget(o);
}
}  // namespace

void Door::Slide(float left, float right) {
  TweenLocalX(transDoorL, left, kDoorTime);
  TweenLocalX(transDoorR, right, kDoorTime);
}

void Door::OnTriggerEnter(const engine::physics::TriggerContact& c) {
  if (IsKind(c.bodyObject, WorldAgentKind::Guest) &&
      std::find(Humans.begin(), Humans.end(), c.bodyObject) == Humans.end())
    Humans.push_back(c.bodyObject);
  if (!Humans.empty() && !_isOpen) {
    _isOpen = true;
    // The leaves part to local x 1 and -1; 0 is the closed place of both.
    Slide(1, -1);
  }
}

void Door::OnTriggerExit(const engine::physics::TriggerContact& c) {
  std::erase(Humans, c.bodyObject);
  // With two guests inside, the first exit leaves one listed and the door stays open.
  if (Humans.empty()) {
    _isOpen = false;
    Slide(0, 0);
  }
}

void Gate::Turn(float x) {
  if (!transGate) return;
  engine::SceneObject* arm = transGate;
  engine::tween::Kill(arm);
  // The present y and z go into the target angles, so the arm turns about x alone.
  const engine::Vec3 now = arm->localEulerAngles();
  engine::tween::ToEuler([arm] { return arm->localEulerAngles(); },
                         [arm](engine::Vec3 e) { arm->SetLocalEulerAngles(e); }, {x, now.y, now.z}, kGateTime)
      .SetEase(engine::tween::Ease::Linear)
      .SetTarget(arm);
}

void Gate::OnTriggerEnter(const engine::physics::TriggerContact& c) {
  if (IsKind(c.bodyObject, WorldAgentKind::Vehicle) && std::find(Cars.begin(), Cars.end(), c.bodyObject) == Cars.end())
    Cars.push_back(c.bodyObject);
  if (!Cars.empty() && !_isOpen) {
    _isOpen = true;
    Turn(kGateOpenX);
  }
}

void Gate::OnTriggerExit(const engine::physics::TriggerContact& c) {
  std::erase(Cars, c.bodyObject);
  // The _isOpen test keeps an unlisted object that leaves an empty volume from starting another
  // closing turn.
  if (Cars.empty() && _isOpen) {
    _isOpen = false;
    Turn(kGateClosedX);
  }
}

}  // namespace ZorviGame
