/*
 * Runs coroutines, one-shot delays and repeating calls from one list of items that Tick advances.
 * Starting something pushes an item with a fresh id; Tick asks Due about each item, then resumes
 * its coroutine or calls its function, and Kill marks items dead once they finish or are stopped.
 * While the scheduler lives, dead items are erased only at the end of Tick, so an index stays
 * valid while user code runs; a reference does not, because a nested start can reallocate the
 * list. The static functions at the end forward to the current engine's scheduler.
 */
#include "engine/time/Routine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Float frame deltas summed in doubles can land a hair short of a round wait.
constexpr double kDueSlack = 1e-5;
// A repeat that falls this far behind in one frame is re-anchored instead of catching up.
constexpr int kMaxCatchUp = 10000;

// NaN fails the first comparison and infinity the second, so both become 0 like a negative value,
// and a due time stays finite.
float NonNegative(float s) { return (s > 0 && std::isfinite(s)) ? s : 0.0f; }

// Keeps an exception from a user callback inside the scheduler: it is logged and Tick carries on
// with the next item.
template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::Error(std::string(what) + " failed: " + e.what());
  } catch (...) {
    log::Error(std::string(what) + " failed");
  }
}

}  // namespace

// Called inside the coroutine's own catch handler, so the bare rethrow recovers the active
// exception to read its message. Returning normally takes the coroutine to its final suspend
// point, where Resume sees done() and kills the item.
void Routine::promise_type::unhandled_exception() {
  // The routine ends here; the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("a routine failed: ") + e.what());
  } catch (...) {
    log::Error("a routine failed");
  }
}

// ---------------------------------------------------------------------------------------------
// Scheduler

RoutineScheduler::RoutineScheduler(Scene& scene, FrameLoop& loop) : scene_(scene), loop_(loop) {
  // Every event other than activation stops the owner's items, and StopAll returns early for
  // objects that own nothing.
  listener_ = scene_.AddObjectListener([this](SceneObject* o, Scene::ObjectEvent e) {
    if (e != Scene::ObjectEvent::Activated) StopAll(o);
  });
}

