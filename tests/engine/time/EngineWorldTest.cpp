/*
 * Checks the test world itself: what a new one starts with, what its destruction leaves behind,
 * and which engine counts as current while worlds are nested. Time, Routines and Random are
 * reached through static calls, so the tests build and drop worlds in scopes to see whether state
 * leaks from one to the next. Game time moves through Step and RunSeconds, while the wall clock is
 * a separate value that RunSeconds can carry along or leave alone. Seeded random draws and a
 * failed engine construction are covered as well.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/EngineWorld.h"
#include "engine/core/Random.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

using engine::Engine;
using engine::Random;
using engine::Time;

TEST(EngineWorld, EachWorldStartsFreshAndTearsDownCompletely) {
  // Starts false and is set from HasCurrent(), so the test fails both if OnDestroy never runs and
  // if it runs after the engine has gone.
  bool hookRan = false;
  {
    EngineWorld world;
    EXPECT_EQ(&Engine::Current(), &world.engine());
    world.store().SetInt("Leftover", 5);
    world.scene().CreateObject("Leftover");
    Time::SetTimeScale(0);
    world.Step(0.1f, 3);
    struct Hook : engine::Component {
      bool* ran;
      explicit Hook(bool* r) : ran(r) {}
      void OnDestroy() override { *ran = Engine::HasCurrent(); }  // the engine is still there
    };
    world.scene().CreateObject("Hooked")->AddComponent<Hook>(&hookRan);
    // With no owner to stop it, this repeat can end only with the engine. The runningCount() check
    // on the next world would show it if it lived on.
    engine::Routines::Repeat(nullptr, 0, 1, [] {});
  }
  EXPECT_TRUE(hookRan);
  EXPECT_FALSE(Engine::HasCurrent());
  EXPECT_EQ(Time::deltaTime(), 0.0f);  // no engine: neutral answers, no crash
  // 0 is the id handed back when no timer was started.
  EXPECT_EQ(engine::Routines::Delay(nullptr, 1, [] {}), 0);

  EngineWorld world;
  EXPECT_FALSE(world.store().HasKey("Leftover"));
  EXPECT_EQ(world.scene().rootCount(), 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(world.engine().routines().runningCount(), 0);
}

TEST(EngineWorld, TheWallClockMovesOnlyWhenAsked) {
  EngineWorld world(1'800'000'000.0, 8 * 3600);
  EXPECT_DOUBLE_EQ(world.engine().wallClock().NowUnix(), 1'800'000'000.0);
  // The second constructor argument is the UTC offset in seconds, so local time is 28,800 s ahead
  // of Unix time here.
  EXPECT_DOUBLE_EQ(world.engine().wallClock().NowLocal(), 1'800'000'000.0 + 8 * 3600);

  world.Step(1.0f / 60, 120);
  EXPECT_DOUBLE_EQ(world.clock().NowUnix(), 1'800'000'000.0);

  world.RunSeconds(2.5, 1.0f);  // two whole frames and a half one
  // 120 frames from Step plus the three from RunSeconds. Unscaled time adds up the same way: 2 s +
  // 2.5 s = 4.5 s.
  EXPECT_EQ(Time::frameCount(), 123);
  EXPECT_NEAR(world.clock().NowUnix(), 1'800'000'002.5, 1e-6);
  EXPECT_NEAR(Time::unscaledTime(), 4.5, 1e-4);

  world.RunSeconds(10, 1.0f, /*advanceWallClock=*/false);
  EXPECT_NEAR(world.clock().NowUnix(), 1'800'000'002.5, 1e-6);

  world.clock().Advance(3600);  // "closing the game for an hour"
  EXPECT_NEAR(world.engine().wallClock().NowUnix(), 1'800'003'602.5, 1e-6);
}

TEST(EngineWorld, TheSystemClockKnowsTheMachinesTimeZone) {
  engine::SystemWallClock clock;
  const double now = clock.NowUnix();
  EXPECT_GT(now, 1.7e9);
  const int offset = clock.UtcOffsetAt(now);
  EXPECT_GE(offset, -14 * 3600);
  EXPECT_LE(offset, 14 * 3600);
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
  // Mixes int and float draws, as the literal types pick the overload. Both convert to double
  // exactly, so the two runs can be compared with ==.
  auto draw = [] {
    std::vector<double> out;
    for (int i = 0; i < 20; ++i) out.push_back(Random::Range(0, 1000));
    for (int i = 0; i < 20; ++i) out.push_back(Random::Range(-2.5f, 2.5f));
    return out;
  };
  std::vector<double> first, second;
  {
    EngineWorld world;
    first = draw();
  }
  {
    EngineWorld world;
    second = draw();
  }
  EXPECT_EQ(first, second);

  EngineWorld world;
  std::set<int> seen;
  // With four possible values, 2000 draws make missing one of them practically impossible, so the
  // check on the whole set is stable.
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);  // max excluded
    seen.insert(v);
    const float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    const float u = Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  EXPECT_EQ(Random::Range(5, 5), 5);  // empty range
  // A reversed range is treated like an empty one and gives its first argument.
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
  // The span INT_MAX - INT_MIN does not fit in an int, so this call fails if the range is worked
  // out in int arithmetic.
  const int wide = Random::Range(INT_MIN, INT_MAX);
  EXPECT_LT(wide, INT_MAX);
}

TEST(EngineWorld, AStoreThatCannotOpenFailsConstructionAndLeavesTheCurrentEngine) {
  EngineWorld outer;
  // A regular file cannot hold a folder, so a store below it cannot be made.
  const auto blocker = std::filesystem::temp_directory_path() / ("resort-blocker-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // engine tries to use it as a folder. The process id in its name keeps parallel runs apart.
  std::ofstream(blocker) << "not a folder";
  engine::EngineOptions opts;
  opts.storePath = (blocker / "prefs.sqlite").string();
  EXPECT_THROW(Engine{std::move(opts)}, std::runtime_error);
  EXPECT_EQ(&Engine::Current(), &outer.engine());
  std::filesystem::remove(blocker);

  {
    // Current engines nest: the newest world takes over, and its destruction hands the role back
    // to the one before.
    EngineWorld inner;
    EXPECT_EQ(&Engine::Current(), &inner.engine());
  }
  EXPECT_EQ(&Engine::Current(), &outer.engine());
}
