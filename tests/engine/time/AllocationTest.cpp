// A steady frame must not touch the heap: thousands of agents tick every frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/EngineWorld.h"
#include "engine/time/Routine.h"

namespace {
// Counting stays off outside the measured window, so building the scene, the warm-up frames and
// gtest's own work do not add to the total.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// g++ cannot tell that this pair replaces the global one and warns about free() after new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the next line would take for a failure and throw, so a
  // zero-size request asks for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

struct Walker : engine::Behaviour {
  float x = 0;
  void Update() override { x += 1; }
  void LateUpdate() override { x -= 0.5f; }
  void FixedUpdate() override { x += 0.25f; }
};

// Goes through three kinds of wait per round, so the counted frames cover queueing and resuming
// for each kind.
engine::Routine Patrol(int* n) {
  for (;;) {
    co_await engine::WaitSeconds{0.05f};
    co_await engine::WaitFrame{};
    co_await engine::WaitRealSeconds{0.02f};
    ++*n;
  }
}

}  // namespace

TEST(FrameCost, ASteadyFrameAllocatesNothing) {
  // Declared before the world, so these counters outlive the routines and callbacks that hold
  // their addresses.
  int patrols = 0, repeats = 0;
  EngineWorld world;
  auto& scene = world.scene();
  for (int i = 0; i < 300; ++i) {
    auto* agent = scene.CreateObject("Agent");
    scene.CreateObject("Body", agent)->AddComponent<Walker>();
    agent->AddComponent<Walker>();
    engine::Routines::Start(agent, Patrol(&patrols));
    engine::Routines::Repeat(agent, 0.1f, 0.1f, [&repeats] { ++repeats; });
  }
  int lateCalls = 0;
  world.loop().Add(engine::FrameLoop::Phase::Late, [&lateCalls] { ++lateCalls; });
  world.Step(1.0f / 60, 10);  // warm up

  g_allocations = 0;
  g_counting = true;
  world.Step(1.0f / 60, 120);
  // Counting ends before the checks, since an assertion may allocate.
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  // These lower bounds prove that the timers really ran. 130 frames are about 2.17 s, which leaves
  // room for over ten repeats per agent at 0.1 s.
  EXPECT_GT(patrols, 300);
  EXPECT_GT(repeats, 300 * 10);
  EXPECT_EQ(lateCalls, 130);
}
