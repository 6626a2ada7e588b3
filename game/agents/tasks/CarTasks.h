#pragma once
// The vehicle tasks: the car queue in front of the lots, taking a parking space, reversing in and
// driving out along the space's curves, letting passengers out, waiting for them, leaving.
#include <string>
#include <vector>

#include "engine/bt/Task.h"
#include "engine/tween/Tween.h"
#include "game/agents/Action_Ex.h"
#include "game/agents/ShareVariables.h"

namespace ZorviGame {

class CarBase;
class ParkingBase;
class ParkingSpace;

// Joins the car queue at the first free place (0 = the front) and drives there on the vehicle
// graph; moves up one place on every RefreshCarQueue while not at the front. Success once it has
// arrived at the front. With all five places taken it waits where it is and joins as soon as a
// place is free.
class Go2CarQueuePos : public Action_Ex {
 public:
  engine::bt::Var<CarBase*> Car;
  engine::bt::Var<ZorviGame::QueueDataList> QueueDataList;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;

  // Position claimed in the queue (from 0), or -1 while waiting for a place.
  int position() const { return _claimed ? _pos : -1; }

 private:
  bool TryJoin();
  void DriveTo(QueueData* place);
  int _pos = 0;
  bool _claimed = false;
};

// The same task under its other name.
class Move2QueuePos : public Go2CarQueuePos {};

// Takes the first free unlocked space of the vehicle's lot (by Index). Success whether or not a
// space was found; ParkingSpace stays none when the lot is full.
class GetParkingSpace : public engine::bt::Task {
 public:
  engine::bt::Var<EquipmentBase*> ParkingSpace;
  ParkingBase* parking = nullptr;  // the lot of the vehicle's kind

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
};

class CheckHasParkingSpace : public engine::bt::Condition {
 public:
  engine::bt::Var<EquipmentBase*> ParkingSpace;
  void Configure(engine::bt::Settings& s) override;
  engine::bt::Status OnUpdate() override;
};

// Leaves the front of the car queue (the others move up) and drives to the space's stop point.
class Go2ParkingSpace : public engine::bt::Task {
 public:
  engine::bt::Var<EquipmentBase*> ParkingSpace;
  engine::bt::Var<ZorviGame::QueueDataList> QueueDataList;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;

 protected:
  bool _playWalk = false;
};

// As Go2ParkingSpace, playing "Walk" first.
class Move2ParkingSpace : public Go2ParkingSpace {
 public:
  Move2ParkingSpace() { _playWalk = true; }
};

// Reverses into the space along BackPath (IsBack) or drives out along GoPath, paying the lot.
class PlayCarAnim : public engine::bt::Task {
 public:
  bool IsBack = true;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;

 private:
  bool _complete = false;
  int _run = 0;
};

// Lets the passengers out: one at once and one after each further interval, SpawnCustomerNumber
// + 1 in all (the rich man's car: its one passenger). Success once two exist (one for the rich
// man's car); the later ones still come.
class DoReachAction : public engine::bt::Task {
 public:
  int SpawnCustomerNumber = 1;
  float SpawnInterval = 0.5f;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
};

// Success once the vehicle's passengers are all back.
class WaitSoliderBack : public Action_Ex {
 public:
  engine::bt::Status OnUpdate() override;
};

// Frees the space; Success once the vehicle's last move has arrived.
class Go2MiddlePos : public engine::bt::Task {
 public:
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
};

// Drives to the node posName (the rich man's car on its own lane, then it plays "Stop").
class SetPosCar : public engine::bt::Task {
 public:
  engine::bt::Var<CarBase*> Car;
  std::string posName;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;

 private:
  bool _complete = false;
  int _run = 0;
};

// Leaves the map and goes back to the pool (Failure when it arrives: the end of the visit).
class ExitMap : public engine::bt::Task {
 public:
  bool NeedRefreshQueue = true;
  engine::bt::Var<ZorviGame::QueueDataList> QueueDataList;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;

 private:
  bool _gone = false;
};

void RegisterCarTasks();

}  // namespace ZorviGame
