/*
 * Keeps the run's tallies and a ledger of station holders. Two maps keyed by station pointer work
 * as a pair: a claim writes the holder and its start time, and the release erases both and books
 * the elapsed time under the station's building. Claiming over another agent's hold counts as a
 * conflict, yet the newcomer still becomes the recorded holder.
 */
#include "game/agents/ResortStats.h"

#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/world/BuildingBase.h"
#include "game/world/EquipmentBase.h"

namespace ZorviGame {

namespace {
constexpr size_t kMaxProblems = 50;

// An out-of-range type, such as 4, falls into slot 0 instead of indexing past the arrays.
int Slot(CarType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < ResortStats::kCarTypes ? i : 0;
}

std::string Describe(const EquipmentBase* station) {
  std::string s = station->DependyBuilding ? station->DependyBuilding->IDText() : std::string("?");
  return s + " station " + std::to_string(station->Index);
}
}  // namespace

void ResortStats::VehicleArrived(CarType type) { ++_carsIn[Slot(type)]; }
void ResortStats::VehicleLeft(CarType type) { ++_carsOut[Slot(type)]; }
void ResortStats::GuestArrived(CarType by) {
  ++_guestsIn;
  ++_guestsBy[Slot(by)];
}
int64_t ResortStats::GuestsArrivedBy(CarType by) const { return _guestsBy[Slot(by)]; }
void ResortStats::GuestLeft() { ++_guestsOut; }

void ResortStats::Paid(BuildingID building, double offered, double credited) {
  Income& in = _income[building];
  ++in.services;
  in.offered += offered;
  in.credited += credited;
}

void ResortStats::QueueFull(BuildingID) { ++_queueFull; }
void ResortStats::ParkingFull(CarType) { ++_parkingFull; }

double ResortStats::TotalCredited() const {
  double sum = 0;
  for (const auto& [id, in] : _income) sum += in.credited;
  return sum;
}

void ResortStats::ClaimStation(const EquipmentBase* station, const engine::SceneObject* agent) {
  if (!station) return;
  auto [it, fresh] = _holders.try_emplace(station, agent);
  // The same agent claiming again is no conflict.
  if (!fresh && it->second != agent) {
    ++_conflicts;
    Problem(Describe(station) + " claimed by " + (agent ? agent->name() : "?") + " while " +
            (it->second ? it->second->name() : "?") + " holds it");
    it->second = agent;
  }
  // Only the first claim starts the clock: if A claims at 10 s, B takes over at 14 s and the
  // release comes at 20 s, one hold of 10 s is booked.
  if (fresh) _claimedAt[station] = engine::Time::time();
}

void ResortStats::ReleaseStation(const EquipmentBase* station) {
  _holders.erase(station);
  auto at = _claimedAt.find(station);
  // A second release finds no start time and ends here, so no hold is counted twice.
  if (at == _claimedAt.end()) return;
  if (station->DependyBuilding) {
    Hold& h = _holds[station->DependyBuilding->ID];
    ++h.count;
    h.seconds += engine::Time::time() - at->second;
  }
  _claimedAt.erase(at);
}

const engine::SceneObject* ResortStats::StationHolder(const EquipmentBase* station) const {
  auto it = _holders.find(station);
  return it == _holders.end() ? nullptr : it->second;
}

void ResortStats::PlaceConflict(const QueueData* place, const engine::SceneObject* agent) {
  ++_conflicts;
  Problem("queue place " + std::to_string(place ? place->Index : 0) + " written by " + (agent ? agent->name() : "?") +
          " while " + (place && place->Obj ? place->Obj->name() : "?") + " holds it");
}

void ResortStats::Problem(std::string text) {
  // Texts past the limit are dropped, while the conflict counter keeps growing.
  if (_problems.size() < kMaxProblems) _problems.push_back(std::move(text));
}

}  // namespace ZorviGame
