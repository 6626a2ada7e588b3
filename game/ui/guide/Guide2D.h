#pragma once
// The tutorial's pointing hand (pool "page_guidetip"): a bouncing arrow over a tappable button
// that covers its target. Back in the pool it forgets its listeners and its anchors.
#include <functional>

#include "game/core/PoolManager.h"
#include "game/data/DataIDs.h"

namespace ZorviGame {

class MyButton;

class Guide2D : public PoolObj {
 public:
  static constexpr const char* kPoolName = "page_guidetip";
  static constexpr float kHandY = 150;  // the arrow's rest height above the target's centre

  ZorviGame::MyButton* MyButton = nullptr;

  // The pointer of a pooled object: its look comes from the layout of the same name the first time.
  static Guide2D* Of(engine::SceneObject* pooled);
  // Takes a pointer from the pool under parent.
  static Guide2D* Create(engine::SceneObject* parent);

  void GuideSkeletonSetPos(float x, float y, float z = 0);
  void GuideSkeletAddListen(std::function<void()> callback);
  void GuideSkeletAddListen(std::function<void(BuildingID)> callback, BuildingID id);
  void OnCreate(const std::string& poolName) override;
  void OnRecycle() override;

  // The arrow points down at the target from above, or (below) up at it from underneath, for a
  // target near the top of the screen.
  void PointFrom(bool below);

 private:
  void Bounce();
  float _handY = kHandY;
};

}  // namespace ZorviGame
