/*
 * Steps that move a guest between points, play its animations, send it back to its vehicle and pay
 * out rewards, together with the registration of the guest tasks. A walking step gives its target
 * in OnStart and polls IsReach in OnUpdate; Sleep and Add1Diamond wait for a callback instead.
 * What arrival returns differs between the steps, and the trees depend on it. The rich man's dance
 * is tied to the HUD and the vehicles through two flags in the game manager.
 */
#include "engine/log/Log.h"
#include "game/agents/CarBase.h"
#include "game/agents/Customer.h"
#include "game/agents/ResortStats.h"
#include "game/agents/tasks/GuestTasks.h"
#include "game/agents/tasks/TaskUtil.h"
#include "game/core/GameManager.h"
#include "game/data/DataManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/ParkingBase.h"

namespace ZorviGame {

using tasks::HumanOf;
using tasks::kPeoplePath;

using bt::Status;

namespace {
const char* kRangeForm = "a path range (\"人物路径\" … \"前厅\", or 0 … 5)";
}  // namespace

// ---- LeaveBuilding / SetPos ---------------------------------------------------------------------

void LeaveBuilding::Configure(bt::Settings& s) { s.Bind("Building", Building); }

// The guest walks to the building's check position, the same point Go2BuildingAndCheck uses on the
// way in.
void LeaveBuilding::OnStart() {
  HumanBase* h = HumanOf(*this);
  BuildingBase* b = Building.Get();
  if (!h) return;
  h->PlayAnim(h->Walk);
  h->SetPos(b ? b->CheckPos() : nullptr, kPeoplePath);
}

Status LeaveBuilding::OnUpdate() {
  HumanBase* h = HumanOf(*this);
  if (!h) return Status::Failure;
  return h->IsReach ? Status::Success : Status::Running;
}

void SetPos::Configure(bt::Settings& s) {
  s.Bind("Human", Human);
  s.Require("posName", posName);
  s.Read("PathRange", PathRange, tasks::ParsePathRange, kRangeForm);
}

void SetPos::OnStart() {
  HumanBase* h = HumanOf(*this);
  Human.SetLocal(h);
  if (!h) return;
  h->PlayAnim(h->Walk);
  h->SetPos(tasks::FindNode(posName), PathRange);
}

Status SetPos::OnUpdate() {
  HumanBase* h = Human.Get();
  if (!h) return Status::Failure;
  // Arrival reports Failure, unlike in LeaveBuilding: a sequence stops here, while a selector goes
  // on to its next child.
  return h->IsReach ? Status::Failure : Status::Running;
}

// ---- Back2Car -----------------------------------------------------------------------------------

void Back2Car::Configure(bt::Settings& s) { s.Read("posName", posName); }

void Back2Car::OnStart() {
  HumanBase* h = HumanOf(*this);
  if (!h) return;
  CarBase* car = h->Car;
  PointNode* target = nullptr;
  // The ship and the rich man's car are looked after first, because they drop guests without a
  // parking space: posName wins if it is set, otherwise the vehicle's own DropPos. For a parked
  // car the space's DropPos is used and posName is ignored. A guest with neither can only use
  // posName; without that the target stays null.
  if (car && (car->CarType == CarType::TheShip || car->CarType == CarType::SuperCar)) {
    target = posName.empty() ? car->DropPos : tasks::FindNode(posName);
  } else if (car && car->ParkingSpace) {
    target = car->ParkingSpace->DropPos;
  } else if (!posName.empty()) {
    target = tasks::FindNode(posName);
  }
  h->SetPos(target, kPeoplePath);
}

Status Back2Car::OnUpdate() {
  HumanBase* h = HumanOf(*this);
  if (!h) return Status::Failure;
  if (!h->IsReach) return Status::Running;
  // The car's count has to go up before the link to the car is cut. RecycleSelf comes last,
  // because the guest belongs to the pool afterwards. Success ends the task, so a guest is counted
  // once.
  if (h->Car) ++h->Car->CustomerCount;
  h->Car = nullptr;
  ResortStats::Instance()->GuestLeft();
  h->RecycleSelf(false);
  return Status::Success;
}

// ---- Small steps --------------------------------------------------------------------------------

void SendMyEvent::Configure(bt::Settings& s) {
  if (!s.Has("EventID")) s.Error("setting \"EventID\" is missing");
  s.Read("EventID", EventID, tasks::ParseEventID, "an event (\"Login\", \"Shower\", ... or its number)");
}

void SendMyEvent::OnStart() { EventManager::Instance()->Send(EventID); }

// The result is the guest's check-in state, not whether anyone handled the event. The event went
// out in OnStart, so a handler that checks the guest in at once is already reflected here.
Status SendMyEvent::OnUpdate() {
  HumanBase* h = HumanOf(*this);
  return h && h->CheckInState ? Status::Success : Status::Failure;
}

void IdleWait::Configure(bt::Settings& s) { s.Bind("Human", Human); }

void IdleWait::OnStart() {
  HumanBase* h = HumanOf(*this);
  Human.SetLocal(h);
  if (h) h->PlayAnim(h->Idle);
}

void Sleep::Configure(bt::Settings& s) { s.Bind("Human", Human); }

void Sleep::OnStart() {
  _complete = false;
  // Sleep uses the same run numbering as the vehicle tasks: the callback belongs to the start that
  // created it.
  const int run = ++_run;
  HumanBase* h = HumanOf(*this);
  Human.SetLocal(h);
  if (!h) {
    _complete = true;
    return;
  }
  h->gameObject()->SetLocalEulerAngles({0, -90, 0});
  h->PlayAnim("Sleep", [this, run, h] {
    // The rotation and the walk animation are restored even when the callback belongs to an older
    // run; only the completion depends on the run number.
    h->gameObject()->SetLocalEulerAngles({0, 0, 0});
    h->PlayAnim(h->Walk);
    if (run == _run) _complete = true;
  });
}

Status Sleep::OnUpdate() { return _complete ? Status::Success : Status::Running; }

void Dance::OnStart() {
  HumanBase* h = HumanOf(*this);
  if (h) {
    h->gameObject()->SetLocalEulerAngles({0, 0, 0});
    h->PlayAnim("Dance");
  }
  // Set even when there is no guest, so the flag describes the running task and not the animation.
  GameManager::Instance()->RichManDance = true;
  EventManager::Instance()->Send(EventID::RefreshDataUI);
}

Status Dance::OnUpdate() {
  GameManager* gm = GameManager::Instance();
  // The dance has no length of its own. It lasts until the rich-man window flag is set, which
  // VipVisitors::DealWithRichMan does, and ExitMap resets the flag when his car has gone.
  if (!gm->RichManWindow) return Status::Running;
  gm->RichManDance = false;
  EventManager::Instance()->Send(EventID::RefreshDataUI);
  // Failure is the normal end of the dance and makes a surrounding sequence stop here.
  return Status::Failure;
}

// ---- Economy ------------------------------------------------------------------------------------

void AddMoney::Configure(bt::Settings& s) { s.Read("num", num); }

void AddMoney::OnStart() {
  Action_Ex::OnStart();
  // Paid in OnStart, so once for each start of the task, however long it then runs.
  DataManager::Instance()->AddMoney(num);
}

namespace {
Add1Diamond::Animation& MoneyAnimation() {
  // One animation is shared by all Add1Diamond tasks. As a static inside the function it is built
  // on first use, so it can be set from any start-up code, whatever the initialisation order.
  static Add1Diamond::Animation a;
  return a;
}
}  // namespace

void Add1Diamond::SetMoneyAnimation(Animation a) { MoneyAnimation() = std::move(a); }

void Add1Diamond::OnStart() {
  Action_Ex::OnStart();
  _complete = false;
  const int run = ++_run;
  // With no animation installed nobody would call back, so the step completes at once and the tree
  // goes on.
  if (!MoneyAnimation()) {
    _complete = true;
    return;
  }
  MoneyAnimation()([this, run] {
    if (run == _run) _complete = true;
  });
}

Status Add1Diamond::OnUpdate() { return _complete ? Status::Success : Status::Running; }

Status BoolEquipIsMax::OnUpdate() {
  // The answer depends on this one item alone, not on the guest that runs the task. An unknown
  // item counts as not at its maximum.
  BuildingItemData* item = DataManager::Instance()->GetBuildingItemData(std::string_view("维修车间1单价1"));
  return item && item->IsMaxLevel() ? Status::Success : Status::Failure;
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterGuestTasks() {
  // The planning and queue tasks are registered here too, so a new guest task in one of those
  // groups needs its line in this list.
  bt::Registry::Register<InitCustomerData>("InitCustomerData");
  bt::Registry::Register<GetBuilding2Go>("GetBuilding2Go");
  bt::Registry::Register<Go2BuildingAndCheck>("Go2BuildingAndCheck");
  bt::Registry::Register<InitBuildingData>("InitBuildingData");
  bt::Registry::Register<DoBuildingAction>("DoBuildingAction");
  bt::Registry::Register<CheckBuildingState>("CheckBuildingState");
  bt::Registry::Register<GetEquipment2Go1>("GetEquipment2Go1");
  bt::Registry::Register<GetQueue2Go>("GetQueue2Go");
  bt::Registry::Register<Go2Queue>("Go2Queue");
  bt::Registry::Register<GetEquipment2Go>("GetEquipment2Go");
  bt::Registry::Register<GetEquipment2Go2>("GetEquipment2Go2");
  bt::Registry::Register<GetQueueFrist>("GetQueueFrist");
  bt::Registry::Register<Queue2Refresh>("Queue2Refresh");
  bt::Registry::Register<Move2QueuePos_Human>("Move2QueuePos_Human");
  bt::Registry::Register<Go2Vestibule>("Go2Vestibule");
  bt::Registry::Register<Go2ChangeClothPos>("Go2ChangeClothPos");
  bt::Registry::Register<Go2Shower>("Go2Shower");
  bt::Registry::Register<BatheInHotSpring>("BatheInHotSpring");
  bt::Registry::Register<BatheInHotPotSpring>("BatheInHotPotSpring");
  bt::Registry::Register<Go2Masagi>("Go2Masagi");
  bt::Registry::Register<Go2ChangeClothPosEnd>("Go2ChangeClothPosEnd");
  bt::Registry::Register<LeaveBuilding>("LeaveBuilding");
  bt::Registry::Register<SetPos>("SetPos");
  bt::Registry::Register<Back2Car>("Back2Car");
  bt::Registry::Register<SendMyEvent>("SendMyEvent");
  bt::Registry::Register<IdleWait>("IdleWait");
  bt::Registry::Register<Sleep>("Sleep");
  bt::Registry::Register<Dance>("Dance");
  bt::Registry::Register<AddMoney>("AddMoney");
  bt::Registry::Register<Add1Diamond>("Add1Diamond");
  bt::Registry::Register<BoolEquipIsMax>("BoolEquipIsMax");
}

}  // namespace ZorviGame
