/*
 * Gives each kind its ID where that is fixed and then runs the common set-up of BuildingBase. The
 * pier, the lobby and the treasury fetch their record and raise it to level 1 before that, because
 * the common set-up draws whatever level it finds. The shower room adds its changing points
 * afterwards, once its stations are known.
 */
#include "game/world/BuildingKinds.h"

#include "engine/anim/Animation.h"
#include "engine/log/Log.h"
#include "game/world/EquipmentBase.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

void RaiseToFirstLevel(BuildingData* data) {
  // Only level 0 is raised, so later starts change nothing: 0 becomes 1, and 3 stays 3.
  if (data && data->Level() == 0) data->DoLevelUp();
}

void TheShipParking::Init() {
  FetchData();
  RaiseToFirstLevel(_data);
  BuildingBase::Init();
}

void VestibuleRoom::Init() {
  ID = BuildingID::前厅;
  engine::SceneObject* self = gameObject();
  auto* animator = self->GetComponent<engine::anim::Animator>();
  if (!animator) animator = self->GetComponentInChildren<engine::anim::Animator>(true);
  if (animator) animator->Play("Idle");
  FetchData();
  RaiseToFirstLevel(_data);
  BuildingBase::Init();
}

void ShowerCubicle::Init() {
  ID = BuildingID::淋浴室;
  BuildingBase::Init();
  _dicChangePos.clear();
  PointManager* points = PointManager::Instance();
  // Equipments is filled by the common set-up, so this loop has to follow it.
  for (EquipmentBase* e : Equipments()) _dicChangePos[e] = points->FindNode("浴室更衣点" + std::to_string(e->Index));
}

PointNode* ShowerCubicle::GetChangePointNode(const EquipmentBase* station) const {
  auto it = _dicChangePos.find(station);
  if (it != _dicChangePos.end()) return it->second;
  // A null station is not in the map either and is reported as number 0.
  engine::log::Error("淋浴室没有这个淋浴间:" + std::to_string(station ? station->Index : 0));
  return nullptr;
}

void HotSpring::Init() {
  ID = BuildingID::温泉;
  BuildingBase::Init();
}

void MassageRoom::Init() {
  ID = BuildingID::按摩室;
  BuildingBase::Init();
}

void Treasury::Init() {
  ID = BuildingID::金库;
  FetchData();
  RaiseToFirstLevel(_data);
  BuildingBase::Init();
}

void HotpotSpring::Init() {
  ID = BuildingID::火锅温泉;
  BuildingBase::Init();
}

}  // namespace ZorviGame
