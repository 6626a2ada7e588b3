/*
 * Loads the GameConfig and TestConfig records through ConfigManager and checks what readers get
 * when a file is good, incomplete, broken or absent. Each record succeeds or fails by itself; a
 * failed one reads as null and leaves one line in errors(). The order of setup matters: a
 * GameWorld comes first, then any replacement content is written and put to use, and only then is
 * the manager asked for anything.
 */
#include <gtest/gtest.h>

#include "support/GameWorld.h"
#include "engine/log/Log.h"
#include "game/core/ConfigManager.h"

using namespace ZorviGame;

namespace {

TEST(Config, ShippedRecordsLoadAndAreShared) {
  GameWorld world;
  // Capturing starts before the manager is first used, so errors from loading would be counted at
  // the end.
  engine::log::Capture cap;
  auto* config = ConfigManager::Instance();
  EXPECT_TRUE(config->errors().empty());
  auto* test = config->GetConfig<TestConfig>();
  ASSERT_NE(test, nullptr);
  ASSERT_NE(config->GetConfig<GameConfig>(), nullptr);
  EXPECT_EQ(config->GetConfig<TestConfig>(), test);  // the same record every time
  // A change in memory is seen by every later reader.
  test->AdOpen = !test->AdOpen;
  EXPECT_EQ(config->GetConfig<TestConfig>()->AdOpen, test->AdOpen);
  // Comparing addresses shows that the default record is not handed out while the real one is
  // loaded.
  EXPECT_EQ(&config->GetConfigOrDefault<TestConfig>(), test);
  EXPECT_EQ(cap.Count(engine::log::Level::Error), 0);
}

TEST(Config, BadFilesAreReportedAndTheOtherStillLoads) {
  struct Case {
    const char* name;
    const char* gameConfig;  // nullptr: no file
    const char* testConfig;
    bool gameLoads, testLoads;
    const char* errorStart;  // the first error line starts so
    const char* errorDetail;
  } cases[] = {
      {"missing GameConfig", nullptr, R"({"ShowLog": false})", false, true, "配置文件GameConfig加载失败:",
       "Configs/GameConfig.json"},
      {"malformed GameConfig", "{\n  \"BuglyID\": \"x\",\n  oops\n}", "{}", false, true, "配置文件GameConfig加载失败:",
       "line 3, column 3"},
      {"wrong type in TestConfig", R"({"BuglyID": "id"})", R"({"ShowLog": "yes"})", true, false,
       "配置文件TestConfig加载失败:", "Configs/TestConfig.json"},
      {"TestConfig not an object", R"({"BuglyID": "id"})", "[true]", true, false, "配置文件TestConfig加载失败:",
       "Configs/TestConfig.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so no record or error of the previous case is still there.
    GameWorld world;
    TempContent content;
    if (c.gameConfig) content.Write("Configs/GameConfig.json", c.gameConfig);
    if (c.testConfig) content.Write("Configs/TestConfig.json", c.testConfig);
    content.Use();
    engine::log::Capture cap;
    auto* config = ConfigManager::Instance();

    EXPECT_EQ(config->GetConfig<GameConfig>() != nullptr, c.gameLoads);
    EXPECT_EQ(config->GetConfig<TestConfig>() != nullptr, c.testLoads);
    // Exactly one line: the record that loads must add nothing.
    ASSERT_EQ(config->errors().size(), 1u);
    const std::string& line = config->errors()[0];
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(line.rfind(c.errorStart, 0), 0u) << line;
    EXPECT_NE(line.find(c.errorDetail), std::string::npos) << line;
    EXPECT_EQ(cap.Count(engine::log::Level::Error), 1);
    // The log carries the same text as errors(), and the count above shows that it was written
    // once.
    EXPECT_TRUE(cap.Contains(line));
  }
}

TEST(Config, MissingFieldsKeepTheirDefaults) {
  GameWorld world;
  TempContent content;
  content.Write("Configs/GameConfig.json", "{}");
  // The unknown key is ignored and does not make the record fail.
  content.Write("Configs/TestConfig.json", R"({"AdOpen": true, "Unknown": 1})");
  content.Use();
  auto* test = ConfigManager::Instance()->GetConfig<TestConfig>();
  ASSERT_NE(test, nullptr);
  EXPECT_TRUE(test->AdOpen);
  // The defaults are a mix of true and false, so a record that was merely zeroed would not pass.
  EXPECT_TRUE(test->ShowTestButton);
  EXPECT_TRUE(test->ShowLog);
  EXPECT_TRUE(test->RateOpen);
  EXPECT_FALSE(test->EnableTestMode);
  EXPECT_FALSE(test->ShowFPS);
  EXPECT_FALSE(test->ShowConsole);
  EXPECT_EQ(ConfigManager::Instance()->GetConfig<GameConfig>()->BuglyID, "");
}

TEST(Config, DefaultRecordStandsInForAFailedOne) {
  GameWorld world;
  TempContent content;
  content.Use();  // no files at all
  auto* config = ConfigManager::Instance();
  EXPECT_EQ(config->GetConfig<TestConfig>(), nullptr);
  TestConfig& fallback = config->GetConfigOrDefault<TestConfig>();
  EXPECT_TRUE(fallback.ShowLog);
  EXPECT_EQ(&config->GetConfigOrDefault<TestConfig>(), &fallback);
  // One line for each absent file; asking again for the failed record adds none.
  EXPECT_EQ(config->errors().size(), 2u);
}

}  // namespace
