/*
 * Tests the tween manager alone, without a scene or an engine loop. Tests create tweens on a
 * private manager, advance it by exact time steps and compare what the setters wrote. A tween
 * reads its start through a getter when it begins and then writes start plus the eased share of
 * the way on each update, so expected values can be worked out by hand. Beyond the values, the
 * tests pin down loop boundaries, callback order, how handles behave after their tween has ended,
 * and what a callback may do to the manager during an update.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/tween/Tween.h"

using engine::Color;
using engine::TweenManager;
using engine::Vec2;
using engine::Vec3;
using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::RotateMode;
using engine::tween::Tween;

namespace {

// A manager of its own, stepped by hand.
struct Tweens : ::testing::Test {
  TweenManager m;
  float x = 0;

  // Linear easing replaces the default so that results are plain fractions. The lambdas hold this,
  // which is valid because the manager is a member of the same fixture.
  Tween ToX(float end, float duration) {
    return m.To([this] { return x; }, [this](float v) { x = v; }, end, duration).SetEase(Ease::Linear);
  }
  // The same step is passed as scaled and as unscaled time, so both kinds of tween advance alike.
  void Run(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) m.Update(dt, dt);
  }
};

}  // namespace

TEST_F(Tweens, MovesFromTheValueItFindsWhenItStartsAfterItsDelay) {
  Tween t = ToX(10, 1).SetDelay(1);
  Run(0.5f);
  x = 4;  // changed while the tween waits: the tween starts from here
  Run(0.5f);
  // The delay has just run out with no time left over, so x still holds the 4. Half a second later
  // it is 4 + 6 * 0.5 = 7.
  EXPECT_FLOAT_EQ(x, 4);
  Run(0.5f);
  EXPECT_FLOAT_EQ(x, 7);
  Run(0.5f);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(Tweens, DefaultEaseIsOutQuad) {
  // ToX would set Linear, so the tween is made directly. Out quad at half time gives 1 - 0.5 * 0.5
  // = 0.75.
  m.To([this] { return x; }, [this](float v) { x = v; }, 1.0f, 1.0f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(x, 0.75f);
}

TEST_F(Tweens, EveryValueKindMoves) {
  Vec2 v2{};
  Vec3 v3{};
  Color c{0, 0, 0, 0};
  double money = 0;
  m.To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{2, -4}, 1).SetEase(Ease::Linear);
  m.To([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{2, 4, 6}, 1).SetEase(Ease::Linear);
  m.To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 1, 1, 1}, 1).SetEase(Ease::Linear);
  m.To([&] { return money; }, [&](double v) { money = v; }, 3e9, 1).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_EQ(v2, (Vec2{1, -2}));
  EXPECT_EQ(v3, (Vec3{1, 2, 3}));
  EXPECT_EQ(c, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_DOUBLE_EQ(money, 1.5e9);
}

TEST_F(Tweens, IntegersCountInWholeSteps) {
  std::vector<int> seen;
  int n = 10;
  m.To([&] { return n; }, [&](int v) { n = v; seen.push_back(v); }, 0, 10.0f).SetEase(Ease::Linear);
  Run(2.5f);
  EXPECT_EQ(n, 8);  // 7.5 rounds to the nearest, away from zero
  Run(2.5f, 3);
  // The raw values are 7.5, 5, 2.5 and 0. Cutting off the fraction would give 7 and 2 instead of 8
  // and 3.
  EXPECT_EQ(seen, (std::vector<int>{8, 5, 3, 0}));
}

TEST_F(Tweens, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<float> expect;  // at 0.5, 1.25, 2.0, 2.75 seconds
  };
  // The sample at 1.25 s is a quarter into the second loop: Restart gives 2.5, Yoyo is on its way
  // back at 10 - 2.5 = 7.5, Incremental adds to the first loop's end and gives 12.5. At exactly
  // 2.0 s the third loop has begun, so Restart reads 0 and not 10.
  const Case cases[] = {
      {LoopType::Restart, 3, {5, 2.5f, 0, 7.5f}},
      {LoopType::Yoyo, 3, {5, 7.5f, 0, 7.5f}},
      {LoopType::Incremental, 3, {5, 12.5f, 20, 27.5f}},
      {LoopType::Yoyo, -1, {5, 7.5f, 0, 7.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
    // The next tween takes its start from x, so what the last case left there must be cleared.
    x = 0;
    int steps = 0;
    Tween t = ToX(10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    std::vector<float> got;
    Run(0.5f);
    got.push_back(x);
    Run(0.75f);
    got.push_back(x);
    Run(0.75f);
    got.push_back(x);
    Run(0.75f);
    got.push_back(x);
    EXPECT_EQ(got, c.expect);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(t.IsActive());
    Run(0.25f);
    EXPECT_EQ(t.IsActive(), c.loops < 0);
    EXPECT_EQ(steps, 3);
    // The endless case is still running here and would go on writing x during a later case.
    t.Kill();
  }
}

TEST_F(Tweens, OneLongFrameCrossesSeveralLoops) {
  int steps = 0, done = 0;
  ToX(10, 1).SetLoops(3).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++done; });
  Run(2.5f);
  // 2.5 s crosses two loop ends in one frame and lands halfway through the third loop. Both ends
  // are reported.
  EXPECT_FLOAT_EQ(x, 5);
  EXPECT_EQ(steps, 2);
  // Time beyond the last loop is dropped: x stops at the end value and completion is reported
  // once.
  Run(100);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(done, 1);
}

TEST_F(Tweens, SpeedBasedTakesDistanceOverSpeed) {
  // Gliding 50 units at 10 per second takes 5 s; in-out quad is halfway at half time.
  Tween t = ToX(50, 10).SetSpeedBased().SetEase(Ease::InOutQuad);
  Run(2.5f);
  EXPECT_FLOAT_EQ(x, 25);
  EXPECT_FLOAT_EQ(t.Duration(), 5);
  Vec3 p{};
  // The distance is the length of the whole vector: the root of 30 * 30 + 40 * 40 is 50, so at 10
  // per second this takes 5 s too.
  m.To([&] { return p; }, [&](Vec3 v) { p = v; }, Vec3{30, 40, 0}, 10).SetSpeedBased().SetEase(Ease::Linear);
  Run(2.5f);
  EXPECT_FLOAT_EQ(p.x, 15);
  Run(2.5f);
  EXPECT_EQ(p, (Vec3{30, 40, 0}));
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(Tweens, ZeroSpeedAndZeroDurationEndAtOnce) {
  engine::log::Capture log;
  // At speed 0 the distance would take for ever. The tween jumps to its end value instead and logs
  // one warning.
  ToX(5, 0).SetSpeedBased();
  Run(0.01f);
  EXPECT_FLOAT_EQ(x, 5);
  EXPECT_EQ(log.Count(engine::log::Level::Warning), 1);
  ToX(-1, 0).SetLoops(-1);  // would spin for ever otherwise
  Run(0.01f);
  EXPECT_FLOAT_EQ(x, -1);
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(Tweens, UnscaledTweensIgnoreTheTimeScale) {
  float y = 0;
  ToX(1, 1).SetUpdate(true);
  m.To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  // The first argument is scaled time, the second unscaled. Only the tween with SetUpdate(true)
  // sees the half second.
  m.Update(0.0f, 0.5f);  // the game is paused
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(y, 0);
}

TEST_F(Tweens, ShortestRotationTakesTheShortWayRound) {
  struct Case {
    Vec3 from, to;
    RotateMode mode;
    Vec3 half;
  };
  // Shortest wraps the difference before halving it. 350 to 10 is +20, so half is 360; 10 to 350
  // is -20, so half is 0; -3660 leaves -60 after ten whole turns, so half is -30. Beyond360 keeps
  // the full -3660 and is at -1830.
  const Case cases[] = {
      {{0, 350, 0}, {0, 10, 0}, RotateMode::Shortest, {0, 360, 0}},
      {{0, 10, 0}, {0, 350, 0}, RotateMode::Shortest, {0, 0, 0}},
      {{0, 0, 0}, {0, 0, -3660}, RotateMode::Shortest, {0, 0, -30}},
      {{0, 0, 0}, {0, 0, -3660}, RotateMode::Beyond360, {0, 0, -1830}},
      // (180, 0, 180) is the same rotation as (0, 180, 0): nothing to turn.
      {{0, 180, 0}, {180, 0, 180}, RotateMode::Shortest, {0, 180, 0}},
  };
  for (const auto& c : cases) {
    Vec3 e = c.from;
    m.ToEuler([&] { return e; }, [&](Vec3 v) { e = v; }, c.to, 1, c.mode).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(e.x, c.half.x, 1e-3f);
    EXPECT_NEAR(e.y, c.half.y, 1e-3f);
    EXPECT_NEAR(e.z, c.half.z, 1e-3f);
    // Ends the tween before e, which its lambdas refer to, goes out of scope.
    Run(0.5f);
  }
}

TEST_F(Tweens, RelativeAndCustomEases) {
  x = 3;
  // The 2 is added to the start value: 3 + 2 = 5.
  ToX(2, 1).SetRelative();
  Run(1);
  EXPECT_FLOAT_EQ(x, 5);
  x = 0;
  // A custom ease maps the share of time to the share of the way: 0.5 cubed is 0.125, and 8 *
  // 0.125 = 1.
  ToX(8, 1).SetEase([](float t) { return t * t * t; });
  Run(0.5f);
  EXPECT_FLOAT_EQ(x, 1);
  // Finishes the cubic tween so that it can't write x while the next one is measured.
  Run(0.5f);
  x = 0;
  ToX(1, 1).SetEase(engine::tween::Curve::EaseInOut());
  Run(0.25f);
  // The curve follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(x, 0.15625f);
}

TEST_F(Tweens, CallbacksComeInOrder) {
  std::vector<std::string> calls;
  ToX(1, 1)
      .SetLoops(2)
      .OnStart([&] { calls.push_back("start"); })
      .OnUpdate([&] { calls.push_back("update"); })
      .OnStepComplete([&] { calls.push_back("step"); })
      .OnComplete([&] { calls.push_back("complete"); });
  Run(0.5f);
  Run(1.0f);
  Run(1.0f);
  Run(1.0f);
  // Frame one gives start and update. Frame two, at 1.5 s, updates before it reports the loop end
  // it crossed. Frame three passes 2 s and gives update, step, complete. The fourth finds nothing
  // left to run.
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "update", "step", "update", "step", "complete"}));
}

TEST_F(Tweens, CallbacksMayKillCompleteAndCreateTweens) {
  // Killing itself from OnUpdate: no completion.
  bool done = false;
  // Declared before the assignment because the callback refers to the handle that ToX has yet to
  // return.
  Tween self;
  self = ToX(1, 1).OnUpdate([&] { self.Kill(); }).OnComplete([&] { done = true; });
  // This frame runs past the end, yet the kill in OnUpdate comes first and cancels the completion.
  Run(2);
  EXPECT_FALSE(done);
  EXPECT_FALSE(self.IsActive());

  // Completing itself from a callback is ignored rather than recursing.
  int completes = 0;
  Tween again;
  again = ToX(1, 1).OnUpdate([&] { again.Complete(); }).OnComplete([&] { ++completes; });
  Run(0.5f);
  EXPECT_EQ(completes, 0);
  again.Kill();

  // A tween made in a callback waits for the next update.
  float y = 0;
  x = 0;
  ToX(1, 0.5f).OnComplete([&] {
    m.To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  });
  Run(0.5f);
  EXPECT_FLOAT_EQ(y, 0);
  Run(0.5f);
  // The new tween got no share of the frame that created it, so it has run for just 0.5 s.
  EXPECT_FLOAT_EQ(y, 0.5f);

  // KillAll from inside an update stops the rest of the pass.
  float z = 0;
  ToX(5, 1).OnUpdate([&] { m.KillAll(); });
  m.To([&] { return z; }, [&](float v) { z = v; }, 1.0f, 1.0f);
  Run(0.5f);
  // The tween made first is updated first. Had the pass gone on, z would have been 0.75 by the
  // default ease.
  EXPECT_FLOAT_EQ(z, 0);
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(Tweens, HandlesOutliveTheirTweensSafely) {
  Tween t = ToX(1, 0.1f);
  Run(1);
  EXPECT_FALSE(t.IsActive());
  // The slot is reused by a new tween; the old handle must not reach it.
  Tween u = ToX(2, 1);
  t.Kill();
  t.SetDelay(5).SetEase(Ease::InBack);
  EXPECT_TRUE(u.IsActive());
  EXPECT_FALSE(u == t);
  Tween none;
  // A default handle belongs to no tween; the setter and the completing kill both do nothing.
  none.SetLoops(3).Kill(true);
  EXPECT_FALSE(none.IsActive());
}

TEST_F(Tweens, PauseHoldsATweenWhereItIs) {
  Tween t = ToX(1, 1);
  Run(0.25f);
  t.Pause();
  // Time spent paused isn't caught up: after Play the tween goes on from 0.25.
  Run(5);
  EXPECT_FLOAT_EQ(x, 0.25f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Run(0.25f);
  EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(Tweens, KillByTargetWithOrWithoutCompleting) {
  // a and b serve only as addresses to tag tweens with; their values aren't used.
  int a = 0, b = 0;
  float y = 0;
  int doneA = 0, doneB = 0;
  ToX(1, 1).SetTarget(&a).OnComplete([&] { ++doneA; });
  m.DelayedCall(1, [&] { ++doneA; }).SetTarget(&a);
  m.To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetTarget(&b).OnComplete([&] { ++doneB; });
  Run(0.25f);
  EXPECT_TRUE(m.IsTweening(&a));

  // The count takes in the delayed call, which carries the same target as the tween.
  EXPECT_EQ(m.Kill(&a), 2);
  EXPECT_FALSE(m.IsTweening(&a));
  Run(1);
  EXPECT_EQ(doneA, 0);
  EXPECT_LT(x, 1);

  // Completing jumps to the end value and runs the completion once.
  x = 0;
  ToX(4, 1).SetTarget(&a).OnComplete([&] { ++doneA; });
  // This tween hasn't had an update yet. Completing still writes the end value and runs
  // OnComplete, without any time passing.
  EXPECT_EQ(m.Kill(&a, /*complete*/ true), 1);
  EXPECT_FLOAT_EQ(x, 4);
  EXPECT_EQ(doneA, 1);
  EXPECT_EQ(doneB, 1);  // b ran on undisturbed
  EXPECT_EQ(m.Kill(&a), 0);
}

