/*
 * Behaviour-tree steps that take one vehicle through a visit: queue, claim a space, reverse in,
 * let passengers out, drive out and leave the map. A task's OnStart usually gives the order to
 * move or animate, and its OnUpdate polls the result, either car->IsReach or a flag set by a
 * callback. Vehicles share the queue places through QueueData::Obj and tell each other about
 * changes with RefreshCarQueue. GetParkingSpace stores the space on the car, where PlayCarAnim and
 * Go2MiddlePos find it, and ExitMap clears it. Tasks that can be restarted number their runs, so a
 * late callback cannot finish a newer run.
 */
#include "game/agents/tasks/CarTasks.h"

#include "engine/bt/Task.h"
#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "engine/tween/Shortcuts.h"
#include "game/agents/CarBase.h"
#include "game/agents/Customer.h"
#include "game/agents/ResortStats.h"
#include "game/agents/tasks/TaskUtil.h"
#include "game/core/GameManager.h"
#include "game/progression/GuideID.h"
#include "game/world/CarManager.h"
#include "game/world/ParkingBase.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

using engine::bt::Status;
namespace tw = engine::tween;

namespace {
constexpr int kVehiclePath = 1;    // 车辆路径
constexpr int kSuperCarPath = 2;   // 土豪车路径

// The queue the tree gave, or the vehicle manager's car queue.
QueueDataList& CarQueue(engine::bt::Var<QueueDataList>& var) {
  // Ref() gives the tree's own variable, so the fallback list stays stored there for later tasks.
  // The list holds pointers, so the copy still refers to the same shared places.
  QueueDataList& list = var.Ref();
  if (list.empty()) list = CarManager::Instance()->QueueDatas;
  return list;
}

// The vehicle leaves the front of the car queue: the place is freed (only its own: a vehicle that
// never queued must not free another's place) and the others are told to move up.
void LeaveQueueFront(QueueDataList& queue, engine::SceneObject* car) {
  // The place is freed before the event goes out, because Go2CarQueuePos::DoEvent moves up only
  // into a place whose Obj is empty.
  if (!queue.empty()) tasks::FreePlace(queue.front(), car);
  EventManager::Instance()->Send(EventID::RefreshCarQueue);
}

// Null when the variable is empty or holds equipment that is not a parking space; Go2ParkingSpace
// then falls back to the space stored on the car.
ParkingSpace* SpaceOf(engine::bt::Var<EquipmentBase*>& var) { return dynamic_cast<ParkingSpace*>(var.Get()); }
}  // namespace

// ---- Car queue ----------------------------------------------------------------------------------

void Go2CarQueuePos::Configure(engine::bt::Settings& s) {
  s.Bind("Car", Car);
  s.Bind("QueueDataList", QueueDataList);
}

void Go2CarQueuePos::OnStart() {
  Action_Ex::OnStart();
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  Car.Set(car);
  QueueDataList.Set(CarManager::Instance()->QueueDatas);
  // A restarted task must forget its old claim. If TryJoin finds no place now, OnUpdate tries
  // again on each tick.
  _claimed = false;
  TryJoin();
}

// Searches from the front, so the first gap wins: with places 0 and 1 held and 2 free, the vehicle
// gets _pos = 2. The place is claimed before the drive starts, so another vehicle that asks during
// the trip already sees it as taken.
bool Go2CarQueuePos::TryJoin() {
  CarBase* car = Car.Get();
  if (!car) return false;
  // The member QueueDataList hides the type of the same name, which is why the type needs its
  // namespace here.
  const ZorviGame::QueueDataList& queue = QueueDataList.Ref();
  for (size_t i = 0; i < queue.size(); ++i) {
    if (queue[i]->Obj) continue;
    tasks::ClaimPlace(queue[i], car->gameObject());
    _pos = static_cast<int>(i);
    _claimed = true;
    DriveTo(queue[i]);
    return true;
  }
  return false;
}

void Go2CarQueuePos::DriveTo(QueueData* place) {
  if (CarBase* car = Car.Get()) car->SetPos(place->Point, kVehiclePath);
}

Status Go2CarQueuePos::OnUpdate() {
  // Polling lets a waiting vehicle join even if no event announces the free place.
  if (!_claimed && !TryJoin()) return Status::Running;
  CarBase* car = Car.Get();
  if (!car) return Status::Failure;
  // Both tests are needed: DoEvent can set _pos to 0 while the vehicle is still driving up, and a
  // vehicle that has arrived at place 3 has not reached the front.
  return _pos == 0 && car->IsReach ? Status::Success : Status::Running;
}

