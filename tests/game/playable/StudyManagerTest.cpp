// The research manager: researchers as places in the running list, completion one per frame,
// restarts, finishing for diamonds, and the counting questions.
#include <gtest/gtest.h>

#include <memory>

#include "support/GameWorld.h"
#include "game/core/EventManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/RecordJson.h"
#include "game/data/UserData.h"
#include "game/progression/StudyManager.h"
#include "game/ui/UIManager.h"
#include "game/world/MapManager.h"

using namespace ZorviGame;

namespace {

// Exercises the research manager directly, without tapping any panel. Items come from the data
// table by their ID, are started with DoStudy, and finish when the clock is moved on and frames
// are stepped, or through a direct completion call. Relaunching the world rebuilds the running
// list from the store, which is how the persistence cases are checked. Event counts are kept in a
// map that the registered handlers write to; the registrations are declared after it and are
// therefore destroyed before it.
struct StudyManagerTest : ::testing::Test {
  void SetUp() override {
    world.Start();
    // Progress survives a relaunch only once the first tutorial is done.
    world.store().SetInt(kFirstGuideKey, 1);
  }
  DataManager* dm() { return DataManager::Instance(); }
  StudyManager* study() { return StudyManager::Instance(); }
  StudyItemData* Item(const char* id) { return dm()->GetStudyItemData(std::string_view(id)); }
  int Count(EventID id) { return counts[id]; }
  void Listen(EventID id) {
    regs.push_back(EventManager::Instance()->Register(
        id, EventHandler(this, static_cast<int>(id), [this](int e, const EventArgs&) { ++counts[EventID(e)]; })));
  }

  GameWorld world;
  std::map<EventID, int> counts;
  std::vector<EventManager::Registration> regs;
};

TEST_F(StudyManagerTest, AllResearchersBusyOpensTheQueueFullPanelWithTheRunningResearch) {
  StudyItemData* lobby = Item("前厅Ⅰ");
  StudyItemData* shower = Item("淋浴室Ⅰ");
  ASSERT_EQ(dm()->ResearcherNum(), 1);
  ASSERT_TRUE(study()->DoStudy(*lobby));
  EXPECT_TRUE(lobby->InBuilding());
  // OnComplete is set while a research runs. The refused item further down must have neither this
  // nor the building flag, so a refusal leaves no half-started state.
  EXPECT_TRUE(lobby->OnComplete);

  // Panels may have been opened during launch, so the test compares with this count to prove that
  // the refusal opened exactly one.
  const size_t callsBefore = UIManager::Instance()->OpenCalls().size();
  EXPECT_FALSE(study()->DoStudy(*shower));
  EXPECT_FALSE(shower->InBuilding());
  EXPECT_FALSE(shower->OnComplete);
  ASSERT_EQ(study()->StudyingItemList().size(), 1u);

  const auto& calls = UIManager::Instance()->OpenCalls();
  ASSERT_EQ(calls.size(), callsBefore + 1);
  EXPECT_EQ(calls.back().name, "Page_UnLockBuilding_QueueIsFull");
  EXPECT_EQ(calls.back().level, UILevel::PopUI);
  auto data = std::dynamic_pointer_cast<Page_UnLockBuilding_QueueIsFullData>(calls.back().data);
  ASSERT_TRUE(data);
  // The panel is handed the research that occupies the researcher, not the one that was refused.
  EXPECT_EQ(data->StudyItemData, lobby);
  EXPECT_EQ(data->buildingBase, nullptr);
}

TEST_F(StudyManagerTest, TwoResearchesDueInOneFrameCompleteInTwoFrames) {
  dm()->SetResearcherNum(2);
  StudyItemData* first = Item("前厅Ⅰ");
  StudyItemData* second = Item("淋浴室Ⅰ");  // the same 600 s
  ASSERT_TRUE(study()->DoStudy(*first));
  ASSERT_TRUE(study()->DoStudy(*second));
  // Both researches are past their 600 s now, yet each step may complete just one. They finish in
  // the order in which they were started.
  world.clock().Advance(601.5);

  world.Step();
  EXPECT_TRUE(first->IsStudied());
  EXPECT_FALSE(second->IsStudied());
  EXPECT_EQ(study()->StudyingItemList().size(), 1u);
  world.Step();
  EXPECT_TRUE(second->IsStudied());
  EXPECT_TRUE(study()->StudyingItemList().empty());
  EXPECT_EQ(dm()->GetBuildingData("前厅")->RevenueBuffByStudy(), 10);
  EXPECT_EQ(dm()->GetBuildingData("淋浴室")->RevenueBuffByStudy(), 10);
}

TEST_F(StudyManagerTest, ARestoredResearchFinishedForDiamondsFromTheTableRecordCompletesOnce) {
  ASSERT_TRUE(study()->DoStudy(*Item("前厅Ⅰ")));
  // The running list is rebuilt from the store here with 30 s gone by, so pointers to running
  // items have to be fetched again afterwards.
  world.Relaunch(30);

  ASSERT_EQ(study()->StudyingItemList().size(), 1u);
  StudyItemData* restored = study()->StudyingItemList().front();
  StudyItemData* table = Item("前厅Ⅰ");
  EXPECT_NE(restored, table);  // a copy parsed from the store
  EXPECT_TRUE(restored->OnComplete);
  // 600 - 30 + 1 = 571 s. A restore that started the research afresh would show about 600 instead.
  EXPECT_EQ(restored->RemainingTime(), 600 - 30 + 1);  // the stored date carried over

  dm()->SetDiamond(20);
  // The table record is passed although the running item is a different object, so the manager has
  // to find the running copy by something other than its address.
  study()->CompleteByDiamond(*table, 10);
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 10);
  EXPECT_TRUE(study()->StudyingItemList().empty());
  // This goes well past the original 600 s. If the research were still running somewhere, it would
  // complete now and raise the bonus from 10 to 20.
  world.clock().Advance(1000);
  world.Step(1.0f / 60, 3);
  EXPECT_EQ(dm()->GetBuildingData("前厅")->RevenueBuffByStudy(), 10);

