#pragma once
// A station of a building (a desk, a shower cubicle, a pool seat, a bed, a parking bay): locked
// or unlocked for good, claimed by one user at a time, with the point where its user stands.
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/scene/Scene.h"
#include "game/core/SceneObject_Ex.h"

namespace ZorviGame {

class BuildingBase;
class PointNode;

class EquipmentBase : public SceneObject_Ex {
 public:
  // Scene data.
  int Index = 0;          // from 1; orders the stations of a building
  bool IsUnlock = false;  // the scene's value is the default for stations other than number 1

  BuildingBase* DependyBuilding = nullptr;
  PointNode* ActionPos = nullptr;

  // Set-up from the building's model refresh (so again after every level-up).
  virtual void Init(BuildingBase* building);
  // Makes the station available for good (stored under the building's ID text + Index).
  virtual void DoUnlock();

  bool IsUsing() const { return _isUsing; }
  void SetIsUsing(bool on) { _isUsing = on; }

  // The store key of the unlock state ("淋浴室2").
  std::string UnlockKey() const;

  // Scene value of IsUnlock, kept for the default.
  bool _sceneIsUnlock = false;

 protected:
  // The unlock state from the store, defaulting to true for station 1 and the scene value else.
  bool StoredUnlock() const;

 private:
  bool _isUsing = false;
};

// Lobby desk.
class Vestibule : public EquipmentBase {};

// Shower cubicle.
class ShowerRoom : public EquipmentBase {
 public:
  void DoUse() {}
  void DoLeave() {}
};

// Hot spring seat.
class HotSpringPool : public EquipmentBase {
 public:
  void DoUse() {}
  void DoLeave() {}
};

// Hot-pot spring seat, with the loop its guest runs after bathing.
class HotpotSpringPool : public EquipmentBase {
 public:
  std::vector<engine::SceneObject*> RunPoints;
};

// Massage bed: legacy clips "Idle", "chuibei" (back-pounding, with hammers), "caibei" (back-walking).
class Bed : public EquipmentBase {
 public:
  std::vector<engine::SceneObject*> Hammers;
  int index = 0;  // 0 idle, 1 back-pounding, 2 back-walking

  void Init(BuildingBase* building) override;
  void DoUse();
  void DoIdle();

  // Every legacy clip player under the bed (hidden ones too), gathered at Init.
  const std::vector<engine::anim::LegacyAnimation*>& Players() const { return ani_; }

 private:
  void ShowHammers(bool on);
  std::vector<engine::anim::LegacyAnimation*> ani_;
};

}  // namespace ZorviGame
