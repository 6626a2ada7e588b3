// Building and upgrade-item records: the formulas with their single-precision arithmetic and
// truncation, the index rules, requirements and the level-up events.
#include <gtest/gtest.h>

#include "DataTestWorld.h"
#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/core/GameManager.h"

using namespace ZorviGame;
using data_test::DataTestWorld;
using data_test::EventCounter;

namespace {

// 温泉 with B0 = 10 and B2 = 20. At level 3 the counted items are 温泉单价1 (level 1 x 5) and
// 温泉单价2 (level 2 x 5): I(1) = 15; 温泉效率1 (level 2 x 10): I(2) = 20. Items of level 0 and
// of level 4 must not count, and an unknown ID is skipped.
const char* kBuildings = R"([
 {"ID": "金库", "Capacity": [1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000, 12000],
  "MaxLevel": 12, "Price": [0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110],
  "Dependy": [[], [], [], [], [], [], [], [], [], [{"Type": 4, "ID": "", "Target": 0}], [{"Type": 9, "ID": "", "Target": 0}]]},
 {"ID": "温泉", "BaseValue": [10, 0, 20], "MaxLevel": 5,
  "Price": [1000, 2000, 3000, 4000, 5000], "BuildTime": [10, 20, 30, 40, 50],
  "Reward": [[], [], [], [{"Type": 1, "Reward": 7}, {"Type": 1, "Reward": 8}, {"Type": 2, "Reward": 9}]],
  "Items": [["温泉位置5"], ["温泉单价1"], ["温泉效率1", "温泉单价9"], ["温泉单价2"], ["温泉单价3"], []]},
 {"ID": "前厅", "BaseValue": [4, 0, 6], "MaxLevel": 5, "Items": [[], ["前厅排队队列1", "前厅排队队列2"], ["前厅排队队列3"]]}
])";
// The number of Price entries is an item's maximum level: 温泉单价1 has three and is complete at level
// 3. Value counts once per level. 温泉单价9, which the spring lists at level 2, has no row here on
// purpose.
const char* kItems = R"([
 {"ID": "温泉单价1", "Type": 1, "Value": 5, "Price": [100, 200, 300], "BuildingID": "温泉"},
 {"ID": "温泉单价2", "Type": 1, "Value": 5, "Price": [333, 333, 333], "BuildingID": "温泉"},
 {"ID": "温泉单价3", "Type": 1, "Value": 50, "Price": [100], "BuildingID": "温泉"},
 {"ID": "温泉效率1", "Type": 2, "Value": 10, "Price": [100, 100], "BuildingID": "温泉"},
 {"ID": "温泉位置5", "Type": 1, "Value": 99, "Price": [100, 100], "BuildingID": "温泉"},
 {"ID": "温泉位置1", "Type": 3, "Value": 1, "Price": [100, 100], "BuildingID": "温泉"},
 {"ID": "前厅排队队列1", "Type": 5, "Value": 1, "Price": [10, 10], "BuildingID": "前厅"},
 {"ID": "前厅排队队列2", "Type": 5, "Value": 1, "Price": [10, 10], "BuildingID": "前厅"},
 {"ID": "前厅排队队列3", "Type": 5, "Value": 1, "Price": [10], "BuildingID": "前厅"}
])";

class BuildingDataTest : public ::testing::Test {
 protected:
  // The tables go in before the lookups because both pointers refer to rows of these tables. A
  // failed ASSERT in SetUp keeps the test body from running, so tests can use the pointers
  // unchecked.
  void SetUp() override {
    w.Tables({{"Building", kBuildings}, {"BuildingItem", kItems}});
    spring = w.dm()->GetBuildingData(BuildingID::温泉);
    treasury = w.dm()->GetBuildingData(BuildingID::金库);
    ASSERT_NE(spring, nullptr);
    ASSERT_NE(treasury, nullptr);
  }
  // The lookup result is not checked, so the ID must have a row in kItems.
  void ItemLevel(const char* id, int level) { w.dm()->GetBuildingItemData(id)->SetLevel(level); }
  void WorkedExample() {
    spring->SetLevel(3);
    ItemLevel("温泉单价1", 1);
    ItemLevel("温泉单价2", 2);
    ItemLevel("温泉效率1", 2);
    ItemLevel("温泉位置5", 2);  // listed at level 0: never counts
    ItemLevel("温泉单价3", 1);  // listed at level 4: above the current level
  }

