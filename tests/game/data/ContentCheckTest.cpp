// The content check: the shipped tables pass, and each small broken fixture (one per rule)
// fails with a message that names what is wrong.
#include <gtest/gtest.h>

#include "DataTestWorld.h"
#include "game/data/ContentCheck.h"

using namespace ZorviGame;

namespace {

ContentCheckOptions FixtureOptions() {
  ContentCheckOptions o;
  o.requireEveryEnumRow = false;  // the fixtures hold a handful of rows only
  return o;
}

ContentReport CheckFixture(const std::string& name, const ContentCheckOptions& o = FixtureOptions()) {
  std::vector<std::string> dirs;
  if (name != "base") dirs.push_back(data_test::FixtureTables(name));
  dirs.push_back(data_test::BaseTables());
  return CheckContent(DirectoriesReader(dirs), o);
}

TEST(ContentCheckTest, ShippedTablesPass) {
  const ContentReport report = CheckContent(DirectoriesReader({RESORT_CONTENT_DIR}));
  EXPECT_TRUE(report.ok()) << report.issues.size() << " issues in the shipped tables:\n" << report.ToString();
}

TEST(ContentCheckTest, BaseFixtureIsConsistent) {
  const ContentReport report = CheckFixture("base");
  EXPECT_TRUE(report.ok()) << report.ToString();
}

TEST(ContentCheckTest, EachBrokenFixtureFailsItsRule) {
  struct Case {
    const char* fixture;
    const char* rule;
    const char* message;  // one issue of the rule must say exactly this
  };
  const Case cases[] = {
      {"load_bad_json", "load",
       "JsonData/Building.json: line 3, column 17: invalid JSON: syntax error while parsing object key - unexpected ','; "
       "expected string literal"},
      {"load_bad_type", "load",
       "JsonData/BuildingItem.json: row 1 (ID \"前厅单价1\"), field Price[1]: expected an integer, found string \"200\""},
      {"ids_unknown_item", "ids", "Building 前厅: Items[1] names \"前厅单价2\", which has no BuildingItem row"},
      {"lengths_short_list", "lengths", "Building 温泉: BuildTime has 1 entry, needs 2 (read at levels 0 to 1)"},
      {"speed_factor_zero", "speed",
       "Building 前厅: at level 2 the work-speed items add 100 %, so the time factor 1 - 100/100 is not above 0"},
      {"queue_too_long", "queue",
       "Building 前厅: the queue grows to 3 + 6 = 9 places, but the lobby has 8 queue points"},
      {"price_over_capacity", "price",
       "Building 温泉 stops at level 1: level 2 costs 90000, more than the treasury capacity reachable before it, 80000"},
      {"reachable_deadlock", "reachable",
       "StudyItem 温泉Ⅰ can never start: it needs building 温泉 at level 2, which a player can never reach"},
      {"tasks_stage_gap", "tasks", "Task: stage 2 has no task, so the stages after it (up to 3) are never reached"},
      {"tasks_unreachable", "tasks",
       "Task task_3 (stage 2): needs building 温泉 at level 2, but a game gets it to level 1 at most, so stage 2 "
       "never completes"},
      {"texts_missing_key", "texts", "text key \"温泉描述\" (Building 温泉 Des) is not in Localization"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const ContentReport report = CheckFixture(c.fixture);
    EXPECT_GT(report.Count(c.rule), 0) << report.ToString();
    bool found = false;
    for (const auto& i : report.issues) found = found || (i.rule == c.rule && i.message == c.message);
    EXPECT_TRUE(found) << "expected [" << c.rule << "] " << c.message << "\ngot:\n" << report.ToString();
  }
}

TEST(ContentCheckTest, RulesThatNeedTheirOwnSetting) {
  // The full-coverage rule: the base set lacks most IDs.
  ContentCheckOptions all;
  const ContentReport coverage = CheckFixture("base", all);
  bool items = false;
  for (const auto& i : coverage.issues) items = items || i.message.rfind("BuildingItem: 100 of 105 IDs have no row: ", 0) == 0;
  EXPECT_TRUE(items) << coverage.ToString();

  // A building other than the lobby queues as many guests as its level.
  ContentCheckOptions few = FixtureOptions();
  few.queuePoints["温泉"] = 1;
  const ContentReport queue = CheckFixture("base", few);
  ASSERT_EQ(queue.issues.size(), 1u) << queue.ToString();
  EXPECT_EQ(queue.ToString(),
            "[queue] Building 温泉: the queue holds as many places as the level, up to 2, but the building has 1 queue points\n");

  // A code text key that the table lacks.
  ContentCheckOptions keys = FixtureOptions();
  keys.codeTextKeys.push_back("新的提示");
  EXPECT_EQ(CheckFixture("base", keys).ToString(),
            "[texts] text key \"新的提示\" (a text of the game's panels and tips) is not in Localization\n");

  // Extra rules from other parts of the game run on the same tables.
  ContentCheckOptions extra = FixtureOptions();
  extra.extraRules.emplace_back("world", [](const ContentTables& t, ContentReport& r) {
    if (t.buildings.size() < 8) r.Add("world", "the map needs eight buildings");
  });
  EXPECT_EQ(CheckFixture("base", extra).Count("world"), 1);
}

TEST(ContentCheckTest, CrossReferencesAndDiscounts) {
  ContentTables t;
  ASSERT_FALSE(LoadContentTables(DirectoriesReader({data_test::BaseTables()}), t).has_value());
  t.items[0]->BuildingID = "温泉";                      // an item listed by the lobby but owned elsewhere
  t.buildings[1]->Dependy[1].push_back({7, "", 0});     // a type that is never met
  t.studyItems[0]->Value = 100;                         // lobby discount of 100 %
  t.studyItems[1]->Index = 0, t.studyItems[1]->StudyID = 1;  // two items in one slot
  t.tasks[1]->NeedCount = 4;                            // item 前厅单价1 has 3 levels
  t.tasks.push_back(std::make_unique<TaskData>(*t.tasks[0]));  // the same ID twice
  const ContentReport r = CheckContent(t, FixtureOptions());
  const std::string text = r.ToString();
  for (const char* expected : {
           "[ids] Building 前厅: Items[1] names \"前厅单价1\", an item of \"温泉\"",
           "[ids] Building 前厅 level 1 has requirement type 7, which is never met (types are 1 to 4)",
           "[price] Building 前厅: research discounts add up to 100 %, so its prices would drop to 0 or below",
           "[ids] StudyItem 温泉Ⅰ: slot 0 of group 1 is already taken by 前厅折扣",
           "[tasks] Task task_2: needs level 4 of item 前厅单价1, whose maximum is 3",
           "[ids] Task: ID \"task_1\" appears in rows 1 and 4 (only the first is ever used)",
           "[reachable] Building 前厅 stops at level 1: it needs requirement type 7, which a player can never reach",
       })
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
}

}  // namespace
