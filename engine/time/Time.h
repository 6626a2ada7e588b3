#pragma once
// Game time, the frame loop and the two injectable clocks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Scene;

// The device's local wall-clock time. Stored dates (builds, research, double income) use it.
class WallClock {
 public:
  virtual ~WallClock() = default;
  // Seconds since the Unix epoch (UTC), with fractions.
  virtual double NowUnix() const = 0;
  // Local time minus UTC, in seconds, at the given instant (time zone and daylight saving).
  virtual int UtcOffsetAt(double unixSeconds) const = 0;
  double NowLocal() const { double t = NowUnix(); return t + UtcOffsetAt(t); }
};

// The real clock of the machine, in the machine's time zone.
class SystemWallClock : public WallClock {
 public:
  double NowUnix() const override;
  int UtcOffsetAt(double unixSeconds) const override;
};

// A clock a test (or the headless runner) sets and moves by hand.
class ManualWallClock : public WallClock {
 public:
  explicit ManualWallClock(double unixSeconds = 1767225600.0 /* 2026-01-01 UTC */, int utcOffset = 0)
      : now_(unixSeconds), offset_(utcOffset) {}
  double NowUnix() const override { return now_; }
  int UtcOffsetAt(double) const override { return offset_; }
  void Set(double unixSeconds) { now_ = unixSeconds; }
  void Advance(double seconds) { now_ += seconds; }
  void SetUtcOffset(int s) { offset_ = s; }

 private:
  double now_;
  int offset_;
};

// Frame timing as game code reads it (the current engine's values).
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float s);
  static double time();                 // scaled seconds since start
  static double unscaledTime();         // unscaled seconds since start
  static double realtimeSinceStartup(); // real seconds (wall) since the engine started
  static int64_t frameCount();
  static float fixedDeltaTime();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

// Runs one frame at a time: fixed steps, updates, routines, tweens, late updates, destruction.
class FrameLoop {
 public:
  using Callback = std::function<void()>;
  enum class Phase { Fixed, Update, Routines, Tweens, Late, EndOfFrame };

  explicit FrameLoop(Scene& scene);

  // Advance one frame by dt real seconds (scaled by timeScale for game time). A negative or
  // non-finite dt counts as 0.
  void Step(float unscaledDt);

  // Extra per-frame callbacks in a phase, called after that phase's behaviours, in order added.
  // Fixed callbacks run once per fixed step. One added during a frame joins from the next phase on.
  int Add(Phase phase, Callback cb);
  void Remove(int handle);

  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
  double time = 0, unscaledTime = 0, fixedTime = 0;
  int64_t frameCount = 0;
  int targetFrameRate = -1;

 private:
  void RunPhase(Phase phase);
  void MergeCallbacks();

  Scene& scene_;
  struct Entry { int handle; Phase phase; Callback cb; };
  std::vector<Entry> callbacks_;
  std::vector<Entry> added_;  // added while a phase runs; joins after it
  int nextHandle_ = 1;
  int running_ = 0;
  bool removed_ = false;
  double fixedAccumulator_ = 0;
};

}  // namespace engine
