#pragma once
// Timed routines owned by a scene object: stopped when the owner is deactivated or destroyed.
//
//   engine::Routine Blink(SceneObject* o) {
//     for (int i = 0; i < 3; ++i) { o->SetActive(false); co_await engine::WaitSeconds(0.1f); ... }
//   }
//   engine::Routines::Start(owner, Blink(obj));
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class SceneObject;

// What a routine waits for before resuming.
struct WaitSpec {
  enum Kind { NextFrame, Seconds, RealSeconds, Until } kind = NextFrame;
  float seconds = 0;
  std::function<bool()> until;
};
struct WaitFrame { };
struct WaitSeconds { float seconds; };
struct WaitRealSeconds { float seconds; };  // ignores timeScale
struct WaitUntil { std::function<bool()> cond; };

class Routine {
 public:
  struct promise_type {
    WaitSpec wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    std::suspend_always await_transform(WaitFrame) { wait = {WaitSpec::NextFrame, 0, {}}; return {}; }
    std::suspend_always await_transform(WaitSeconds w) { wait = {WaitSpec::Seconds, w.seconds, {}}; return {}; }
    std::suspend_always await_transform(WaitRealSeconds w) { wait = {WaitSpec::RealSeconds, w.seconds, {}}; return {}; }
    std::suspend_always await_transform(WaitUntil w) { wait = {WaitSpec::Until, 0, std::move(w.cond)}; return {}; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept { if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); } return *this; }
  ~Routine() { Reset(); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  void Reset() { if (h_) h_.destroy(); h_ = {}; }
  Handle h_{};
};

// Scheduler of routines and timed calls. The current engine owns one.
class Routines {
 public:
  using Id = int;
  // Runs the routine's first part now; it resumes as it asks.
  static Id Start(SceneObject* owner, Routine r);
  // Calls fn once after `seconds` (scaled game time unless unscaled).
  static Id Delay(SceneObject* owner, float seconds, std::function<void()> fn, bool unscaled = false);
  // Calls fn first after `first` seconds, then every `every` seconds.
  static Id Repeat(SceneObject* owner, float first, float every, std::function<void()> fn, bool unscaled = false);
  static void Stop(Id id);
  static void StopAll(SceneObject* owner);
  static bool IsRunning(Id id);
};

}  // namespace engine
