// Research, task and staff records: remaining time, readiness, completion effects and the
// stored record form of a running research.
#include <gtest/gtest.h>

#include "DataTestWorld.h"
#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/data/RecordJson.h"

using namespace ZorviGame;
using data_test::DataTestWorld;
using data_test::EventCounter;

namespace {

// Exercises the research, task and staff records on top of a running DataManager and game store.
// The fixture loads the four research rows below and keeps pointers to two of them. Tests then
// change building levels, money or record flags and read the outcome back from the records, from
// the store's keys or from counted events. Records work out their state when asked, so a change
// made between two calls shows at once.
const char* kStudy = R"([
 {"ID": "温泉Ⅰ", "StudyID": 5, "Price": 500, "BuildTime": 60, "Index": 0,
  "Dependy": [{"Type": 3, "ID": "温泉", "Target": 1}, {"Type": 1, "ID": "前厅折扣", "Target": 0}],
  "StudyType": 4, "BuildingID": ["温泉", "前厅", "金库"], "Value": 10},
 {"ID": "前厅折扣", "StudyID": 1, "Price": 100, "BuildTime": 30, "Index": 1, "Dependy": [],
  "StudyType": 3, "BuildingID": ["前厅", "温泉"], "Value": 25},
 {"ID": "古皂", "StudyID": 2, "Price": 100, "BuildTime": 30, "StudyType": 7, "BuildingID": ["温泉"], "Value": 40},
 {"ID": "轻音乐", "StudyID": 5, "Price": 100, "BuildTime": 60, "BuildingID": ["不存在"]}
])";

class ProgressRecordsTest : public ::testing::Test {
 protected:
  // Tables() throws when a row does not load, and the assertion stops a test before it uses a null
  // pointer.
  void SetUp() override {
    w.Tables({{"StudyItem", kStudy}});
    spring = w.dm()->GetStudyItemData(StudyItemID::温泉Ⅰ);
    discount = w.dm()->GetStudyItemData("前厅折扣");
    ASSERT_TRUE(spring && discount);
  }
  DataTestWorld w;
  // Borrowed from the DataManager, so neither pointer is to be deleted here or used after
  // Restart().
  StudyItemData* spring = nullptr;
  StudyItemData* discount = nullptr;
};

TEST_F(ProgressRecordsTest, ResearchRemainingTimeHasThePlusOne) {
  spring->SetBuildDate(DateUtil::NowOle());
  struct Step {
    // Seconds since the previous step, not since the start; t holds the running sum.
    double advance;
    int remaining;
  };
  // Start, 59.5 s, exactly 60 s, 60.2 s, then more than a second later it turns negative.
  const Step steps[] = {{0, 61}, {59.5, 1}, {0.5, 1}, {0.2, 0}, {1.0, 0}, {0.9, -1}};
  double t = 0;
  for (const auto& s : steps) {
    w.world.clock().Advance(s.advance);
    t += s.advance;
    EXPECT_EQ(spring->RemainingTime(), s.remaining) << "after " << t << " s";
  }
  // A home building missing from the table counts with factor 1 instead of failing.
  auto* orphan = w.dm()->GetStudyItemData("轻音乐");
  orphan->SetBuildDate(DateUtil::NowOle());
  EXPECT_EQ(orphan->RemainingTime(), 61);
}

TEST_F(ProgressRecordsTest, StateAndStartConditions) {
  auto* lobby = w.dm()->GetBuildingData("前厅");
  auto* hotSpring = w.dm()->GetBuildingData("温泉");
  // An empty requirement list is startable once the home building stands and money suffices.
  EXPECT_TRUE(discount->BoolEnoughDependy());
  // State() looks at the requirements and the record's own flags. The home building and the money
  // are left to EnoughMoney(), so an item can read CanStudy and still not be affordable.
  EXPECT_EQ(discount->State(), StudyItemState::CanStudy);
  EXPECT_FALSE(discount->EnoughMoney());  // home building not built
  lobby->SetLevel(1);
  EXPECT_TRUE(discount->EnoughMoney());
  // The price is 100 and the bound is inclusive: 99 fails, exactly 100 passes.
  w.dm()->SetMoney(99);
  EXPECT_FALSE(discount->EnoughMoney());
  w.dm()->SetMoney(100);
  EXPECT_TRUE(discount->EnoughMoney());

  EXPECT_EQ(spring->State(), StudyItemState::NoDependy);
  ASSERT_NE(spring->NoEnoughDependy(), nullptr);
  // The first unmet requirement in table order is reported, so raising the hot spring to level 1
  // moves the answer on to the research 前厅折扣.
  EXPECT_EQ(spring->NoEnoughDependy()->ID, "温泉");
  hotSpring->SetLevel(1);
  EXPECT_EQ(spring->NoEnoughDependy()->ID, "前厅折扣");
  discount->SetIsStudied(true);
  EXPECT_EQ(spring->NoEnoughDependy(), nullptr);
  EXPECT_EQ(spring->State(), StudyItemState::CanStudy);
  // The flag alone is enough for Studying; no build date has been set.
  spring->SetInBuilding(true);
  EXPECT_EQ(spring->State(), StudyItemState::Studying);
  // A completed item is over and can no longer be bought, whatever the money.
  EXPECT_EQ(discount->State(), StudyItemState::OverStudy);
  w.dm()->SetMoney(1e9);
  EXPECT_FALSE(discount->EnoughMoney());
}

