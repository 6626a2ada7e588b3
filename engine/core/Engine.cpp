#include "engine/core/Engine.h"

#include <chrono>
#include <random>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/fs/Fs.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {

Engine* g_current = nullptr;

double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

uint64_t SystemSeed() {
  std::random_device rd;
  return (static_cast<uint64_t>(rd()) << 32) ^ rd() ^
         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

Engine::Engine(EngineOptions opts) : previous_(g_current), startReal_(MonotonicSeconds()) {
  std::string error;
  store_ = Store::Open(opts.storePath, &error);
  if (!store_) throw std::runtime_error(error.empty() ? "cannot open the store \"" + opts.storePath + "\"" : error);

  if (!opts.dataRoot.empty()) fs::SetDataRoot(opts.dataRoot);
  Random::Seed(opts.seed != 0 ? opts.seed : SystemSeed());
  wallClock_ = opts.wallClock ? std::move(opts.wallClock) : std::make_unique<SystemWallClock>();

  // Current from here on, so that parts made below may already look the engine up.
  g_current = this;
  try {
    scene_ = std::make_unique<Scene>();
    loop_ = std::make_unique<FrameLoop>(*scene_);
    routines_ = std::make_unique<RoutineScheduler>(*scene_, *loop_);
    tweens_ = std::make_unique<TweenManager>();
    // These run first in their phases: game callbacks added later see this frame's progress.
    loop_->Add(FrameLoop::Phase::Routines, [this] { routines_->Tick(); });
    loop_->Add(FrameLoop::Phase::Tweens, [this] { tweens_->Update(loop_->deltaTime, loop_->unscaledDeltaTime); });
  } catch (...) {
    tweens_.reset();
    routines_.reset();
    if (scene_) scene_->Clear();
    g_current = previous_;
    throw;
  }
}

Engine::~Engine() {
  // Objects go first, while the scheduler, the tweens and the store can still hear their hooks.
  if (scene_) scene_->Clear();
  routines_.reset();
  tweens_.reset();
  scene_.reset();
  loop_.reset();
  store_.reset();
  wallClock_.reset();
  if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::Step(float dt) { loop_->Step(dt); }

double Engine::RealtimeSinceStartup() const { return MonotonicSeconds() - startReal_; }

}  // namespace engine
