/*
 * Sets up the pooled coin and diamond icons: each is scaled to 0.3 and takes its own object as
 * spawn position.
 */
#include "game/world/Cash.h"

#include "engine/time/Routine.h"

namespace ZorviGame {

namespace {
constexpr float kFlyScale = 0.3f;
constexpr float kNameDelay = 0.01f;
}  // namespace

void Cash::OnCreate(const std::string& poolName) {
  engine::SceneObject* self = gameObject();
  self->SetLocalScale({kFlyScale, kFlyScale, kFlyScale});
  CashObj = self;
  spawnPos = self;
  // The name is captured by copy, since the caller's reference may be gone when the delay ends.
  engine::Routines::Delay(self, kNameDelay, [this, poolName] { PoolName = poolName; });
}

void Diamond::OnCreate(const std::string& poolName) {
  engine::SceneObject* self = gameObject();
  self->SetLocalScale({kFlyScale, kFlyScale, kFlyScale});
  DiamondObj = self;
  spawnPos = self;
  PoolName = poolName;
}

}  // namespace ZorviGame
