/*
 * Steps that get a guest from a building's waiting line to a free station. A guest takes a station
 * directly with GetEquipment2Go1, or claims a place with GetQueue2Go, walks to it and then moves
 * forward in GetEquipment2Go until a station is free. The building's QueueData places are shared
 * by all guests, and Obj records who holds one, so each move frees the old place and claims the
 * new one together. Guests react both to events and to polling in OnUpdate. Move2QueuePos_Human is
 * a separate form of queueing that works on a list of places.
 */
#include "engine/log/Log.h"
#include "game/agents/Customer.h"
#include "game/agents/ResortStats.h"
#include "game/agents/tasks/GuestTasks.h"
#include "game/agents/tasks/TaskUtil.h"
#include "game/world/BuildingBase.h"
#include "game/world/EquipmentBase.h"

namespace ZorviGame {

using tasks::HumanOf;
using tasks::kPeoplePath;

using bt::Status;

namespace {
std::string ArgText(const std::any& a) {
  // The pointer form of any_cast returns null when the type does not match exactly, so a string
  // and a C string need separate tests. Any other type gives empty text.
  if (auto* s = std::any_cast<std::string>(&a)) return *s;
  if (auto* c = std::any_cast<const char*>(&a)) return *c ? *c : "";
  if (auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
  return {};
}
}  // namespace

// ---- GetEquipment2Go1 ---------------------------------------------------------------------------

void GetEquipment2Go1::Configure(bt::Settings& s) {
  s.Bind("Building", Building);
  s.Bind("Equipment", Equipment);
  s.Read("NeedQueueUp", NeedQueueUp);
}

void GetEquipment2Go1::OnStart() {
  Action_Ex::OnStart();
  BuildingBase* b = Building.Get();
  Equipment.Set(b ? b->GetUnUsedEquipment() : nullptr);
}

Status GetEquipment2Go1::OnUpdate() {
  EquipmentBase* e = Equipment.Get();
  HumanBase* h = HumanOf(*this);
  // With NeedQueueUp the lack of a station is no failure: the tree goes on with Equipment none and
  // can send the guest to the queue.
  if (!e || !h) return NeedQueueUp ? Status::Success : Status::Failure;
  h->SetPos(e->ActionPos, kPeoplePath);
  // Claimed while the guest is still walking, so that nobody else picks the station in the
  // meantime.
  tasks::ClaimStation(e, h->gameObject());
  return Status::Success;
}

// ---- GetQueue2Go / Go2Queue ---------------------------------------------------------------------

void GetQueue2Go::Configure(bt::Settings& s) {
  s.Bind("Building", Building);
  s.Bind("QueueData", QueueData);
}

void GetQueue2Go::OnStart() {
  BuildingBase* b = Building.Get();
  QueueData.Set(b ? b->GetLastQueueData() : nullptr);
}

Status GetQueue2Go::OnUpdate() {
  HumanBase* h = HumanOf(*this);
  ZorviGame::QueueData* place = QueueData.Get();
  // No place means the line is full. NoteQueueFull decides whether a customer's refusal counts for
  // this building; an agent that is no Customer is counted each time.
  if (!place || !h) {
    BuildingBase* b = Building.Get();
    auto* guest = dynamic_cast<Customer*>(h);
    if (b && (!guest || guest->NoteQueueFull(static_cast<int>(b->ID)))) ResortStats::Instance()->QueueFull(b->ID);
    return Status::Failure;
  }
  // The place is reserved here, before Go2Queue starts the walk to it.
  tasks::ClaimPlace(place, h->gameObject());
  return Status::Success;
}

void Go2Queue::Configure(bt::Settings& s) { s.Bind("QueueData", QueueData); }

void Go2Queue::OnStart() {
  HumanBase* h = HumanOf(*this);
  ZorviGame::QueueData* place = QueueData.Get();
  if (h) h->SetPos(place ? place->Point : nullptr, kPeoplePath);
}

Status Go2Queue::OnUpdate() {
  HumanBase* h = HumanOf(*this);
  if (!h) return Status::Failure;
  return h->IsReach ? Status::Success : Status::Running;
}

// ---- GetEquipment2Go ----------------------------------------------------------------------------

void GetEquipment2Go::Configure(bt::Settings& s) {
  s.Bind("Building", Building);
  s.Bind("Equipment", Equipment);
  s.Bind("QueueData", QueueData);
  s.Read("EventID", EventID, tasks::ParseEventID, "an event (\"Login\", \"Shower\", ... or its number)");
}

void GetEquipment2Go::OnStart() {
  Action_Ex::OnStart();
  // Lets DoEvent act again after an earlier run ended with _done set.
  _done = false;
  BuildingBase* b = Building.Get();
  Equipment.Set(b ? b->GetUnUsedEquipment() : nullptr);
}

void GetEquipment2Go::MoveUp() {
  HumanBase* h = HumanOf(*this);
  BuildingBase* b = Building.Get();
  ZorviGame::QueueData* place = QueueData.Get();
  if (!h || !b || !place) return;
  // Index counts from 1, so the front place has Index 1.
  if (place->Index <= 1) {
    // At the front the guest keeps its place (so no newcomer is sent to where it stands) and
    // looks for a station again.
    Equipment.Set(b->GetUnUsedEquipment());
    return;
  }
  // Asks for the place one nearer the front: a guest at Index 3 asks for 2.
  ZorviGame::QueueData* ahead = b->GetNextQueueData(place->Index - 1);
  // Only into a free place: a place is never held by two guests.
  if (!ahead || (ahead->Obj && ahead->Obj != h->gameObject())) return;
  // The guest's old place is freed and QueueData is switched to the new one in the same call. If
  // the variable kept the old place, the next step and the final FreePlace would work on the wrong
  // one.
  tasks::FreePlace(place, h->gameObject());
  tasks::ClaimPlace(ahead, h->gameObject());
  QueueData.Set(ahead);
  h->SetPos(ahead->Point, kPeoplePath, [h] { h->PlayAnim(h->Idle); });
}

// Two events matter: the one set for this task, and UnlockNewSpace when its first argument is this
// building's ID, since a new space may be a free station. The member EventID hides the enum, so
// the enum is written with its namespace.
bool GetEquipment2Go::Heard(int eventID, const EventArgs& args) const {
  if (eventID == static_cast<int>(EventID)) return true;
  if (eventID != static_cast<int>(ZorviGame::EventID::UnlockNewSpace) || args.empty()) return false;
  BuildingBase* b = Building.Get();
  return b && b->Data() && ArgText(args[0]) == b->Data()->ID;
}

void GetEquipment2Go::DoEvent(int eventID, const EventArgs& args) {
  // Once a station is taken, an event that still arrives must not claim a queue place again.
  if (_done || !Heard(eventID, args)) return;
  MoveUp();
}

Status GetEquipment2Go::OnUpdate() {
  HumanBase* h = HumanOf(*this);
  BuildingBase* b = Building.Get();
  if (!h || !b) return Status::Failure;
  ZorviGame::QueueData* place = QueueData.Get();
  if (place && place->Index > 1) {
    const auto& list = b->QueueList();
    // Index starts at 1 and the list at 0, so the place ahead is at Index - 2: a guest at Index 3
    // looks at list[1]. This poll closes a gap even when no event was sent for it.
    const int ahead = place->Index - 2;
    if (ahead >= 0 && ahead < static_cast<int>(list.size()) && !list[ahead]->Obj) MoveUp();
  }
  EquipmentBase* e = Equipment.Get();
  // A station found earlier may have been taken since, so it is tested again right before the
  // claim. The guest waits until the station is free or MoveUp finds another at the front.
  if (!e || e->IsUsing()) return Status::Running;
  tasks::ClaimStation(e, h->gameObject());
  // The queue place is given up only after the station is claimed, so the guest keeps its turn
  // until it has somewhere to go.
  tasks::FreePlace(QueueData.Get(), h->gameObject());
  StopListening();
  _done = true;
  return Status::Success;
}

void GetEquipment2Go2::OnStart() {
  Action_Ex::OnStart();
  _done = false;
  BuildingBase* b = Building.Get();
  // Unlike GetEquipment2Go, this keeps a station that an earlier task left in the variable and
  // searches only if there is none.
  if (Equipment.IsNone()) Equipment.Set(b ? b->GetUnUsedEquipment() : nullptr);
}

Status GetEquipment2Go2::OnUpdate() {
  HumanBase* h = HumanOf(*this);
  if (!h) return Status::Failure;
  EquipmentBase* e = Equipment.Get();
  // With no station known OnUpdate does not search; a new one comes from MoveUp, when an event
  // reaches a guest at the front.
  if (!e) return Status::Running;
  if (e->IsUsing()) {
    // A station kept from before that someone else took meanwhile: look again.
    BuildingBase* b = Building.Get();
    Equipment.Set(b ? b->GetUnUsedEquipment() : nullptr);
    return Status::Running;
  }
  tasks::ClaimStation(e, h->gameObject());
  tasks::FreePlace(QueueData.Get(), h->gameObject());
  StopListening();
  _done = true;
  return Status::Success;
}

// ---- GetQueueFrist / Queue2Refresh --------------------------------------------------------------

void GetQueueFrist::Configure(bt::Settings& s) { s.Bind("Building", Building); }

void GetQueueFrist::OnStart() {
  Action_Ex::OnStart();
  BuildingBase* b = Building.Get();
  _first = b && !b->QueueList().empty() ? b->QueueList().front()->Obj : nullptr;
}

Status GetQueueFrist::OnUpdate() {
  BuildingBase* b = Building.Get();
  // Waits without a time limit until the building can be used; a missing building also keeps it
  // running.
  return b && b->IsCanUse() ? Status::Success : Status::Running;
}

void Queue2Refresh::Configure(bt::Settings& s) { s.Bind("Building", Building); }

Status Queue2Refresh::OnUpdate() {
  BuildingBase* b = Building.Get();
  if (!b || b->QueueList().empty()) return Status::Failure;
  // Only the last place is tested: while it is held the queue counts as full, even if there is a
  // gap further ahead.
  return b->QueueList().back()->Obj ? Status::Failure : Status::Success;
}

// ---- Move2QueuePos_Human ------------------------------------------------------------------------

void Move2QueuePos_Human::Configure(bt::Settings& s) {
  s.Bind("Human", Human);
  s.Bind("QueueDataList", QueueDataList);
  s.Bind("CurBuilding", CurBuilding);
}

void Move2QueuePos_Human::OnStart() {
  Action_Ex::OnStart();
  Human.Set(HumanOf(*this));
  BuildingBase* b = CurBuilding.Get();
  // Without a building an empty list is stored, so no places of an earlier building remain to be
  // claimed.
  QueueDataList.Set(b ? b->QueueList() : ZorviGame::QueueDataList{});
  _claimed = false;
  TryJoin();
}

// Takes the first free place from the front, as the car queue does. _pos counts from 0, unlike
// QueueData::Index: _pos 2 is the place with Index 3.
bool Move2QueuePos_Human::TryJoin() {
  HumanBase* h = Human.Get();
  if (!h) return false;
  const auto& list = QueueDataList.Ref();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->Obj) continue;
    tasks::ClaimPlace(list[i], h->gameObject());
    _pos = static_cast<int>(i);
    _claimed = true;
    h->SetPos(list[i]->Point, kPeoplePath);
    return true;
  }
  return false;
}