TEST_F(Tweens, CompletingAnEndlessLoopStopsAtTheEndOfThisLoop) {
  int done = 0;
  Tween t = ToX(10, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++done; });
  Run(1.25f);  // second loop, going back
  t.Complete();
  // At 1.25 s x was 7.5 and falling. The current loop runs backwards, so its end is 0 and not 10.
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweens, TextTypesCharactersNotBytes) {
  std::string shown = "old";
  std::vector<std::string> seen;
  m.ToText([&](const std::string& s) { shown = s; seen.push_back(s); }, "你好世界", 2)
      .SetSpeedBased()
      .SetEase(Ease::Linear);
  // At 2 characters per second four characters take 2 s. The first frame covers 0.02 of a
  // character, so the old text gives way to an empty one.
  Run(0.01f);
  EXPECT_EQ(shown, "");
  Run(0.49f);
  EXPECT_EQ(shown, "你");
  Run(0.01f);
  Run(1.49f);
  EXPECT_EQ(shown, "你好世界");
  // Four frames make three calls: at 0.51 s there is still one whole character, so nothing is
  // written.
  EXPECT_EQ(seen, (std::vector<std::string>{"", "你", "你好世界"}));  // only when the text changes
  EXPECT_EQ(m.ActiveCount(), 0);
}

