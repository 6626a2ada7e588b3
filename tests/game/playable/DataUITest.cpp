// The main HUD over the running resort: its numbers, the research bar, the double-income step,
// the rich man's car spawner, and the buttons of panels the game does not have yet.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "engine/log/Log.h"
#include "engine/time/RoutineScheduler.h"
#include "game/agents/CarBase.h"
#include "game/agents/VipVisitors.h"
#include "game/core/GameManager.h"
#include "game/core/Util.h"
#include "game/world/CameraManager.h"
#include "game/data/DataManager.h"
#include "game/progression/StudyManager.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_Loading.h"
#include "game/world/MapManager.h"

using namespace ZorviGame;
using playable::EventLog;
using playable::PlayableTest;

namespace {

// Changes game state through the managers, lets the HUD catch up, and reads the resulting labels,
// fill amounts and visibility. The fixture starts signed up, waits out the loading screen and
// keeps a pointer to the open HUD. State set directly is followed by Refresh(), which sends the
// refresh event and steps one frame. Time moves in two ways: Run() plays the game forward, while
// advancing the device clock needs a Step() afterwards before the HUD is read.
struct DataUITest : PlayableTest {
  void SetUp() override {
    PlayableTest::SetUp();
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
    hud = UIManager::Instance()->GetUI<Page_DataUI>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use hud
    // without checking it for null.
    ASSERT_NE(hud, nullptr);
  }
  DataManager* dm() { return DataManager::Instance(); }
  void Refresh() {
    EventManager::Instance()->Send(EventID::RefreshDataUI, {});
    world.Step();
  }
  Page_DataUI* hud = nullptr;
};

TEST_F(DataUITest, NumbersReadAsFreeOverTotalAndTheMoneyBarFollowsTheTreasury) {
  ASSERT_DOUBLE_EQ(dm()->CurCapacity(), 15000);  // the treasury at level 1
  // Half of the 15000 capacity, so the money bar should stand at 0.5.
  dm()->SetMoney(7500);
  dm()->SetDiamond(1234);
  dm()->SetWorkerNum(5);
  auto* map = MapManager::Instance();
  // Two of the five builders are given work, which leaves three free and the label at "3/5".
  map->SetWorker(dm()->GetBuildingData("淋浴室"));
  map->SetWorker(dm()->GetBuildingData("温泉"));
  dm()->SetResearcherNum(0);
  Refresh();

  EXPECT_EQ(TextOf("Text_MoneyNumber"), Util::NumDispose(7500));
  EXPECT_FLOAT_EQ(widgets::Get<engine::ui::Image>(UIRoot(), "Image_MoneyProgress")->fillAmount, 0.5f);
  EXPECT_EQ(TextOf("Text_DiamonNumber"), Util::NumDispose(1234));
  EXPECT_EQ(TextOf("Text_WorkerNumber"), "3/5");
  EXPECT_EQ(TextOf("Text_StudyNumber"), "0/0");
  EXPECT_EQ(TextOf("Text_IcomeSpeed"), Util::NumDispose(dm()->AllBuildIncomeSpeed()) + "/m");
  EXPECT_GT(dm()->AllBuildIncomeSpeed(), 0);  // the lobby earns from the start

  // The second round covers the upper ends: both researchers are free, and money equal to the
  // capacity fills the bar to 1.0.
  dm()->SetResearcherNum(2);
  dm()->SetMoney(15000);
  Refresh();
  EXPECT_EQ(TextOf("Text_StudyNumber"), "2/2");
  EXPECT_FLOAT_EQ(widgets::Get<engine::ui::Image>(UIRoot(), "Image_MoneyProgress")->fillAmount, 1.0f);
}

TEST_F(DataUITest, TheResearchBarAndBadgeFollowTheRunningResearch) {
  EXPECT_FALSE(Visible("Image_MinItemProgressBg"));
  EXPECT_FALSE(Visible("Image_StudyTip"));
  // The badge is hidden at first; the lobby level and the money set here make a research
  // available, and the refresh brings the badge up.
  dm()->GetBuildingData("前厅")->SetLevel(2);
  dm()->SetMoney(1000);
  Refresh();
  EXPECT_TRUE(Visible("Image_StudyTip"));  // 前厅Ⅰ can be started

  StudyItemData* study = dm()->GetStudyItemData(std::string_view("前厅Ⅰ"));
  ASSERT_TRUE(StudyManager::Instance()->DoStudy(*study));
  world.Step();
  EXPECT_TRUE(Visible("Image_MinItemProgressBg"));
  Run(300);
  // The research lasts 600 s, so the bar is near the middle after 300 s. The tolerance of 0.01
  // allows about 6 s of drift.
  EXPECT_NEAR(widgets::Get<engine::ui::Image>(UIRoot(), "Image_MinItemProgress")->fillAmount, 299.0f / 600, 0.01f);
  // 300 + 302 = 602 s, just past the end of the research.
  Run(302);
  EXPECT_TRUE(study->IsStudied());
  EXPECT_FALSE(Visible("Image_MinItemProgressBg"));
}

TEST_F(DataUITest, DoubleIncomeCountsDownAndEndsAtMinusOne) {
  auto* gm = GameManager::Instance();
  EXPECT_FALSE(Visible("Text_DoubleTime"));
  Tap("Btn_DoubleIncome");  // the test switch grants the advertisement's reward
  EXPECT_TRUE(gm->InDoubleTime);
  EXPECT_TRUE(Visible("Text_DoubleTime"));
  EXPECT_FALSE(gm->FirstTime);

  // 600 - 61 = 539 s remain, which is 8 minutes and 59 seconds.
  world.clock().Advance(61);
  world.Step();
  EXPECT_EQ(gm->DoubleMultiple, 2);
  EXPECT_EQ(TextOf("Text_DoubleTime"), Util::Second2Times(gm->RemainingDoubleTime()));
  EXPECT_EQ(TextOf("Text_DoubleTime"), "8m59s");

  world.clock().Advance(600 - 61);  // remaining 0: still running
  world.Step();
  EXPECT_EQ(gm->DoubleMultiple, 2);
  EXPECT_TRUE(Visible("Text_DoubleTime"));
  world.clock().Advance(1);  // remaining -1: over
  world.Step();
  EXPECT_EQ(gm->DoubleMultiple, 1);
  EXPECT_FALSE(gm->InDoubleTime);
  EXPECT_FALSE(Visible("Text_DoubleTime"));
  // The defaults differ from the expected values, so a key that was not written would fail here.
  EXPECT_EQ(world.store().GetInt("CurBuildTime", 0), 600);
  EXPECT_EQ(world.store().GetInt("InDoubleTime", 1), 0);
}

TEST_F(DataUITest, StartSpecialRewardTwiceLeavesOneSpawnerAndOneCar) {
  Run(Page_DataUI::kSpecialRewardDelay + 0.5);  // the spawner of the HUD's own open
  auto& routines = world.engine().engine().routines();
  ASSERT_TRUE(VipVisitors::Instance()->SuperCarSpawnerRunning());
  // This baseline already includes one running spawner. An equal count after two more events shows
  // that they did not pile up extra routines.
  const int running = routines.runningCount();
  EventManager::Instance()->Send(EventID::StartSpecialReward, {});
  EventManager::Instance()->Send(EventID::StartSpecialReward, {});
  // Waits past the start delay, so that both requests have come due before the routines are
  // counted.
  Run(Page_DataUI::kSpecialRewardDelay + 0.5);
  EXPECT_TRUE(VipVisitors::Instance()->SuperCarSpawnerRunning());
  EXPECT_EQ(routines.runningCount(), running);

  Run(3);
  ASSERT_NE(GameManager::Instance()->SuperCar, nullptr);
  int cars = 0;
  // The comparison adds 1 for each visited object that carries a SuperCar, so the sum is the
  // number of cars.
  world.engine().scene().Visit(false, [&](engine::SceneObject* o) { cars += o->GetComponent<SuperCar>() != nullptr; });
  EXPECT_EQ(cars, 1);
}

TEST_F(DataUITest, APanelNameWithoutAPanelOpensNothingAndSaysWhy) {
  auto* ui = UIManager::Instance();
  // Taken before the failed open, so the later comparison shows that no panel was added.
  const int popups = ui->GetAllTopUICount();
  engine::log::Capture log;
  // Every HUD button has its panel now; a name without one still opens nothing and says why.
  EXPECT_FALSE(widgets::OpenPanel("Page_NotBuiltYet"));
  EXPECT_TRUE(log.Contains("界面尚未开放:Page_NotBuiltYet"));
  EXPECT_EQ(ui->GetAllTopUICount(), popups);
  EXPECT_TRUE(CameraManager::Instance()->IsEnableCameraTouch());  // the world stays draggable

  // The callback fails the test if it runs at all; the two seconds that follow give it time to do
  // so.
  hud->IconShow("any", 1, [] { FAIL() << "IconShow never completes"; });
  Run(2);
}

TEST_F(DataUITest, TheResearchButtonOpensTheResearchList) {
  // The list itself must be visible, not just the panel registered as open, hence the second check
  // after the wait.
  Tap("Button_Study");
  Run(0.6);
  EXPECT_TRUE(UIManager::Instance()->IsOpen("Page_Study"));
  EXPECT_TRUE(Visible("Transform_UnLockedAreaVertical"));
}

TEST_F(DataUITest, ChildLookupAndFlyTargets) {
  engine::log::Capture log;
  // A successful lookup returns the child and logs its name. A hidden child and a null parent both
  // give null.
  EXPECT_EQ(Page_DataUI::GetChildTransform(hud->gameObject(), "Text_MoneyNumber"), hud->Text_MoneyNumber);
  EXPECT_TRUE(log.Contains("使用UI的名字为：Text_MoneyNumber"));
  EXPECT_EQ(Page_DataUI::GetChildTransform(hud->gameObject(), "Button_TheShip"), nullptr);  // hidden
  EXPECT_EQ(Page_DataUI::GetChildTransform(nullptr, "x"), nullptr);
  // Index 1 maps to the money icon and 2 to the diamond icon, so swapping them would send rewards
  // to the wrong counter.
  EXPECT_EQ(hud->GetPos(1), hud->Image_MoneyIcon->position());
  EXPECT_EQ(hud->GetPos(2), hud->Image_DiamonIcon->position());
}

}  // namespace
