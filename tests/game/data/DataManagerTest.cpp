// The economy over the store, the table lookups and the price table that a download replaces.
#include <gtest/gtest.h>

#include "DataTestWorld.h"
#include "engine/log/Log.h"

using namespace ZorviGame;
using data_test::DataTestWorld;
using data_test::EventCounter;

namespace {

// These are the values the getters return while their keys are absent. Since reading stores
// nothing, changing a default also changes what existing players see until the value is first
// written.
TEST(DataManagerTest, FreshStoreDefaults) {
  DataTestWorld w;
  auto* dm = w.dm();
  ASSERT_FALSE(dm->LoadError().has_value());
  EXPECT_EQ(dm->Money(), 2000);
  EXPECT_EQ(dm->Diamond(), 10);
  EXPECT_EQ(dm->WorkerNum(), 1);
  EXPECT_EQ(dm->ResearcherNum(), 1);
  EXPECT_EQ(dm->MapLevel(), 0);
  EXPECT_EQ(dm->LuckSpinNum(), 6);
  EXPECT_EQ(dm->AllBuildIncomeSpeed(), 0);  // no map installed
  // Nothing was written by reading.
  EXPECT_FALSE(w.store()->HasKey("Money"));
  EXPECT_FALSE(w.store()->HasKey("LuckySpinData"));
}

TEST(DataManagerTest, IncomeIsCappedByTheTreasury) {
  struct Case {
    double money;
    double add;
    double after;
    bool event;
  };
  // Below the capacity, the balance rises to 1000 at most and the rest is lost: 900 + 500 ends at
  // 1000. At or above it, the whole amount is refused and the balance stays as it is, so 1500 is
  // not cut down to 1000.
  const Case cases[] = {
      {900, 500, 1000, true},   // clipped to the capacity
      {900, 100, 1000, true},   // exactly full
      {900, 0, 900, true},      // nothing added, still a refresh
      {1000, 1, 1000, false},   // full: lost, no event
      {1500, 10, 1500, false},  // above the capacity (set by hand): also lost
      {100, -50, 50, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.money << " + " << c.add);
    // Each case gets a new world, so no balance carries over to the next one.
    DataTestWorld w;
    w.Tables({{"Building", R"([{"ID": "金库", "Capacity": [1000, 5000], "MaxLevel": 2}])"}});
    // The capacity at level 1 is the first entry, 1000.
    w.dm()->GetBuildingData(BuildingID::金库)->SetLevel(1);
    w.dm()->SetMoney(c.money);
    // The counter and the capture start after SetMoney(), so they record the effects of AddMoney()
    // alone.
    EventCounter events{EventID::RefreshDataUI};
    engine::log::Capture cap;
    w.dm()->AddMoney(c.add);
    EXPECT_EQ(w.dm()->Money(), c.after);
    EXPECT_EQ(events[EventID::RefreshDataUI], c.event ? 1 : 0);
    // The refresh and the "full" message exclude each other: a case has one or the other. The
    // message shows the refused amount as a whole number.
    EXPECT_EQ(cap.Contains("金库已满,收入无效:" + std::to_string(static_cast<int>(c.add))), !c.event);
    // Exactly 1000 of 1000 already counts as full.
    EXPECT_EQ(w.dm()->IsFullMoney(), c.after >= 1000);
  }
}

TEST(DataManagerTest, SpendingAndCountersPostRefresh) {
  DataTestWorld w;
  auto* dm = w.dm();
  EventCounter events{EventID::RefreshDataUI};
  // 2000 - 2500 would leave -500.
  dm->UseMoney(2500);  // not checked: callers test first
  EXPECT_EQ(dm->Money(), 0);  // a negative balance reads as none
  dm->AddDiamond(2.5);
  dm->UseDiamond(1);
  // Diamonds can be fractional: 10 + 2.5 - 1 = 11.5.
  EXPECT_EQ(dm->Diamond(), 11.5);
  dm->AddWorkerNum();
  dm->AddStudyerNum(2);
  EXPECT_EQ(dm->WorkerNum(), 2);
  EXPECT_EQ(dm->ResearcherNum(), 3);
  // One refresh for each of the five calls: one for money, two for diamonds, one for workers and
  // one for researchers.
  EXPECT_EQ(events[EventID::RefreshDataUI], 5);
  // Spins: one fewer each time, never below zero, no event.
  dm->SetLuckSpinNum(1);
  dm->UseLuckySpinNum();
  dm->UseLuckySpinNum();
  EXPECT_EQ(dm->LuckSpinNum(), 0);
  EXPECT_EQ(events[EventID::RefreshDataUI], 5);
  // Values live in the store, so a restart keeps them.
  w.Restart();
  // The manager is fetched again because dm was taken before the restart.
  EXPECT_EQ(DataManager::Instance()->Diamond(), 11.5);
  EXPECT_EQ(DataManager::Instance()->WorkerNum(), 2);
}

TEST(DataManagerTest, IncomeRateComesFromTheMap) {
  // Declared before the world so that it is destroyed after it; the manager gets a plain pointer
  // to this local object.
  struct FakeMap : IBuildingIncomeSource {
    double AllBuildIncomeSpeed() const override { return 321.5; }
  } map;
  DataTestWorld w;
  w.dm()->SetIncomeSource(&map);
  EXPECT_EQ(w.dm()->AllBuildIncomeSpeed(), 321.5);
  // Without a source the rate is 0, the same as before a map is installed.
  w.dm()->SetIncomeSource(nullptr);
  EXPECT_EQ(w.dm()->AllBuildIncomeSpeed(), 0);
}

TEST(DataManagerTest, LookupFirstRowWinsAndMissesWarn) {
  DataTestWorld w;
  w.Tables({{"Building", R"([{"ID": "温泉", "MaxLevel": 1}, {"ID": "温泉", "MaxLevel": 2}, {"ID": "前厅"}])"}});
  auto* dm = w.dm();
  engine::log::Capture cap;
  ASSERT_NE(dm->GetBuildingData("温泉"), nullptr);
  EXPECT_EQ(dm->GetBuildingData("温泉")->MaxLevel, 1);
  EXPECT_EQ(dm->GetBuildingData(BuildingID::温泉), dm->GetBuildingData("温泉"));
  // The duplicate row stays in the list, though a lookup by ID never returns it.
  EXPECT_EQ(dm->GetAllBuildingData().size(), 3u);
  EXPECT_EQ(cap.lines().size(), 0u);

  EXPECT_EQ(dm->GetBuildingData(BuildingID::None), nullptr);
  EXPECT_TRUE(cap.Contains("找不到ID为<color=red>None</color>的BuildingData数据"));
  // IDs must match exactly; a trailing space is enough to miss.
  EXPECT_EQ(dm->GetBuildingData("温泉 "), nullptr);
  EXPECT_EQ(dm->GetTaskData(TaskID::task_7), nullptr);
  EXPECT_TRUE(cap.Contains("找不到ID为<color=red>task_7</color>的TaskData数据"));
  EXPECT_EQ(dm->GetBuildingItemData("前厅单价2"), nullptr);
  EXPECT_TRUE(cap.Contains("的BuildingItemData数据"));
  // One warning for each of the four failed lookups above: None, the ID with the space, task_7 and
  // 前厅单价2.
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 4);
  // Enumeration overloads find the same rows as their names.
  EXPECT_EQ(dm->GetStudyItemData(StudyItemID::温泉Ⅰ), dm->GetStudyItemData("温泉Ⅰ"));
  EXPECT_EQ(dm->GetStudyUIData(StudyUIID::温泉)->StudyID, 5);
  // The f suffix matters: the price is kept in single precision, and the double 1.99 would not
  // compare equal to it.
  EXPECT_EQ(dm->GetKivPayData(KivPayID::钻石10)->Price, 1.99f);
  EXPECT_EQ(dm->GetStaffData(StaffID::初级温泉员工), dm->GetStaffData("初级温泉员工"));
}

