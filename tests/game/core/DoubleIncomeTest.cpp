#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/core/GameManager.h"

using namespace ZorviGame;

namespace {

class DoubleIncome : public ::testing::Test {
 protected:
  void SetUp() override {
    world.store().SetString("Email", "a@b.cn");
    world.store().SetInt("GuideID新手引导", 1);
    ASSERT_TRUE(world.Start()->result().ok);
    gm = GameManager::Instance();
  }
  // What the HUD does after a rewarded advertisement.
  void WatchAd() {
    gm->FirstTime = false;
    EXPECT_TRUE(gm->DoStartDoubleTime(false));
  }
  GameWorld world;
  GameManager* gm = nullptr;
};

TEST_F(DoubleIncome, LengthAfterEachAdvertisement) {
  struct Step { double wait; int expected; } steps[] = {
      {0, 600},     // from idle on a fresh store (nothing stored: remaining 0)
      {100, 1100},  // 500 s left + 600
      {0, 1700},    // 1100 left + 600
      {0, 1800},    // 2300 would be more than the cap
      {300, 1800},  // 1500 left: 2100, capped
      {1790, 610},  // 10 left + 600
  };
  for (const auto& s : steps) {
    world.clock().Advance(s.wait);
    WatchAd();
    EXPECT_EQ(gm->CurBuildTime, s.expected) << "after waiting " << s.wait;
    EXPECT_EQ(world.store().GetInt("CurBuildTime", -1), s.expected);
    EXPECT_EQ(gm->RemainingDoubleTime(), s.expected);  // counted from now
    EXPECT_TRUE(gm->InDoubleTime);
    EXPECT_EQ(world.store().GetInt("InDoubleTime", -1), 1);
  }
}

TEST_F(DoubleIncome, LogsTheLengths) {
  engine::log::Capture cap;
  WatchAd();
  world.clock().Advance(100);
  WatchAd();
  EXPECT_TRUE(cap.Contains("InDoubleTime F, CurBuildTime :600"));
  EXPECT_TRUE(cap.Contains("CurBuildTime++ :1100  RemainingDoubleTime: 1000"));
  WatchAd();
  WatchAd();
  EXPECT_TRUE(cap.Contains("CurBuildTime :1800"));
}

TEST_F(DoubleIncome, PeriodEndsWhenTheRemainderIsMinusOne) {
  WatchAd();
  EXPECT_EQ(gm->DoubleMultiple, 1);  // the frame step applies it
  EXPECT_TRUE(gm->UpdateDoubleTime().running);
  EXPECT_EQ(gm->DoubleMultiple, 2);

  world.clock().Advance(600.5);  // elapsed truncates to 600: remainder 0 still runs
  auto tick = gm->UpdateDoubleTime();
  EXPECT_EQ(tick.remaining, 0);
  EXPECT_FALSE(tick.ended);
  EXPECT_EQ(gm->DoubleMultiple, 2);

  world.clock().Advance(0.5);
  tick = gm->UpdateDoubleTime();
  EXPECT_EQ(tick.remaining, -1);
  EXPECT_TRUE(tick.ended);
  EXPECT_EQ(gm->DoubleMultiple, 1);
  EXPECT_FALSE(gm->InDoubleTime);
  EXPECT_EQ(world.store().GetInt("InDoubleTime", -1), 0);
  EXPECT_EQ(world.store().GetInt("CurBuildTime", -1), 600);
  EXPECT_EQ(gm->CurBuildTime, 600);
  EXPECT_FALSE(gm->UpdateDoubleTime().running);

  // The next advertisement starts a fresh period of 600 s, not the stale remainder.
  world.clock().Advance(50);
  WatchAd();
  EXPECT_EQ(gm->CurBuildTime, 600);
}

TEST_F(DoubleIncome, PeriodRunsOnWhileTheGameIsClosed) {
  WatchAd();
  world.Relaunch(200);
  gm = GameManager::Instance();
  EXPECT_TRUE(gm->InDoubleTime);  // the launcher reloads the stored period
  EXPECT_EQ(gm->CurBuildTime, 600);
  EXPECT_EQ(gm->UpdateDoubleTime().remaining, 400);

  world.Relaunch(3600);
  gm = GameManager::Instance();
  EXPECT_TRUE(gm->InDoubleTime);  // still set for the first frame
  EXPECT_TRUE(gm->UpdateDoubleTime().ended);
  EXPECT_EQ(world.store().GetInt("CurBuildTime", -1), 600);
}

TEST_F(DoubleIncome, FirstTimeStartsFromTheRemainderWithoutExtending) {
  WatchAd();
  world.clock().Advance(100);
  gm->FirstTime = true;
  gm->DoStartDoubleTime();
  EXPECT_EQ(gm->CurBuildTime, 500);
  EXPECT_FALSE(gm->FirstTime);
}

TEST_F(DoubleIncome, StartDateIsStoredAsLocalTime) {
  WatchAd();
  EXPECT_NEAR(gm->DoubleTimeDate(), DateUtil::NowOle(), 1e-9);
  EXPECT_EQ(world.store().GetString("DoubleTimeDate", ""), "46023");  // 2026-01-01 00:00 local
}

}  // namespace