  DataTestWorld w;
  // Both pointers are borrowed from the data manager of w and are not released here.
  BuildingData* spring = nullptr;
  BuildingData* treasury = nullptr;
};

TEST_F(BuildingDataTest, WorkedExampleOfRevenueAndSpeed) {
  WorkedExample();
  EXPECT_EQ(spring->GetItemBuff(1), 15);
  EXPECT_EQ(spring->GetItemBuff(2), 20);
  // Level 3 adds 10 x 3 - 10 = 20 percent to the 15 from the items. The factor is 1 + 35/100 =
  // 1.35, and 1.35 x 20 gives the revenue of 27.
  EXPECT_FLOAT_EQ(spring->TotalRevenueBuff(), 1.35f);
  EXPECT_EQ(spring->Revenue(), 27);
  EXPECT_EQ(spring->RevenueBuffByBuildingItem(), 35);
  EXPECT_EQ(spring->WorkSpeedBuffByBuildingItem(), 20);
  // 20 percent more speed leaves a time factor of 1 - 20/100 = 0.8. A round of 10 s then takes 8
  // s, and 60 / 8 = 7.5 rounds fit into a minute.
  EXPECT_FLOAT_EQ(spring->TotalWorkSpeedBuff(), 0.8f);
  EXPECT_EQ(spring->Duration(), 8);
  EXPECT_DOUBLE_EQ(spring->PropertyTime(), 7.5);
  // Computed in float: 1.35f x 150 is what the player sees, not the exact 202.5.
  EXPECT_DOUBLE_EQ(spring->ProperyIncomeSpeed(), static_cast<double>(1.35f * (60.0f / (0.8f * 10.0f) * 20.0f)));
  EXPECT_NEAR(spring->ProperyIncomeSpeed(), 202.5, 1e-4);

  // DoubleMultiple takes the place of the 1 in the sum and does not multiply the result: 2 + 0.35
  // = 2.35, and 2.35 x 20 = 47, not 54.
  GameManager::Instance()->DoubleMultiple = 2;
  EXPECT_FLOAT_EQ(spring->TotalRevenueBuff(), 2.35f);
  EXPECT_EQ(spring->Revenue(), 47);

  // Research revenue adds its percent to the same sum.
  GameManager::Instance()->DoubleMultiple = 1;
  spring->SetRevenueBuffByStudy(10);
  EXPECT_EQ(spring->Revenue(), 29);  // truncated(1.45 x 20)
}

TEST_F(BuildingDataTest, LevelOneWithNothingPaysTheBaseRevenue) {
  spring->SetLevel(1);
  EXPECT_FLOAT_EQ(spring->TotalRevenueBuff(), 1.0f);
  EXPECT_EQ(spring->Revenue(), 20);
  EXPECT_EQ(spring->Duration(), 10);
  EXPECT_DOUBLE_EQ(spring->PropertyTime(), 6.0);
  // With no queue item counted, the queue has its base of 3 places.
  EXPECT_EQ(spring->QueueNum(), 3);
}

TEST_F(BuildingDataTest, TruncationTowardZero) {
  // 0.9 x 333 = 299.7 -> 299; a negative revenue percent still truncates toward zero.
  spring->SetLevel(1);
  ItemLevel("温泉单价1", 1);
  spring->SetPriceBuffByStudy(10);
  // The level is also the index of the next upgrade's price: at level 1 that is Price[1] = 2000,
  // before the discount.
  EXPECT_EQ(spring->CurPrice(), 1800);  // 0.9 x 2000
  auto* item = w.dm()->GetBuildingItemData("温泉单价2");
  EXPECT_EQ(item->CurPrice(), 299);
  spring->SetRevenueBuffByStudy(-13);  // (5 + 10 - 13 - 10)/100 + 1 = 0.92 -> 18.4
  EXPECT_EQ(spring->Revenue(), 18);
}

