/*
 * Builds a guest's visit plan from the map and tells whether some building in it is built and
 * whether every entry is done.
 */
#include "game/world/HumanBuilding.h"

#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"

namespace ZorviGame {

void HumanBuilding::Init() {
  Buildings.clear();
  MapManager* map = MapManager::Instance();
  // A building the map lacks still gets its entry, so positions stay fixed.
  for (BuildingID id : {BuildingID::前厅, BuildingID::淋浴室, BuildingID::按摩室, BuildingID::温泉, BuildingID::火锅温泉})
    Buildings.push_back(std::make_shared<UsingBuilding>(map->GetBuilding(id)));
}

bool HumanBuilding::HasBuilding() const {
  for (const auto& u : Buildings)
    if (u->Building && u->Building->Level() > 0) return true;
  return false;
}

bool HumanBuilding::IsAllComplete() const {
  for (const auto& u : Buildings)
    if (!u->IsUsed) return false;
  return true;
}

}  // namespace ZorviGame
