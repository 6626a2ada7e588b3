#pragma once
// The coins and diamonds that reward panels fly across the screen to a counter.
#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace ZorviGame::widgets {

inline constexpr const char* kCoinPool = "tx_pr_qian01";
inline constexpr const char* kDiamondPool = "tx_pr_zs";

// Takes one icon from `pool` (coins for kCoinPool, a diamond otherwise) onto `canvas` at
// spawnPos: it bursts to a random point near it (coins 0.5 units in 0.45 s, diamonds 0.3 in
// 0.75 s), waits 0.04 × index s, flies to endPos in 0.75 s, goes back to its pool and calls
// onArrived. False (and nothing called) when the pool gives nothing or a point is missing.
bool FlyIcon(const std::string& pool, engine::SceneObject* canvas, engine::SceneObject* spawnPos,
             engine::SceneObject* endPos, int index, std::function<void()> onArrived = {});

}  // namespace ZorviGame::widgets
