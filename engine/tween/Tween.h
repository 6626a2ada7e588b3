#pragma once
// Tweens and sequences.
//
//   auto t = engine::tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f)
//                .SetEase(Ease::OutQuad).SetDelay(0.01f).SetLoops(-1, LoopType::Yoyo)
//                .SetUpdate(true /*unscaled*/).SetTarget(obj).OnComplete([] { ... });
//   engine::tween::Sequence s;
//   s.Append(t1).Join(t2).Insert(0.5f, t3).AppendInterval(1).AppendCallback(f);
//   engine::tween::Kill(obj, /*complete*/ false);
//
// Rules every tween follows:
// - A tween starts in the first tween update after it is made (the frame's Tweens phase), or after
//   its delay. Start values are read from the getter at that moment, not at creation.
// - The default ease is OutQuad (linear for sequences); say Linear where it matters.
// - A finished tween is killed; its handle then answers IsActive() == false and ignores every call.
// - A tween bound to a scene object (SetTarget, or any shortcut) is killed without completing as soon
//   as that object is no longer active in the hierarchy or is destroyed.
// - Tweens put into a sequence belong to it: their delay becomes part of their place in the
//   sequence, infinite loops become one loop, a speed-based one takes its duration from its target's
//   value at that moment, and their handles no longer pause, kill or complete them.
// - Everything runs on the main thread. Callbacks may create, kill or complete any tween.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class SceneObject;
class Component;
class TweenManager;

namespace tween {

enum class LoopType {
  Restart,      // every loop runs from the start value again
  Yoyo,         // every other loop runs backwards
  Incremental,  // every loop continues from where the last one ended (values only)
};

// How a rotation tween reaches its end angles.
enum class RotateMode {
  Shortest,   // the shortest way round (each angle travels at most 180 degrees)
  Beyond360,  // exactly end - start, so -3600 spins ten full turns
};

class Tween;
class Sequence;

namespace detail {

// The untyped part of a handle. A default or expired handle ignores every call.
class HandleCore {
 public:
  // Alive: waiting, running or paused; false once finished or killed.
  bool IsActive() const;
  bool IsPlaying() const;  // alive, not paused, delay over
  // Duration of one loop (or of all loops); 0 for a speed-based tween that has not started.
  float Duration(bool includeLoops = true) const;
  // Time played after the delay, over all loops.
  float Elapsed() const;
  int CompletedLoops() const;

  // Stops the tween; with complete, first jumps to its end (running its callbacks).
  void Kill(bool complete = false) const;
  // Jumps to the end: the end value, OnUpdate, OnStepComplete, OnComplete; then the tween is killed.
  // An infinitely looping tween ends at the end of its current loop.
  void Complete() const;
  void Pause() const;
  void Play() const;

  bool operator==(const HandleCore& o) const { return mgr_ == o.mgr_ && index_ == o.index_ && gen_ == o.gen_; }

  struct Access;  // the implementation's way in

 protected:
  friend class engine::TweenManager;
  friend class tween::Sequence;
  HandleCore() = default;
  HandleCore(TweenManager* m, uint32_t index, uint32_t gen) : mgr_(m), index_(index), gen_(gen) {}

  void setEase(Ease e, float overshoot) const;
  void setEaseFn(std::function<float(float)> fn) const;
  void setDelay(float seconds) const;
  void setLoops(int loops, LoopType type) const;
  void setUnscaled(bool on) const;
  void setSpeedBased(bool on) const;
  void setRelative(bool on) const;
  void setTarget(const void* key) const;
  void setTarget(SceneObject* obj) const;
  void setTarget(Component* c) const;
  void onStart(std::function<void()> f) const;
  void onUpdate(std::function<void()> f) const;
  void onStepComplete(std::function<void()> f) const;
  void onComplete(std::function<void()> f) const;

