/*
 * Checks that log lines reach a capture unchanged, that the output switch silences stderr while
 * captures still record, and that the innermost capture takes the lines. A capture records from
 * its construction to the end of its scope, and the switch is shared by the whole process.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace {

using engine::log::Capture;
using engine::log::Level;

class LogSwitch : public ::testing::Test {
 protected:
  // Leaves logging on for later tests even if this one failed while it was off.
  void TearDown() override { engine::log::SetEnabled(true); }
};

TEST_F(LogSwitch, CaptureKeepsLevelsAndTextVerbatim) {
  Capture cap;
  engine::log::Info("当前网络环境:WIFI");
  engine::log::Warning("没有找到:<color=red>前厅</color>");
  // Braces and percent signs must come through as plain text, not be read as placeholders.
  engine::log::Error("NetClient--- {0} stays {} as it is %s");
  ASSERT_EQ(cap.lines().size(), 3u);
  EXPECT_EQ(cap.lines()[0].level, Level::Info);
  EXPECT_EQ(cap.lines()[1].text, "没有找到:<color=red>前厅</color>");
  EXPECT_EQ(cap.lines()[2].text, "NetClient--- {0} stays {} as it is %s");
  EXPECT_EQ(cap.Count(Level::Warning), 1);
  EXPECT_TRUE(cap.Contains("<color=red>前厅"));
  EXPECT_FALSE(cap.Contains("absent"));
  cap.Clear();
  EXPECT_TRUE(cap.lines().empty());
}

TEST_F(LogSwitch, TheSwitchSilencesOutputButNotCapture) {
  Capture cap;
  ::testing::internal::CaptureStderr();
  engine::log::Info("shown line");
  engine::log::SetEnabled(false);
  EXPECT_FALSE(engine::log::Enabled());
  engine::log::Error("hidden line");
  engine::log::SetEnabled(true);
  // This also ends the stderr capture, so it has to follow all the logging.
  const std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("shown line"), std::string::npos) << out;
  EXPECT_EQ(out.find("hidden line"), std::string::npos) << out;
  EXPECT_EQ(cap.lines().size(), 2u);
}

TEST_F(LogSwitch, InnerCaptureRecordsUntilItEnds) {
  Capture outer;
  engine::log::Info("one");
  {
    Capture inner;
    engine::log::Info("two");
    EXPECT_EQ(inner.lines().size(), 1u);
  }
  engine::log::Info("three");
  // The outer capture misses "two" and carries on once the inner one is gone.
  ASSERT_EQ(outer.lines().size(), 2u);
  EXPECT_EQ(outer.lines()[1].text, "three");
}

}  // namespace