void Go2CarQueuePos::DoEvent(int eventID, const EventArgs&) {
  if (eventID != static_cast<int>(EventID::RefreshCarQueue)) return;
  CarBase* car = Car.Get();
  if (!car) return;
  // A vehicle without a place treats the event as another chance to join; it has nothing to move
  // up from.
  if (!_claimed) {
    TryJoin();
    return;
  }
  if (_pos <= 0) return;
  ZorviGame::QueueDataList& queue = QueueDataList.Ref();
  // _pos indexes the list below, so it must lie inside it.
  if (_pos >= static_cast<int>(queue.size())) return;
  QueueData* ahead = queue[_pos - 1];
  // One place per event, and only into a free place: two vehicles never share one.
  if (ahead->Obj && ahead->Obj != car->gameObject()) return;
  // The old place is given up and the new one claimed in the same call, so the vehicle holds one
  // place at a time. From _pos 3 with place 2 free, it ends at 2 and place 3 is free. Moving up
  // sends no event, so the vehicle behind can follow only when its own handler next runs.
  tasks::FreePlace(queue[_pos], car->gameObject());
  tasks::ClaimPlace(ahead, car->gameObject());
  --_pos;
  DriveTo(ahead);
}

// ---- Parking space ------------------------------------------------------------------------------

void GetParkingSpace::Configure(engine::bt::Settings& s) { s.Bind("ParkingSpace", ParkingSpace); }

void GetParkingSpace::OnStart() {
  // Cleared first, so that a space from an earlier visit cannot pass CheckHasParkingSpace when
  // this search finds nothing.
  ParkingSpace.Set(nullptr);
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  parking = car ? CarManager::Instance()->GetParking(car->CarType) : nullptr;
}

Status GetParkingSpace::OnUpdate() {
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  // The status says nothing about the outcome. The tree has to read the ParkingSpace variable,
  // which is still none here.
  if (!car || !parking) return Status::Success;
  // A lot at level 0 offers no spaces, so its vehicles fall through to the full-lot report below.
  if (parking->Level() > 0) {
    for (ZorviGame::ParkingSpace* space : parking->Spaces()) {
      // A space without its stop point has no curves to reverse along.
      if (!space->IsUnlock || space->IsUsing() || !space->ActionPos) continue;
      ParkingSpace.Set(space);
      // The space is taken in the same update that finds it, so the next vehicle to search skips
      // it through IsUsing. It is recorded twice: in the tree variable for the following tasks and
      // on the car for code that has only the car, such as Back2Car.
      space->DoUse(car);
      ResortStats::Instance()->ClaimStation(space, car->gameObject());
      car->IsGuest = true;
      car->ParkingSpace = space;
      return Status::Success;
    }
  }
  // The search can run many times while the lot is full. The flag on the car limits it to one
  // report for as long as it stays set.
  if (!car->_reportedFullParking) {
    car->_reportedFullParking = true;
    ResortStats::Instance()->ParkingFull(car->CarType);
  }
  return Status::Success;
}

void CheckHasParkingSpace::Configure(engine::bt::Settings& s) { s.Bind("ParkingSpace", ParkingSpace); }

Status CheckHasParkingSpace::OnUpdate() { return ParkingSpace.IsNone() ? Status::Failure : Status::Success; }

void Go2ParkingSpace::Configure(engine::bt::Settings& s) {
  s.Bind("ParkingSpace", ParkingSpace);
  s.Bind("QueueDataList", QueueDataList);
}

void Go2ParkingSpace::OnStart() {
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  if (!car) return;
  // The queue place is given up before the drive starts, so the others can move up while this
  // vehicle is still on its way.
  LeaveQueueFront(CarQueue(QueueDataList), car->gameObject());
  ZorviGame::ParkingSpace* space = SpaceOf(ParkingSpace);
  if (!space) space = car->ParkingSpace;
  if (_playWalk) car->PlayAnim(car->Walk);
  car->SetPos(space ? space->ActionPos : nullptr, kVehiclePath);
}

Status Go2ParkingSpace::OnUpdate() {
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  if (!car) return Status::Failure;
  return car->IsReach ? Status::Success : Status::Running;
}

// ---- Reversing in and driving out ---------------------------------------------------------------

void PlayCarAnim::Configure(engine::bt::Settings& s) { s.Read("IsBack", IsBack); }