TEST(DataManagerTest, DownloadedPriceTableReplacesTheShippedOneAfterARestart) {
  DataTestWorld w;
  ASSERT_EQ(w.dm()->GetAllKivPayData().size(), 2u);
  // Kept across the replacement to check that the old row is still readable afterwards.
  KivPayData* shipped = w.dm()->GetKivPayData("钻石5");
  const std::string download = R"([{"ID": "钻石5", "Price": 0.49, "Index": "1", "Diamond": 5},
                                    {"ID": "钻石500", "Price": 99.99, "Index": "12", "Diamond": 500}])";
  ASSERT_TRUE(w.dm()->SetKivPayDatas(download));
  // The text is stored exactly as received, and the next start parses it again.
  EXPECT_EQ(w.store()->GetString("KivPay"), download);
  EXPECT_EQ(w.dm()->GetKivPayData("钻石5")->Price, 0.49f);
  EXPECT_EQ(shipped->Price, 0.99f);  // a row held from before stays valid
  EXPECT_EQ(w.dm()->GetAllKivPayData().size(), 2u);

  w.Restart();
  EXPECT_EQ(DataManager::Instance()->GetKivPayData("钻石5")->Price, 0.49f);
  EXPECT_NE(DataManager::Instance()->GetKivPayData("钻石500"), nullptr);
  // The download replaces the whole table and is not merged with it, so a shipped row that it
  // leaves out is gone.
  EXPECT_EQ(DataManager::Instance()->GetKivPayData("钻石10"), nullptr);
}

