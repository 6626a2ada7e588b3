/*
 * Moves a pooled agent to a path point and runs one action when it gets there. OnCreate finds or
 * adds the path follower, behaviour tree and tips; SetPos then arms a move, and Update polls the
 * follower until it reports arrival. The follower's canMove flag links them: while it is false,
 * Update does nothing.
 */
#include "game/agents/AIBase.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

AIBase* AgentOf(const engine::SceneObject* o) { return o ? o->GetComponent<AIBase>() : nullptr; }

void AIBase::OnCreate(const std::string& poolName) {
  PoolObj::OnCreate(poolName);
  _takenAt = engine::Time::time();
  // A pooled object keeps its parts, so later uses only refresh the time above. LoadBehavior comes
  // last because LoadTree needs _behavior.
  if (_isInit) return;
  _isInit = true;
  engine::SceneObject* self = gameObject();
  _ai = self->GetComponent<engine::nav::PathFollower>();
  if (!_ai) _ai = self->AddComponent<engine::nav::PathFollower>();
  _ai->maxSpeed = MoveSpeed;
  _ai->canMove = false;
  _behavior = self->GetComponent<engine::bt::BehaviorTree>();
  if (!_behavior) _behavior = self->AddComponent<engine::bt::BehaviorTree>();
  _tips = self->GetComponentInChildren<HeadTips>(true);
  LoadBehavior();
}

void AIBase::LoadTree(std::string_view name) {
  if (!_behavior || name.empty()) return;
  _behavior->Load(name);
}

HeadTips* AIBase::Tips() {
  if (!_tips) {
    _tips = gameObject()->GetComponentInChildren<HeadTips>(true);
    if (!_tips) {
      engine::SceneObject* o = gameObject()->scene()->CreateObject("HeadTips", gameObject());
      o->SetLocalPosition({0, 1.2f, 0});
      _tips = o->AddComponent<HeadTips>();
    }
  }
  return _tips;
}

void AIBase::PlaceAt(engine::Vec3 position) {
  engine::SceneObject* self = gameObject();
  self->SetPosition(position);
  if (_ai) {
    _ai->ClearDestination();
    _ai->canMove = false;
  }
}

void AIBase::SetPos(PointNode* target, int range, std::function<void()> onReach) {
  IsReach = false;
  _onReach = std::move(onReach);
  PlayAnim(Walk);
  if (!_ai) return;
  _ai->canMove = true;
  // The graph index becomes one bit of the mask: range 3 gives 1u << 3 = 8. Shifting by a negative
  // number or by 32 would be undefined, so such a range selects no graph.
  _ai->SetGraphMask(range >= 0 && range < 32 ? (1u << range) : 0u);
  if (target) {
    _ai->SetDestination(target->Position());
  } else {
    engine::log::Warning(gameObject()->name() + ": no point to go to; it stays where it is");
    _ai->SetDestination(gameObject()->position());
  }
}

void AIBase::PlayAnim(const std::string&, std::function<void()>) {}

void AIBase::ShowState(StateIcon icon) { Tips()->ShowState(icon); }

void AIBase::Prefetch() const { __builtin_prefetch(&_ai); }

void AIBase::Update() {
  if (!_ai || !_ai->canMove || !_ai->reachedDestination()) return;
  IsReach = true;
  _ai->Stop();
  PlayAnim(Idle);
  // Taken before it runs: the callback may start the next move with its own arrival action.
  if (auto reach = std::move(_onReach)) {
    // A moved-from std::function has an unspecified value, so it is emptied here, and before the
    // call: clearing it afterwards would wipe an action that reach() had just stored through
    // SetPos.
    _onReach = nullptr;
    reach();
  }
}

}  // namespace ZorviGame