void PlayCarAnim::OnStart() {
  _complete = false;
  // Each start gets a new number. The tween callback keeps the number it was created with and is
  // ignored once a later start has raised _run.
  const int run = ++_run;
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  ZorviGame::ParkingSpace* space = car ? car->ParkingSpace : nullptr;
  // With no car or space there is no curve to follow and no callback would come, so the task
  // completes at once and does not hold up the tree.
  if (!car || !space) {
    _complete = true;
    return;
  }
  engine::SceneObject* o = car->gameObject();
  auto done = [this, run] {
    if (run == _run) _complete = true;
  };
  tw::PathLook look;
  look.enabled = true;
  if (IsBack) {
    if (car->objVFX) car->objVFX->SetActive(false);
    // Must come before front() below, which is undefined on an empty vector.
    if (space->BackPath.empty()) {
      _complete = true;
      return;
    }
    // A short 0.1 s move brings the vehicle onto the start of the curve. The path tween is delayed
    // by the same 0.1 s, so the two do not move the object at the same time.
    tw::DOMove(o, space->BackPath.front(), 0.1f).SetEase(tw::Ease::Linear);
    // Reversing: the rear leads along the curve.
    look.forward = {0, 0, -1};
    // SetSpeedBased makes MoveSpeed a speed and not a duration: a curve 20 units long at speed 5
    // takes 4 s.
    tw::DOPath(o, space->BackPath, car->MoveSpeed, look)
        .SetSpeedBased()
        .SetEase(tw::Ease::Linear)
        .SetDelay(0.1f)
        .OnComplete(done);
  } else {
    if (car->objVFX) car->objVFX->SetActive(true);
    // Called before the test for an empty path, so it also runs for a space that has no exit
    // curve.
    car->ShowPay();
    if (space->GoPath.empty()) {
      _complete = true;
      return;
    }
    look.forward = {0, 0, 1};
    tw::DOPath(o, space->GoPath, car->MoveSpeed, look).SetSpeedBased().SetEase(tw::Ease::Linear).OnComplete(done);
  }
}

Status PlayCarAnim::OnUpdate() {
  if (!_complete) return Status::Running;
  // Sent only once the movement is over, and only while this guide is not yet clear.
  if (!IsGuideClear(GuideID::新手引导))
    EventManager::Instance()->Send(EventID::FinishOneGuide, {GuideStep::CarParked});
  return Status::Success;
}

// ---- Passengers ---------------------------------------------------------------------------------

void DoReachAction::Configure(engine::bt::Settings& s) {
  s.Read("SpawnCustomerNumber", SpawnCustomerNumber);
  s.Read("SpawnInterval", SpawnInterval);
  // Zero is valid: OnStart lets the first passenger out whatever the setting, so 0 means one
  // passenger in all.
  if (SpawnCustomerNumber < 0) s.Error("setting \"SpawnCustomerNumber\" must be 0 or more");
  if (SpawnInterval < 0) s.Error("setting \"SpawnInterval\" must be 0 or more");
}

namespace {
// Only a Customer enters the car's list, and the length of that list is what
// DoReachAction::OnUpdate waits for.
void LetOneOut(CarBase* car) {
  if (auto* guest = dynamic_cast<Customer*>(car->CreateCustomer(nullptr))) car->Customers.push_back(guest);
}
}  // namespace

void DoReachAction::OnStart() {
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  if (!car) return;
  LetOneOut(car);
  // The rich man's car is finished after its one passenger. For the others the delays all count
  // from this moment: with SpawnCustomerNumber 3 and an interval of 0.5, passengers follow at 0.5,
  // 1.0 and 1.5 s.
  if (car->CarType == CarType::SuperCar) return;
  // The later passengers belong to the vehicle: they come even after this task has ended.
  for (int i = 1; i <= SpawnCustomerNumber; ++i)
    engine::Routines::Delay(car->gameObject(), SpawnInterval * static_cast<float>(i), [car] { LetOneOut(car); });
}

Status DoReachAction::OnUpdate() {
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  if (!car) return Status::Failure;
  // The number awaited never exceeds the number let out, or the task would not end: a setting of 0
  // waits for 1, a setting of 1 for 2, and a setting of 4 still for 2.
  const size_t needed = car->CarType == CarType::SuperCar ? 1 : std::min<size_t>(2, SpawnCustomerNumber + 1);
  return car->Customers.size() >= needed ? Status::Success : Status::Running;
}

Status WaitSoliderBack::OnUpdate() {
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  return car && car->IsReady2Exit() ? Status::Success : Status::Running;
}

void Go2MiddlePos::OnStart() {
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  if (!car || !car->ParkingSpace) return;
  // No move is ordered here; OnUpdate watches the one already under way. The space is released
  // while car->ParkingSpace stays set, because PlayCarAnim still takes GoPath from it.
  car->ParkingSpace->DoLevel();
  ResortStats::Instance()->ReleaseStation(car->ParkingSpace);
}

Status Go2MiddlePos::OnUpdate() {
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  return car && car->IsReach ? Status::Success : Status::Running;
}