RoutineScheduler::~RoutineScheduler() {
  scene_.RemoveObjectListener(listener_);
  // Frames being destroyed may call back in (Stop, Start): let them find nothing.
  std::vector<Item> all = std::move(items_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before any frame is
  // destroyed.
  items_.clear();
  owned_.clear();
  for (auto& it : all)
    if (it.handle) std::exchange(it.handle, {}).destroy();
}

bool RoutineScheduler::Accepts(SceneObject* owner, const char* what) const {
  if (!owner || owner->activeInHierarchy()) return true;
  log::Warning(std::string("cannot start a ") + what + " on \"" + owner->name() +
               "\": the object is not active");
  return false;
}

double RoutineScheduler::Now(WaitSpec::Kind k) const {
  return k == WaitSpec::RealSeconds ? loop_.unscaledTime : loop_.time;
}

// Hands out ids in rising order, which keeps items_ sorted by id and lets Find use a binary
// search. After INT_MAX has been given out, numbering restarts at 1 and the loop skips ids still
// present in the list, dead ones included.
RoutineScheduler::Id RoutineScheduler::Push(Item item) {
  Id id;
  for (;;) {
    id = nextId_;
    if (nextId_ == INT_MAX) {
      nextId_ = 1;
      wrapped_ = true;
    } else {
      ++nextId_;
    }
    if (!wrapped_ || !Find(id)) break;
  }
  item.id = id;
  if (item.owner) ++owned_[item.owner];
  items_.push_back(std::move(item));
  return id;
}

RoutineScheduler::Item* RoutineScheduler::Find(Id id) {
  return const_cast<Item*>(static_cast<const RoutineScheduler*>(this)->Find(id));
}

// May return an item that is already dead but not yet erased, so callers check the flag
// themselves. The pointer is good only until the next Push or erase.
const RoutineScheduler::Item* RoutineScheduler::Find(Id id) const {
  if (id <= 0) return nullptr;
  if (!wrapped_) {
    auto it = std::lower_bound(items_.begin(), items_.end(), id, [](const Item& a, Id b) { return a.id < b; });
    return (it != items_.end() && it->id == id) ? &*it : nullptr;
  }
  for (auto& it : items_)
    if (it.id == id) return &it;
  return nullptr;
}

// Marks the item dead and releases what it holds, but leaves the slot in place so that indices
// held further up the stack stay correct. A second call on the same item does nothing, which keeps
// dead_ and the owner's count exact.
void RoutineScheduler::Kill(size_t index) {
  Item& it = items_[index];
  if (it.dead) return;
  it.dead = true;
  ++dead_;
  if (it.owner) {
    auto f = owned_.find(it.owner);
    if (f != owned_.end() && --f->second <= 0) owned_.erase(f);
  }
  // A routine whose code is on the stack is destroyed once it returns (see Resume).
  Routine::Handle h = it.running ? Routine::Handle{} : std::exchange(it.handle, {});
  // Destroying a frame or captures can run destructors that call back into the scheduler, so both
  // are moved to locals first and the item is not touched afterwards.
  std::function<void()> fn = std::move(it.fn);  // its captures go outside the list
  if (h) h.destroy();
}

// Records the frame in which the wait began, and a due time for the two timed kinds only. Waiting
// 0.5 seconds at time 2.0 gives a due time of 2.5.
void RoutineScheduler::Arm(Item& it, const WaitSpec& w) {
  it.wait = w.kind;
  it.frame = loop_.frameCount;
  if (w.kind == WaitSpec::Seconds || w.kind == WaitSpec::RealSeconds) it.due = Now(w.kind) + NonNegative(w.seconds);
}

// Runs a coroutine up to its next co_await or its end. The handle is copied first because the item
// may move during the call, and the running flag makes Kill leave the frame alone while its code
// executes.
void RoutineScheduler::Resume(size_t index) {
  Routine::Handle h = items_[index].handle;
  items_[index].running = true;
  h.resume();  // may start others (moving items_) or stop this one
  Item& it = items_[index];
  it.running = false;
  // Stopped during its own run: Kill left the handle behind, so the frame is destroyed here, now
  // that it is suspended.
  if (it.dead) {
    it.handle = {};
    h.destroy();
    return;
  }
  if (h.done()) {
    Kill(index);
    return;
  }
  // The co_await that just suspended the coroutine stored its request in the promise.
  Arm(it, h.promise().wait);
}

bool RoutineScheduler::Due(size_t index) {
  Item& it = items_[index];
  // A wait that began in frame 5 is not looked at before frame 6, even with zero seconds or a
  // condition that already holds.
  if (loop_.frameCount <= it.frame) return false;
  switch (it.wait) {
    case WaitSpec::NextFrame: return true;
    case WaitSpec::Seconds:
    case WaitSpec::RealSeconds: return Now(it.wait) + kDueSlack >= it.due;
    case WaitSpec::Until: break;
  }
  Routine::Handle h = it.handle;
  auto& cond = h.promise().wait.until;
  if (!cond) return true;
  bool ok = false;
  bool failed = true;
  it.running = true;  // the condition lives in the routine's frame: keep it alive meanwhile
  try {
    ok = cond();
    failed = false;
  } catch (const std::exception& e) {
    log::Error(std::string("a routine's wait condition failed: ") + e.what());
  } catch (...) {
    log::Error("a routine's wait condition failed");
  }
  // The condition may have started something and moved the list, so the item is looked up again by
  // index.
  Item& after = items_[index];
  after.running = false;
  if (after.dead) {
    after.handle = {};
    h.destroy();
    return false;
  }
  // A condition that throws ends its routine; otherwise it would be evaluated and logged again in
  // each later frame.
  if (failed) {
    Kill(index);
    return false;
  }
  return ok;
}

// Calls the function once for each interval that has passed. With due 1.0, every 0.1 and now 1.35,
// it runs for 1.0, 1.1, 1.2 and 1.3, then leaves due at 1.4.
void RoutineScheduler::FireRepeat(size_t index) {
  for (int calls = 1;; ++calls) {
    // The function is held in a local while it runs, so stopping itself cannot destroy it mid-call
    // and a growing list cannot move it. It is put back only if the item is still alive.
    std::function<void()> fn = std::move(items_[index].fn);
    Guarded("a repeating call", fn);
    Item& it = items_[index];
    if (it.dead) return;
    it.fn = std::move(fn);
    if (it.every <= 0) {
      it.frame = loop_.frameCount;
      return;
    }
    // Advancing from the previous due time rather than from now keeps the average rate free of
    // drift.
    it.due += it.every;
    const double now = Now(it.wait);
    if (now + kDueSlack < it.due) return;
    if (calls >= kMaxCatchUp) {
      it.due = now + it.every;
      return;
    }
  }
}

void RoutineScheduler::Tick() {
  // A Tick made from inside a callback returns at once, since erasing items there would shift the
  // indices the outer loop relies on.
  if (ticking_) return;
  ticking_ = true;
  const size_t n = items_.size();  // what starts now waits for the next frame
  for (size_t i = 0; i < n; ++i) {
    if (items_[i].dead || !Due(i)) continue;
    switch (items_[i].kind) {
      case Kind::Routine:
        Resume(i);
        break;
      case Kind::Delay: {
        std::function<void()> fn = std::move(items_[i].fn);
        Kill(i);  // finished before it runs: IsRunning is false inside the call
        Guarded("a delayed call", fn);
        break;
      }
      case Kind::Repeat:
        FireRepeat(i);
        break;
    }
  }
  ticking_ = false;
  if (dead_ > 0) {
    std::erase_if(items_, [](const Item& it) { return it.dead; });
    dead_ = 0;
  }
}

// Takes over the coroutine frame and runs its first part before returning. A refused owner means
// the frame is destroyed without running any of it, and an empty routine gives 0. The returned id
// may already be finished if the routine never waited.
RoutineScheduler::Id RoutineScheduler::Start(SceneObject* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  if (!Accepts(owner, "routine")) {
    h.destroy();
    return 0;
  }
  Item it;
  it.kind = Kind::Routine;
  it.owner = owner;
  it.handle = h;
  const Id id = Push(std::move(it));
  // The new item is last in the list, and nothing runs between Push and this line that could
  // change that.
  Resume(items_.size() - 1);
  return id;
}

RoutineScheduler::Id RoutineScheduler::Delay(SceneObject* owner, float seconds, std::function<void()> fn,
                                             bool unscaled) {
  if (!fn || !Accepts(owner, "delay")) return 0;
  Item it;
  it.kind = Kind::Delay;
  it.owner = owner;
  it.fn = std::move(fn);
  it.wait = unscaled ? WaitSpec::RealSeconds : WaitSpec::Seconds;
  it.frame = loop_.frameCount;
  it.due = Now(it.wait) + NonNegative(seconds);
  return Push(std::move(it));
}

RoutineScheduler::Id RoutineScheduler::Repeat(SceneObject* owner, float first, float every,
                                              std::function<void()> fn, bool unscaled) {
  if (!fn || !Accepts(owner, "repeating call")) return 0;
  Item it;
  it.kind = Kind::Repeat;
  it.owner = owner;
  it.fn = std::move(fn);
  it.wait = unscaled ? WaitSpec::RealSeconds : WaitSpec::Seconds;
  it.frame = loop_.frameCount;
  it.due = Now(it.wait) + NonNegative(first);
  it.every = NonNegative(every);
  return Push(std::move(it));
}

void RoutineScheduler::Stop(Id id) {
  if (Item* it = Find(id)) Kill(static_cast<size_t>(it - items_.data()));
}

// Uses indices and reads the size again on each pass, because Kill can run destructors that start
// new items.
void RoutineScheduler::StopAll(SceneObject* owner) {
  if (!owner || !owned_.count(owner)) return;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].owner == owner && !items_[i].dead) Kill(i);
}

