#pragma once
// The typed tree variables of the game. Each kind holds one reference (or, for the visit plan, a
// value the tree owns); a tree names its variables and several tasks share them.
//
//   ShareAI            AIBase*                 the agent of the tree
//   ShareHuman         HumanBase*              the guest of the tree
//   ShareCar           CarBase*                the vehicle of the tree
//   ShareBuilding      BuildingBase*           the building being visited
//   ShareEquipment     EquipmentBase*          the claimed station or parking space
//   ShareQueueData     QueueData*              the claimed queue place
//   ShareQueueDataList std::vector<QueueData*> a queue (the car queue)
//   ShareUsingBuilding HumanBuilding           the guest's visit plan (each agent's tree owns one)
//   ShareUI            UIBase*                 a panel, for tutorial tasks
#include <vector>

#include "engine/bt/Variables.h"
#include "game/world/HumanBuilding.h"

namespace ZorviGame {

class AIBase;
class HumanBase;
class CarBase;
class BuildingBase;
class EquipmentBase;
struct QueueData;
class UIBase;

using QueueDataList = std::vector<QueueData*>;

// Registers the kinds above (idempotent).
void RegisterShareKinds();

}  // namespace ZorviGame