TEST_F(BuildingDataTest, TreasuryEarnsNothingPerMinute) {
  spring->SetLevel(1);
  // A positive rate here shows that this world yields income at all, so the 0 for the treasury has
  // its own cause.
  EXPECT_GT(spring->ProperyIncomeSpeed(), 0);
  treasury->SetLevel(3);
  EXPECT_EQ(treasury->ProperyIncomeSpeed(), 0);
}

TEST_F(BuildingDataTest, ResearchDiscountOnBuildingAndItemPrices) {
  spring->SetLevel(0);
  spring->SetPriceBuffByStudy(25);
  // Price[0] is 1000, and 25 percent off leaves 750.
  EXPECT_EQ(spring->CurPrice(), 750);
  EXPECT_FLOAT_EQ(spring->TotalPriceBuff(), 0.75f);
  // The item looks up the discount of the building named by its BuildingID.
  EXPECT_EQ(w.dm()->GetBuildingItemData("温泉单价2")->CurPrice(), 249);
  // The discount belongs to the spring, so a lobby item keeps its full price of 10.
  EXPECT_EQ(w.dm()->GetBuildingItemData("前厅排队队列1")->CurPrice(), 10);
}

TEST_F(BuildingDataTest, IndexRules) {
  struct Case {
    int level;
    int price;
    size_t dependy;
    double cur, next;
  };
  // Price and Dependy cap at entry 9; capacity reads L - 1 and the next one L until level 9.
  const Case cases[] = {
      {1, 10, 0, 1000, 2000}, {9, 90, 1, 9000, 10000}, {10, 90, 1, 10000, 10000}, {11, 90, 1, 11000, 11000}};
  // Level 9 reads Capacity[8] = 9000 now and Capacity[9] = 10000 next. From level 10 on, the next
  // capacity equals the current one, so level 11 gives 11000 twice although the list goes on to
  // 12000. The price stays at Price[9] = 90 from level 9 upward.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    treasury->SetLevel(c.level);
    EXPECT_EQ(treasury->CurPrice(), c.price);
    EXPECT_EQ(treasury->CurDependy().size(), c.dependy);
    EXPECT_DOUBLE_EQ(treasury->CurCapacity(), c.cur);
    EXPECT_DOUBLE_EQ(treasury->NextCapacity(), c.next);
  }
  // Build time, reward and items read index L uncapped.
  spring->SetLevel(3);
  EXPECT_EQ(spring->CurBuildTime(), 40);
  // Must hold before entry 2 is read below.
  ASSERT_EQ(spring->CurReward().size(), 3u);
  EXPECT_EQ(spring->CurReward()[2].Reward, 9);
  EXPECT_EQ(spring->CurItems(), std::vector<std::string>{"温泉单价2"});
}

TEST_F(BuildingDataTest, ListTooShortReadsEmptyWithAnErrorInsteadOfPastTheEnd) {
  engine::log::Capture cap;
  // Reward has entries 0 to 3, so level 4 asks for one past the end. The read gives an empty list,
  // and the log names the building, the list and the index.
  spring->SetLevel(4);
  EXPECT_TRUE(spring->CurReward().empty());
  EXPECT_TRUE(cap.Contains("建筑数据缺少条目:温泉.Reward[4]"));
  // The cap on Price is the fixed entry 9, not the length of the list, so index 7 still misses the
  // spring's five prices and reads as 0.
  spring->SetLevel(7);
  EXPECT_EQ(spring->CurPrice(), 0);
  EXPECT_EQ(spring->CurBuildTime(), 0);
  EXPECT_TRUE(spring->CurItems().empty());
  // Capacity reads index L - 1, which is -1 at level 0, and the result is 0.
  treasury->SetLevel(0);
  EXPECT_EQ(treasury->CurCapacity(), 0);
}