// ---- Points and leaving -------------------------------------------------------------------------

void SetPosCar::Configure(engine::bt::Settings& s) {
  s.Bind("Car", Car);
  s.Require("posName", posName);
}

void SetPosCar::OnStart() {
  _complete = false;
  const int run = ++_run;
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  Car.Set(car);
  if (!car) {
    _complete = true;
    return;
  }
  const bool superCar = car->CarType == CarType::SuperCar;
  // An ordinary vehicle completes on arrival, the rich man's car only when its "Stop" animation
  // has ended. The run number is checked in both callbacks, since either can come after the task
  // was started again.
  car->SetPos(tasks::FindNode(posName), superCar ? kSuperCarPath : kVehiclePath, [this, run, car, superCar] {
    if (run != _run) return;
    if (superCar) {
      car->PlayAnim("Stop", [this, run] {
        if (run == _run) _complete = true;
      });
    } else {
      _complete = true;
    }
  });
}

Status SetPosCar::OnUpdate() { return _complete ? Status::Success : Status::Running; }

void ExitMap::Configure(engine::bt::Settings& s) {
  s.Read("NeedRefreshQueue", NeedRefreshQueue);
  s.Bind("QueueDataList", QueueDataList);
}

void ExitMap::OnStart() {
  _gone = false;
  CarBase* car = tasks::AgentAs<CarBase>(*this);
  if (!car) return;
  // When NeedRefreshQueue is false, no place is freed and the other vehicles hear nothing.
  if (NeedRefreshQueue) LeaveQueueFront(CarQueue(QueueDataList), car->gameObject());
  CarManager* cars = CarManager::Instance();
  PointNode* target = cars->ExitPos;
  int range = kVehiclePath;
  // The ship leaves through the point named for its entry, with rotation switched off so that it
  // does not turn on the way.
  if (car->CarType == CarType::TheShip) {
    target = cars->TheShipEnterPos;
    if (car->_ai) car->_ai->enableRotation = false;
  } else if (car->CarType == CarType::SuperCar) {
    target = cars->SuperCarExitPos;
    range = kSuperCarPath;
  }
  // Cleared before the car is recycled, so that its next visit does not begin with this space.
  car->ParkingSpace = nullptr;
  car->SetPos(target, range, [this, car] {
    // Arrival is handled once: the statistics and the return to the pool must not happen twice for
    // one visit.
    if (_gone) return;
    _gone = true;
    ResortStats::Instance()->VehicleLeft(car->CarType);
    GameManager* gm = GameManager::Instance();
    const CarType kind = car->CarType;
    if (kind == CarType::TheShip) {
      // Cleared only if it still refers to this ship, so a different one recorded there is not
      // forgotten. RefreshDataUI follows afterwards, so its listeners already see the map without
      // this ship.
      if (gm->TheShip == car->gameObject()) gm->TheShip = nullptr;
      car->RecycleSelf(false);
      EventManager::Instance()->Send(EventID::RefreshDataUI);
    } else if (kind == CarType::SuperCar) {
      if (gm->SuperCar == car->gameObject()) gm->SuperCar = nullptr;
      // Dance ends as soon as this flag is true. Left set, it would end the next rich man's dance
      // on its first update.
      gm->RichManWindow = false;
      car->RecycleSelf(false);
    } else {
      car->RecycleSelf(false);
    }
  });
}

Status ExitMap::OnUpdate() { return _gone ? Status::Failure : Status::Running; }

// ---- Registration -------------------------------------------------------------------------------

void RegisterCarTasks() {
  namespace bt = engine::bt;
  // The strings are the names under which trees ask for these tasks, so renaming one breaks the
  // trees that use it.
  bt::Registry::Register<Go2CarQueuePos>("Go2CarQueuePos");
  bt::Registry::Register<Move2QueuePos>("Move2QueuePos");
  bt::Registry::Register<GetParkingSpace>("GetParkingSpace");
  bt::Registry::Register<CheckHasParkingSpace>("CheckHasParkingSpace");
  bt::Registry::Register<Go2ParkingSpace>("Go2ParkingSpace");
  bt::Registry::Register<Move2ParkingSpace>("Move2ParkingSpace");
  bt::Registry::Register<PlayCarAnim>("PlayCarAnim");
  bt::Registry::Register<DoReachAction>("DoReachAction");
  bt::Registry::Register<WaitSoliderBack>("WaitSoliderBack");
  bt::Registry::Register<Go2MiddlePos>("Go2MiddlePos");
  bt::Registry::Register<SetPosCar>("SetPosCar");
  bt::Registry::Register<ExitMap>("ExitMap");
}

}  // namespace ZorviGame
