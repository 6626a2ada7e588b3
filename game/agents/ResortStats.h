#pragma once
// What the agents did, counted as it happens: arrivals, visits, income per building, full queues
// and full car parks, and who holds which station. The headless runner prints it; tests read it.
// Counting never changes what the agents do.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/DataIDs.h"

namespace engine {
class SceneObject;
}

namespace ZorviGame {

enum class CarType : int;
class BuildingBase;
class EquipmentBase;
struct QueueData;

class ResortStats : public Singleton<ResortStats> {
 public:
  static constexpr int kCarTypes = 4;

  struct Income {
    int64_t services = 0;   // payments made
    double offered = 0;     // revenue the services were worth
    double credited = 0;    // what reached the wallet (less when the treasury was full)
  };

  // ---- Counting (the agents call these) -------------------------------------------------
  void VehicleArrived(CarType type);
  void VehicleLeft(CarType type);
  void GuestArrived(CarType by);
  void GuestLeft();
  // One payment of `offered` by a building (a service or a parking stay), `credited` of it kept.
  void Paid(BuildingID building, double offered, double credited);
  // A guest turned away by a full queue (once per guest and building per visit).
  void QueueFull(BuildingID building);
  // A vehicle that found its lot full (once per vehicle visit).
  void ParkingFull(CarType type);

  // A station claimed or let go by an agent. A station claimed while another agent holds it is a
  // conflict: counted and described in Problems().
  void ClaimStation(const EquipmentBase* station, const engine::SceneObject* agent);
  void ReleaseStation(const EquipmentBase* station);
  const engine::SceneObject* StationHolder(const EquipmentBase* station) const;
  // How long stations (car-park bays included) stay held, claim to release, by building: what a
  // service really takes on the map, walking to the station and changing included.
  struct Hold {
    int64_t count = 0;
    double seconds = 0;
    double Mean() const { return count > 0 ? seconds / static_cast<double>(count) : 0; }
  };
  const std::map<BuildingID, Hold>& Holds() const { return _holds; }
  // A queue place written by an agent that did not find it free.
  void PlaceConflict(const QueueData* place, const engine::SceneObject* agent);
  void Problem(std::string text);

  // ---- Reading ---------------------------------------------------------------------------
  const std::array<int64_t, kCarTypes>& VehiclesArrived() const { return _carsIn; }
  const std::array<int64_t, kCarTypes>& VehiclesServed() const { return _carsOut; }
  int64_t GuestsArrived() const { return _guestsIn; }
  // Guests brought by vehicles of one kind.
  int64_t GuestsArrivedBy(CarType by) const;
  int64_t GuestsServed() const { return _guestsOut; }
  const std::map<BuildingID, Income>& IncomeByBuilding() const { return _income; }
  double TotalCredited() const;
  int64_t QueueFullEvents() const { return _queueFull; }
  int64_t ParkingFullEvents() const { return _parkingFull; }
  int64_t Conflicts() const { return _conflicts; }
  // The first problems seen (conflicts, broken invariants), at most 50.
  const std::vector<std::string>& Problems() const { return _problems; }

 private:
  std::array<int64_t, kCarTypes> _carsIn{}, _carsOut{};
  int64_t _guestsIn = 0, _guestsOut = 0;
  std::array<int64_t, kCarTypes> _guestsBy{};
  std::map<BuildingID, Income> _income;
  int64_t _queueFull = 0, _parkingFull = 0, _conflicts = 0;
  std::unordered_map<const EquipmentBase*, const engine::SceneObject*> _holders;
  std::unordered_map<const EquipmentBase*, double> _claimedAt;
  std::map<BuildingID, Hold> _holds;
  std::vector<std::string> _problems;
};

}  // namespace ZorviGame
