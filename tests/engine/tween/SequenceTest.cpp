/*
 * Drives a TweenManager by hand, without an engine, to check how sequences place and play their
 * children. Tweens are made through the manager, handed to a sequence by Append, Join or Insert,
 * and then moved on by Update with chosen frame lengths. The tests compare the animated floats and
 * the logged callbacks with times added up from the children's durations. They also cover loops,
 * nesting, killing, and calls that a sequence refuses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/tween/Tween.h"

using engine::TweenManager;
using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::Sequence;
using engine::tween::Tween;

namespace {

// Adds each frame length to now before updating the manager, so a callback that reads now sees the
// time at the end of the frame it fires in.
struct Sequences : ::testing::Test {
  TweenManager m;
  double now = 0;

  // The tween keeps references to v through both lambdas, so v has to live as long as the tween is
  // being played. No start value is passed: it is read through the getter.
  Tween Set(float& v, float end, float duration, Ease ease = Ease::Linear) {
    return m.To([&v] { return v; }, [&v](float f) { v = f; }, end, duration).SetEase(ease);
  }
  void Run(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      now += dt;
      m.Update(dt, dt);
    }
  }
};

}  // namespace

// The pop-in of a panel: 0.01 s start delay, then three scale steps back to back.
TEST_F(Sequences, ThreeStepsAfterAStartDelayEndAtTheSummedTime) {
  float scale = 0;
  int frameDone = 0, frame = 0;
  Sequence s = m.NewSequence();
  s.Append(Set(scale, 1.1f, 0.25f, Ease::OutQuad))
      .Append(Set(scale, 0.96f, 0.3f, Ease::InOutQuad))
      .Append(Set(scale, 1.0f, 0.2f, Ease::OutQuad))
      .SetDelay(0.01f)
      .SetUpdate(true)
      .OnComplete([&] { frameDone = frame; });
  // The start delay is not part of Duration(): 0.25 + 0.3 + 0.2 = 0.75.
  EXPECT_FLOAT_EQ(s.Duration(), 0.75f);

  auto runTo = [&](int f) {
    while (frame < f) {
      ++frame;
      // Scaled time stands still here. The sequence moves only because SetUpdate(true) makes it
      // follow the second argument.
      m.Update(0.0f, 0.005f);  // unscaled: runs while the game is paused
    }
  };
  runTo(27);  // 0.135 s: half of the first step
  // 27 * 0.005 - 0.01 = 0.125 s, half of 0.25. OutQuad gives 0.75 at one half.
  EXPECT_NEAR(scale, 1.1f * 0.75f, 1e-5f);
  runTo(82);  // 0.41 s: half of the second step
  // 0.41 - 0.01 - 0.25 = 0.15 s into the 0.3 s step. It starts from 1.1, so its start value is
  // read when the step begins and not when it was appended.
  EXPECT_NEAR(scale, 1.1f + (0.96f - 1.1f) * 0.5f, 1e-5f);
  runTo(151);
  EXPECT_EQ(frameDone, 0);
  runTo(152);  // 0.76 s = 0.01 + 0.25 + 0.3 + 0.2
  EXPECT_EQ(frameDone, 152);
  EXPECT_FLOAT_EQ(scale, 1.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, JoinInsertIntervalsAndCallbacksLandWhereTheySay) {
  float a = 0, b = 0, c = 0, d = 0, e = 0;
  std::vector<std::pair<std::string, double>> log;
  // The name is captured by value because the parameter is gone once mark returns; log and now are
  // read by reference when the callback fires.
  auto mark = [&](std::string what) { return [&, what] { log.push_back({what, now}); }; };
  Sequence s = m.NewSequence();
  s.Append(Set(a, 1, 1).OnStart(mark("a")))              // 0 .. 1
      .Join(Set(b, 1, 0.5f).OnStart(mark("b")))          // 0 .. 0.5
      .Append(Set(c, 1, 1).OnStart(mark("c")))           // 1 .. 2
      .Insert(0.25f, Set(d, 1, 0.5f).OnStart(mark("d")))  // 0.25 .. 0.75
      .AppendInterval(0.5f)                               // .. 2.5
      .AppendCallback(mark("cb1"))
      .InsertCallback(2.5f, mark("cb2"))
      .Append(Set(e, 1, 0.5f).SetDelay(0.25f).OnStart(mark("e")))  // its delay is its place: 2.75 .. 3.25
      .OnComplete(mark("done"));
  EXPECT_FLOAT_EQ(s.Duration(), 3.25f);
  // 26 * 0.125 = 3.25, the whole sequence. 0.125 is exact in binary, so the logged times can be
  // compared with ==.
  Run(0.125f, 26);
  // Entries follow the place on the timeline and not the order of the calls, so d comes before c.
  // a and b are placed at 0 but are logged at 0.125, the end of the first frame.
  const std::vector<std::pair<std::string, double>> expect = {
      {"a", 0.125}, {"b", 0.125}, {"d", 0.25}, {"c", 1.0}, {"cb1", 2.5}, {"cb2", 2.5}, {"e", 2.75}, {"done", 3.25}};
  EXPECT_EQ(log, expect);
  EXPECT_FLOAT_EQ(a + b + c + d + e, 5);
}

TEST_F(Sequences, ALongFrameRunsEveryStepAndCallbackItPasses) {
  float v = 0;
  std::vector<std::string> calls;
  Sequence s = m.NewSequence();
  s.Append(Set(v, 10, 1).OnComplete([&] { calls.push_back("first"); }))
      .AppendCallback([&] { calls.push_back("middle"); })
      .Append(Set(v, 20, 1).OnComplete([&] { calls.push_back("second"); }))
      .OnComplete([&] { calls.push_back("sequence"); });
  // One 5 s frame passes the whole 2 s sequence, and the callbacks must still come in timeline
  // order.
  Run(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "middle", "second", "sequence"}));
  EXPECT_FLOAT_EQ(v, 20);
}

TEST_F(Sequences, LoopsRestartFromTheFirstStartOrPlayBack) {
  float v = 0;
  int steps = 0;
  Sequence s = m.NewSequence();
  s.Append(Set(v, 10, 1)).Append(Set(v, 0, 1)).SetLoops(2).OnStepComplete([&] { ++steps; });
  // The checks fall at 0.5, 1.5 and 2.5 s. A loop lasts 2 s, so the third is half a second into
  // the second loop and only one loop has been completed.
  Run(0.5f);
  EXPECT_FLOAT_EQ(v, 5);
  Run(1.0f);
  EXPECT_FLOAT_EQ(v, 5);  // back down
  Run(1.0f);
  EXPECT_FLOAT_EQ(v, 5);  // second loop, going up again
  EXPECT_EQ(steps, 1);
  Run(1.5f);
  EXPECT_FLOAT_EQ(v, 0);
  EXPECT_FALSE(s.IsActive());

  float w = 0;
  std::vector<std::string> calls;
  Sequence y = m.NewSequence();
  y.Append(Set(w, 10, 1)).AppendCallback([&] { calls.push_back("top"); }).SetLoops(2, LoopType::Yoyo);
  Run(0.5f);
  EXPECT_FLOAT_EQ(w, 5);
  Run(1.0f);
  EXPECT_FLOAT_EQ(w, 5);  // playing back
  Run(1.0f);
  EXPECT_FLOAT_EQ(w, 0);
  // The callback sits at the turning point, so it fires at the end of the way up and again as
  // playback turns back.
  EXPECT_EQ(calls, (std::vector<std::string>{"top", "top"}));
}

TEST_F(Sequences, NestedSequencesKeepTheirOwnTimeline) {
  float v = 0, w = 0;
  Sequence inner = m.NewSequence();
  inner.AppendInterval(0.5f).Append(Set(v, 1, 1));
  Sequence outer = m.NewSequence();
  outer.Append(Set(w, 1, 1)).Append(inner);
  EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
  // inner begins at 1 s, so its own time is 0.75. Less its 0.5 s interval, that leaves v a quarter
  // of the way.
  Run(1.75f);
  EXPECT_FLOAT_EQ(w, 1);
  EXPECT_FLOAT_EQ(v, 0.25f);
  Run(1);
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(Sequences, AnEmptySequenceEndsAtOnceAndLateTweensRunAlone) {
  float v = 0;
  int done = 0;
  Sequence s = m.NewSequence();
  s.OnComplete([&] { ++done; });
  Run(0.01f);
  EXPECT_EQ(done, 1);
  s.Join(Set(v, 1, 1));  // too late: the tween plays on its own
  Run(0.5f);
  EXPECT_FLOAT_EQ(v, 0.5f);
}

// Each of the four misuses logs one warning: appending a sequence to itself, appending after the
// start, appending a running tween, and appending an endless one. The first three are refused,
// while the last is accepted but cut to one loop.
TEST_F(Sequences, MisuseIsRefusedWithAWarning) {
  engine::log::Capture log;
  float v = 0, w = 0, u = 0;
  Tween running = Set(v, 1, 1);
  Sequence s = m.NewSequence();
  s.Append(Set(u, 1, 5));
  s.Append(s);  // itself
  Run(0.25f);
  s.Append(Set(u, 2, 1));  // s has started
  Sequence t = m.NewSequence();
  t.Append(running);  // already running
  Tween endless = Set(w, 1, 1).SetLoops(-1, LoopType::Yoyo);
  t.Append(endless);  // plays one loop
  EXPECT_EQ(log.Count(engine::log::Level::Warning), 4);
  // Only the first step has moved u so far: 0.25 / 5 = 0.05.
  EXPECT_FLOAT_EQ(u, 0.05f);
  Run(1);
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_FLOAT_EQ(w, 1);
  EXPECT_FALSE(endless.IsActive());
  // s still writes u as well (0.25 at 1.25 s), so reading 2 also shows that the refused tween is
  // updated after s within the frame.
  EXPECT_FLOAT_EQ(u, 2);  // the refused tween ran on its own, alongside
}

TEST_F(Sequences, KillingAChildTargetLetsTheSequenceRunOn) {
  // Only the address matters: it is the tag by which the tween is looked up and killed.
  int key = 0;
  float v = 0, w = 0;
  int done = 0;
  Sequence s = m.NewSequence();
  s.Append(Set(v, 1, 1).SetTarget(&key)).Join(Set(w, 1, 1)).OnComplete([&] { ++done; });
  Run(0.5f);
  EXPECT_TRUE(m.IsTweening(&key));
  EXPECT_EQ(m.Kill(&key), 1);
  EXPECT_FALSE(m.IsTweening(&key));
  // The killed child leaves v where it was, while the sequence keeps its 1 s length and still
  // completes.
  Run(0.5f);
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_FLOAT_EQ(w, 1);
  EXPECT_EQ(done, 1);
}

TEST_F(Sequences, KillWithCompleteRunsTheRestAtOnce) {
  float v = 0;
  std::vector<std::string> calls;
  Sequence s = m.NewSequence();
  s.Append(Set(v, 3, 1)).AppendCallback([&] { calls.push_back("cb"); }).OnComplete([&] { calls.push_back("done"); });
  // The copy is a handle to the same sequence, so killing it ends s.
  Tween handle = s;
  Run(0.5f);
  // Completing jumps to the end first: v gets its final value, the pending callback runs, and
  // OnComplete comes last.
  handle.Kill(/*complete*/ true);
  EXPECT_FLOAT_EQ(v, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"cb", "done"}));
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(Sequences, SpeedBasedStepsTakeTheirDurationWhenTheyJoin) {
  float v = 0;
  Sequence s = m.NewSequence();
  // With SetSpeedBased, the 10 is units per second, so going from 0 to 20 takes 2 s. That has to
  // be settled on joining, because the callback after it is placed by the step's length.
  s.Append(Set(v, 20, 10).SetSpeedBased()).AppendCallback([] {});
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  Run(1);
  EXPECT_FLOAT_EQ(v, 10);
}
