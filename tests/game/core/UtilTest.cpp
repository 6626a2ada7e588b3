/*
 * Checks Util's text formatting, file and table readers, network and vibration helpers, and cipher
 * against exact expected results. Tests that read files, the stored vibration switch or the cipher
 * build a GameWorld first. Those that need their own content write it into a TempContent and call
 * Use() before the first read. Log output is checked with a Capture opened just before the calls
 * it should see, so its line count belongs to those calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "game/core/Util.h"
#include "game/data/GameDataManager.h"

using namespace ZorviGame;

namespace {

TEST(Format, NumDispose) {
  // The unit is chosen before rounding, so 999999 becomes 999.999 and prints as 1000K, not 1M.
  // Below 1000 the number is rounded first: 999.6 becomes 1000 and prints as 1K, while 999.4 stays
  // 999. Negative numbers change unit earlier: -99 is plain, but -100 is already -0.1K and -999999
  // is -1M. Nothing follows B, so 1e12 is 1000B.
  struct Case { double num; const char* text; } cases[] = {
      {0, "0"},           {999, "999"},          {1000, "1K"},         {1234, "1.23K"},
      {12340, "12.34K"},  {12345, "12.34K"},     {999999, "1000K"},    {1000000, "1M"},
      {1234567, "1.23M"}, {1500000000, "1.5B"},  {999.6, "1K"},        {999.4, "999"},
      {12.5, "13"},       {-5, "-5"},            {-999, "-1K"}, {-99, "-99"},       {-100, "-0.1K"},
      {-1234, "-1.23K"},  {-999999, "-1M"},      {-0.4, "0"},          {1e12, "1000B"},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::NumDispose(c.num), c.text) << c.num;
  EXPECT_EQ(Util::int2string(1234), "1.23K");
  EXPECT_EQ(Util::double2string(2000.0), "2K");
}

TEST(Format, Second2Times) {
  // Parts that are zero are left out, so 3601 gives 1h1s and 0 gives an empty text. Hours do not
  // roll over into days: 90000 / 3600 = 25h. Negative parts keep their sign and lose the unit
  // letter, so -65 splits into -1 and -5.
  struct Case { int s; const char* text; } cases[] = {
      {0, ""},       {1, "1s"},      {59, "59s"},       {60, "1m"},      {61, "1m1s"},
      {600, "10m"},  {3600, "1h"},   {3601, "1h1s"},    {3661, "1h1m1s"}, {86399, "23h59m59s"},
      {90000, "25h"}, {-5, "-5"},    {-65, "-1-5"},     {-3600, "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::Second2Times(c.s), c.text) << c.s;
}

TEST(Format, Second2Diamond) {
  // A started minute costs a whole diamond: 61 s is 1.02 minutes and rounds up to 2. Rounding up
  // moves negative values toward zero, so -61 gives -1 and -1 gives 0.
  struct Case { int s; int diamonds; } cases[] = {
      {0, 0}, {1, 1}, {59, 1}, {60, 1}, {61, 2}, {120, 2}, {121, 3}, {3600, 60},
      {-1, 0}, {-60, -1}, {-61, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::Second2Diamond(c.s), c.diamonds) << c.s;
}

// ---- Files -----------------------------------------------------------------------------

struct Row {
  std::string ID;
  int Price = 0;
};
// nlohmann::json finds this function by argument lookup, so it must stay in the namespace of Row.
// value() uses the default just for an absent key; a present key of the wrong type throws, which
// is how the number 7 as an ID makes BadRow fail.
void from_json(const nlohmann::json& j, Row& r) {
  r.ID = j.value("ID", std::string());
  r.Price = j.value("Price", 0);
}

TEST(Files, ReadsTextAndTables) {
  GameWorld world;
  TempContent content;
  content.Write("Configs/A.txt", "hello 温泉");
  content.Write("JsonData/Good.json", R"([{"ID": "前厅", "Price": 5}, {"ID": "温泉"}])");
  content.Write("JsonData/BadRow.json", R"([{"ID": "前厅"}, {"ID": 7}])");
  content.Write("JsonData/BadJson.json", "[\n  {\"ID\": \"a\"},\n  {\"ID\": }\n]");
  content.Write("JsonData/NotArray.json", R"({"ID": "a"})");
  content.Use();

  EXPECT_EQ(Util::ReadFromStreamAssets("Configs/A.txt"), "hello 温泉");
  // A missing text file reads as an empty string, while the table reader below reports a missing
  // file as an error.
  EXPECT_EQ(Util::ReadFromStreamAssets("Configs/None.txt"), "");
  EXPECT_EQ(Util::GetStreamingAssetsPath("Configs/A.txt"), (content.root() / "Configs/A.txt").string());

  auto good = Util::ReadJsonDataFromStreamAssets<Row>("Good");
  ASSERT_TRUE(good.ok()) << good.error;
  ASSERT_EQ(good.value->size(), 2u);
  EXPECT_EQ((*good.value)[0].Price, 5);
  EXPECT_EQ((*good.value)[1].Price, 0);  // absent field keeps its default

  // Rows are counted from 0, so "row 1" is the second row, the one with the numeric ID.
  struct Bad { const char* name; const char* detail; } bad[] = {
      {"BadRow", "JsonData/BadRow.json: row 1"},
      {"BadJson", "JsonData/BadJson.json: "},
      {"NotArray", "JsonData/NotArray.json: expected a JSON array"},
      {"Missing", "JsonData/Missing.json: file missing"},
  };
  for (const auto& b : bad) {
    auto r = Util::ReadJsonDataFromStreamAssets<Row>(b.name);
    EXPECT_FALSE(r.ok()) << b.name;
    // rfind with position 0 can match at the start alone, so this is a prefix test; the parser's
    // own wording may follow.
    EXPECT_EQ(r.error.rfind(b.detail, 0), 0u) << r.error;
  }
  // The third line is two spaces and {"ID": }, which puts the closing brace, where a value was
  // expected, at column 10.
  EXPECT_NE(Util::ReadJsonDataFromStreamAssets<Row>("BadJson").error.find("line 3, column 10"), std::string::npos);
}

// ---- Device ----------------------------------------------------------------------------

TEST(Device, NetworkReachabilityLogsTheState) {
  using R = engine::device::Reachability;
  struct Case { R state; bool reachable; const char* line; } cases[] = {
      {R::ReachableViaCarrierDataNetwork, true, "当前网络环境:移动数据"},
      {R::ReachableViaLocalAreaNetwork, true, "当前网络环境:WIFI"},
      {R::NotReachable, false, "当前网络环境:无网络"},
  };
  for (const auto& c : cases) {
    engine::device::SetReachabilityOverride(c.state);
    engine::log::Capture cap;
    EXPECT_EQ(Util::IsNetworkReachability(), c.reachable);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, engine::log::Level::Info);
    EXPECT_EQ(cap.lines()[0].text, c.line);
  }
  // The override outlives the test, so it is cleared here to keep later tests from seeing
  // NotReachable.
  engine::device::SetReachabilityOverride(std::nullopt);
}

TEST(Device, VibrationFollowsTheStoredSwitch) {
  GameWorld world;
  auto* util = Util::Instance();
  EXPECT_TRUE(util->IsEnableVibrate());  // missing: allowed
  {
    engine::log::Capture cap;
    util->Vibrate(VibrateType::POP);
    EXPECT_EQ(cap.lines().size(), 1u);  // the desktop device logs the request
  }
  util->SetIsEnableVibrate(false);
  // The fallback of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(world.store().GetInt("Vibrate", -1), 0);
  engine::log::Capture cap;
  util->Vibrate(100);
  EXPECT_TRUE(cap.lines().empty());
}

// ---- Cipher ----------------------------------------------------------------------------

TEST(Cipher, RoundTripsAndFailsCleanly) {
  GameWorld world;
  auto* util = Util::Instance();
  ASSERT_TRUE(util->HasCipherKey());
  for (const char* text : {"", "a", "0123456789abcdef", "温泉度假村 ✓"}) {
    auto enc = util->EnCode(text);
    // Stops here on failure, because the lines below dereference the result.
    ASSERT_TRUE(enc) << text;
    EXPECT_NE(*enc, text);
    EXPECT_EQ(util->DeCode(*enc), std::optional<std::string>(text));
  }
  EXPECT_EQ(util->DeCode("not base64!"), std::nullopt);
  EXPECT_EQ(util->DeCode("AAAA"), std::nullopt);  // not a whole block
  // Extra text after a good ciphertext makes the whole input fail; the part before the join is not
  // returned.
  EXPECT_EQ(util->DeCode(*util->EnCode("x") + "AAAAAAAAAAAAAAAAAAAAAA=="), std::nullopt);
}

TEST(Cipher, WithoutSettingsEveryCallFails) {
  GameWorld world;
  TempContent content;
  content.Write("Configs/Settings.json", R"({"UtilCipherKey": "short"})");
  content.Use();
  engine::log::Capture cap;
  auto* util = Util::Instance();
  EXPECT_FALSE(util->HasCipherKey());
  EXPECT_EQ(util->EnCode("x"), std::nullopt);
  EXPECT_EQ(util->DeCode("AAAAAAAAAAAAAAAAAAAAAA=="), std::nullopt);
  // Three calls fail for want of a key, but the problem is logged once.
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 1);
  for (const auto& l : cap.lines()) EXPECT_EQ(l.text.find("short"), std::string::npos);  // never shown
}

}  // namespace