  // A second relaunch shows that the emptied list and the bonus were stored, not just changed in
  // memory.
  world.Relaunch();
  EXPECT_TRUE(study()->StudyingItemList().empty());
  EXPECT_EQ(dm()->GetBuildingData("前厅")->RevenueBuffByStudy(), 10);
}

TEST_F(StudyManagerTest, RecyclingAResearchThatIsNotRunningStillStoresAndPosts) {
  Listen(EventID::RefreshStudyBtnProgress);
  // The key must be absent at first, so that the empty list found below can only come from the
  // recycle call.
  ASSERT_FALSE(world.store().HasKey(UserData::StudyData));
  study()->RecycleResearcher(*Item("前厅Ⅰ"));
  EXPECT_EQ(world.store().GetString(UserData::StudyData, ""), R"({"Data":[]})");
  EXPECT_EQ(Count(EventID::RefreshStudyBtnProgress), 1);
}

TEST_F(StudyManagerTest, TheFirstToFinishKeepsTheEarlierOnATie) {
  EXPECT_EQ(study()->GetMinTimerWorkdingStudy(), nullptr);
  EXPECT_FALSE(study()->GetTimerWorkdingStudy().has_value());
  dm()->SetResearcherNum(3);
  StudyItemData* a = Item("前厅Ⅰ");     // 600 s
  StudyItemData* b = Item("淋浴室Ⅰ");   // 600 s, same start
  StudyItemData* c = Item("金库Ⅰ");     // 1800 s
  // The longest research is started first, so returning the head of the list would be wrong. Of
  // the two that take 600 s, a is started before b and has to win the tie.
  ASSERT_TRUE(study()->DoStudy(*c));
  ASSERT_TRUE(study()->DoStudy(*a));
  ASSERT_TRUE(study()->DoStudy(*b));
  EXPECT_EQ(study()->GetMinTimerWorkdingStudy(), a);
  ASSERT_TRUE(study()->GetTimerWorkdingStudy().has_value());
  EXPECT_EQ(study()->GetTimerWorkdingStudy()->size(), 3u);
}

