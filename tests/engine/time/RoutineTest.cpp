#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/EngineWorld.h"
#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

using engine::Routine;
using engine::Routines;
using engine::SceneObject;
using engine::Time;

namespace {

constexpr float kFrame = 1.0f / 60;

// Writes the frame number at each point it reaches.
Routine Script(std::vector<int64_t>* at) {
  at->push_back(Time::frameCount());
  co_await engine::WaitFrame{};
  at->push_back(Time::frameCount());
  co_await engine::WaitSeconds{1.0f};
  at->push_back(Time::frameCount());
  co_await engine::WaitRealSeconds{0.5f};
  at->push_back(Time::frameCount());
}

Routine Counter(int* ticks, bool real) {
  for (;;) {
    if (real) co_await engine::WaitRealSeconds{0.1f};
    else co_await engine::WaitSeconds{0.1f};
    ++*ticks;
  }
}

// A local whose destructor shows when the routine's frame is freed.
struct Flag {
  bool* gone;
  ~Flag() { *gone = true; }
};
Routine Forever(bool* gone) {
  Flag f{gone};
  for (;;) co_await engine::WaitFrame{};
}

}  // namespace

TEST(Routines, WaitsResumeOnTheFramesTheyAskFor) {
  EngineWorld world;
  std::vector<int64_t> at;
  auto id = Routines::Start(nullptr, Script(&at));
  EXPECT_EQ(at, (std::vector<int64_t>{0}));  // the first part ran at once
  EXPECT_TRUE(Routines::IsRunning(id));
  world.Step(kFrame, 200);
  // Frame 1: next frame. One second later: frame 61. Half a second more: frame 91.
  EXPECT_EQ(at, (std::vector<int64_t>{0, 1, 61, 91}));
  EXPECT_FALSE(Routines::IsRunning(id));
  EXPECT_EQ(world.engine().routines().runningCount(), 0);
}

TEST(Routines, TimeScaleZeroPausesScaledWaitsOnly) {
  EngineWorld world;
  auto* o = world.scene().CreateObject("O");
  int scaled = 0, real = 0, delays = 0, realDelays = 0;
  Routines::Start(o, Counter(&scaled, false));
  Routines::Start(o, Counter(&real, true));
  Routines::Delay(o, 0.5f, [&] { ++delays; });
  Routines::Delay(o, 0.5f, [&] { ++realDelays; }, /*unscaled=*/true);
  Time::SetTimeScale(0);
  world.RunSeconds(1.0);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(delays, 0);
  EXPECT_EQ(real, 10);
  EXPECT_EQ(realDelays, 1);

  Time::SetTimeScale(1);
  world.RunSeconds(1.0);
  EXPECT_EQ(scaled, 10);
  EXPECT_EQ(delays, 1);
  EXPECT_EQ(real, 20);

  Time::SetTimeScale(2);  // twice as fast for scaled waits
  world.RunSeconds(1.0);
  EXPECT_EQ(scaled, 30);
  EXPECT_EQ(real, 30);
}

TEST(Routines, DeactivationOrDestructionOfTheOwnerStopsEverythingItOwns) {
  EngineWorld world;
  auto& scene = world.scene();
  auto* agent = scene.CreateObject("Agent");
  auto* part = scene.CreateObject("Part", agent);
  auto* other = scene.CreateObject("Other");
  int partTicks = 0, otherTicks = 0, delayed = 0, repeated = 0;
  bool frameGone = false;
  Routines::Start(part, Counter(&partTicks, true));
  auto forever = Routines::Start(part, Forever(&frameGone));
  auto delay = Routines::Delay(part, 1.0f, [&] { ++delayed; });
  auto repeat = Routines::Repeat(part, 0.1f, 0.1f, [&] { ++repeated; });
  Routines::Start(other, Counter(&otherTicks, true));
  world.RunSeconds(0.5);
  EXPECT_EQ(partTicks, 5);
  EXPECT_EQ(repeated, 5);

  agent->SetActive(false);  // the parent goes dark: Part's timers stop for good
  EXPECT_TRUE(frameGone);
  for (auto id : {forever, delay, repeat}) EXPECT_FALSE(Routines::IsRunning(id));
  agent->SetActive(true);
  world.RunSeconds(2.0);
  EXPECT_EQ(partTicks, 5);
  EXPECT_EQ(repeated, 5);
  EXPECT_EQ(delayed, 0);
  EXPECT_EQ(otherTicks, 25);

  // Starting on an inactive object is refused.
  agent->SetActive(false);
  engine::log::Capture cap;
  EXPECT_EQ(Routines::Start(part, Counter(&partTicks, true)), 0);
  EXPECT_EQ(Routines::Delay(part, 0.1f, [&] { ++delayed; }), 0);
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 2);

  // Destroying the owner at the end of a frame stops its timers as well.
  world.loop().Add(engine::FrameLoop::Phase::Update, [&] { scene.Destroy(other); });
  world.Step();
  EXPECT_EQ(world.engine().routines().runningCount(), 0);
}

