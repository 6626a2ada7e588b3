#pragma once
// One running engine world: scene, frame loop, routines, tweens, store, clocks.
// Game code reaches the current one through Engine::Current(); tests make a fresh one each.
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "engine/time/Time.h"

namespace engine {

class RoutineScheduler;
class TweenManager;

struct EngineOptions {
  std::string storePath = ":memory:";
  std::string dataRoot;                     // content folder; empty keeps the current root
  std::unique_ptr<WallClock> wallClock;     // null = the system clock
  uint64_t seed = 0;                        // 0 = from the system
};

class Engine {
 public:
  // Creates the engine and makes it current. Throws std::runtime_error when the store cannot be opened.
  explicit Engine(EngineOptions opts = {});
  ~Engine();
  static Engine& Current();
  static bool HasCurrent();

  Scene& scene() { return *scene_; }
  FrameLoop& loop() { return *loop_; }
  Store& store() { return *store_; }
  WallClock& wallClock() { return *wallClock_; }
  RoutineScheduler& routines() { return *routines_; }
  TweenManager& tweens() { return *tweens_; }

  // One frame of dt real seconds.
  void Step(float dt);
  // Real seconds since this engine was made (monotonic).
  double RealtimeSinceStartup() const;

 private:
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<FrameLoop> loop_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<WallClock> wallClock_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TweenManager> tweens_;
  Engine* previous_;
  double startReal_;
};

}  // namespace engine
