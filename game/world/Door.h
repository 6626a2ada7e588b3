#pragma once
// Sliding doors that open for guests and the car barrier that lifts for vehicles. Both are
// trigger volumes (a trigger collider on the same object) that count who is inside.
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "game/core/SceneObject_Ex.h"

namespace ZorviGame {

class Door : public SceneObject_Ex, public engine::physics::TriggerListener {
 public:
  // Scene data: the two door leaves.
  engine::SceneObject* transDoorL = nullptr;
  engine::SceneObject* transDoorR = nullptr;
  // The guests inside the volume.
  std::vector<engine::SceneObject*> Humans;

  bool IsOpen() const { return _isOpen; }
  void OnTriggerEnter(const engine::physics::TriggerContact& c) override;
  void OnTriggerExit(const engine::physics::TriggerContact& c) override;

 private:
  void Slide(float left, float right);
  bool _isOpen = false;
};

class Gate : public SceneObject_Ex, public engine::physics::TriggerListener {
 public:
  // Scene data: the barrier arm.
  engine::SceneObject* transGate = nullptr;
  // The vehicles inside the volume.
  std::vector<engine::SceneObject*> Cars;

  bool IsOpen() const { return _isOpen; }
  void OnTriggerEnter(const engine::physics::TriggerContact& c) override;
  void OnTriggerExit(const engine::physics::TriggerContact& c) override;

 private:
  void Turn(float x);
  bool _isOpen = false;
};

}  // namespace ZorviGame
