#pragma once
// Coins and diamonds flying on a panel's canvas: each icon is taken from its pool at the spawn
// widget, bursts out to a random point near it, then flies to the end widget (a HUD counter) and
// goes back to its pool. The building, task and offer panels use it with their own timings.
#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace ZorviGame {

// Fly offsets are thought in world units; on a panel's canvas one unit is this many canvas
// units, so the burst reads on a phone screen.
inline constexpr float kFlyCanvasPerUnit = 200;

struct FlyTiming {
  float spawnStep = 0;  // seconds between take-offs (icon i leaves at i x spawnStep)
  bool countFromOne = false;  // the first icon is number 1 (else 0)
  float spread = 0;     // half the burst's square side, canvas units
  float outTime = 0.75f;  // the burst
  float gapStep = 0;    // the pause after the burst, times the icon's number
  float inTime = 0.75f;   // the flight to the end
};

// The icon's picture for a fly pool: coins for the coin pools, else a diamond.
std::string FlyIconSprite(const std::string& poolName);

// Takes one icon (number `index`) from the pool onto root at spawnPos and flies it with the
// timing's burst, gap and flight (spawnStep is the caller's); calls onArrived when it is back in
// its pool. False (and nothing called) when the pool gives nothing or a widget is missing.
bool FlyIcon(engine::SceneObject* root, const std::string& poolName, engine::SceneObject* spawnPos,
             engine::SceneObject* endPos, int index, const FlyTiming& timing, std::function<void()> onArrived = {});

// Flies `count` icons of the pool `poolName` under root from spawnPos to endPos. onAllArrived
// runs when the last icon has arrived (or could not fly). Nothing flies when a widget is missing.
void FlyIcons(engine::SceneObject* root, const std::string& poolName, engine::SceneObject* spawnPos,
              engine::SceneObject* endPos, int count, const FlyTiming& timing, std::function<void()> onAllArrived);

// Icons still in the air under root go back to their pools (a panel closing).
void RecycleFlyingIcons(engine::SceneObject* root);

namespace widgets {

inline constexpr const char* kCoinPool = "tx_pr_qian01";
inline constexpr const char* kDiamondPool = "tx_pr_zs";

// The reward panels' timing: coins burst 0.5 units in 0.45 s, diamonds 0.3 in 0.75 s; each icon
// then waits 0.04 x index s and flies to the counter in 0.75 s.
FlyTiming RewardFlyTiming(const std::string& poolName);

// One icon with the reward timing.
inline bool FlyIcon(const std::string& pool, engine::SceneObject* canvas, engine::SceneObject* spawnPos,
                    engine::SceneObject* endPos, int index, std::function<void()> onArrived = {}) {
  return ZorviGame::FlyIcon(canvas, pool, spawnPos, endPos, index, RewardFlyTiming(pool), std::move(onArrived));
}

}  // namespace widgets

}  // namespace ZorviGame