  TweenManager* mgr_ = nullptr;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

// The fluent setters, returning the handle's own type.
template <class Self>
class Handle : public HandleCore {
 public:
  // A standard ease; `overshoot` shapes the back eases.
  Self& SetEase(Ease e, float overshoot = kBackOvershoot) { return Do([&] { setEase(e, overshoot); }); }
  // A custom ease: fraction of time in [0, 1] -> fraction of the change.
  Self& SetEase(std::function<float(float)> curve) { return Do([&] { setEaseFn(std::move(curve)); }); }
  Self& SetEase(const Curve& curve) {
    return Do([&] { setEaseFn([c = curve](float t) { return c.Evaluate(t); }); });
  }
  Self& SetDelay(float seconds) { return Do([&] { setDelay(seconds); }); }
  // loops: number of runs, -1 for ever.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) { return Do([&] { setLoops(loops, type); }); }
  // true: advances on unscaled time (ignores the game's time scale).
  Self& SetUpdate(bool unscaled) { return Do([&] { setUnscaled(unscaled); }); }
  // The duration given at creation becomes a speed: units (characters for text) per second.
  Self& SetSpeedBased(bool on = true) { return Do([&] { setSpeedBased(on); }); }
  // The end value is an offset from the start value.
  Self& SetRelative(bool on = true) { return Do([&] { setRelative(on); }); }
  // What Kill/IsTweening find the tween by. A scene object (or a component's object) also bounds its life.
  Self& SetTarget(SceneObject* obj) { return Do([&] { setTarget(obj); }); }
  Self& SetTarget(Component* c) { return Do([&] { setTarget(c); }); }
  Self& SetTarget(const void* key) { return Do([&] { setTarget(key); }); }
  Self& OnStart(std::function<void()> f) { return Do([&] { onStart(std::move(f)); }); }
  Self& OnUpdate(std::function<void()> f) { return Do([&] { onUpdate(std::move(f)); }); }
  Self& OnStepComplete(std::function<void()> f) { return Do([&] { onStepComplete(std::move(f)); }); }
  Self& OnComplete(std::function<void()> f) { return Do([&] { onComplete(std::move(f)); }); }

 protected:
  Handle() = default;
  Handle(TweenManager* m, uint32_t index, uint32_t gen) : HandleCore(m, index, gen) {}
  template <class F>
  Self& Do(F&& f) {
    Self& self = static_cast<Self&>(*this);
    self.Prepare();
    f();
    return self;
  }
};

}  // namespace detail

// A running or waiting tween (or sequence). Cheap to copy.
class Tween : public detail::Handle<Tween> {
 public:
  Tween() = default;

 private:
  friend class engine::TweenManager;
  friend class Sequence;
  friend class detail::Handle<Tween>;
  Tween(TweenManager* m, uint32_t index, uint32_t gen) : Handle(m, index, gen) {}
  void Prepare() {}
};

// A timeline of tweens and callbacks. A default-constructed Sequence makes itself in the current
// engine on its first setter or Append; or make one with NewSequence().
// Children can be added until the sequence's first update; a tween offered later (or to a finished
// sequence) is left to run on its own.
class Sequence : public detail::Handle<Sequence> {
 public:
  Sequence() = default;

  // At the end of the timeline.
  Sequence& Append(const Tween& t);
  // At the start time of the element added last.
  Sequence& Join(const Tween& t);
  Sequence& Insert(float at, const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> f);
  Sequence& InsertCallback(float at, std::function<void()> f);

  operator Tween() const { return Tween(mgr_, index_, gen_); }

 private:
  friend class engine::TweenManager;
  friend class detail::Handle<Sequence>;
  Sequence(TweenManager* m, uint32_t index, uint32_t gen) : Handle(m, index, gen) {}
  void Prepare();
};

// How a path tween turns its target.
struct PathLook {
  bool enabled = false;
  Vec3 forward = Vec3::Forward();  // the target's own axis that points along the path
  Vec3 up = Vec3::Up();
  float lookAhead = 0.01f;  // how far ahead to look, as a fraction of the path
};

}  // namespace tween

// Advances every live tween; the current engine owns one (Engine::Current().tweens()).
// It listens to the scenes of the objects its tweens are bound to, so it must not outlive them
// (the engine drops its tweens before its scene).
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Update(float scaledDt, float unscaledDt);
  void KillAll(bool complete = false);

  // --- making tweens (the free functions below do the same on the current engine's manager)

  // From the getter's value (read when the tween starts) to `end`. The value type comes from the
  // getter: float, double, int (rounded to the nearest), Vec2, Vec3 or Color.
  template <class G, class S, class E>
  tween::Tween To(G get, S set, E end, float duration);
  // From `from` to `to`, with no getter.
  template <class T, class S>
  tween::Tween FromTo(T from, T to, float duration, S set);
  // Euler angles (degrees), reaching the end angles as the mode says.
  tween::Tween ToEuler(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration,
                       tween::RotateMode mode = tween::RotateMode::Shortest);
  // Along a polyline that starts at the getter's position (read when the tween starts) and runs through
  // `points`. `set` receives the position and the unit direction of travel (zero when there is none).
  tween::Tween ToPath(std::function<Vec3()> get, std::function<void(Vec3, Vec3)> set, std::vector<Vec3> points,
                      float duration, float lookAhead = 0.01f);
  // Types `text` one character (UTF-8 code point) at a time into `set`, starting from empty.
  // With richText, tags such as <color=red>..</color> take no time and are kept closed.
  tween::Tween ToText(std::function<void(const std::string&)> set, std::string text, float duration,
                      bool richText = true);
  // Calls `f` after `delay` seconds.
  tween::Tween DelayedCall(float delay, std::function<void()> f, bool unscaled = false);
  tween::Sequence NewSequence();