TEST_F(StudyManagerTest, StaleStoredRecordsDoNotHoldAResearcherOrPayTwice) {
  // A record written just before the game was killed: one already completed (its bonus paid),
  // one whose start never got its flag and date (no money was spent on it).
  StudyItemData* done = Item("前厅Ⅰ");
  StudyItemData* unstarted = Item("淋浴室Ⅰ");
  // The completed state is built by hand: the flag and its bonus of 10 are set without running the
  // research. A second payment would show as 20.
  done->SetIsStudied(true);
  dm()->GetBuildingData("前厅")->SetRevenueBuffByStudy(10);
  // Both records go straight into the store, bypassing DoStudy, so the next launch meets them as
  // if they had been left in the running list.
  GameDataManager::Instance()->SetObject(UserData::StudyData,
                                         Serialization<StudyItemData>({*done, *unstarted}));
  world.Relaunch();
  EXPECT_TRUE(study()->StudyingItemList().empty());
  // The cleaned list is written back as well, so the stale records do not return at the next
  // launch.
  EXPECT_EQ(world.store().GetString(UserData::StudyData, ""), R"({"Data":[]})");
  world.clock().Advance(5000);
  // Completion takes one research per frame, so three frames would be enough for both records to
  // finish had either been kept.
  world.Step(1.0f / 60, 3);
  EXPECT_EQ(dm()->GetBuildingData("前厅")->RevenueBuffByStudy(), 10);
  EXPECT_FALSE(Item("淋浴室Ⅰ")->IsStudied());
}

TEST_F(StudyManagerTest, ARunningOrFinishedResearchCannotBeStartedOrPaidAgain) {
  // With two researchers one stays free, so the second DoStudy is refused because of the item's
  // own state and not for lack of a researcher.
  dm()->SetResearcherNum(2);
  StudyItemData* lobby = Item("前厅Ⅰ");
  ASSERT_TRUE(study()->DoStudy(*lobby));
  EXPECT_FALSE(study()->DoStudy(*lobby));  // a second tap claims no second researcher
  EXPECT_EQ(study()->StudyingItemList().size(), 1u);

  // Completion is called twice without waiting for the clock; the second call must not add another
  // 10 to the bonus.
  study()->OnBuildComplete(*lobby);
  study()->OnBuildComplete(*lobby);
  EXPECT_EQ(dm()->GetBuildingData("前厅")->RevenueBuffByStudy(), 10);
  EXPECT_FALSE(study()->DoStudy(*lobby));
}

TEST_F(StudyManagerTest, CanStudyAndGroupCounts) {
  auto* lobby = dm()->GetBuildingData("前厅");
  auto* group = dm()->GetStudyUIData("前厅");
  ASSERT_TRUE(group);
  EXPECT_EQ(study()->StudyItemNum(*group), 5);
  EXPECT_EQ(study()->GetStudyItemDatasList(*group).front()->ID, "前厅Ⅰ");
  EXPECT_EQ(study()->CurOverStudyItemNum(*group), 0);

  // Money alone is not enough: the wallet already covers the price of 1000, but the lobby's level
  // requirement is unmet until the level is set to 2.
  dm()->SetMoney(1000);
  EXPECT_FALSE(study()->CanStudy());  // nothing's requirements are met yet
  lobby->SetLevel(2);
  EXPECT_TRUE(study()->CanStudy());   // 前厅Ⅰ: lobby at level 2, 1000 money
  // One below the price of 1000, which shows that the limit is inclusive: 1000 is enough and 999
  // is not.
  dm()->SetMoney(999);
  EXPECT_FALSE(study()->CanStudy());
  dm()->SetMoney(1000);
  ASSERT_TRUE(study()->DoStudy(*Item("前厅Ⅰ")));
  EXPECT_FALSE(study()->CanStudy());  // the only candidate is already running
  // Completing the first research frees the researcher and meets the requirement of the next one,
  // so CanStudy turns true again.
  study()->OnBuildComplete(*Item("前厅Ⅰ"));
  EXPECT_EQ(study()->CurOverStudyItemNum(*group), 1);
  EXPECT_TRUE(study()->CanStudy());   // now 前厅折扣 is open
}

}  // namespace