// DoStudy() marks the record studied, clears its in-building flag and adds Value to a stored key
// of each listed building. StudyType picks the key: 4 feeds RevenueBuffByStudy, where 10 twice
// gives 20, and 3 feeds PriceBuffByStudy, where 25 is added once.
TEST_F(ProgressRecordsTest, CompletionAddsTheBonusToEveryListedBuilding) {
  EventCounter events{EventID::RefreshStudyBuildItemUI};
  spring->SetInBuilding(true);
  spring->DoStudy();
  spring->DoStudy();  // bonuses accumulate
  discount->DoStudy();
  w.dm()->GetStudyItemData("古皂")->DoStudy();  // a type that changes no building
  EXPECT_TRUE(spring->IsStudied());
  EXPECT_FALSE(spring->InBuilding());
  // Four DoStudy() calls make four events, so the refresh is sent even when no building changes.
  EXPECT_EQ(events[EventID::RefreshStudyBuildItemUI], 4);
  EXPECT_EQ(w.store()->GetInt("RevenueBuffByStudy温泉"), 20);
  EXPECT_EQ(w.store()->GetInt("RevenueBuffByStudy前厅"), 20);
  EXPECT_EQ(w.store()->GetInt("RevenueBuffByStudy金库"), 20);
  EXPECT_EQ(w.store()->GetInt("PriceBuffByStudy前厅"), 25);
  EXPECT_EQ(w.store()->GetInt("PriceBuffByStudy温泉"), 25);
  EXPECT_EQ(w.store()->GetInt("PriceBuffByStudy金库"), 0);
  // They survive a restart: the store holds them.
  w.Restart();
  // Looked up again because Restart() destroyed the game context the earlier records came from.
  EXPECT_EQ(DataManager::Instance()->GetBuildingData("温泉")->PriceBuffByStudy(), 25);
  EXPECT_TRUE(DataManager::Instance()->GetStudyItemData("温泉Ⅰ")->IsStudied());
}

