#pragma once
// The guest tasks: planning the visit, stations and queues, the services, moving and leaving,
// and the small economy tasks. Guests walk on the people's graph unless a task names a range.
#include <functional>
#include <string>

#include "engine/bt/Task.h"
#include "game/agents/Action_Ex.h"
#include "game/agents/ShareVariables.h"
#include "game/data/DataIDs.h"

namespace ZorviGame {

class Customer;
class HumanBase;
class PointNode;

namespace bt = engine::bt;

// ---- Planning -----------------------------------------------------------------------------------

// Human = this guest; the visit plan is filled (lobby, shower room, massage room, hot spring,
// hot-pot spring).
class InitCustomerData : public bt::Task {
 public:
  bt::Var<HumanBase*> Human;
  bt::Var<HumanBuilding> HumanBuildings;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
};

// Chooses the next building of the plan: the lobby until checked in, then the shower room until
// showered, then the other built buildings in random order, each once. Failure when none is left.
class GetBuilding2Go : public bt::Task {
 public:
  bt::Var<BuildingBase*> CurBuilding;
  bt::Var<HumanBuilding> HumanBuildings;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
  // The choosing rule on its own (tests drive it with a plan of their own).
  static BuildingBase* Choose(HumanBuilding& plan, bool checkedIn, bool showered);
};

// Walks to CurBuilding's check point (it becomes the guest's TargetBuilding).
class Go2BuildingAndCheck : public bt::Task {
 public:
  bt::Var<BuildingBase*> CurBuilding;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
};

// Human = this guest; Building = its TargetBuilding.
class InitBuildingData : public bt::Task {
 public:
  bt::Var<HumanBase*> Human;
  bt::Var<BuildingBase*> Building;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
};

// Success when Building is the building BID.
class DoBuildingAction : public bt::Task {
 public:
  bt::Var<BuildingBase*> Building;
  BuildingID BID = BuildingID::None;
  void Configure(bt::Settings& s) override;
  bt::Status OnUpdate() override;
};

// Success once every building of the plan was visited or ruled out, and the guest has showered.
class CheckBuildingState : public bt::Task {
 public:
  bt::Var<HumanBuilding> HumanBuildings;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;

 private:
  bool _state = false;
};

// ---- Stations and queues ------------------------------------------------------------------------

// Takes the first free station of Building and sets off to it. None free: Success with
// NeedQueueUp (Equipment stays none: the tree queues), else Failure.
class GetEquipment2Go1 : public Action_Ex {
 public:
  bt::Var<BuildingBase*> Building;
  bt::Var<EquipmentBase*> Equipment;
  bool NeedQueueUp = false;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
};

// Claims the building's arrival place (QueueData); Failure when the queue is full.
class GetQueue2Go : public bt::Condition {
 public:
  bt::Var<BuildingBase*> Building;
  bt::Var<ZorviGame::QueueData*> QueueData;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
};

// Walks to the claimed place.
class Go2Queue : public bt::Task {
 public:
  bt::Var<ZorviGame::QueueData*> QueueData;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
};

// Waits in the queue for a station: moves up whenever the place ahead is free, looks again at the
// front when UnlockNewSpace names this building or the configured EventID is posted, and claims
// the station once one is free (its queue place is freed then).
class GetEquipment2Go : public Action_Ex {
 public:
  bt::Var<BuildingBase*> Building;
  bt::Var<EquipmentBase*> Equipment;
  bt::Var<ZorviGame::QueueData*> QueueData;
  ZorviGame::EventID EventID = ZorviGame::EventID::None;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;

 protected:
  // One step up the queue (or, at the front, a fresh look for a station).
  void MoveUp();
  bool Heard(int eventID, const EventArgs& args) const;
  bool _done = false;
};

// As GetEquipment2Go, keeping a station it already holds in Equipment; it waits without moving
// up on its own (only the events move it).
class GetEquipment2Go2 : public GetEquipment2Go {
 public:
  void OnStart() override;
  bt::Status OnUpdate() override;
};

// Waits until the building has a free station.
class GetQueueFrist : public Action_Ex {
 public:
  bt::Var<BuildingBase*> Building;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;

 private:
  engine::SceneObject* _first = nullptr;
};

// Success when the building's last queue point is free.
class Queue2Refresh : public bt::Condition {
 public:
  bt::Var<BuildingBase*> Building;
  void Configure(bt::Settings& s) override;
  bt::Status OnUpdate() override;
};

// Joins CurBuilding's queue at the first free place and moves up one place on every Login event.
// Success once it stands at the front. With every place taken it waits and joins when one frees.
class Move2QueuePos_Human : public Action_Ex {
 public:
  bt::Var<HumanBase*> Human;
  bt::Var<ZorviGame::QueueDataList> QueueDataList;
  bt::Var<BuildingBase*> CurBuilding;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;

