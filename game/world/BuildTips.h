#pragma once
// The pulsing "+" over a building the player can afford to build, or over a parking lot whose
// next bays are all affordable.
#include "engine/scene/Scene.h"
#include "game/core/SceneObject_Ex.h"

namespace ZorviGame {

class BuildingData;

class BuildTips : public SceneObject_Ex {
 public:
  // Scene data: true for the hint over a parking lot.
  bool IsCarTips = false;

  BuildingData* data = nullptr;
  engine::SceneObject* objRoot = nullptr;     // child 0
  engine::SceneObject* transAdd = nullptr;    // the "+", child 0 of the root
  engine::SceneObject* transArrow = nullptr;  // the arrow, child 1 of the root

  bool IsPlaying() const { return _isPlay; }
  void LateUpdate() override;

 private:
  void Start();
  void Stop(bool withArrow);
  void Pulse();
  bool _isPlay = false;
  bool _started = false;
};

}  // namespace ZorviGame
