/*
 * Wires a manual clock, store path, content folder and seed into one engine, then drives it frame
 * by frame, with or without the wall clock following.
 */
#include "EngineWorld.h"

#include <cmath>

EngineWorld::EngineWorld(double unixTime, int utcOffsetSeconds, uint64_t seed, const std::string& storePath) {
  auto clock = std::make_unique<engine::ManualWallClock>(unixTime, utcOffsetSeconds);
  // The raw pointer is taken before ownership moves into the options; the engine owns the clock
  // from there on.
  clock_ = clock.get();
  engine::EngineOptions opts;
  opts.storePath = storePath;
  opts.dataRoot = RESORT_CONTENT_DIR;
  opts.wallClock = std::move(clock);
  opts.seed = seed;
  engine_ = std::make_unique<engine::Engine>(std::move(opts));
}

EngineWorld::~EngineWorld() = default;

void EngineWorld::Step(float dt, int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(dt);
}

void EngineWorld::RunSeconds(double seconds, float dt, bool advanceWallClock) {
  // Written as negations so that NaN is refused along with zero and negative values.
  if (!(seconds > 0) || !(dt > 0)) return;
  // The small tolerance keeps rounding from losing a frame: 1 s at 0.1f divides to just under 10
  // and still gives 10. At the default dt it gives 59, and the rest below becomes a slightly
  // shorter 60th frame.
  const auto whole = static_cast<int64_t>(std::floor(seconds / dt + 1e-6));
  for (int64_t i = 0; i < whole; ++i) {
    engine_->Step(dt);
    if (advanceWallClock) clock_->Advance(dt);
  }
  const double rest = seconds - static_cast<double>(whole) * dt;
  if (rest > 1e-6) {
    engine_->Step(static_cast<float>(rest));
    if (advanceWallClock) clock_->Advance(rest);
  }
}
