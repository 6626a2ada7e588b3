/*
 * Pins down what one call of Step does: the order of the phases, how many fixed steps a frame
 * holds, how time scale affects the clocks, and how the loop copes with callbacks that change it
 * or throw. Callbacks are registered per phase and append to a journal or bump a counter, which is
 * compared after the frames have run. Each test, and each row of the fixed-step table, gets a new
 * world, so no time or callback carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/EngineWorld.h"
#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

using engine::FrameLoop;
using engine::Time;
using Phase = engine::FrameLoop::Phase;

namespace {

// Journals each engine call it receives. The vector has to outlive the world, because OnDestroy
// may still write to it during teardown.
struct Recorder : engine::Behaviour {
  std::vector<std::string>* j;
  explicit Recorder(std::vector<std::string>* jj) : j(jj) {}
  void Update() override { j->push_back("Update behaviour"); }
  void LateUpdate() override { j->push_back("LateUpdate behaviour"); }
  void FixedUpdate() override { j->push_back("FixedUpdate behaviour dt=" + std::to_string(Time::deltaTime())); }
  void OnDestroy() override { j->push_back("destroyed"); }
};

}  // namespace

TEST(FrameLoop, PhasesRunInTheirFixedOrder) {
  std::vector<std::string> j;
  EngineWorld world;
  auto* o = world.scene().CreateObject("O");
  o->AddComponent<Recorder>(&j);
  auto& loop = world.loop();
  // Added in reverse on purpose: the phase decides, not the order of adding.
  loop.Add(Phase::EndOfFrame, [&] { j.push_back("EndOfFrame"); });
  loop.Add(Phase::Late, [&] { j.push_back("Late callback"); });
  loop.Add(Phase::Tweens, [&] { j.push_back("Tweens"); });
  loop.Add(Phase::Routines, [&] { j.push_back("Routines callback"); });
  loop.Add(Phase::Update, [&] {
    j.push_back("Update callback");
    // Destroying during a frame is deferred: the object still gets its LateUpdate, and "destroyed"
    // comes after the EndOfFrame callback.
    world.scene().Destroy(o);
  });
  loop.Add(Phase::Fixed, [&] { j.push_back("Fixed callback"); });
  engine::Routines::Delay(nullptr, 0, [&] { j.push_back("Routines delay"); });

  // 0.02 s is exactly one fixed step, so each phase shows up once in the journal.
  world.Step(0.02f);
  EXPECT_EQ(j, (std::vector<std::string>{"FixedUpdate behaviour dt=0.020000", "Fixed callback", "Update behaviour",
                                         "Update callback", "Routines delay", "Routines callback", "Tweens",
                                         "LateUpdate behaviour", "Late callback", "EndOfFrame", "destroyed"}));
}

TEST(FrameLoop, FixedStepsFollowScaledTime) {
  struct Case {
    float dt;
    float scale;
    int frames;
    int fixedSteps;
  };
  // The expected count is dt * scale * frames / 0.02. For the last row that is 1/30 * 2 * 30 = 2
  // s, so 100 steps. The counts are exact, so rounding in the summed time must not lose or add a
  // step.
  const Case cases[] = {
      {1.0f / 60, 1, 60, 50},   // one second at 60 fps
      {0.02f, 1, 100, 100},     // exactly one per frame
      {0.1f, 1, 10, 50},        // several per frame when frames are long
      {1.0f / 60, 0.5f, 120, 50},
      {1.0f / 60, 0, 60, 0},    // paused: no physics
      {1.0f / 30, 2, 30, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dt=" << c.dt << " scale=" << c.scale);
    EngineWorld world;
    int fixed = 0;
    world.loop().Add(Phase::Fixed, [&] { ++fixed; });
    Time::SetTimeScale(c.scale);
    world.Step(c.dt, c.frames);
    EXPECT_EQ(fixed, c.fixedSteps);
  }
}

TEST(FrameLoop, TimeScaleZeroStopsScaledTimeButNotUnscaled) {
  EngineWorld world;
  world.Step(0.5f, 2);
  EXPECT_DOUBLE_EQ(Time::time(), 1.0);
  Time::SetTimeScale(0);
  world.Step(0.25f, 4);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(Time::unscaledDeltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(Time::time(), 1.0);
  // Unscaled time is 2 * 0.5 + 4 * 0.25 = 2 s, while scaled time stays at the 1 s reached before
  // the pause.
  EXPECT_DOUBLE_EQ(Time::unscaledTime(), 2.0);
  EXPECT_EQ(Time::frameCount(), 6);

  Time::SetTimeScale(2);
  world.Step(0.25f);
  EXPECT_EQ(Time::deltaTime(), 0.5f);
  EXPECT_DOUBLE_EQ(Time::time(), 1.5);

  // Nonsense is not time travel.
  Time::SetTimeScale(-3);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Time::SetTimeScale(1);
  world.Step(-1.0f);
  world.Step(std::nanf(""));
  EXPECT_DOUBLE_EQ(Time::time(), 1.5);
  // The negative and the NaN frame add no time but still count: 6 + 1 + 2 = 9.
  EXPECT_EQ(Time::frameCount(), 9);

  Time::SetTargetFrameRate(60);
  EXPECT_EQ(Time::targetFrameRate(), 60);
  Time::SetTargetFrameRate(0);
  // A rate of zero reads back as -1, not as zero.
  EXPECT_EQ(Time::targetFrameRate(), -1);
}

TEST(FrameLoop, CallbacksAddedOrRemovedWhileRunningAreSafe) {
  std::vector<std::string> j;
  EngineWorld world;
  auto& loop = world.loop();
  int self = 0;
  // The lambda reads self by reference when it runs, and by then Add has returned the id.
  self = loop.Add(Phase::Update, [&] {
    j.push_back("once");
    loop.Remove(self);  // removing itself while it runs
    // Added during Update: joins this frame's Late phase and later Updates.
    loop.Add(Phase::Late, [&] { j.push_back("late"); });
    // The loop's storage may move while this callback is still executing, and it has already
    // removed itself. Its captures must stay valid until it returns.
    for (int i = 0; i < 50; ++i) loop.Add(Phase::Update, [] {});  // plenty, to force growth
  });
  int removedEarly = loop.Add(Phase::Late, [&] { j.push_back("never"); });
  // A removal made in Update already counts for the Late phase of the same frame, so "never" stays
  // out of the journal.
  loop.Add(Phase::Update, [&] { loop.Remove(removedEarly); });
  world.Step();
  world.Step();
  // The Late callback was added only once, in the first frame, and then ran in both.
  EXPECT_EQ(j, (std::vector<std::string>{"once", "late", "late"}));
}

TEST(FrameLoop, AThrowingCallbackIsReportedAndTheFrameGoesOn) {
  EngineWorld world;
  engine::log::Capture cap;
  int after = 0;
  world.loop().Add(Phase::Update, [] { throw std::runtime_error("kaput"); });
  // Shares a phase with the throwing callback and comes after it, so it runs only if the exception
  // is caught per callback and not per phase.
  world.loop().Add(Phase::Update, [&] { ++after; });
  world.Step();
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(cap.Contains("kaput"));
  // The frame ended properly: destruction is immediate again.
  auto* o = world.scene().CreateObject("O");
  world.scene().Destroy(o);
  EXPECT_EQ(world.scene().rootCount(), 0);
}