Status Move2QueuePos_Human::OnUpdate() {
  // Tries again on each tick, so a guest who found the line full joins without needing an event.
  if (!_claimed && !TryJoin()) return Status::Running;
  HumanBase* h = Human.Get();
  if (!h) return Status::Failure;
  // The guest is through only when it stands at the front; arriving at a place further back keeps
  // the task running.
  return _pos == 0 && h->IsReach ? Status::Success : Status::Running;
}

void Move2QueuePos_Human::DoEvent(int eventID, const EventArgs&) {
  // Login is the only event that moves this line. Each one brings the guest forward by one place
  // at most, and only if the place ahead is free.
  if (eventID != static_cast<int>(ZorviGame::EventID::Login)) return;
  HumanBase* h = Human.Get();
  if (!h) return;
  if (!_claimed) {
    TryJoin();
    return;
  }
  auto& list = QueueDataList.Ref();
  if (_pos <= 0 || _pos >= static_cast<int>(list.size())) return;
  ZorviGame::QueueData* ahead = list[_pos - 1];
  if (ahead->Obj && ahead->Obj != h->gameObject()) return;
  tasks::FreePlace(list[_pos], h->gameObject());
  tasks::ClaimPlace(ahead, h->gameObject());
  --_pos;
  h->SetPos(ahead->Point, kPeoplePath);
}

}  // namespace ZorviGame