TEST_F(Tweens, RichTextTagsTakeNoTimeAndStayClosed) {
  std::string shown;
  // Four characters count, two Chinese ones and the letters a and c, so one appears each second. A
  // colour tag still open at the cut gets its closing tag added. <b> is held back until c follows
  // it, and the finished text is passed on exactly as given, with <b> left unclosed.
  const std::string text = "<color=red>你好</color>a<b>c";
  m.ToText([&](const std::string& s) { shown = s; }, text, 4).SetEase(Ease::Linear);
  Run(1);
  EXPECT_EQ(shown, "<color=red>你</color>");
  Run(1);
  EXPECT_EQ(shown, "<color=red>你好</color>");
  Run(1);
  EXPECT_EQ(shown, "<color=red>你好</color>a");
  Run(1);
  EXPECT_EQ(shown, text);

  // Without rich text every character counts, brackets included.
  m.ToText([&](const std::string& s) { shown = s; }, "<b>", 3, false).SetEase(Ease::Linear);
  Run(1);
  EXPECT_EQ(shown, "<");
}

TEST_F(Tweens, PathsFollowThePolylineFromWhereTheTargetIs) {
  Vec3 pos{0, 0, 0}, dir{};
  // The getter's position is the path's first point, so the two listed points make two legs of 10
  // units. At 10 per second that is 2 s, and after 1.5 s the target is 5 units into the second
  // leg. The setter also receives the direction of travel.
  Tween t = m.ToPath([&] { return pos; }, [&](Vec3 p, Vec3 d) { pos = p; dir = d; },
                     {{10, 0, 0}, {10, 0, 10}}, 10)
                .SetSpeedBased()
                .SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_EQ(pos, (Vec3{5, 0, 0}));
  EXPECT_NEAR(dir.x, 1, 1e-5f);
  Run(1.0f);
  EXPECT_EQ(pos, (Vec3{10, 0, 5}));
  EXPECT_NEAR(dir.z, 1, 1e-5f);
  EXPECT_FLOAT_EQ(t.Duration(), 2);
  Run(0.5f);
  EXPECT_EQ(pos, (Vec3{10, 0, 10}));
  EXPECT_NEAR(dir.z, 1, 1e-5f);  // at the end it keeps facing along the last leg
  EXPECT_FALSE(t.IsActive());
}
