#pragma once
// The coin and diamond icons reward panels fly across the screen (pooled).
#include "engine/scene/Scene.h"
#include "game/core/PoolManager.h"

namespace ZorviGame {

class Cash : public PoolObj {
 public:
  engine::SceneObject* CashObj = nullptr;
  engine::SceneObject* spawnPos = nullptr;
  engine::SceneObject* endPos = nullptr;  // set by the panel that flies it

  // Scale 0.3; the pool name is stored 0.01 s later.
  void OnCreate(const std::string& poolName) override;
};

class Diamond : public PoolObj {
 public:
  engine::SceneObject* DiamondObj = nullptr;
  engine::SceneObject* spawnPos = nullptr;

  void OnCreate(const std::string& poolName) override;
};

}  // namespace ZorviGame
