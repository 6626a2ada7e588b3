/*
 * Supplies wall-clock time, read access to the current engine's frame values, and the loop that
 * advances a frame. Step updates the clocks first, then runs the scene's behaviours and the
 * registered callbacks phase by phase, and flushes destroyed objects last. Callbacks may add or
 * remove others while a phase runs: additions wait in a second list and removals only zero a
 * handle, until the outermost phase ends and the lists are merged.
 */
#include "engine/time/Time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Wall clock

double SystemWallClock::NowUnix() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

int SystemWallClock::UtcOffsetAt(double unixSeconds) const {
  // Rounds down rather than toward zero, so -0.5 falls in second -1 and not in second 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

// ---------------------------------------------------------------------------------------------
// Time: the current engine's frame values

float Time::deltaTime() { return Engine::HasCurrent() ? Engine::Current().loop().deltaTime : 0.0f; }
float Time::unscaledDeltaTime() {
  return Engine::HasCurrent() ? Engine::Current().loop().unscaledDeltaTime : 0.0f;
}
float Time::timeScale() { return Engine::HasCurrent() ? Engine::Current().loop().timeScale : 1.0f; }
// Step computes the scaled delta once at its start, so a change made during a frame affects game
// time from the next frame on.
void Time::SetTimeScale(float s) {
  if (!Engine::HasCurrent()) return;
  // Time does not run backwards.
  Engine::Current().loop().timeScale = (s >= 0 && std::isfinite(s)) ? s : 0.0f;
}
double Time::time() { return Engine::HasCurrent() ? Engine::Current().loop().time : 0.0; }
double Time::unscaledTime() { return Engine::HasCurrent() ? Engine::Current().loop().unscaledTime : 0.0; }
double Time::realtimeSinceStartup() {
  return Engine::HasCurrent() ? Engine::Current().RealtimeSinceStartup() : 0.0;
}
int64_t Time::frameCount() { return Engine::HasCurrent() ? Engine::Current().loop().frameCount : 0; }
float Time::fixedDeltaTime() {
  return Engine::HasCurrent() ? Engine::Current().loop().fixedDeltaTime : 0.02f;
}
int Time::targetFrameRate() { return Engine::HasCurrent() ? Engine::Current().loop().targetFrameRate : -1; }
// Zero and negative rates are all stored as -1, the same value reported without an engine.
void Time::SetTargetFrameRate(int fps) {
  if (!Engine::HasCurrent()) return;
  Engine::Current().loop().targetFrameRate = fps > 0 ? fps : -1;
}

// ---------------------------------------------------------------------------------------------
// Frame loop

namespace {

// Float deltas summed in doubles land a hair short of round totals; this absorbs it.
constexpr double kFixedSlack = 1e-6;

}  // namespace

FrameLoop::FrameLoop(Scene& scene) : scene_(scene) {}

int FrameLoop::Add(Phase phase, Callback cb) {
  const int h = nextHandle_++;
  // Never grow the list under a running callback: it would move the callable being run.
  (running_ ? added_ : callbacks_).push_back({h, phase, std::move(cb)});
  return h;
}

// Zeroing the handle is enough to stop further calls, while the callable itself survives until the
// merge, so a callback can remove itself while running. An unknown handle changes nothing.
void FrameLoop::Remove(int handle) {
  for (auto* list : {&callbacks_, &added_}) {
    for (auto& e : *list) {
      if (e.handle != handle) continue;
      e.handle = 0;
      removed_ = true;
    }
  }
  if (!running_) MergeCallbacks();
}

// Must not run while a phase iterates callbacks_. Removed entries go first, so one that was added
// and removed within the same phase never joins the list.
void FrameLoop::MergeCallbacks() {
  if (removed_) {
    std::erase_if(callbacks_, [](const Entry& e) { return e.handle == 0; });
    std::erase_if(added_, [](const Entry& e) { return e.handle == 0; });
    removed_ = false;
  }
  if (!added_.empty()) {
    for (auto& e : added_) callbacks_.push_back(std::move(e));
    added_.clear();
  }
}

void FrameLoop::RunPhase(Phase phase) {
  ++running_;
  for (size_t i = 0; i < callbacks_.size(); ++i) {
    Entry& e = callbacks_[i];
    if (e.handle == 0 || e.phase != phase) continue;
    try {
      e.cb();
    } catch (const std::exception& ex) {
      log::Error(std::string("a frame callback failed: ") + ex.what());
    } catch (...) {
      log::Error("a frame callback failed");
    }
  }
  // The counter covers phases nested inside callbacks: only the outermost one may change the list.
  if (--running_ == 0) MergeCallbacks();
}

void FrameLoop::Step(float unscaledDt) {
  // The negated comparison also catches NaN, which would otherwise stay in the accumulated clocks
  // for good.
  if (!(unscaledDt >= 0) || !std::isfinite(unscaledDt)) unscaledDt = 0;
  if (!(timeScale >= 0) || !std::isfinite(timeScale)) timeScale = 0;

  // Clears the scene's flag when Step is left, including by an exception.
  struct InFrame {
    Scene& s;
    explicit InFrame(Scene& sc) : s(sc) { s.inFrame = true; }
    ~InFrame() { s.inFrame = false; }
  } inFrame(scene_);

  // Counted before any phase runs, so waits that begin during this frame record its number.
  ++frameCount;
  unscaledDeltaTime = unscaledDt;
  const float scaledDt = unscaledDt * timeScale;
  deltaTime = scaledDt;
  unscaledTime += unscaledDt;
  time += scaledDt;

  // As many fixed steps as the scaled time allows; inside them deltaTime is the fixed step.
  if (fixedDeltaTime > 0) {
    fixedAccumulator_ += scaledDt;
    // With a step of 0.02 and 0.05 scaled seconds, two steps run and 0.01 carries over to the next
    // frame. The step size is tested again each time because a callback may set it to zero, which
    // would make the loop endless.
    while (fixedDeltaTime > 0 && fixedAccumulator_ + kFixedSlack >= fixedDeltaTime) {
      fixedAccumulator_ -= fixedDeltaTime;
      fixedTime += fixedDeltaTime;
      deltaTime = fixedDeltaTime;
      scene_.CallBehaviours(&Behaviour::FixedUpdate);
      RunPhase(Phase::Fixed);
    }
    // The slack can let a step run slightly early and leave a tiny negative remainder, which is
    // dropped.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    deltaTime = scaledDt;
  }

  scene_.CallBehaviours(&Behaviour::Update);
  RunPhase(Phase::Update);
  RunPhase(Phase::Routines);
  RunPhase(Phase::Tweens);
  scene_.CallBehaviours(&Behaviour::LateUpdate);
  RunPhase(Phase::Late);
  RunPhase(Phase::EndOfFrame);
  scene_.FlushDestroyed();
}

}  // namespace engine
