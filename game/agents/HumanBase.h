#pragma once
// A person: an animator played by state name, the building being visited, and the paid service
// step (a progress bar over the head that pays the building's revenue when it is full).
#include <functional>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/nav/Movers.h"
#include "game/agents/AIBase.h"

namespace ZorviGame {

class BuildingBase;
class CarBase;
class EquipmentBase;
class PointNode;

class HumanBase : public AIBase {
 public:
  bool IsBackCar = false;
  // The vehicle the guest came with and returns to.
  CarBase* Car = nullptr;
  // Runs the guest round a closed loop (after the hot-pot spring); disabled unless running.
  engine::nav::CurveMover* BezierMover = nullptr;
  // The building being visited: its duration and revenue apply.
  BuildingBase* TargetBuilding = nullptr;
  engine::anim::Animator* _anim = nullptr;
  bool CheckInState = false;
  bool ShowerState = false;
  bool IsGuest = false;

  WorldAgentKind AgentKind() const override { return WorldAgentKind::Guest; }

  void OnCreate(const std::string& poolName) override;
  // Set-up for one visit: placed at `point`, coming with `car`.
  virtual void Init(PointNode* point, CarBase* car);
  void SetTargetBuilding(BuildingBase* building) { TargetBuilding = building; }
  // Plays the animator state; onComplete after the length of the clip of that name (0 s if none).
  void PlayAnim(const std::string& clipName, std::function<void()> onComplete = {}) override;
  // The paid service step: the bar fills over TargetBuilding's Duration; when full, `callback`
  // runs and then, with needAddMoney, the building's Revenue (read at that moment) is paid
  // through the head tips.
  virtual void DoAction(std::function<void()> callback, bool needAddMoney);

  // Station bookkeeping of the performances: a station is let go just before the performance's
  // completion callback runs.
  void ReleaseStation(EquipmentBase* station);
};

}  // namespace ZorviGame
