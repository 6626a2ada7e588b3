/*
 * Registers the game's pointer and value types with the behaviour tree under the kind names its
 * variables use.
 */
#include "game/agents/ShareVariables.h"

namespace ZorviGame {

void RegisterShareKinds() {
  // Set on the first call, so later calls return before registering a name again.
  static bool done = false;
  if (done) return;
  done = true;
  namespace bt = engine::bt;
  bt::Kinds::Register<AIBase*>("ShareAI");
  bt::Kinds::Register<HumanBase*>("ShareHuman");
  bt::Kinds::Register<CarBase*>("ShareCar");
  bt::Kinds::Register<BuildingBase*>("ShareBuilding");
  bt::Kinds::Register<EquipmentBase*>("ShareEquipment");
  bt::Kinds::Register<QueueData*>("ShareQueueData");
  bt::Kinds::Register<QueueDataList>("ShareQueueDataList");
  bt::Kinds::Register<HumanBuilding>("ShareUsingBuilding");
  bt::Kinds::Register<UIBase*>("ShareUI");
}

}  // namespace ZorviGame