TEST_F(BuildingDataTest, ReadyToLevelUpWhenEveryCurrentItemIsMaxed) {
  // With no items to complete, the condition holds at once.
  spring->SetLevel(5);  // empty item list
  EXPECT_TRUE(spring->IsReady2LevelUp());
  EXPECT_TRUE(spring->IsMaxLevel());
  spring->SetLevel(1);
  EXPECT_FALSE(spring->IsReady2LevelUp());
  // Just the items listed at the current level matter. At level 1 that is 温泉单价1, whose three
  // prices make level 3 its maximum.
  ItemLevel("温泉单价1", 3);
  EXPECT_TRUE(spring->IsReady2LevelUp());
  // An item without a row is skipped in the buff sums but counts as incomplete here, so finishing
  // 温泉效率1 is not enough.
  spring->SetLevel(2);  // 温泉单价9 has no row: the rank can never complete
  ItemLevel("温泉效率1", 2);
  EXPECT_FALSE(spring->IsReady2LevelUp());
  EXPECT_FALSE(spring->IsMaxLevel());
}

TEST_F(BuildingDataTest, QueueGrowsWithQueueItems) {
  auto* lobby = w.dm()->GetBuildingData(BuildingID::前厅);
  lobby->SetLevel(2);
  ItemLevel("前厅排队队列1", 2);
  ItemLevel("前厅排队队列2", 1);
  ItemLevel("前厅排队队列3", 1);
  // The base of 3 plus the item levels 2 + 1 + 1 gives 7. The number is derived from the items,
  // which is why setting it has no effect.
  EXPECT_EQ(lobby->QueueNum(), 7);
  lobby->SetQueueNum(1);  // does nothing
  EXPECT_EQ(lobby->QueueNum(), 7);
}

TEST_F(BuildingDataTest, LevelUpStoresAndPostsRefresh) {
  EventCounter events{EventID::RefreshBuildingUI};
  spring->SetLevel(2);
  // Set beforehand so that the test can see DoLevelUp() clear it.
  spring->SetInBuilding(true);
  spring->DoLevelUp();
  EXPECT_EQ(w.store()->GetInt("BuildingLv温泉"), 3);
  EXPECT_FALSE(spring->InBuilding());
  EXPECT_EQ(events[EventID::RefreshBuildingUI], 1);
}

TEST_F(BuildingDataTest, RemainingTimeCountsFromTheStoredStart) {
  // The wait for the next level is BuildTime[1] = 20.
  spring->SetLevel(1);  // next level takes 20 s
  spring->SetBuildDate(DateUtil::NowOle());
  EXPECT_EQ(spring->RemainingTime(), 20);
  w.world.clock().Advance(19.5);
  // 19.5 s have passed but count as 19 whole seconds, so 1 remains.
  EXPECT_EQ(spring->RemainingTime(), 1);
  w.world.clock().Advance(3600);
  // The result is not held at zero: an overdue build gives a negative number, here -3599.
  EXPECT_EQ(spring->RemainingTime(), 20 - 3619);
  // A missing date reads as now: the whole duration remains.
  w.store()->DeleteKey("BuildDate温泉");
  EXPECT_EQ(spring->RemainingTime(), 20);
}

TEST_F(BuildingDataTest, ItemLevelUpEvents) {
  EventCounter events{EventID::UnlockNewSpace, EventID::RefreshBuildingItemUI};
  auto* seat = w.dm()->GetBuildingItemData("温泉位置1");
  auto* price = w.dm()->GetBuildingItemData("温泉单价1");
  seat->DoLevelUp();
  seat->DoLevelUp();
  price->DoLevelUp();
  // A seat item posts UnlockNewSpace and a refresh at each level-up, a price item just the
  // refresh. Two seat steps and one price step make 2 + 3 = 5 events.
  EXPECT_EQ(events[EventID::UnlockNewSpace], 2);
  EXPECT_EQ(events[EventID::RefreshBuildingItemUI], 3);
  ASSERT_EQ(events.args.size(), 5u);
  // The first event carries the ID of the building, not that of the item.
  EXPECT_EQ(std::any_cast<std::string>(events.args[0].at(0)), "温泉");
  EXPECT_EQ(seat->Level(), 2);
  EXPECT_TRUE(seat->IsMaxLevel());
  // At level 2 both prices are used up, so the read past the list gives 0.
  EXPECT_EQ(seat->CurPrice(), 0);
  EXPECT_EQ(w.store()->GetInt("BuildingItemLv温泉位置1"), 2);
}