 private:
  bool TryJoin();
  int _pos = 0;
  bool _claimed = false;
};

// ---- Services -----------------------------------------------------------------------------------

// Base of the services: walk to a point, start the performance once on arrival, Success when it
// calls back (Failure instead for the tasks that say so).
class ServiceTask : public bt::Task {
 public:
  bt::Status OnUpdate() override;
  // A service ended early (its tree stopped) must not start when the guest arrives later.
  void OnEnd() override { ++_run; }

 protected:
  // Walks to `target` on graph `range`, then runs `perform` with the completion to call.
  void Start(PointNode* target, int range, std::function<void(Customer*, std::function<void()>)> perform);
  Customer* Guest() const;
  bool _complete = false;
  bool _failOnEnd = false;
  int _run = 0;
};

class Go2Vestibule : public ServiceTask {
 public:
  bt::Var<EquipmentBase*> Equipment;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
};

// Walks to the changing point of Equipment in the shower room and changes (IsShower true ends
// dressed, false in bathing wear).
class Go2ChangeClothPos : public ServiceTask {
 public:
  bt::Var<EquipmentBase*> Equipment;
  bt::Var<BuildingBase*> Building;
  bool IsShower = false;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
};

class Go2Shower : public ServiceTask {
 public:
  bt::Var<EquipmentBase*> Equipment;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
};

// A bath in a seat; afterwards the guest stands at the node exitPoint.
class BatheInHotSpring : public ServiceTask {
 public:
  bt::Var<EquipmentBase*> Equipment;
  std::string exitPoint;
  void Configure(bt::Settings& s) override;
  void OnStart() override;

 protected:
  bool _hotPot = false;
};

class BatheInHotPotSpring : public BatheInHotSpring {
 public:
  BatheInHotPotSpring() { _hotPot = true; }
};

class Go2Masagi : public ServiceTask {
 public:
  bt::Var<EquipmentBase*> Equipment;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
};

// Walks to posName on PathRange and changes back into clothes; Failure when done (the normal end).
class Go2ChangeClothPosEnd : public ServiceTask {
 public:
  std::string posName;
  int PathRange = 0;
  bool IsShower = true;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
};

// ---- Moving and leaving -------------------------------------------------------------------------

class LeaveBuilding : public bt::Task {
 public:
  bt::Var<BuildingBase*> Building;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
};

// Walks to posName on PathRange; Failure on arrival (the normal end).
class SetPos : public bt::Task {
 public:
  bt::Var<HumanBase*> Human;
  std::string posName;
  int PathRange = 0;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
};

// Walks back to the vehicle (the ship's and the rich man's passengers to posName), counts itself
// back in and returns to the pool.
class Back2Car : public bt::Task {
 public:
  std::string posName;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
};

// Posts EventID (no arguments); Success when the guest has checked in, else Failure.
class SendMyEvent : public bt::Task {
 public:
  ZorviGame::EventID EventID = ZorviGame::EventID::None;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;
};

class IdleWait : public bt::Task {
 public:
  bt::Var<HumanBase*> Human;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
};

class Sleep : public bt::Task {
 public:
  bt::Var<HumanBase*> Human;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
  bt::Status OnUpdate() override;

 private:
  bool _complete = false;
  int _run = 0;
};

// The rich man dances (the HUD shows his marker) until the rich-man window flag is set; then
// Failure (the normal end).
class Dance : public bt::Task {
 public:
  void OnStart() override;
  bt::Status OnUpdate() override;
};

// ---- Economy ------------------------------------------------------------------------------------

class AddMoney : public Action_Ex {
 public:
  int num = 0;
  void Configure(bt::Settings& s) override;
  void OnStart() override;
};

// Runs the building panel's money animation; Success when it ends. The panel installs the
// animation; without one the task is done at once.
class Add1Diamond : public Action_Ex {
 public:
  using Animation = std::function<void(std::function<void()> onDone)>;
  static void SetMoneyAnimation(Animation a);

  void OnStart() override;
  bt::Status OnUpdate() override;

 private:
  bool _complete = false;
  int _run = 0;
};

class BoolEquipIsMax : public Action_Ex {
 public:
  bt::Status OnUpdate() override;
};

void RegisterGuestTasks();

}  // namespace ZorviGame
