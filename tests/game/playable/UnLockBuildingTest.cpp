// The unlock panel of an unbuilt building and the busy pop-up: which block shows, building through
// the panel with its countdown and diamond skip, the requirement go button, and the pop-up's
// countdown, skip and extra builder or researcher.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "game/core/DateUtil.h"
#include "game/core/LocalizationManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/progression/StudyManager.h"
#include "game/progression/TipsManager.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

using namespace ZorviGame;
using playable::PlayableTest;

namespace {

// Drives the unlock panel and the busy pop-up through a running program: levels go into the store,
// the program starts, and taps on the map or on named buttons do the rest. Results are read back
// from the building data, the page texts and the store. Launch has to come before the other
// helpers. The page getters look the page up anew at each call and give null once it is closed, so
// the tests use them both to wait for a page and to prove it has gone.
struct UnLockTest : PlayableTest {
  void Launch(std::map<std::string, int> levels = {{"BuildingLv淋浴室", 1}}) {
    // The levels have to be in the store before the start. An explicit empty map replaces the
    // default one, so Launch({}) starts without the 淋浴室 level that a plain Launch() sets.
    for (const auto& [key, level] : levels) world.store().SetInt(key, level);
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
  }
  DataManager* dm() { return DataManager::Instance(); }
  BuildingBase* Building(BuildingID id) { return MapManager::Instance()->GetBuilding(id); }
  // A tap on the building: the camera glides there and the panel opens on arrival.
  Page_UnLockBuilding* TapBuilding(BuildingID id) {
    MapTapHandler::Install(MapManager::Instance())->Tap(Building(id));
    // Waits at most 1200 steps and ends early once a panel is there. A panel still open from
    // before would end the wait at once and be returned instead, so tests close it and let it go
    // before tapping another building.
    for (int i = 0; i < 60 * 20 && !Panel(); ++i) world.Step();
    Run(0.8);  // the card has scaled in
    return Panel();
  }
  // Too few diamonds opens the diamond gift over the panel: the player closes it.
  void CloseDiamondOffer() {
    Run(0.8);
    UIBase* gift = UIManager::Instance()->GetUI("Page_NoDiamon");
    ASSERT_NE(gift, nullptr) << "too few diamonds offers the diamond gift";
    // The search starts at the gift's own object because the panel underneath has a Btn_Close too.
    engine::SceneObject* close = ZorviGame::widgets::FindActive(gift->gameObject(), "Btn_Close");
    ASSERT_NE(close, nullptr);
    Tap(close);
    Run(0.8);
    EXPECT_FALSE(UIManager::Instance()->IsOpen("Page_NoDiamon"));
  }
  Page_UnLockBuilding* Panel() { return UIManager::Instance()->GetUI<Page_UnLockBuilding>(); }
  Page_UnLockBuilding_QueueIsFull* Busy() { return UIManager::Instance()->GetUI<Page_UnLockBuilding_QueueIsFull>(); }
  std::string Loc(std::string_view key) { return LocalizationManager::Instance()->GetValue(key); }
  std::string Need(std::string_view id, int level) {
    std::string need = Loc("你需要");
    // Puts the requirement in place of the two-character mark in the localized sentence: for 淋浴室
    // and 1 the mark becomes the localized name followed by " Lv.1". The text must contain the
    // mark, otherwise replace throws.
    need.replace(need.find("**"), 2, Loc(id) + " Lv." + std::to_string(level));
    return need;
  }
  // Game time runs (the device clock with it) until the build has `seconds` left.
  void RunUntilLeft(const BuildingData& data, int seconds) {
    // Advances in tenths of a second, for at most 3600 seconds, and stops at the first step that
    // shows the wanted value. The extra 0.3 seconds let the page texts catch up and are short
    // enough for callers to still assert the exact second.
    for (int i = 0; i < 36000 && data.RemainingTime() > seconds; ++i) Run(0.1);
    Run(0.3);
  }
  std::string TipText() {
    auto* tips = TipsManager::Instance();
    // Before a tip has a text object the result is an empty string, so a comparison fails cleanly
    // instead of reading through null.
    return tips->_txtMsg ? tips->_txtMsg->GetText() : std::string();
  }
};

TEST_F(UnLockTest, ShowsTheBuildOfferOrTheFirstUnmetRequirement) {
  struct Case {
    const char* name;
    std::map<std::string, int> levels;
    BuildingID building;
    int block;
    // Empty means that nothing is missing, which selects the price check instead of the
    // requirement checks.
    std::string hint;  // the requirement's ID
    int level = 0;     // and the level it asks for
  };
  const Case cases[] = {
      {"requirement met", {{"BuildingLv淋浴室", 1}}, BuildingID::温泉, Page_UnLockBuilding::kBuildBlock, ""},
      {"building requirement", {}, BuildingID::温泉, Page_UnLockBuilding::kHintBlock, "淋浴室", 1},
      {"first of two unmet", {}, BuildingID::按摩室, Page_UnLockBuilding::kHintBlock, "温泉", 2},
  };
  Launch({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one launch, so both keys are written each time. A key the case doesn't list
    // becomes 0, which clears the level 1 the first case gave 淋浴室.
    for (const char* key : {"BuildingLv淋浴室", "BuildingLv温泉"}) world.store().SetInt(key, c.levels.count(key) ? c.levels.at(key) : 0);
    Page_UnLockBuilding* panel = TapBuilding(c.building);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ShownBlock(), c.block);
    BuildingData* data = Building(c.building)->Data();
    EXPECT_EQ(TextOf("Text_BuildingName"), Loc(data->Name));
    EXPECT_EQ(TextOf("Text_BuildTime"), Util::Second2Times(data->CurBuildTime()));
    if (c.hint.empty()) {
      EXPECT_EQ(TextOf("Text_MoneyAmount"), Util::NumDispose(data->CurPrice()));
    }
    if (!c.hint.empty()) {
      EXPECT_EQ(TextOf("Text_Hit"), Need(c.hint, c.level));
      EXPECT_TRUE(Visible("Button_Dependy"));
      EXPECT_FALSE(Visible("Button_BuildingUnLock"));
    }
    Tap("Btn_Close");
    // Time for the closing motion. The next TapBuilding relies on the old panel being gone.
    Run(1);
    ASSERT_EQ(Panel(), nullptr);
  }
}

TEST_F(UnLockTest, BuildsWithABuilderCountsDownSurvivesReopeningAndSkipsForDiamonds) {
  Launch();
  dm()->SetMoney(1500);
  dm()->SetDiamond(10);
  ASSERT_NE(TapBuilding(BuildingID::温泉), nullptr);
  Tap("Button_BuildingUnLock");  // 2000 is too much
  EXPECT_EQ(TipText(), Loc("钱不够了"));
  // A refused build must leave both the money and the building untouched.
  EXPECT_DOUBLE_EQ(dm()->Money(), 1500);
  EXPECT_FALSE(Building(BuildingID::温泉)->Data()->InBuilding());

  dm()->SetMoney(5000);
  Tap("Button_BuildingUnLock");
  BuildingData* spring = Building(BuildingID::温泉)->Data();
  ASSERT_TRUE(spring->InBuilding());
  // The price of 2000 is taken when the build starts: 5000 - 2000 = 3000.
  EXPECT_DOUBLE_EQ(dm()->Money(), 3000);
  EXPECT_EQ(MapManager::Instance()->BuildingList().size(), 1u);
  EXPECT_EQ(Panel()->ShownBlock(), Page_UnLockBuilding::kCountdownBlock);
  // The running build is also recorded as a flag in the game data, under a key made from the
  // building.
  EXPECT_TRUE(GameDataManager::Instance()->GetBool(Page_UnLockBuilding::StateKey(*Building(BuildingID::温泉))));

  Tap("Btn_Close");
  Run(1);
  EXPECT_EQ(Panel(), nullptr);
  RunUntilLeft(*spring, 100);  // of the 120 s build
  ASSERT_EQ(spring->RemainingTime(), 100);
  ASSERT_NE(TapBuilding(BuildingID::温泉), nullptr);
  EXPECT_EQ(Panel()->ShownBlock(), Page_UnLockBuilding::kCountdownBlock);
  // Compared with the live remaining time, not with 100, because the camera move and the opening
  // of the panel have used up some seconds.
  EXPECT_EQ(TextOf("TimerText"), Util::Second2Times(spring->RemainingTime()));
  EXPECT_EQ(TextOf("Text_SkipDiamondAmount"), std::to_string(Util::Second2Diamond(spring->RemainingTime())));
  // Below one minute the price is down to its last diamond, so the skip takes 10 to 9.
  RunUntilLeft(*spring, 59);
  EXPECT_EQ(TextOf("Text_SkipDiamondAmount"), "1");

  Tap("Button_BuildingSkip");
  Run(1);
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 9);
  EXPECT_EQ(spring->Level(), 1);
  EXPECT_FALSE(spring->InBuilding());
  EXPECT_TRUE(MapManager::Instance()->BuildingList().empty());
  EXPECT_EQ(Panel(), nullptr);
}

