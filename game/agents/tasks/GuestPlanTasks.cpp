/*
 * Decides which building a guest visits next and when its visit is complete. The plan lives in the
 * tree variable HumanBuildings: InitCustomerData fills it, GetBuilding2Go marks entries as used
 * while choosing, and CheckBuildingState reads whether it is finished. The chosen building goes to
 * the guest's TargetBuilding, from which InitBuildingData copies it into the tree variable of the
 * steps inside the building.
 */
#include "engine/core/Random.h"
#include "game/agents/Customer.h"
#include "game/agents/tasks/GuestTasks.h"
#include "game/agents/tasks/TaskUtil.h"
#include "game/world/BuildingBase.h"

namespace ZorviGame {

using tasks::HumanOf;
using tasks::kPeoplePath;

using bt::Status;

namespace {
// A building at level 0 exists but is not built yet; an entry without a building counts the same.
bool Built(const UsingBuilding& u) { return u.Building && u.Building->Level() > 0; }
}  // namespace

// ---- InitCustomerData ---------------------------------------------------------------------------

void InitCustomerData::Configure(bt::Settings& s) {
  s.Bind("Human", Human);
  s.Bind("HumanBuildings", HumanBuildings);
}

void InitCustomerData::OnStart() {
  Human.Set(HumanOf(*this));
  // Ref() initialises the plan inside the tree variable itself, so the later tasks work on the
  // same entries.
  HumanBuildings.Ref().Init();
}

// ---- GetBuilding2Go -----------------------------------------------------------------------------

void GetBuilding2Go::Configure(bt::Settings& s) {
  s.Bind("CurBuilding", CurBuilding);
  s.Bind("HumanBuildings", HumanBuildings);
}

BuildingBase* GetBuilding2Go::Choose(HumanBuilding& plan, bool checkedIn, bool showered) {
  auto& entries = plan.Buildings;
  if (!plan.HasBuilding()) return nullptr;
  // The lobby comes first, then the shower room: the plan's entries 0 and 1.
  if (!checkedIn || !showered) {
    // A guest not checked in gets entry 0, one checked in but not showered gets entry 1. IsUsed is
    // not tested here, so the same entry is given again until the guest's state changes.
    const size_t i = checkedIn ? 1 : 0;
    if (i >= entries.size() || !entries[i]) return nullptr;
    entries[i]->IsUsed = true;
    return entries[i]->Building;
  }
  // Then the rest at random; unbuilt ones are ruled out when drawn.
  while (!plan.IsAllComplete()) {
    // The upper bound has to be exclusive, as k indexes entries directly. A draw always leaves its
    // entry used, so the candidates run out and the loop ends. If entry 2 is unbuilt and 3 is
    // built, drawing 2 marks it and draws again, while drawing 3 returns it.
    const int k = engine::Random::Range(0, static_cast<int>(entries.size()));
    UsingBuilding& u = *entries[k];
    if (u.IsUsed || !Built(u)) {
      u.IsUsed = true;
      continue;
    }
    u.IsUsed = true;
    return u.Building;
  }
  return nullptr;
}

void GetBuilding2Go::OnStart() {
  CurBuilding.Set(nullptr);
  HumanBase* h = HumanOf(*this);
  // Without a guest both states read as false, so the choice falls on entry 0.
  CurBuilding.Set(Choose(HumanBuildings.Ref(), h && h->CheckInState, h && h->ShowerState));
}

Status GetBuilding2Go::OnUpdate() { return CurBuilding.IsNone() ? Status::Failure : Status::Success; }

// ---- Go2BuildingAndCheck ------------------------------------------------------------------------

void Go2BuildingAndCheck::Configure(bt::Settings& s) { s.Bind("CurBuilding", CurBuilding); }

void Go2BuildingAndCheck::OnStart() {
  HumanBase* h = HumanOf(*this);
  BuildingBase* b = CurBuilding.Get();
  if (!h) return;
  // Kept on the guest, because InitBuildingData picks the building up from there.
  h->TargetBuilding = b;
  h->SetPos(b ? b->CheckPos() : nullptr, kPeoplePath);
}

Status Go2BuildingAndCheck::OnUpdate() {
  HumanBase* h = HumanOf(*this);
  BuildingBase* b = CurBuilding.Get();
  if (!h || !b) return Status::Failure;
  if (!h->IsReach) return Status::Running;
  if (b->IsCanUse()) return Status::Success;
  // On arrival at a building that cannot be used right now, these five kinds still count as
  // reached and the guest carries on. Any other kind fails, so the tree can take another branch.
  switch (b->ID) {
    case BuildingID::前厅:
    case BuildingID::淋浴室:
    case BuildingID::温泉:
    case BuildingID::按摩室:
    case BuildingID::火锅温泉: return Status::Success;
    default: return Status::Failure;
  }
}

// ---- InitBuildingData / DoBuildingAction / CheckBuildingState ----------------------------------

void InitBuildingData::Configure(bt::Settings& s) {
  s.Bind("Human", Human);
  s.Bind("Building", Building);
}

void InitBuildingData::OnStart() {
  HumanBase* h = HumanOf(*this);
  Human.Set(h);
  Building.Set(h ? h->TargetBuilding : nullptr);
}

void DoBuildingAction::Configure(bt::Settings& s) {
  s.Bind("Building", Building);
  if (!s.Has("BID")) s.Error("setting \"BID\" is missing");
  s.Read("BID", BID, tasks::ParseBuildingID, "a building (\"前厅\" or 10003, ...)");
}

// Performs no action itself: it is a test that lets the tree pick the branch for one building.
Status DoBuildingAction::OnUpdate() {
  BuildingBase* b = Building.Get();
  return b && b->ID == BID ? Status::Success : Status::Failure;
}

void CheckBuildingState::Configure(bt::Settings& s) { s.Bind("HumanBuildings", HumanBuildings); }

void CheckBuildingState::OnStart() {
  HumanBase* h = HumanOf(*this);
  // Every guest showers before anything else counts as done.
  _state = HumanBuildings.Ref().IsAllComplete() && h && h->ShowerState;
}

Status CheckBuildingState::OnUpdate() { return _state ? Status::Success : Status::Failure; }

}  // namespace ZorviGame