TEST(Routines, DelayAndRepeatFireOnTheirSchedule) {
  EngineWorld world;
  std::vector<int64_t> delays, repeats;
  Routines::Delay(nullptr, 0.5f, [&] { delays.push_back(Time::frameCount()); });
  Routines::Delay(nullptr, 0, [&] { delays.push_back(Time::frameCount()); });
  auto rep = Routines::Repeat(nullptr, 1.0f, 0.5f, [&] { repeats.push_back(Time::frameCount()); });
  world.RunSeconds(2.0);
  EXPECT_EQ(delays, (std::vector<int64_t>{1, 30}));
  EXPECT_EQ(repeats, (std::vector<int64_t>{60, 90, 120}));
  Routines::Stop(rep);
  world.RunSeconds(1.0);
  EXPECT_EQ(repeats.size(), 3u);

  // A long frame makes the missed calls up instead of dropping them.
  int n = 0;
  Routines::Repeat(nullptr, 0.1f, 0.1f, [&] { ++n; });
  world.Step(1.0f);
  EXPECT_EQ(n, 10);
  // A repeat with no interval runs once per frame.
  int perFrame = 0;
  Routines::Repeat(nullptr, 0, 0, [&] { ++perFrame; });
  world.Step(kFrame, 5);
  EXPECT_EQ(perFrame, 5);
}

TEST(Routines, StoppingFromInsideAndWaitUntil) {
  EngineWorld world;
  auto* o = world.scene().CreateObject("O");
  // A repeat that stops itself on its third call; a routine that deactivates its own owner.
  int calls = 0;
  Routines::Id rep = 0;
  rep = Routines::Repeat(o, 0, 0.1f, [&] {
    if (++calls == 3) Routines::Stop(rep);
  });
  bool open = false;
  int stage = 0;
  auto gate = [](bool* openFlag, int* st, SceneObject* self) -> Routine {
    co_await engine::WaitUntil{[openFlag] { return *openFlag; }};
    *st = 1;
    self->SetActive(false);  // stops this very routine at its next wait
    co_await engine::WaitFrame{};
    *st = 2;
  };
  auto g = Routines::Start(o, gate(&open, &stage, o));
  world.RunSeconds(1.0);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(stage, 0);
  EXPECT_TRUE(Routines::IsRunning(g));
  open = true;
  world.Step(kFrame, 3);
  EXPECT_EQ(stage, 1);
  EXPECT_FALSE(Routines::IsRunning(g));

  // A routine that throws ends with an error; the others carry on.
  o->SetActive(true);
  engine::log::Capture cap;
  auto bad = []() -> Routine {
    co_await engine::WaitFrame{};
    throw std::runtime_error("routine broke");
  };
  int ticks = 0;
  auto b = Routines::Start(o, bad());
  Routines::Start(o, Counter(&ticks, false));
  world.RunSeconds(0.5);
  EXPECT_FALSE(Routines::IsRunning(b));
  EXPECT_EQ(ticks, 5);
  EXPECT_TRUE(cap.Contains("routine broke"));
}
