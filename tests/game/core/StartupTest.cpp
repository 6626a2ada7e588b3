/*
 * Tests the launch from the stored player data to the first panel. Each test prepares a store, a
 * content folder or a startup plan, runs the start, and then examines the result, the opened
 * panels and the recorded calls to the attribution and purchase services. The services run in a
 * fixed order, and one that returns an error ends the start before the launcher. Saved progress is
 * wiped unless the tutorial flag is exactly 1, with the e-mail carried over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEntry.h"
#include "game/core/GameManager.h"
#include "game/core/Util.h"
#include "game/data/GameDataManager.h"
#include "game/ui/UIManager.h"

using namespace ZorviGame;

namespace {

// Names come in the order the panels were opened, so comparing the list also checks the path taken
// and not just the last panel.
std::vector<std::string> OpenedNames() {
  std::vector<std::string> names;
  for (const auto& c : UIManager::Instance()->OpenCalls()) names.push_back(c.name);
  return names;
}

// The three ways a launch can find the store, and a flag value that is not "done".
namespace {
// Start-up loads the data tables, so a trimmed content folder still needs them.
void CopyShippedTables(TempContent& content) {
  for (const char* t : {"Building", "BuildingItem", "StudyItem", "StudyUI", "Task", "KivPay", "Staff", "Localization"})
    content.CopyShipped(std::string("JsonData/") + t + ".json");
}
}  // namespace

TEST(Startup, FirstRunResetAndLauncherDecision) {
  // Two stored values decide the outcome. A flag other than 1 causes the wipe, and a missing
  // e-mail leads to the account page whatever the flag says. With an e-mail, the flag then chooses
  // between tutorial and data panel. The guide is checked in the cases that have an e-mail.
  struct Case {
    const char* name;
    const char* email;       // nullptr: not stored
    std::optional<int> guide;  // "GuideID新手引导"
    bool wiped;
    LaunchDecision decision;
    std::vector<std::string> panels;
    int guideChecks;
  } cases[] = {
      {"fresh install", nullptr, std::nullopt, true, LaunchDecision::Account, {"Page_Loading", "Page_ACCOUNT"}, 0},
      {"signed up, tutorial never done", "a@b.cn", std::nullopt, true, LaunchDecision::Tutorial, {"Page_Loading"}, 1},
      {"tutorial flag 2 is not done", "a@b.cn", 2, true, LaunchDecision::Tutorial, {"Page_Loading"}, 1},
      {"tutorial done", "a@b.cn", 1, false, LaunchDecision::DataUI, {"Page_Loading", "Page_DataUI"}, 1},
      {"tutorial done, no e-mail", nullptr, 1, false, LaunchDecision::Account, {"Page_Loading", "Page_ACCOUNT"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world;
    auto& store = world.store();
    if (c.email) store.SetString("Email", c.email);
    if (c.guide) store.SetInt("GuideID新手引导", *c.guide);
    // These two keys stand for saved progress: they must disappear together in a wipe and stay
    // together otherwise.
    store.SetString("Money", "55555");
    store.SetInt("BuildingLv前厅", 3);

    int checks = 0;
    auto plan = world.TestPlan();
    plan.checkGuide = [&] { ++checks; };
    auto* entry = world.Start(std::move(plan));

    ASSERT_TRUE(entry->result().ok) << entry->result().error;
    EXPECT_EQ(entry->result().wiped, c.wiped);
    EXPECT_EQ(entry->email, c.email ? c.email : "");
    EXPECT_EQ(store.GetString("Email", "<none>"), c.email ? c.email : "<none>");
    EXPECT_EQ(store.HasKey("Money"), !c.wiped);
    EXPECT_EQ(store.HasKey("BuildingLv前厅"), !c.wiped);
    EXPECT_EQ(GameManager::Instance()->lastLaunch(), c.decision);
    EXPECT_EQ(OpenedNames(), c.panels);
    EXPECT_EQ(checks, c.guideChecks);
    if (c.wiped) {
      // After the wipe the e-mail is the only key the start-up writes back.
      std::vector<std::string> expected;
      if (c.email) expected.push_back("Email");
      EXPECT_EQ(store.Keys(), expected);
    }
  }
}

TEST(Startup, ServicesStartInTheFixedOrder) {
  std::vector<std::string> names;
  // Reads the names from the plan without running it, so the full order is checked independently
  // of which services a test world can start.
  for (const auto& s : DefaultStartupPlan().services) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Util", "Config", "GM", "GameData", "Event", "Localization", "UI",
                                             "Pool", "Audio", "Data", "Car"}));

  GameWorld world;
  auto* entry = world.Start();
  ASSERT_TRUE(entry->result().ok);
  // Every service that exists was created, in order; the registry hands out those instances.
  const auto& started = entry->result().started;
  // Must stop the test on failure, because the range below takes five elements from the start of
  // the list.
  ASSERT_GE(started.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(started.begin(), started.begin() + 5),
            (std::vector<std::string>{"Util", "Config", "GM", "GameData", "Event"}));
  // Peek looks up an instance without making one. The comparisons tie the GameEntry accessors to
  // the same registry that Instance() uses, so the two ways of reaching a manager cannot drift
  // apart.
  EXPECT_EQ(world.game().Peek<Util>(), GameEntry::Util());
  EXPECT_EQ(world.game().Peek<ConfigManager>(), GameEntry::Config());
  EXPECT_EQ(world.game().Peek<GameManager>(), GameEntry::GM());
  EXPECT_EQ(world.game().Peek<GameDataManager>(), GameEntry::GameData());
  EXPECT_EQ(world.game().Peek<EventManager>(), GameEntry::Event());
  EXPECT_EQ(world.game().Peek<UIManager>(), GameEntry::UI());
  EXPECT_EQ(GameManager::Instance()->EventLength, 40);
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  EXPECT_EQ(world.engine().scene().Find("GameEntry"), entry->gameObject());
}

TEST(Startup, FailingServiceStopsStartupBeforeTheLauncher) {
  GameWorld world;
  std::vector<std::string> ran;
  auto plan = world.TestPlan();
  // A service reports success with an empty string and failure with its error text. "Data" fails
  // here, so "Car" must not run, and the text has to reach both the result and the log unchanged.
  plan.services = {
      {"Util", [&] { ran.push_back("Util"); return std::string(); }},
      {"Data", [&] { ran.push_back("Data"); return std::string("JsonData/Building.json: line 3, column 7: bad"); }},
      {"Car", [&] { ran.push_back("Car"); return std::string(); }},
  };
  engine::log::Capture cap;
  auto* entry = world.Start(std::move(plan));
  EXPECT_FALSE(entry->result().ok);
  EXPECT_EQ(entry->result().error, "JsonData/Building.json: line 3, column 7: bad");
  EXPECT_EQ(ran, (std::vector<std::string>{"Util", "Data"}));
  EXPECT_TRUE(cap.Contains("JsonData/Building.json"));
  EXPECT_EQ(world.game().Peek<UIManager>(), nullptr);  // the launcher never ran
  // Attribution and purchases are begun after the services, so a failed start must leave both
  // untouched.
  EXPECT_TRUE(world.attribution().calls.empty());
  EXPECT_EQ(world.purchase().inits, 0);
}

TEST(Startup, GameStartSetsLogSwitchAndStartsServices) {
  // A null testConfig means that the file is not written at all, which is different from a file
  // that sets the switch to false.
  struct Case { const char* name; const char* testConfig; bool logOn; } cases[] = {
      {"log off", R"({"ShowLog": false})", false},
      {"log on", R"({"ShowLog": true})", true},
      {"no test configuration: log stays on", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world;
    TempContent content;
    content.CopyShipped("Configs/GameConfig.json");
    content.CopyShipped("Configs/Settings.json");
    CopyShippedTables(content);
    if (c.testConfig) content.Write("Configs/TestConfig.json", c.testConfig);
    content.Use();
    // The switch starts at the opposite of the expected value, so the check passes only if the
    // start itself sets it, also when there is no test configuration.
    engine::log::SetEnabled(!c.logOn);

    auto* entry = world.Start();
    ASSERT_TRUE(entry->result().ok);
    EXPECT_EQ(engine::log::Enabled(), c.logOn);
    EXPECT_EQ(world.attribution().calls, (std::vector<std::string>{"Init", "Start"}));
    // The key comes from the shipped settings; comparing its length shows that it arrived without
    // putting it in the test.
    EXPECT_EQ(world.attribution().keyLength, 22u);
    EXPECT_EQ(world.purchase().inits, 1);
    // The switch is global and outlives the world, so it is turned on again for whatever runs
    // next.
    engine::log::SetEnabled(true);
  }
}

TEST(Startup, AttributionWithoutKeyIsNotStarted) {
  GameWorld world;
  TempContent content;
  content.CopyShipped("Configs/GameConfig.json");
  content.CopyShipped("Configs/TestConfig.json");
  // Valid JSON without the key. This is not a startup error: the result stays ok, the log names
  // the missing setting, attribution is skipped and purchases are still initialised.
  content.Write("Configs/Settings.json", "{}");
  CopyShippedTables(content);
  content.Use();
  engine::log::Capture cap;
  ASSERT_TRUE(world.Start()->result().ok);
  EXPECT_TRUE(world.attribution().calls.empty());
  EXPECT_TRUE(cap.Contains("AttributionDevKey"));
  EXPECT_EQ(world.purchase().inits, 1);
}

}  // namespace
