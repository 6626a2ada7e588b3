/*
 * Walks a guest to a point, runs one service there and reports the end to the behaviour tree. Each
 * OnStart picks its target and hands Start an action; the guest calls that action on arrival, and
 * the action calls back when the performance is over. OnUpdate stays Running until that callback
 * has set _complete. Start and OnEnd both raise _run, so a callback left over from an earlier
 * start finds another number and changes nothing in the new one.
 */
#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "game/agents/Customer.h"
#include "game/agents/tasks/GuestTasks.h"
#include "game/agents/tasks/TaskUtil.h"
#include "game/world/BuildingBase.h"
#include "game/world/BuildingKinds.h"
#include "game/world/EquipmentBase.h"

namespace ZorviGame {

using tasks::HumanOf;
using tasks::kPeoplePath;

using bt::Status;

namespace {
constexpr float kSeatSnap = 0.3f;
}  // namespace

// ---- ServiceTask --------------------------------------------------------------------------------

Customer* ServiceTask::Guest() const { return tasks::AgentAs<Customer>(*this); }

// Say this start makes _run 5 and the tree then stops the task: OnEnd raises it to 6, the arrival
// callback compares 5 with 6 and the service never begins. _complete is reset first because the
// same task object can be started again.
void ServiceTask::Start(PointNode* target, int range, std::function<void(Customer*, std::function<void()>)> perform) {
  _complete = false;
  const int run = ++_run;
  Customer* guest = Guest();
  // Without a guest no callback would ever come, so the task counts as complete and ends at its
  // next update instead of staying Running.
  if (!guest) {
    engine::log::Warning(name() + ": only a guest can do this");
    _complete = true;
    return;
  }
  guest->SetPos(target, range, [this, run, guest, perform = std::move(perform)] {
    if (run != _run) return;
    perform(guest, [this, run] {
      // Checked a second time because the task can also be stopped while the performance is under
      // way.
      if (run == _run) _complete = true;
    });
  });
}

Status ServiceTask::OnUpdate() {
  if (!_complete) return Status::Running;
  return _failOnEnd ? Status::Failure : Status::Success;
}

// ---- The services -------------------------------------------------------------------------------

void Go2Vestibule::Configure(bt::Settings& s) { s.Bind("Equipment", Equipment); }

void Go2Vestibule::OnStart() {
  EquipmentBase* desk = Equipment.Get();
  Start(desk ? desk->ActionPos : nullptr, kPeoplePath, [this, desk](Customer* g, std::function<void()> done) {
    g->DoLoginAction(desk, [this, g, done] {
      // The station variable is emptied and the guest's state set before done(), so both are in
      // place when OnUpdate first reports the end.
      Equipment.Set(nullptr);
      g->CheckInState = true;
      done();
    });
  });
}

void Go2ChangeClothPos::Configure(bt::Settings& s) {
  s.Bind("Equipment", Equipment);
  s.Bind("Building", Building);
  s.Read("IsShower", IsShower);
}

void Go2ChangeClothPos::OnStart() {
  // A missing building, or one that is not a ShowerCubicle, leaves room null and the changing
  // point null with it.
  auto* room = dynamic_cast<ShowerCubicle*>(Building.Get());
  PointNode* point = room ? room->GetChangePointNode(Equipment.Get()) : nullptr;
  const bool dressed = IsShower;
  Start(point, kPeoplePath,
        [dressed](Customer* g, std::function<void()> done) { g->DoChangeCloth(dressed, std::move(done)); });
}

void Go2Shower::Configure(bt::Settings& s) { s.Bind("Equipment", Equipment); }

void Go2Shower::OnStart() {
  EquipmentBase* cubicle = Equipment.Get();
  Start(cubicle ? cubicle->ActionPos : nullptr, kPeoplePath,
        [this, cubicle](Customer* g, std::function<void()> done) {
          g->DoShowerAction(cubicle, [this, g, done] {
            Equipment.Set(nullptr);
            g->ShowerState = true;
            done();
          });
        });
}

void BatheInHotSpring::Configure(bt::Settings& s) {
  s.Bind("Equipment", Equipment);
  s.Read("exitPoint", exitPoint);
}

void BatheInHotSpring::OnStart() {
  EquipmentBase* seat = Equipment.Get();
  PointNode* action = seat ? seat->ActionPos : nullptr;
  PointNode* exit = exitPoint.empty() ? nullptr : tasks::FindNode(exitPoint);
  const bool hotPot = _hotPot;
  Start(action, kPeoplePath, [this, seat, exit, hotPot](Customer* g, std::function<void()> done) {
    // Runs after the bath. With an exit node the guest is put there directly and its destination
    // cleared, so no old walking target remains; with an empty exitPoint it stays where it is.
    auto finish = [this, g, exit, done] {
      if (exit) {
        g->gameObject()->SetPosition(exit->Position());
        if (g->_ai) g->_ai->ClearDestination();
      }
      Equipment.Set(nullptr);
      g->ShowerState = true;
      done();
    };
    if (hotPot) g->DoHotPotSpringAction(seat, finish);
    else g->DoHotSpringAction(seat, finish);
  });
  // From here on the code runs at once, while the guest is still on its way, not on arrival.
  Customer* g = Guest();
  if (!g) return;
  if (g->p2) {
    g->p2->Show(true);
    g->p2->Play();
  }
  if (hotPot) g->PlayAnim("Idle");
  // The guest steps into the water: exactly onto the seat's point.
  const int run = _run;
  // After kSeatSnap a guest that has not yet arrived is teleported onto the point. run is read
  // after Start and so holds this start's number; a bath stopped in the meantime moves nobody.
  if (action)
    engine::Routines::Delay(g->gameObject(), kSeatSnap, [this, run, g, action] {
      if (run != _run || !g->_ai || g->IsReach) return;
      g->_ai->Teleport(action->Position());
    });
}

void Go2Masagi::Configure(bt::Settings& s) { s.Bind("Equipment", Equipment); }

void Go2Masagi::OnStart() {
  EquipmentBase* station = Equipment.Get();
  Start(station ? station->ActionPos : nullptr, kPeoplePath,
        [this, station](Customer* g, std::function<void()> done) {
          // For a station that is not a Bed the cast gives null, and the massage runs without the
          // bed's DoUse and DoIdle.
          auto* bed = dynamic_cast<Bed*>(station);
          if (bed) bed->DoUse();
          g->DoMassageRoomAction(station, [this, bed, done] {
            if (bed) bed->DoIdle();
            Equipment.Set(nullptr);
            done();
          });
        });
}

void Go2ChangeClothPosEnd::Configure(bt::Settings& s) {
  s.Require("posName", posName);
  s.Read("PathRange", PathRange, tasks::ParsePathRange, "a path range (\"人物路径\" … \"前厅\", or 0 … 5)");
  // Makes OnUpdate answer Failure once complete, also when Start found no guest.
  _failOnEnd = true;
}

void Go2ChangeClothPosEnd::OnStart() {
  IsShower = true;
  Start(tasks::FindNode(posName), PathRange,
        [](Customer* g, std::function<void()> done) { g->DoChangeCloth(true, std::move(done)); });
}

}  // namespace ZorviGame