bool RoutineScheduler::IsRunning(Id id) const {
  const Item* it = Find(id);
  return it && !it->dead;
}

// ---------------------------------------------------------------------------------------------
// Static facade over the current engine's scheduler

namespace {

// Only the starting functions use this and log an error without an engine; stopping and querying
// quietly do nothing or return false.
RoutineScheduler* Current(const char* what) {
  if (Engine::HasCurrent()) return &Engine::Current().routines();
  log::Error(std::string("cannot start a ") + what + ": no engine is running");
  return nullptr;
}

}  // namespace

Routines::Id Routines::Start(SceneObject* owner, Routine r) {
  auto* s = Current("routine");
  return s ? s->Start(owner, std::move(r)) : 0;
}

Routines::Id Routines::Delay(SceneObject* owner, float seconds, std::function<void()> fn, bool unscaled) {
  auto* s = Current("delay");
  return s ? s->Delay(owner, seconds, std::move(fn), unscaled) : 0;
}

Routines::Id Routines::Repeat(SceneObject* owner, float first, float every, std::function<void()> fn,
                              bool unscaled) {
  auto* s = Current("repeating call");
  return s ? s->Repeat(owner, first, every, std::move(fn), unscaled) : 0;
}

void Routines::Stop(Id id) {
  if (Engine::HasCurrent()) Engine::Current().routines().Stop(id);
}

void Routines::StopAll(SceneObject* owner) {
  if (Engine::HasCurrent()) Engine::Current().routines().StopAll(owner);
}

bool Routines::IsRunning(Id id) {
  return Engine::HasCurrent() && Engine::Current().routines().IsRunning(id);
}

}  // namespace engine
