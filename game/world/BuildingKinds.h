#pragma once
// The building kinds: each fixes its ID (the pier takes it from the scene) and adds its own
// set-up around the common one.
#include <unordered_map>

#include "game/world/BuildingBase.h"

namespace ZorviGame {

class PointNode;

// The ship's pier: raised to level 1 at set-up; no spaces logic of its own.
class TheShipParking : public BuildingBase {
 public:
  void Init() override;
};

// The lobby: plays its animator state "Idle"; exists from the first start.
class VestibuleRoom : public BuildingBase {
 public:
  VestibuleRoom() { ID = BuildingID::前厅; }
  void Init() override;
};

// The shower room, with a changing point per cubicle.
class ShowerCubicle : public BuildingBase {
 public:
  ShowerCubicle() { ID = BuildingID::淋浴室; }
  void Init() override;
  // The changing point of a cubicle of this building ("浴室更衣点" + its Index); null (with an
  // error) for a station of another building.
  PointNode* GetChangePointNode(const EquipmentBase* station) const;

 private:
  std::unordered_map<const EquipmentBase*, PointNode*> _dicChangePos;
};

class HotSpring : public BuildingBase {
 public:
  HotSpring() { ID = BuildingID::温泉; }
  void Init() override;
};

class MassageRoom : public BuildingBase {
 public:
  MassageRoom() { ID = BuildingID::按摩室; }
  void Init() override;
};

// The treasury: exists from the first start; its levels raise the wallet's capacity.
class Treasury : public BuildingBase {
 public:
  Treasury() { ID = BuildingID::金库; }
  void Init() override;
};

class HotpotSpring : public BuildingBase {
 public:
  HotpotSpring() { ID = BuildingID::火锅温泉; }
  void Init() override;
};

// Raises the building's record from level 0 to 1 (the buildings that exist from the first start).
void RaiseToFirstLevel(BuildingData* data);

}  // namespace ZorviGame