TEST_F(UnLockTest, SkipPriceIsOneDiamondPerStartedMinute) {
  Launch();
  dm()->SetMoney(5000);
  dm()->SetDiamond(10);
  ASSERT_NE(TapBuilding(BuildingID::温泉), nullptr);
  Tap("Button_BuildingUnLock");
  BuildingData* spring = Building(BuildingID::温泉)->Data();
  // Closing the offer takes at least 1.6 seconds of play. From 65 the build stays above 60
  // seconds, so the price is still 2 at the second skip. Starting at 61 would let it drop to 1.
  RunUntilLeft(*spring, 65);  // into the second minute, and still there after the offer below
  ASSERT_EQ(spring->RemainingTime(), 65);
  EXPECT_EQ(TextOf("Text_SkipDiamondAmount"), "2");
  EXPECT_EQ(Panel()->diamondAmount, 2);
  dm()->SetDiamond(1);
  Tap("Button_BuildingSkip");  // too few: the diamond offer, nothing spent
  CloseDiamondOffer();
  EXPECT_TRUE(spring->InBuilding());
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 1);
  dm()->SetDiamond(2);
  Tap("Button_BuildingSkip");
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 0);
  EXPECT_EQ(spring->Level(), 1);
}

TEST_F(UnLockTest, ThePanelClosesWhenTheCountdownEnds) {
  Launch();
  dm()->SetMoney(5000);
  ASSERT_NE(TapBuilding(BuildingID::温泉), nullptr);
  Tap("Button_BuildingUnLock");
  BuildingBase* spring = Building(BuildingID::温泉);
  // The whole build time plus two seconds, enough for the build to finish and the panel to close
  // by itself.
  Run(spring->Data()->CurBuildTime() + 2);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(spring->Level(), 1);
  // The default passed here is true, so a missing key would fail: the flag must really have been
  // stored as false.
  EXPECT_FALSE(GameDataManager::Instance()->GetBool(Page_UnLockBuilding::StateKey(*spring), true));
  EXPECT_TRUE(MapManager::Instance()->BuildingList().empty());
}

