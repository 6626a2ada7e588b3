/*
 * Restores and changes the state of a building's stations. Init ties a station to its building,
 * reads the stored unlock state and shows the child model that fits the building's level; DoUnlock
 * writes the same key that Init reads. Bed adds its animation on top, with index telling idle from
 * the two treatments.
 */
#include "game/world/EquipmentBase.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/data/GameDataManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

std::string EquipmentBase::UnlockKey() const {
  return (DependyBuilding ? DependyBuilding->IDText() : std::string()) + std::to_string(Index);
}

bool EquipmentBase::StoredUnlock() const {
  const bool def = Index == 1 ? true : _sceneIsUnlock;
  return GameDataManager::Instance()->GetBool(UnlockKey(), def);
}

void EquipmentBase::Init(BuildingBase* building) {
  // Has to precede StoredUnlock, whose key begins with this building's ID text.
  DependyBuilding = building;
  engine::SceneObject* self = gameObject();
  const int level = building ? building->Level() : 0;
  if (level > 0) {
    IsUnlock = StoredUnlock();
    self->SetActive(IsUnlock);
    // All models are hidden first, then one is shown. At level 5 with 3 children, min(5, 3) - 1
    // picks child 2, the last.
    for (int i = 0; i < self->childCount(); ++i) self->GetChild(i)->SetActive(false);
    if (self->childCount() > 0) self->GetChild(std::min(level, self->childCount()) - 1)->SetActive(true);
  } else {
    self->SetActive(false);
  }
  ActionPos = building ? PointManager::Instance()->FindNode(building->IDText() + "交互点" + std::to_string(Index))
                       : nullptr;
}

void EquipmentBase::DoUnlock() {
  IsUnlock = true;
  gameObject()->SetActive(true);
  GameDataManager::Instance()->SetBool(UnlockKey(), true);
}

// ---- Bed ------------------------------------------------------------------------------------

namespace {
constexpr engine::Vec3 kWalkPos{0.374f, 0.935f, 1.321f};
constexpr engine::Vec3 kIdlePos{0, 0.27f, 0.33f};
}  // namespace

void Bed::Init(BuildingBase* building) {
  EquipmentBase::Init(building);
  ani_ = gameObject()->GetComponentsInChildren<engine::anim::LegacyAnimation>(true);
  // Init runs again after a level-up, so a bed in use is not switched to the idle clip.
  if (index == 0)
    for (auto* a : ani_) a->Play("Idle");
}

void Bed::ShowHammers(bool on) {
  for (engine::SceneObject* h : Hammers)
    if (h) h->SetActive(on);
}

void Bed::DoUse() {
  index = engine::Random::Range(1, 3);
  if (!DependyBuilding || DependyBuilding->Level() == 0) return;
  if (index == 1) {
    for (auto* a : ani_) a->Play("chuibei");
    ShowHammers(true);
  } else {
    for (auto* a : ani_) {
      // Of the two treatments only this one moves the players; DoIdle puts them back at kIdlePos.
      a->gameObject()->SetLocalPosition(kWalkPos);
      a->Play("caibei");
    }
    ShowHammers(false);
  }
}

void Bed::DoIdle() {
  index = 0;
  for (auto* a : ani_) {
    a->gameObject()->SetLocalPosition(kIdlePos);
    a->Play("Idle");
  }
  ShowHammers(false);
}

}  // namespace ZorviGame
