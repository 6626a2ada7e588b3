#pragma once
// The coin-and-diamond flight of the reward panels: `count` icons from a pool burst around the
// start point, then fly to the counter one after another and go back to the pool; "yx_money"
// plays when the last one arrives.
#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace ZorviGame {

inline constexpr const char* kCoinPool = "tx_pr_qian01";
inline constexpr const char* kDiamondPool = "tx_pr_zs";

// root: the panel the icons fly on (their timers belong to it). onArrive runs for every icon
// that lands, onAll once after the last.
void CashFlight(engine::SceneObject* root, const std::string& poolName, engine::SceneObject* spawnPos,
                engine::SceneObject* endPos, int count, std::function<void()> onArrive, std::function<void()> onAll);

}  // namespace ZorviGame