TEST_F(UnLockTest, BuildingRequirementGoesToThatBuildingsPanel) {
  Launch({});
  ASSERT_NE(TapBuilding(BuildingID::温泉), nullptr);
  ASSERT_TRUE(Visible("Button_Dependy"));
  Tap("Button_Dependy");
  // Waiting for any panel would not do, since the 温泉 panel may still be open just after the tap.
  // The loop waits until the panel belongs to 淋浴室.
  for (int i = 0; i < 60 * 20 && !(Panel() && Panel()->Building() == Building(BuildingID::淋浴室)); ++i) world.Step();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->Building(), Building(BuildingID::淋浴室));
  EXPECT_EQ(Panel()->ShownBlock(), Page_UnLockBuilding::kBuildBlock);
  // The panel carries the id of the camera move that brought it up, and that must be the map's
  // current one.
  EXPECT_EQ(Panel()->Data().Guid, MapManager::Instance()->_cameraMoveGuid);
}

TEST_F(UnLockTest, AllBuildersBusyOpensThePopupThatHiresOneMore) {
  Launch({{"BuildingLv淋浴室", 1}, {"BuildingLv前厅", 2}, {"BuildingLv金库", 3}});
  dm()->SetMoney(50000);
  dm()->SetDiamond(0);
  ASSERT_NE(TapBuilding(BuildingID::温泉), nullptr);
  Tap("Button_BuildingUnLock");
  Tap("Btn_Close");
  Run(1);
  ASSERT_NE(TapBuilding(BuildingID::停车场2), nullptr);
  Tap("Button_BuildingUnLock");  // the one builder is at the hot spring
  // One step is enough for the pop-up to appear. The tap itself must neither start the second
  // build nor charge for it, so only the 2000 of the first is gone.
  world.Step();
  ASSERT_NE(Busy(), nullptr);
  EXPECT_FALSE(Building(BuildingID::停车场2)->Data()->InBuilding());
  EXPECT_DOUBLE_EQ(dm()->Money(), 50000 - 2000);
  Run(0.8);
  // The pop-up names the building that holds the builder, not the one just tapped.
  EXPECT_EQ(TextOf("Text_BuildingMsg"), Loc("温泉"));
  EXPECT_TRUE(Visible("Text_BuildersBusy"));
  EXPECT_FALSE(Visible("Text_StudyerBusy"));
  // Read once with no step before the texts are compared, so the countdown can't move in between.
  const int left = Building(BuildingID::温泉)->Data()->RemainingTime();
  EXPECT_EQ(TextOf("TimerText"), Util::Second2Times(left));
  EXPECT_EQ(TextOf("Text_SkipDiamondAmount"), std::to_string(Util::Second2Diamond(left)));

  Tap("Button_BuildingSkip");  // no diamonds: nothing finishes
  CloseDiamondOffer();
  EXPECT_TRUE(Building(BuildingID::温泉)->Data()->InBuilding());
  const int workers = dm()->WorkerNum();
  Tap("Button_AddBuilder");
  Run(1);
  // The hire goes through with 0 diamonds, and it closes the pop-up.
  EXPECT_EQ(dm()->WorkerNum(), workers + 1);
  EXPECT_EQ(Busy(), nullptr);
  // The 停车场2 panel stayed open under the pop-up, so its build button can be tapped again without a
  // new tap on the map.
  Tap("Button_BuildingUnLock");  // the new builder takes the second build
  EXPECT_TRUE(Building(BuildingID::停车场2)->Data()->InBuilding());
  EXPECT_EQ(MapManager::Instance()->BuildingList().size(), 2u);
}

