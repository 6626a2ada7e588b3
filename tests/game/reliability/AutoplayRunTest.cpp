// The player bot in its short form: an hour of play from an empty store, through the real
// program, with the whole report written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "Reliability.h"

namespace {

using reliability::ReadFile;

TEST(AutoplayRun, AnHourFromAnEmptyStoreWritesTheWholeReport) {
  reliability::ScratchDir dir("autoplay");
  const std::string report = dir.File("report");
  const auto r = reliability::Run({reliability::ResortBinary(), "--seed", "3", "autoplay", "--sessions", "2x30m", "--quiet",
                      "--report", report},
                     240);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("tutorial finished"), std::string::npos) << r.out;
  for (const char* file : {"index.html", "milestones.md", "pacing.csv"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(report) / file)) << file;
  const std::string milestones = ReadFile(std::filesystem::path(report) / "milestones.md");
  EXPECT_NE(milestones.find("温泉 built"), std::string::npos) << milestones;
  EXPECT_NE(milestones.find("task stage 1 finished"), std::string::npos) << milestones;
  // A row a minute: header plus about 60.
  const std::string csv = ReadFile(std::filesystem::path(report) / "pacing.csv");
  EXPECT_GE(std::count(csv.begin(), csv.end(), '\n'), 58);
  // The second session is a restart from the store: the progress of the first is there.
  EXPECT_EQ(r.out.find("STALLED"), std::string::npos) << r.out;
  // Charts need gnuplot, which the setup script installs.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(report) / "money.png")) << r.err;
}

// A broken resort where guests pay nothing: without the rich man's money the bot runs dry, and
// it says so and why instead of playing on for days.
TEST(AutoplayRun, AResortThatEarnsNothingStallsWithTheCauseNamed) {
  reliability::ScratchDir dir("autoplay-stall");
  const std::filesystem::path content = dir.File("content");
  reliability::CopyTree(RESORT_CONTENT_DIR, content);
  const std::filesystem::path buildings = content / "JsonData" / "Building.json";
  nlohmann::json rows = nlohmann::json::parse(ReadFile(buildings));
  for (auto& row : rows) row["BaseValue"][2] = 0;  // the revenue of every service and car park
  reliability::WriteFile(buildings, rows.dump());
  const auto r = reliability::Run({reliability::ResortBinary(), "--content", content.string(), "--seed", "1", "autoplay",
                                   "--sessions", "1x30m", "--days", "1", "--no-ads", "--quiet", "--report",
                                   dir.File("report")},
                                  120);
  EXPECT_EQ(r.exitCode, 5) << r.out << r.err;
  EXPECT_NE(r.out.find("STALLED"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("no income for 15 min"), std::string::npos) << r.out;
  // The report is still written, with the verdict in it.
  EXPECT_NE(ReadFile(std::filesystem::path(dir.File("report")) / "milestones.md").find("no income"), std::string::npos);
}

TEST(AutoplayRun, BadSessionPatternsAndAStoreInMemoryAreRefusedWithAClearMessage) {
  for (const char* pattern : {"3", "x30m", "3x", "3x30", "0x30m", "3x-5m", "25x1h", "2x13h"}) {
    SCOPED_TRACE(pattern);
    const auto r = reliability::Run({reliability::ResortBinary(), "autoplay", "--sessions", pattern}, 30);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--sessions"), std::string::npos) << r.err;
  }
  // Sessions are separate runs of the game: a store in memory would forget everything between them.
  const auto r = reliability::Run({reliability::ResortBinary(), "--store", ":memory:", "autoplay"}, 30);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(":memory:"), std::string::npos) << r.err;
  // An earlier run to compare with is checked before a minute is played.
  reliability::ScratchDir dir("autoplay-baseline");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--baseline", dir.File("earlier")}, "--baseline needs --report"},
      {{"--baseline", dir.File("earlier"), "--report", dir.File("now")}, "has no milestones.md"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{reliability::ResortBinary(), "autoplay"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = reliability::Run(args, 30);
    EXPECT_EQ(run.exitCode, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("now")));
  }
}

}  // namespace
