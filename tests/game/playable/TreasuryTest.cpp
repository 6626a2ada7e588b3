// The treasury panel: capacities and level step, the upgrade with its countdown and finish-now
// price, the requirement views and their go button, and the top level.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "game/core/LocalizationManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/progression/TipsManager.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_Treasury.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

using namespace ZorviGame;
using playable::PlayableTest;

namespace {

// Building levels are written to the store under their BuildingLv keys, both before the launch and
// while the game runs, and the panel reads them when it opens. TapTreasury then takes the player's
// way in: tap, glide, panel. From there the tests press the panel's buttons and compare its texts
// with the building's data or with worked numbers. GetUI gives null for a closed panel, which
// serves both to wait for it and to check that it is gone.
struct TreasuryTest : PlayableTest {
  void Launch(std::map<std::string, int> levels) {
    for (const auto& [key, level] : levels) world.store().SetInt(key, level);
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
  }
  DataManager* dm() { return DataManager::Instance(); }
  BuildingBase* Treasury() { return MapManager::Instance()->GetBuilding(BuildingID::金库); }
  Page_Treasury* Panel() { return UIManager::Instance()->GetUI<Page_Treasury>(); }
  // A tap on the treasury: the camera glides there, the panel slides up on arrival.
  Page_Treasury* TapTreasury() {
    MapTapHandler::Install(MapManager::Instance())->Tap(Treasury());
    // Allows up to 1200 frames for the glide and stops as soon as the panel exists. The 0.6 s
    // after it let the panel finish sliding, so that its buttons can be tapped. Null after a
    // timeout.
    for (int i = 0; i < 60 * 20 && !Panel(); ++i) world.Step();
    Run(0.6);
    return Panel();
  }
  std::string Loc(std::string_view key) { return LocalizationManager::Instance()->GetValue(key); }
};

TEST(TreasuryRulesTest, LevelStepText) {
  EXPECT_EQ(Page_Treasury::LevelStep(3), "Level3 > Level4");
  EXPECT_EQ(Page_Treasury::LevelStep(9), "Level9 > Level10");
}

TEST_F(TreasuryTest, ShowsCapacitiesAndTheViewOfEachLevel) {
  // Level 3 wants the shower room and lot 1 at level 2; level 10 is the top.
  struct Case {
    const char* name;
    int level;
    std::map<std::string, int> others;
    TreasuryState state;
    bool max;
  };
  // The levels written by one row stay for the next. The first row puts both buildings at level 2,
  // the second lowers only the shower room to 1, so exactly one requirement is unmet there. For
  // the top level the state is not compared.
  const Case cases[] = {
      {"requirement met", 3, {{"BuildingLv淋浴室", 2}, {"BuildingLv停车场1", 2}}, TreasuryState::CanUp, false},
      {"requirement unmet", 3, {{"BuildingLv淋浴室", 1}}, TreasuryState::CantUp, false},
      {"top level", 10, {}, TreasuryState::CanUp, true},
  };
  Launch({{"BuildingLv淋浴室", 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.store().SetInt("BuildingLv金库", c.level);
    for (const auto& [key, level] : c.others) world.store().SetInt(key, level);
    Page_Treasury* panel = TapTreasury();
    ASSERT_NE(panel, nullptr);
    BuildingData* data = Treasury()->Data();
    EXPECT_EQ(TextOf("Text_NowCap"), Util::NumDispose(data->CurCapacity()));
    EXPECT_EQ(Visible("MaxLevelObj"), c.max);
    // At level 10 there is no next level, so both views are hidden and the next capacity and the
    // level step are not looked at.
    if (c.max) {
      EXPECT_EQ(TextOf("MaxLevelText"), Loc("满级"));
      EXPECT_FALSE(Visible("Transform_RankCanUp"));
      EXPECT_FALSE(Visible("Transform_RankCantUp"));
    } else {
      EXPECT_EQ(panel->state, c.state);
      const bool can = c.state == TreasuryState::CanUp;
      EXPECT_EQ(Visible("Transform_RankCanUp"), can);
      EXPECT_EQ(Visible("Transform_RankCantUp"), !can);
      // Both views carry the step text whichever of them shows, so the texts are looked up by
      // Find, which does not ask for visibility.
      EXPECT_EQ(widgets::GetText(widgets::Find(UIRoot(), "Text_Now2NextLevelCanUp")), "Level3 > Level4");
      EXPECT_EQ(widgets::GetText(widgets::Find(UIRoot(), "Text_Now2NextLevelCantUp")), "Level3 > Level4");
      EXPECT_EQ(TextOf("Text_NextCapacityNum"), Util::NumDispose(data->NextCapacity()));
      // Only the view for an unmet requirement names one, and it is the first in the list of the
      // current level.
      if (!can) {
        EXPECT_EQ(TextOf("Text_NoDependy"), widgets::NeedText(data->CurDependy()[0]));
      }
    }
    // The panel must be gone before the next row, or TapTreasury would return the old one without
    // it having read the new levels.
    Tap("Btn_Close");
    Run(1);
    ASSERT_EQ(Panel(), nullptr);
  }
}

TEST_F(TreasuryTest, RaisingALevelTakesMoneyAndABuilderAndRaisesTheCapacity) {
  // Lobby level 2 is what the treasury asks for at level 1; without it the panel would open with
  // its upgrade blocked.
  Launch({{"BuildingLv前厅", 2}});
  dm()->SetMoney(3000);
  ASSERT_NE(TapTreasury(), nullptr);
  ASSERT_EQ(Panel()->state, TreasuryState::CanUp);
  EXPECT_EQ(TextOf("Text_CanUpCostMoney"), Util::NumDispose(3800));
  EXPECT_EQ(TextOf("Text_NowCap"), "15K");
  EXPECT_EQ(TextOf("Text_NextCapacityNum"), "45K");
  Tap("Btn_RankCanUp");  // 3000 is not enough: the money tip, nothing spent
  EXPECT_EQ(TipsManager::Instance()->_txtMsg->GetText(), Loc("钱不够了"));
  EXPECT_FALSE(Treasury()->Data()->InBuilding());

  // 4000 - 3800 = 200. The earlier press with 3000 must have taken nothing and started nothing, or
  // this balance would not come out.
  dm()->SetMoney(4000);
  Tap("Btn_RankCanUp");
  ASSERT_TRUE(Treasury()->Data()->InBuilding());
  EXPECT_DOUBLE_EQ(dm()->Money(), 200);
  EXPECT_EQ(Panel()->state, TreasuryState::Uping);
  EXPECT_TRUE(Visible("Transform_CanUpWaitTime"));
  EXPECT_FALSE(Visible("Btn_RankCanUp"));
  // Two seconds past the build time let the upgrade finish and the open panel refresh. The
  // capacity announced as next, 45K, is now the current one.
  Run(Treasury()->Data()->CurBuildTime() + 2);
  EXPECT_EQ(Treasury()->Level(), 2);
  EXPECT_DOUBLE_EQ(dm()->CurCapacity(), 45000);
  EXPECT_EQ(TextOf("Text_NowCap"), "45K");
  EXPECT_EQ(TextOf("Text_Now2NextLevelCantUp"), "Level2 > Level3");  // the hot spring is not built
}

TEST_F(TreasuryTest, FinishNowAt150SecondsCostsThreeDiamonds) {
  // At level 2 the treasury asks for the hot spring, so that has to be built for the upgrade to be
  // offered.
  Launch({{"BuildingLv前厅", 2}, {"BuildingLv金库", 2}, {"BuildingLv温泉", 1}});
  dm()->SetMoney(15000);
  dm()->SetDiamond(5);
  ASSERT_NE(TapTreasury(), nullptr);
  Tap("Btn_RankCanUp");  // level 2 takes 300 s
  BuildingData* data = Treasury()->Data();
  ASSERT_TRUE(data->InBuilding());
  // Short runs stop close to the moment the countdown reaches 150. The limit of 3000 runs of 0.1 s
  // equals the whole 300 s build, so the loop ends even if the countdown stands still.
  for (int i = 0; i < 3000 && data->RemainingTime() > 150; ++i) Run(0.1);
  // Gives the labels time to show the new value. The countdown moves in whole seconds, so 0.3 s
  // later it still reads 150, which the next line makes sure of.
  Run(0.3);
  ASSERT_EQ(data->RemainingTime(), 150);
  EXPECT_EQ(TextOf("Text_CanUpCostDiamon"), "3");
  EXPECT_NE(TextOf("Text_CanUpCostTime").find("2m"), std::string::npos);
  Tap("Btn_FinishNow");
  // 5 - 3 = 2. Finishing early raises the level at once, without the remaining 150 s passing.
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 2);
  EXPECT_EQ(data->Level(), 3);
  EXPECT_FALSE(Visible("Transform_CanUpWaitTime"));
  EXPECT_EQ(TextOf("Text_NowCap"), "120K");
}

TEST_F(TreasuryTest, BuildingRequirementsLeadToThatBuildingsPanel) {
  struct Case {
    const char* name;
    std::map<std::string, int> levels;
    BuildingID target;
    const char* panel;
  };
  // A building that does not exist yet leads to the unlock panel, one whose level is too low to
  // the level-up panel. The second row sets the treasury back from 2 to 1, because each level has
  // a requirement of its own.
  const Case cases[] = {
      {"a building to build", {{"BuildingLv金库", 2}, {"BuildingLv淋浴室", 1}}, BuildingID::温泉, Page_UnLockBuilding::Name},
      {"a building level", {{"BuildingLv金库", 1}}, BuildingID::前厅, Page_LevelUp::Name},
  };
  Launch({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [key, level] : c.levels) world.store().SetInt(key, level);
    ASSERT_NE(TapTreasury(), nullptr);
    ASSERT_EQ(Panel()->state, TreasuryState::CantUp);
    Tap("Btn_Unlock");
    EXPECT_EQ(Panel(), nullptr);
    UIBase* opened = nullptr;
    // The condition assigns as well as tests: the loop ends once the panel is found, and opened
    // stays null if 20 s of frames were not enough.
    for (int i = 0; i < 60 * 20 && !(opened = UIManager::Instance()->GetUI(c.panel)); ++i) world.Step();
    ASSERT_NE(opened, nullptr);
    BuildingBase* shown = nullptr;
    // The two panels are different classes, each with its own Building(), so the one that opened
    // is found by casting. If neither fits, shown stays null and the assertion stops the test.
    if (auto* unlock = dynamic_cast<Page_UnLockBuilding*>(opened)) shown = unlock->Building();
    if (auto* up = dynamic_cast<Page_LevelUp*>(opened)) shown = up->Building();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ID, c.target);
    // Leaves no panel open, so the next row's search cannot find this one.
    UIManager::Instance()->CloseUI(opened);
  }
}

}  // namespace
