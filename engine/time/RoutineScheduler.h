#pragma once
// The engine's scheduler behind the static Routines facade: routines, one-shot delays and
// repeating calls, each optionally owned by a scene object. An owner that stops being active in
// the hierarchy (or is destroyed) stops everything it owns for good; nothing resumes when it
// comes back.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/time/Routine.h"

namespace engine {

class FrameLoop;
class Scene;
class SceneObject;

class RoutineScheduler {
 public:
  using Id = Routines::Id;  // 0 is never a valid id

  RoutineScheduler(Scene& scene, FrameLoop& loop);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Each returns 0 (and starts nothing) when the owner is not active in the hierarchy.
  // A null owner means "owned by nobody": only Stop ends it.
  Id Start(SceneObject* owner, Routine r);
  Id Delay(SceneObject* owner, float seconds, std::function<void()> fn, bool unscaled = false);
  // A non-positive `every` repeats once per frame. When a frame is longer than `every`, the
  // missed calls are made in that frame, so no call is lost.
  Id Repeat(SceneObject* owner, float first, float every, std::function<void()> fn, bool unscaled = false);
  void Stop(Id id);
  void StopAll(SceneObject* owner);
  bool IsRunning(Id id) const;
  int runningCount() const { return static_cast<int>(items_.size()) - dead_; }

  // The frame loop's Routines phase: resumes what is due, in the order things were started.
  // Nothing resumes in the frame in which it started waiting.
  void Tick();

 private:
  enum class Kind : uint8_t { Routine, Delay, Repeat };
  struct Item {
    Id id = 0;
    Kind kind = Kind::Routine;
    SceneObject* owner = nullptr;
    Routine::Handle handle{};
    std::function<void()> fn;
    WaitSpec::Kind wait = WaitSpec::NextFrame;
    double due = 0;       // on the scaled or unscaled time line, by `wait`
    float every = 0;
    int64_t frame = 0;    // the frame in which the current wait began
    bool dead = false;
    bool running = false;  // its code is on the stack right now
  };

  bool Accepts(SceneObject* owner, const char* what) const;
  Id Push(Item item);
  Item* Find(Id id);
  const Item* Find(Id id) const;
  void Kill(size_t index);
  void Resume(size_t index);
  void Arm(Item& it, const WaitSpec& w);
  bool Due(size_t index);
  void FireRepeat(size_t index);
  double Now(WaitSpec::Kind k) const;

  Scene& scene_;
  FrameLoop& loop_;
  int listener_ = 0;
  std::vector<Item> items_;  // in start order
  std::unordered_map<SceneObject*, int> owned_;  // live items per owner
  Id nextId_ = 1;
  int dead_ = 0;
  bool ticking_ = false;
  bool wrapped_ = false;  // ids ran out once and started again: items_ is no longer sorted by id
};

}  // namespace engine
