#pragma once
// A guest's visit plan: the guest buildings in a fixed order, each marked once it is chosen or
// ruled out. One plan per guest, held by the guest's behaviour tree.
#include <memory>
#include <vector>

namespace ZorviGame {

class BuildingBase;

class UsingBuilding {
 public:
  explicit UsingBuilding(BuildingBase* building) : Building(building) {}
  BuildingBase* Building = nullptr;  // null when the map lacks it
  bool IsUsed = false;
};

class HumanBuilding {
 public:
  // Entries in this order: lobby, shower room, massage room, hot spring, hot-pot spring.
  std::vector<std::shared_ptr<UsingBuilding>> Buildings;

  // Empties the plan and fills it from the map.
  void Init();
  // Some entry's building is built.
  bool HasBuilding() const;
  // Every entry used or ruled out (true for an empty plan).
  bool IsAllComplete() const;
};

}  // namespace ZorviGame
