/*
 * Builds the engine for a subcommand and steps a resort without a window. MakeEngine turns an
 * exception from the engine into a printed message and a null pointer, so callers must test the
 * result. RunUntil moves the game and the virtual clock by the same frames.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/agents/ResortSession.h"

namespace app {

std::unique_ptr<engine::Engine> MakeEngine(const CommonOptions& common, const std::string& storePath,
                                           bool virtualClock, engine::ManualWallClock** wall, double startUnix) {
  engine::EngineOptions opts;
  opts.storePath = storePath;
  opts.dataRoot = common.content;
  opts.seed = common.seed;
  if (virtualClock) {
    engine::SystemWallClock system;
    const double nowUnix = startUnix > 0 ? startUnix : std::floor(system.NowUnix());
    auto clock = std::make_unique<engine::ManualWallClock>(nowUnix, system.UtcOffsetAt(nowUnix));
    // The pointer is taken before the clock is moved away; the caller only borrows it.
    if (wall) *wall = clock.get();
    opts.wallClock = std::move(clock);
  }
  std::unique_ptr<engine::Engine> engine;
  try {
    engine = std::make_unique<engine::Engine>(std::move(opts));
  } catch (const std::exception& e) {
    // The engine's message names the file and the cause.
    std::fprintf(stderr, "resort: %s\n", e.what());
    return nullptr;
  }
  engine::Time::SetTimeScale(static_cast<float>(common.speed));
  return engine;
}

void RunUntil(ZorviGame::ResortSession& resort, engine::ManualWallClock& wall, double gameSeconds, double speed) {
  constexpr double kFrame = 1.0f / 60.0f;  // the float frame the game has always stepped
  while (resort.GameSeconds() + 1e-9 < gameSeconds) {
    // Game time left is divided by speed to get device time: 0.02 s left at speed 4 makes a last
    // frame of 0.005 s.
    const float dt = static_cast<float>(std::min(kFrame, (gameSeconds - resort.GameSeconds()) / speed));
    resort.Step(dt);
    wall.Advance(dt);
  }
}

}  // namespace app