TEST_F(ProgressRecordsTest, StoredFormKeepsTableFieldsInOrder) {
  // The expected order is not alphabetical, so the JSON type must keep insertion order. The build
  // date and the studied flag are not among the keys.
  const Json j = *spring;
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected{"ID",    "StudyID", "Name",    "Des",       "IconName",   "BuildingName", "Price",
                                          "BuildTime", "Index", "Dependy", "StudyType", "BuildingID", "Value"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(j["Dependy"][0].dump(), R"({"Type":3,"ID":"温泉","Target":1})");

  Serialization<StudyItemData> list;
  list.Data.push_back(*spring);
  w.store()->SetObject("StudyData", list);
  // The second argument is the value to fall back on, here an empty list, so the size check also
  // proves that something was stored.
  auto back = w.store()->GetObject("StudyData", Serialization<StudyItemData>{});
  ASSERT_EQ(back.Data.size(), 1u);
  EXPECT_EQ(back.Data[0].ID, "温泉Ⅰ");
  EXPECT_EQ(back.Data[0].BuildingID, spring->BuildingID);
  EXPECT_EQ(back.Data[0].Dependy.size(), 2u);
  EXPECT_EQ(back.Data[0].Value, 10);
}

TEST_F(ProgressRecordsTest, TaskProgressFollowsLevels) {
  // Only Task is replaced this time, so the research table goes back to the base rows.
  w.Tables({{"Task", R"([
    {"ID": "task_1", "Type": 1, "TargetID": "温泉", "NeedCount": 1},
    {"ID": "task_2", "Type": 2, "TargetID": "温泉", "NeedCount": 2},
    {"ID": "task_3", "Type": 3, "TargetID": "温泉单价1", "NeedCount": 2},
    {"ID": "task_4", "Type": 4, "TargetID": "温泉", "NeedCount": 0},
    {"ID": "task_5", "Type": 4, "TargetID": "温泉", "NeedCount": 1}
  ])"}});
  auto task = [&](const char* id) { return w.dm()->GetTaskData(id); };
  auto* spa = w.dm()->GetBuildingData("温泉");
  EXPECT_FALSE(task("task_1")->IsReady2Complete());
  spa->SetLevel(2);  // reached before the task is even looked at: ready at once
  EXPECT_TRUE(task("task_1")->IsReady2Complete());
  EXPECT_TRUE(task("task_2")->IsReady2Complete());
  // Type 2 follows the target building's level and type 3 the level of a building item, both read
  // at the time of the call.
  EXPECT_EQ(task("task_2")->CurCount(), 2);
  EXPECT_EQ(task("task_3")->CurCount(), 0);
  w.dm()->GetBuildingItemData("温泉单价1")->SetLevel(2);
  EXPECT_TRUE(task("task_3")->IsReady2Complete());
  EXPECT_EQ(task("task_4")->CurCount(), 0);  // unknown types count nothing
  EXPECT_FALSE(task("task_5")->IsReady2Complete());

  EventCounter events{EventID::RefreshTaskUI};
  EXPECT_FALSE(task("task_2")->IsCompleted());
  // Being ready does not complete a task. This call does, by storing 1 under "TaskID" plus the ID
  // and sending one refresh.
  task("task_2")->OnTaskComplete();
  EXPECT_TRUE(task("task_2")->IsCompleted());
  EXPECT_EQ(w.store()->GetInt("TaskIDtask_2"), 1);
  EXPECT_EQ(events[EventID::RefreshTaskUI], 1);
}

TEST_F(ProgressRecordsTest, StaffLevelsAndSkills) {
  auto* staff = w.dm()->GetStaffData(StaffID::前厅员工);
  ASSERT_NE(staff, nullptr);  // the staff table is loaded at start
  EventCounter events{EventID::RefreshStaffUI};
  EXPECT_EQ(staff->CurPrice(), 10);
  EXPECT_EQ(staff->CurRevenueBuff(), 0);
  EXPECT_EQ(staff->NextRevenueBuff(), 5);
  // Levels run from 0 to 5. After four steps the Cur values describe level 4 and the Next values
  // level 5, the last one.
  for (int i = 0; i < 4; ++i) staff->DoLevelUp();
  EXPECT_FALSE(staff->IsMaxLevel());
  EXPECT_EQ(staff->CurPrice(), 50);
  EXPECT_EQ(staff->NextBuildTimeBuff(), 15);
  staff->DoLevelUp();
  EXPECT_EQ(events[EventID::RefreshStaffUI], 5);
  EXPECT_EQ(w.store()->GetInt("StaffLv前厅员工"), 5);
  EXPECT_TRUE(staff->IsMaxLevel());
  EXPECT_EQ(staff->CurPriceBuff(), 5);
  // Must be in place before the first Next call beyond the top level, since only that one logs the
  // error.
  engine::log::Capture cap;
  EXPECT_EQ(staff->NextRevenueBuff(), 0);
  EXPECT_EQ(staff->NextWorkSpeedBuff(), 0);
  EXPECT_EQ(staff->NextPriceBuff(), 0);
  EXPECT_EQ(staff->NextBuildTimeBuff(), 0);
  EXPECT_EQ(cap.Count(engine::log::Level::Error), 1);  // once, however often it is asked
  EXPECT_TRUE(cap.Contains("员工已满级:前厅员工"));

  // The result points into the record itself, not to a copy, and is null for a value that names no
  // skill, so callers have to check it.
  EXPECT_EQ(staff->GetStaffSkill(StaffSkillType::IncreasedRevenue), &staff->RevenueBuff);
  EXPECT_EQ(staff->GetStaffSkill(StaffSkillType::ReduceCosts), &staff->PriceBuff);
  EXPECT_EQ(staff->GetStaffSkill(StaffSkillType::AccelerateSpeed), &staff->WorkSpeedBuff);
  EXPECT_EQ(staff->GetStaffSkill(StaffSkillType::ReduceTime), &staff->BuildTimeBuff);
  EXPECT_EQ(staff->GetStaffSkill(static_cast<StaffSkillType>(4)), nullptr);
  EXPECT_EQ(staff->GetStaffSkill(static_cast<StaffSkillType>(-1)), nullptr);
}

}  // namespace