  // Kill by target: the tweens set to it; for a scene object also those bound to it or to one of its
  // components. Tweens inside a sequence stop changing that target while the sequence runs on.
  // Returns the number of tweens killed.
  int Kill(const void* key, bool complete = false);
  int Kill(const SceneObject* obj, bool complete = false);
  int Kill(const Component* c, bool complete = false);
  bool IsTweening(const void* key) const;
  bool IsTweening(const SceneObject* obj) const;
  bool IsTweening(const Component* c) const;
  // Live tweens and sequences that are not inside a sequence.
  int ActiveCount() const;

  // The building block of the typed makers: `n` numbers per value, read and written through `get`/`set`.
  struct ValueKind {
    int n = 1;
    bool roundInt = false;
    bool euler = false;
    tween::RotateMode rotate = tween::RotateMode::Shortest;
  };
  tween::Tween CreateValue(ValueKind kind, std::function<void(double*)> get, std::function<void(const double*)> set,
                           const double* end, float duration);
  // Ties a tween to the object its setter writes to (shortcuts do this): it dies with that object.
  void Bind(const tween::Tween& t, SceneObject* obj);

  struct Impl;

 private:
  friend class tween::detail::HandleCore;
  friend struct tween::detail::HandleCore::Access;
  friend class tween::Sequence;
  std::unique_ptr<Impl> impl_;
};

namespace tween {

namespace detail {

template <class T>
struct Value;
template <>
struct Value<float> {
  static constexpr int n = 1;
  static void Pack(float v, double* o) { o[0] = v; }
  static float Unpack(const double* i) { return static_cast<float>(i[0]); }
};
template <>
struct Value<double> {
  static constexpr int n = 1;
  static void Pack(double v, double* o) { o[0] = v; }
  static double Unpack(const double* i) { return i[0]; }
};
template <>
struct Value<int> {
  static constexpr int n = 1;
  static void Pack(int v, double* o) { o[0] = v; }
  static int Unpack(const double* i) { return static_cast<int>(i[0]); }
};
template <>
struct Value<Vec2> {
  static constexpr int n = 2;
  static void Pack(Vec2 v, double* o) { o[0] = v.x; o[1] = v.y; }
  static Vec2 Unpack(const double* i) { return {static_cast<float>(i[0]), static_cast<float>(i[1])}; }
};
template <>
struct Value<Vec3> {
  static constexpr int n = 3;
  static void Pack(Vec3 v, double* o) { o[0] = v.x; o[1] = v.y; o[2] = v.z; }
  static Vec3 Unpack(const double* i) {
    return {static_cast<float>(i[0]), static_cast<float>(i[1]), static_cast<float>(i[2])};
  }
};
template <>
struct Value<Color> {
  static constexpr int n = 4;
  static void Pack(Color v, double* o) { o[0] = v.r; o[1] = v.g; o[2] = v.b; o[3] = v.a; }
  static Color Unpack(const double* i) {
    return {static_cast<float>(i[0]), static_cast<float>(i[1]), static_cast<float>(i[2]), static_cast<float>(i[3])};
  }
};

}  // namespace detail

// The current engine's manager.
TweenManager& Manager();

template <class G, class S, class E>
Tween To(G get, S set, E end, float duration) {
  return Manager().To(std::move(get), std::move(set), end, duration);
}
template <class T, class S>
Tween FromTo(T from, T to, float duration, S set) {
  return Manager().FromTo(from, to, duration, std::move(set));
}
Tween ToEuler(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration,
              RotateMode mode = RotateMode::Shortest);
Tween ToPath(std::function<Vec3()> get, std::function<void(Vec3, Vec3)> set, std::vector<Vec3> points,
             float duration, float lookAhead = 0.01f);
Tween DelayedCall(float delay, std::function<void()> f, bool unscaled = false);
Sequence NewSequence();
int Kill(const void* key, bool complete = false);
int Kill(const SceneObject* obj, bool complete = false);
int Kill(const Component* c, bool complete = false);
bool IsTweening(const void* key);
bool IsTweening(const SceneObject* obj);
bool IsTweening(const Component* c);

}  // namespace tween

template <class G, class S, class E>
tween::Tween TweenManager::To(G get, S set, E end, float duration) {
  using T = std::decay_t<std::invoke_result_t<G&>>;
  using V = tween::detail::Value<T>;
  double e[4] = {0, 0, 0, 0};
  V::Pack(static_cast<T>(end), e);
  ValueKind kind;
  kind.n = V::n;
  kind.roundInt = std::is_same_v<T, int>;
  return CreateValue(
      kind, [get = std::move(get)](double* out) mutable { V::Pack(get(), out); },
      [set = std::move(set)](const double* in) mutable { set(V::Unpack(in)); }, e, duration);
}

template <class T, class S>
tween::Tween TweenManager::FromTo(T from, T to, float duration, S set) {
  return To([from] { return from; }, std::move(set), to, duration);
}

}  // namespace engine

#include "engine/tween/Shortcuts.h"