TEST_F(UnLockTest, BusyPopupForAResearchThatHasRunOutCostsNothingToFinish) {
  Launch({{"BuildingLv前厅", 2}});
  StudyItemData* study = dm()->GetStudyItemData(std::string_view("前厅Ⅰ"));
  ASSERT_NE(study, nullptr);
  dm()->SetMoney(5000);
  ASSERT_TRUE(StudyManager::Instance()->DoStudy(*study));
  // Moves the clock without stepping the world. A step would give the manager its chance to finish
  // the research, so the checks below also run right after opening, with no Run in between.
  world.clock().Advance(study->BuildTime + 5);  // the time is over, the manager has not seen it yet
  ASSERT_LE(study->RemainingTime(), 0);
  auto data = std::make_shared<Page_UnLockBuilding_QueueIsFullData>();
  // Setting the research in the data makes the pop-up show its researcher side.
  data->StudyItemData = study;
  UIManager::Instance()->OpenUI<Page_UnLockBuilding_QueueIsFull>(UILevel::PopUI, data);
  ASSERT_NE(Busy(), nullptr);
  // A remaining time at or below zero must give a price of 0, not a negative one.
  EXPECT_EQ(Busy()->diamondAmount, 0);
  EXPECT_EQ(TextOf("Text_SkipDiamondAmount"), "0");
  EXPECT_TRUE(Visible("Text_StudyerBusy"));
}

