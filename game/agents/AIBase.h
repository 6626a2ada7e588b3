#pragma once
// What guests and vehicles share: moving to a path point on one navigation graph and noticing the
// arrival, the head-up tips, and the behaviour tree loaded once per pooled object.
#include <functional>
#include <string>
#include <string_view>

#include "engine/bt/BehaviorTree.h"
#include "engine/nav/Movers.h"
#include "game/core/PoolManager.h"
#include "game/world/HeadTips.h"
#include "game/world/WorldAgent.h"

namespace ZorviGame {

class PointNode;

class AIBase : public PoolObj, public WorldAgent {
 public:
  // Top speed given to the path follower (prefab data may change it).
  float MoveSpeed = 2.5f;
  // The last move has arrived.
  bool IsReach = false;
  // Start point (vehicles).
  PointNode* CurPoint = nullptr;
  // The path follower; its graph mask is the path searcher's selection.
  engine::nav::PathFollower* _ai = nullptr;
  bool _isInit = false;
  engine::bt::BehaviorTree* _behavior = nullptr;
  std::string Walk = "Walk", Idle = "Idle", ChangeCloth = "ChangeCloth", Shower = "Shower", Masagi = "Masagi";
  HeadTips* _tips = nullptr;
  // Run once on the next arrival.
  std::function<void()> _onReach;

  // Taken from the pool: the first time also finds its parts, adds the tree and loads it.
  void OnCreate(const std::string& poolName) override;
  // Loads the agent's tree (each kind knows its tree's name).
  virtual void LoadBehavior() {}
  // Walks or drives to `target` on navigation graph `range` (PathRange); onReach runs on arrival.
  // A missing target (already reported by FindNode) counts as reached where the agent stands, so
  // a content error never leaves an agent waiting for ever.
  virtual void SetPos(PointNode* target, int range, std::function<void()> onReach = {});
  // Plays an animation state; onComplete after the clip's length. Nothing in the base.
  virtual void PlayAnim(const std::string& clipName, std::function<void()> onComplete = {});
  void ShowState(StateIcon icon);

  // The head tips (made under the agent when its object has none).
  HeadTips* Tips();
  engine::bt::BehaviorTree* Behavior() const { return _behavior; }
  // Game time at which the agent was last taken from its pool.
  double TakenAt() const { return _takenAt; }

  void Update() override;

 protected:
  // Update's fields lie deep in a large object: ask for them with the frame loop's look-ahead.
  void Prefetch() const override;
  // Loads a tree by name into the agent's tree component; an empty name loads none.
  void LoadTree(std::string_view name);
  // Puts the agent at a point and forgets any destination of its last use.
  void PlaceAt(engine::Vec3 position);

 private:
  double _takenAt = 0;
};

// A pointer to the agent a tree runs on, or null.
AIBase* AgentOf(const engine::SceneObject* o);

}  // namespace ZorviGame