TEST(DataManagerTest, BrokenPriceTablesAreNeitherStoredNorUsed) {
  DataTestWorld w;
  engine::log::Capture cap;
  EXPECT_FALSE(w.dm()->SetKivPayDatas("<html>gateway error</html>"));
  // This text is valid JSON but has a word where the price should be a number. The rows are
  // checked before anything is stored, so one bad field rejects the whole table.
  EXPECT_FALSE(w.dm()->SetKivPayDatas(R"([{"ID": "钻石5", "Price": "free"}])"));
  EXPECT_FALSE(w.store()->HasKey("KivPay"));
  EXPECT_EQ(w.dm()->GetKivPayData("钻石5")->Price, 0.99f);
  EXPECT_TRUE(cap.Contains("row 1 (ID \"钻石5\"), field Price: expected a number"));
  // A damaged stored copy falls back to the shipped table at start.
  w.store()->SetString("KivPay", "[{");
  // The damaged text was written straight into the store, past the check in SetKivPayDatas(), so
  // the start itself has to cope with it.
  w.Restart();
  // Falling back to the shipped prices does not count as a load error.
  EXPECT_FALSE(DataManager::Instance()->LoadError().has_value());
  EXPECT_EQ(DataManager::Instance()->GetKivPayData("钻石10")->Price, 1.99f);
}

TEST(DataManagerTest, MissingTableIsALoadErrorNamingTheFile) {
  DataTestWorld w;
  auto base = DirectoriesReader({data_test::BaseTables()});
  // Passes every file through to the base tables except one, so the error can come from that file
  // alone.
  const bool ok = w.dm()->LoadTables([&](std::string_view rel) -> std::optional<std::string> {
    if (rel == "JsonData/StudyUI.json") return std::nullopt;
    return base(rel);
  });
  EXPECT_FALSE(ok);
  ASSERT_TRUE(w.dm()->LoadError().has_value());
  EXPECT_EQ(w.dm()->LoadError()->Message(), "JsonData/StudyUI.json: the file is missing or cannot be read");
}

TEST(DataManagerTest, BuildGroups) {
  DataTestWorld w;
  // The two car parks form group 1 and the guest rooms group 2. 金库, 码头 and even None come out as
  // group 3.
  const std::pair<const char*, int> cases[] = {{"停车场1", 1}, {"停车场2", 1}, {"前厅", 2}, {"淋浴室", 2}, {"温泉", 2},
                                               {"按摩室", 2}, {"火锅温泉", 2}, {"金库", 3}, {"None", 3}, {"码头", 3}};
  for (const auto& [name, group] : cases) EXPECT_EQ(w.dm()->GetBuildGroupNum(name), group) << name;
}

}  // namespace