TEST_F(UnLockTest, BusyPopupHiresAResearcherAndFinishesAResearchForDiamonds) {
  Launch({{"BuildingLv前厅", 2}});
  dm()->SetMoney(5000);
  dm()->SetDiamond(20);
  StudyItemData* study = dm()->GetStudyItemData(std::string_view("前厅Ⅰ"));
  ASSERT_TRUE(StudyManager::Instance()->DoStudy(*study));
  // Opens the pop-up directly, without going through a refused research. It is needed twice
  // because hiring closes the pop-up.
  auto open = [&] {
    auto data = std::make_shared<Page_UnLockBuilding_QueueIsFullData>();
    data->StudyItemData = study;
    UIManager::Instance()->OpenUI<Page_UnLockBuilding_QueueIsFull>(UILevel::PopUI, data);
    Run(0.8);
  };
  open();
  const int researchers = dm()->ResearcherNum();
  Tap("Button_AddBuilder");
  Run(1);
  EXPECT_EQ(dm()->ResearcherNum(), researchers + 1);
  // The same button adds a builder in the building case. Here the number of builders must stay at
  // 1.
  EXPECT_EQ(dm()->WorkerNum(), 1);
  open();
  // Taken right before the tap, since the price falls as the research runs on.
  const int price = Util::Second2Diamond(study->RemainingTime());
  Tap("Button_BuildingSkip");
  Run(1);
  EXPECT_TRUE(study->IsStudied());
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 20 - price);
  EXPECT_TRUE(StudyManager::Instance()->StudyingItemList().empty());
  EXPECT_EQ(Busy(), nullptr);
}

}  // namespace

namespace {

// A start with a build running: the HUD reads the world's real numbers from the first frame on.
TEST_F(UnLockTest, TheHudShowsTheRunningBuildAndTheIncomeFromTheStart) {
  // The state is written by hand instead of through Launch, because the test has to catch the HUD
  // as soon as it exists and not after a fixed loading time.
  world.store().SetInt("BuildingLv淋浴室", 1);
  world.store().SetInt("InBuilding温泉", 1);
  // Starting the build now leaves nearly all of its 120 seconds, so it is still running when the
  // HUD is read.
  world.store().SetString("BuildDate温泉", std::to_string(DateUtil::NowOle()));
  StartSignedUp();
  Page_DataUI* hud = nullptr;
  for (int i = 0; i < 60 * 10 && !(hud = UIManager::Instance()->GetUI<Page_DataUI>()); ++i) world.Step();
  ASSERT_NE(hud, nullptr);
  Run(0.2);  // the restored build takes its builder once every building is set up
  EXPECT_TRUE(Building(BuildingID::温泉)->IsBuilding());
  // No free builder out of one, as the restored build holds it.
  EXPECT_EQ(TextOf("Text_WorkerNumber"), "0/1");
  // Makes sure the text comparison below is about a real income and not two zeros.
  EXPECT_GT(dm()->AllBuildIncomeSpeed(), 0);
  EXPECT_EQ(TextOf("Text_IcomeSpeed"), Util::NumDispose(dm()->AllBuildIncomeSpeed()) + "/m");
}

}  // namespace

namespace {

// During the first tutorial the panel reports its steps: opened (4), built for money (5), finished
// with diamonds (6, and it closes at once).
TEST_F(UnLockTest, TheFirstTutorialHearsTheUnlockSteps) {
  Launch({});
  // Set after the launch and before the panel opens, so the panel finds the first tutorial
  // unfinished and reports its steps.
  world.store().SetInt(kFirstGuideKey, 0);
  // The log has to exist before the building is tapped, or step 4 would be missed.
  playable::EventLog events{EventID::FinishOneGuide};
  dm()->SetMoney(2000);
  dm()->SetDiamond(5);
  ASSERT_NE(TapBuilding(BuildingID::淋浴室), nullptr);
  Tap("Button_BuildingUnLock");
  // Follows the build tap without any time in between. The panel must be gone straight after it,
  // where other tests wait a second for the closing.
  Tap("Button_BuildingSkip");
  EXPECT_EQ(Panel(), nullptr);  // no closing motion
  EXPECT_EQ(events.GuideSteps(), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Building(BuildingID::淋浴室)->Level(), 1);
  // Building 淋浴室 costs 1000 of the 2000. The skip is paid in diamonds and leaves the money alone.
  EXPECT_DOUBLE_EQ(dm()->Money(), 1000);
}

}  // namespace
