#pragma once
// A fresh engine world for one test: a manual wall clock at a chosen instant, a throw-away
// store, a fixed seed and the shipped content folder. Destroying it tears everything down, so
// no test sees another's objects, timers or stored keys.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"

struct EngineWorld {
  static constexpr double kDefaultUnixTime = 1767225600.0;  // 2026-01-01 00:00:00 UTC

  // `storePath`: a store file instead of the throw-away store (for tests that kill the game).
  explicit EngineWorld(double unixTime = kDefaultUnixTime, int utcOffsetSeconds = 0, uint64_t seed = 1,
                       const std::string& storePath = ":memory:");
  ~EngineWorld();
  EngineWorld(const EngineWorld&) = delete;
  EngineWorld& operator=(const EngineWorld&) = delete;

  engine::Engine& engine() { return *engine_; }
  engine::Scene& scene() { return engine_->scene(); }
  engine::FrameLoop& loop() { return engine_->loop(); }
  engine::Store& store() { return engine_->store(); }
  // The device clock. Game time moves it only through RunSeconds (or by hand).
  engine::ManualWallClock& clock() { return *clock_; }

  // `frames` frames of `dt` seconds each; the wall clock stays where it is.
  void Step(float dt = 1.0f / 60.0f, int frames = 1);
  // Frames of `dt` until exactly `seconds` have passed (the last frame may be shorter). The wall
  // clock moves along with each frame unless told not to.
  void RunSeconds(double seconds, float dt = 1.0f / 60.0f, bool advanceWallClock = true);

 private:
  engine::ManualWallClock* clock_ = nullptr;  // owned by the engine
  std::unique_ptr<engine::Engine> engine_;
};