TEST_F(BuildingDataTest, Requirements) {
  auto* study = w.dm()->GetStudyItemData("温泉Ⅰ");
  ASSERT_NE(study, nullptr);
  spring->SetLevel(2);
  struct Case {
    Dependy d;
    bool met;
  };
  // Type 1 asks for finished research, type 2 for a building that has been raised from level 0,
  // type 3 compares a building's level with Target, and type 4 the map level. With the spring at
  // level 2, Target 2 is met and 3 is not. Types 0 and 5 are never met, nor are IDs without a row.
  const Case before[] = {
      {{1, "温泉Ⅰ", 0}, false}, {{2, "温泉", 0}, true},  {{2, "前厅", 0}, false}, {{3, "温泉", 2}, true},
      {{3, "温泉", 3}, false},  {{4, "", 0}, true},      {{4, "", 1}, false},     {{5, "温泉", 0}, false},
      {{0, "温泉", 0}, false},  {{1, "不存在", 0}, false}, {{3, "不存在", 0}, false}};
  for (const auto& c : before) EXPECT_EQ(c.d.IsAchieved(), c.met) << c.d.Type << " " << c.d.ID << " " << c.d.Target;
  study->SetIsStudied(true);
  w.dm()->SetMapLevel(1);
  // The extra parentheses are needed: the preprocessor would otherwise split the macro argument at
  // the commas inside the braces.
  EXPECT_TRUE((Dependy{1, "温泉Ⅰ", 0}.IsAchieved()));
  EXPECT_TRUE((Dependy{4, "", 1}.IsAchieved()));
}

TEST_F(BuildingDataTest, StoreKeysFollowTheRecordsIDAndCopies) {
  w.store()->SetInt("BuildingLv温泉", 2);
  w.store()->SetInt("BuildingLv前厅", 4);
  w.store()->SetInt("BuildingItemLv温泉单价1", 1);
  w.store()->SetInt("BuildingItemLv温泉单价2", 3);
  // The copy carries no level of its own; Level() reads the store under a key built from the ID.
  BuildingData record = *spring;
  EXPECT_EQ(record.Level(), 2);
  // A record whose ID is filled in or changed after its first read reads its new keys.
  record.ID = "前厅";
  EXPECT_EQ(record.Level(), 4);
  record.SetInBuilding(true);
  EXPECT_EQ(w.store()->GetInt("InBuilding前厅"), 1);
  EXPECT_EQ(w.store()->GetInt("InBuilding温泉"), 0);
  // Taken after the source has already read its level, so a key remembered by the source must not
  // stick to the copy, and the new ID must not reach back to the source.
  BuildingData copy = record;
  copy.ID = "温泉";
  EXPECT_EQ(copy.Level(), 2);
  EXPECT_EQ(record.Level(), 4);

  BuildingItemData item = *w.dm()->GetBuildingItemData("温泉单价1");
  EXPECT_EQ(item.Level(), 1);
  item.ID = "温泉单价2";
  EXPECT_EQ(item.Level(), 3);
  // Writes follow the new ID as well: 温泉单价2 goes from 3 to 2, and 温泉单价1 keeps its 1.
  item.SetLevel(2);
  EXPECT_EQ(w.store()->GetInt("BuildingItemLv温泉单价2"), 2);
  EXPECT_EQ(w.store()->GetInt("BuildingItemLv温泉单价1"), 1);
}

}  // namespace
