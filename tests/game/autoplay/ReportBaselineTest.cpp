// A report compared with an earlier run: the earlier figures are read back from its folder and
// stand next to this run's, milestone by milestone, and its curves join the charts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/autoplay/PacingReport.h"

namespace {

namespace fs = std::filesystem;
using namespace ZorviGame::autoplay;

// A file that cannot be opened gives an empty string, which then fails the searches made in it.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct BaselineDirs : ::testing::Test {
  // The test's own name is part of the folder name, so tests of one run do not write into each
  // other's folders.
  fs::path root = fs::temp_directory_path() / ("resort-baseline-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(root); }
  void TearDown() override { fs::remove_all(root); }

  // A run that reached the given milestones (play seconds), with a curve of a few minutes.
  static PacingRecorder Run(const std::vector<std::pair<std::string, double>>& milestones, double income) {
    PacingRecorder rec;
    // The day follows from the play time at 1800 s a day: 1350 s is day 1, 2000 s is day 2, 4000 s
    // is day 3 and 5400 s is day 4.
    for (const auto& [what, at] : milestones) rec.Note(what, at, 1 + static_cast<int>(at / 1800), "08:00");
    for (int m = 1; m <= 3; ++m) {
      PacingRow row;
      row.playMinutes = m;
      row.money = 100.0 * m;
      row.capacity = 5000;
      row.incomePerMinute = income;
      // The comparison becomes a level: 0 in the first minute, 1 in the second and third.
      row.levels["温泉"] = m > 1;
      rec.AddRow(row);
    }
    return rec;
  }
  static std::vector<TargetResult> Targets(const std::string& measured, bool held) {
    return {{"every building built", "within 2 h 00 min of play", measured, held}};
  }
};

TEST(PlayTimeText, ReadsBackWhatTheReportWrites) {
  // Below an hour the text keeps its seconds, so 3599 comes back exactly. From an hour on it shows
  // hours and minutes only, so the expected value is cut to the whole minute.
  for (double s : {0.0, 42.0, 59.0, 60.0, 3599.0, 3600.0, 3660.0, 9 * 3600.0 + 30 * 60})
    EXPECT_DOUBLE_EQ(ParsePlayTime(FormatPlayTime(s)), s < 3600 ? s : std::floor(s / 60) * 60) << s;
  // A negative result means the text was not understood. Minutes without seconds, a missing unit,
  // a leading minus and units in the wrong order are all refused, and so is a day with a clock
  // time.
  for (const char* bad : {"", "not reached", "3 min", "1 h 05", "-2 min 10 s", "5 s 3 min", "day 1 08:00"})
    EXPECT_LT(ParsePlayTime(bad), 0) << bad;
}

TEST_F(BaselineDirs, TheEarlierRunsFiguresStandNextToThisRunsAndItsCurveJoinsTheCharts) {
  const fs::path before = root / "before", after = root / "after";
  std::string why;
  ASSERT_TRUE(WriteReport(before.string(), Run({{"温泉 built", 1350}, {"停车场2 built", 5400}, {"task stage 3 finished", 2000}}, 120),
                          Targets("3 h 30 min", false), "Pacing: before", "played on", &why))
      << why;
  const auto baseline = ReadBaseline(before.string(), &why);
  ASSERT_TRUE(baseline) << why;
  EXPECT_EQ(baseline->title, "Pacing: before");
  ASSERT_EQ(baseline->milestones.size(), 3u);
  EXPECT_DOUBLE_EQ(baseline->Find("停车场2 built")->playSeconds, 5400);
  ASSERT_NE(baseline->Target("every building built"), nullptr);
  // The NO in the table is read back as a target that was missed.
  EXPECT_FALSE(baseline->Target("every building built")->held);

  // This run is quicker at one milestone, the same at none, reaches one the earlier run never did
  // and misses one it reached.
  ASSERT_TRUE(WriteReport(after.string(), Run({{"温泉 built", 90}, {"停车场2 built", 5400}, {"火锅温泉 built", 4000}}, 400),
                          Targets("1 h 08 min", true), "Pacing: after", "played on", &why, &*baseline))
      << why;
  const std::string md = Slurp(after / "milestones.md");
  // This run's measure and verdict come first, followed by the earlier run's pair.
  EXPECT_NE(md.find("| every building built | within 2 h 00 min of play | 1 h 08 min | yes | 3 h 30 min | NO |"), std::string::npos) << md;
  // 90 - 1350 = -1260 s, which is written as -21 min 00 s; a minus means this run was quicker.
  EXPECT_NE(md.find("| 温泉 built | 1 min 30 s | day 1 08:00 | 22 min 30 s, day 1 08:00 | -21 min 00 s |"), std::string::npos) << md;
  EXPECT_NE(md.find("| 停车场2 built | 1 h 30 min | day 4 08:00 | 1 h 30 min, day 4 08:00 | same |"), std::string::npos) << md;
  // 4000 s is 66 full minutes, hence 1 h 06 min. With no earlier time to subtract there is no
  // change to show.
  EXPECT_NE(md.find("| 火锅温泉 built | 1 h 06 min | day 3 08:00 | not reached | - |"), std::string::npos) << md;
  // A milestone known only from the earlier run still gets its row, so a loss of progress is
  // visible.
  EXPECT_NE(md.find("| task stage 3 finished | not reached | - | 33 min 20 s, day 2 08:00 | - |"), std::string::npos) << md;
  const std::string html = Slurp(after / "index.html");
  EXPECT_NE(html.find("<th>earlier run</th><th>change</th>"), std::string::npos);
  EXPECT_NE(html.find("<td>-21 min 00 s</td>"), std::string::npos);
  // The earlier curve is carried over byte for byte, so the new folder can draw its charts without
  // the old one.
  EXPECT_EQ(Slurp(after / "baseline.csv"), Slurp(before / "pacing.csv"));
  const std::string charts = Slurp(after / "charts.gp");
  EXPECT_NE(charts.find("'baseline.csv' using 1:7"), std::string::npos) << charts;

  // A report written with a baseline serves as the baseline of the next run.
  const auto again = ReadBaseline(after.string(), &why);
  ASSERT_TRUE(again) << why;
  // The table just written has four milestone rows, but the one marked not reached is left out
  // when it is read back.
  EXPECT_EQ(again->milestones.size(), 3u);
  // The row holds both yes and NO; the verdict has to come from this run's column, not from the
  // earlier run's.
  EXPECT_TRUE(again->Target("every building built")->held);
  EXPECT_EQ(again->Find("task stage 3 finished"), nullptr);

  // Without a baseline the report keeps its own columns only.
  ASSERT_TRUE(WriteReport(after.string(), Run({{"温泉 built", 90}}, 400), Targets("1 h 08 min", true), "Pacing", "ok", &why));
  // Written into the same folder again, so this also shows that the earlier table has been
  // replaced.
  EXPECT_EQ(Slurp(after / "milestones.md").find("earlier run"), std::string::npos);
}

TEST_F(BaselineDirs, AFolderThatHoldsNoReportIsRefusedWithAReason) {
  std::string why;
  EXPECT_FALSE(ReadBaseline((root / "missing").string(), &why));
  EXPECT_NE(why.find("has no milestones.md"), std::string::npos) << why;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // folder is read.
  std::ofstream(root / "milestones.md") << "# Shopping list\n\n- eggs\n";
  // Cleared so that the reason from the first refusal cannot pass for the second.
  why.clear();
  EXPECT_FALSE(ReadBaseline(root.string(), &why));
  EXPECT_NE(why.find("no pacing targets or milestones"), std::string::npos) << why;
}

}  // namespace
