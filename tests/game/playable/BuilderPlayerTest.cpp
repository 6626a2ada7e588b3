// The builder player of headless runs: it grows the resort through the panels (never by setting
// levels), follows requirements back to what they ask for, hires a builder from the busy pop-up and
// notes when each building was finished.
#include <gtest/gtest.h>

#include <set>

#include "engine/log/Log.h"
#include "game/agents/ResortSession.h"
#include "game/agents/SessionReport.h"
#include "game/data/DataManager.h"
#include "game/ui/BuilderPlayer.h"
#include "game/ui/Page_Playable.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"
#include "support/GameWorld.h"

using namespace ZorviGame;

namespace {

TEST(BuilderPlayerTest, BuildsTheHotSpringAndTheParkingLotThroughThePanels) {
  engine::log::Capture log;
  RegisterPlayablePanels();
  GameWorld w(EngineWorld::kDefaultUnixTime, 0, 42);
  BuilderPlayer player;
  ResortSession s;
  s.playerSteps.push_back([&player] { player.Tick(); });
  ASSERT_EQ(s.Start(w.TestPlan(), {}), "");
  // The device clock moves with the frames, as in `resort sim`: builds end on it.
  while (s.GameSeconds() < 100 * 60) {
    s.Step(1.0f / 60.0f);
    w.clock().Advance(1.0 / 60.0);
  }

  const auto& finished = player.Finished();
  std::string errors;
  for (const auto& line : log.lines())
    if (line.level != engine::log::Level::Info) errors += line.text + "\n";
  ASSERT_GE(finished.size(), 2u) << SessionSummary(s, "builder") << errors.substr(0, 3000);
  EXPECT_EQ(finished[0].first, BuildingID::温泉);
  EXPECT_EQ(finished[1].first, BuildingID::停车场2);
  EXPECT_GT(finished[0].second, 60);
  EXPECT_LT(finished[0].second, finished[1].second);
  // On the way: the lobby's rank and the treasury's levels that the parking lot asks for.
  EXPECT_GE(MapManager::Instance()->GetBuilding(BuildingID::前厅)->Level(), 2);
  EXPECT_GE(MapManager::Instance()->GetBuilding(BuildingID::金库)->Level(), 3);
  EXPECT_EQ(DataManager::Instance()->WorkerNum(), BuilderPlayer::kBuilders);  // hired from the busy pop-up
  // Every step went through a panel: the unlock panel, the building panel, the treasury panel.
  std::set<std::string> opened;
  for (const auto& call : UIManager::Instance()->OpenCalls()) opened.insert(call.name);
  for (const char* panel : {"Page_UnLockBuilding", "Page_LevelUp", "Page_Treasury", "Page_UnLockBuilding_QueueIsFull"})
    EXPECT_TRUE(opened.count(panel)) << panel;
  EXPECT_TRUE(s.Checks().ok());
  const std::string report = FinishedBuildingsSummary(finished, player.Unbuilt());
  EXPECT_NE(report.find("温泉 hot spring"), std::string::npos) << report;
  EXPECT_NE(report.find("停车场2 parking lot 2"), std::string::npos) << report;
  const bool allBuilt = player.Unbuilt().empty();
  EXPECT_EQ(report.find("every building of the resort stands") != std::string::npos, allBuilt) << report;
}

}  // namespace
