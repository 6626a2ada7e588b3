/*
 * Tests how typed values survive the trip through the key-value store, together with the date and
 * number-text helpers used on that way. The tests write through the data manager and inspect the
 * raw store, or plant raw values and read them through the manager, so the stored format and the
 * reading rules are checked separately. Doubles and dates are kept as text of fifteen significant
 * digits, and objects as JSON. A value that is missing, damaged or of another type gives the
 * caller's default, and the latter two also log a warning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/core/NumberText.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

using namespace ZorviGame;

namespace {

class Store : public ::testing::Test {
 protected:
  GameWorld world;
  GameDataManager& data = *GameDataManager::Instance();
  // Bypasses the data manager, so a test can see the exact stored form or plant one the manager
  // would not write itself.
  engine::Store& raw() { return world.engine().store(); }
};

TEST_F(Store, BoolIsTrueOnlyForExactlyOne) {
  // The reads below pass true as the default, so a false for 2 or -1 comes from the stored number
  // and not from falling back.
  struct Case { int stored; bool expected; } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    raw().SetInt("Flag", c.stored);
    EXPECT_EQ(data.GetBool("Flag", true), c.expected) << c.stored;
  }
  EXPECT_TRUE(data.GetBool("Missing", true));
  EXPECT_FALSE(data.GetBool("Missing"));
  data.SetBool("Flag", true);
  // The fallback 9 is neither 0 nor 1, so a key that was not written cannot pass for a stored
  // bool.
  EXPECT_EQ(raw().GetInt("Flag", 9), 1);
  data.SetBool("Flag", false);
  EXPECT_EQ(raw().GetInt("Flag", 9), 0);
}

TEST_F(Store, DoubleIsStoredAsFifteenDigitText) {
  // The third field differs from the first where fifteen digits are not enough: 1/3 comes back as
  // 0.333333333333333, and 123456789012345678 is rounded to 1.23456789012346e+17. Precision is
  // lost once, when the value is written.
  struct Case { double value; const char* text; double readBack; } cases[] = {
      {2000, "2000", 2000},
      {0.1, "0.1", 0.1},
      {-2000.5, "-2000.5", -2000.5},
      {1.0 / 3.0, "0.333333333333333", 0.333333333333333},
      {123456789012345678.0, "1.23456789012346e+17", 1.23456789012346e+17},
      {1e20, "1e+20", 1e20},
      {0.0, "0", 0.0},
  };
  for (const auto& c : cases) {
    data.SetDouble("D", c.value);
    EXPECT_EQ(raw().GetString("D", "?"), c.text);
    EXPECT_EQ(data.GetDouble("D"), c.readBack) << c.text;
  }
}

TEST_F(Store, MissingDoubleIsTheDefaultThroughItsText) {
  EXPECT_EQ(data.GetDouble("Money", StoreDefault::Money), 2000);
  // The default takes the same path as a stored value, so 1/3 loses its later digits here too. A
  // missing key and a stored default therefore read as the same number.
  EXPECT_EQ(data.GetDouble("Nothing", 1.0 / 3.0), 0.333333333333333);
  EXPECT_EQ(data.GetDouble("Nothing"), 0);
}

TEST_F(Store, DamagedValuesReadAsTheDefaultWithOneWarning) {
  // The entire text must be a number: "12,5" is not cut to 12, nor "1.5x" to 1.5. Empty text
  // counts as damaged for a double, although it is a valid stored string.
  struct Case { const char* text; } doubles[] = {{"abc"}, {"12,5"}, {"1.5x"}, {""}};
  for (const auto& c : doubles) {
    // A new capture for each case starts counting at zero, which is what allows exactly one
    // warning to be expected every time.
    engine::log::Capture cap;
    raw().SetString("Money", c.text);
    EXPECT_EQ(data.GetDouble("Money", 2000), 2000) << c.text;
    EXPECT_EQ(cap.Count(engine::log::Level::Warning), 1) << c.text;
  }

  struct Rec { int A = 7; };
  // Three different failures with one outcome: text that does not parse, valid JSON with an array
  // at the top, and an object whose Data is not a list.
  struct { const char* text; } objects[] = {{"{not json"}, {"[1,2]"}, {"{\"Data\": 5}"}};
  for (const auto& c : objects) {
    engine::log::Capture cap;
    raw().SetString("Obj", c.text);
    auto got = data.GetObject("Obj", Serialization<int>(std::vector<int>{42}));
    EXPECT_EQ(got.Data, std::vector<int>{42}) << c.text;
    EXPECT_EQ(cap.Count(engine::log::Level::Warning), 1) << c.text;
  }
}

TEST_F(Store, EveryStoredIntegerAndTextReadsBackAsStoredWithoutAWarning) {
  engine::log::Capture cap;
  // Both ends of the range are included to show that no integer is reserved as a marker for
  // missing or damaged.
  for (int32_t v : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, -1, 7}) {
    raw().SetInt("I", v);
    EXPECT_EQ(data.GetInt("I", 5), v);
    EXPECT_EQ(data.GetInt("I", 5, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()), v);
  }
  // The lengths are given explicitly because a string built from a plain literal stops at the
  // first zero byte, which would turn the fourth text into an empty one.
  const std::string texts[] = {"", "abc", std::string("\x7f\x01\x7f\x02", 4), std::string("\0x", 2), "前厅"};
  for (const std::string& t : texts) {
    raw().SetString("S", t);
    EXPECT_EQ(data.GetString("S", "default"), t);
  }
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 0);
  // Missing, and stored as another type (one warning each).
  EXPECT_EQ(data.GetInt("None", 5), 5);
  EXPECT_EQ(data.GetString("None", "d"), "d");
  // The types are now swapped under existing keys. "12" would parse as an integer, yet it is
  // refused, since the stored type decides. These three reads give the three warnings; the two
  // missing keys before them gave none.
  raw().SetString("I", "12");
  raw().SetInt("S", 12);
  raw().SetInt("D", 12);
  EXPECT_EQ(data.GetInt("I", 5), 5);
  EXPECT_EQ(data.GetString("S", "d"), "d");
  EXPECT_EQ(data.GetDouble("D", 3), 3);
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 3);
}

// ---- Dates -----------------------------------------------------------------------------

TEST(OleDate, ConvertsKnownLocalTimes) {
  // An OLE date counts days from 1899-12-30, with the time of day as the fraction. Noon on
  // 1900-01-01 is two days and a half later, 2.5; 08:00 is 8/24 of a day, hence the third in the
  // last row.
  struct Case { int y, mo, d, h, mi; double ole; } cases[] = {
      {1899, 12, 30, 0, 0, 0.0},
      {1900, 1, 1, 12, 0, 2.5},
      {1899, 12, 29, 6, 0, -1.25},   // before the epoch: whole days back, time of day forward
      {1970, 1, 1, 0, 0, 25569.0},
      {2026, 1, 1, 8, 0, 46023.0 + 1.0 / 3.0},
  };
  for (const auto& c : cases) {
    const double ole = DateUtil::OleFromCivil(c.y, c.mo, c.d, c.h, c.mi);
    EXPECT_NEAR(ole, c.ole, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_DOUBLE_EQ(DateUtil::LocalSecondsToOle(DateUtil::OleToLocalSeconds(ole)), ole);
  }
}

TEST(OleDate, NowIsTheWallClockInLocalTime) {
  // 2026-01-01 00:00 UTC on a device eight hours ahead: 08:00 local.
  GameWorld world(1767225600.0, 8 * 3600);
  // 1767225600 s is 20454 days after 1970, and 20454 + 25569 = 46023. The eight-hour offset adds
  // the third of a day.
  EXPECT_NEAR(DateUtil::NowOle(), 46023.0 + 1.0 / 3.0, 1e-9);
  auto& data = *GameDataManager::Instance();
  EXPECT_NEAR(data.GetDate("BuildDate前厅"), 46023.0 + 1.0 / 3.0, 1e-9);  // missing = now

  data.SetDate("BuildDate前厅", DateUtil::NowOle());
  // Fifteen digits leave ten decimals here, which puts the stored time about 3 microseconds early.
  // Both second counts below must still come out as 3661.
  EXPECT_EQ(world.engine().store().GetString("BuildDate前厅", ""), "46023.3333333333");
  world.clock().Advance(3661);
  // The stored text keeps whole seconds exact.
  EXPECT_EQ(DateUtil::WholeSecondsSince(data.GetDate("BuildDate前厅")), 3661);
  EXPECT_EQ(DateUtil::SecondsBetween(data.GetDate("BuildDate前厅"), DateUtil::NowOle()), 3661.0);
}

// ---- Objects ---------------------------------------------------------------------------

struct BaseRec {
  std::string ID;
};
struct ItemRec : BaseRec {
  int Price = 0;
  std::vector<std::string> BuildingID;
  double Value = 0;
};
// The JSON type is a template parameter, so the pair does not depend on which one the manager
// uses. The order of this list is the order of the fields in the stored text, which a test
// compares literally.
template <class J>
void to_json(J& j, const ItemRec& r) {
  j = J{{"ID", r.ID}, {"Price", r.Price}, {"BuildingID", r.BuildingID}, {"Value", r.Value}};
}
// Each field has a fallback, so a record saved without one of them still loads.
template <class J>
void from_json(const J& j, ItemRec& r) {
  r.ID = j.value("ID", std::string());
  r.Price = j.value("Price", 0);
  r.BuildingID = j.value("BuildingID", std::vector<std::string>{});
  r.Value = j.value("Value", 0.0);
}

TEST_F(Store, ObjectsKeepDeclarationOrderAndRoundTrip) {
  ItemRec a;
  a.ID = "研究Ⅰ";
  a.Price = 300;
  a.BuildingID = {"前厅", "温泉"};
  a.Value = 0.5;
  data.SetObject("StudyData", Serialization<ItemRec>({a}));
  EXPECT_EQ(raw().GetString("StudyData", ""),
            R"({"Data":[{"ID":"研究Ⅰ","Price":300,"BuildingID":["前厅","温泉"],"Value":0.5}]})");

  auto back = data.GetObject("StudyData", Serialization<ItemRec>());
  ASSERT_EQ(back.ToList().size(), 1u);
  EXPECT_EQ(back.ToList()[0].ID, "研究Ⅰ");
  EXPECT_EQ(back.ToList()[0].BuildingID, (std::vector<std::string>{"前厅", "温泉"}));

  // Missing or empty text: the caller's default.
  EXPECT_TRUE(data.GetObject("Absent", Serialization<ItemRec>()).Data.empty());
  raw().SetString("Empty", "");
  EXPECT_EQ(data.GetObject("Empty", Serialization<int>(std::vector<int>{1})).Data, std::vector<int>{1});
}

TEST_F(Store, DictionaryFormPairsKeysAndValues) {
  data.SetObject("Dict", Serialization<std::string, int>({{"a", 1}, {"b", 2}}));
  // Keys and values go into two parallel lists and are matched by position when read, so
  // reordering one list alone would change the pairs.
  EXPECT_EQ(raw().GetString("Dict", ""), R"({"keys":["a","b"],"values":[1,2]})");
  EXPECT_EQ(data.GetObject("Dict", Serialization<std::string, int>()).ToDictionary(),
            (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

  // Uneven lists pair the first min(|keys|, |values|) entries.
  raw().SetString("Dict", R"({"keys":["a","b","c"],"values":[1,2]})");
  EXPECT_EQ(data.GetObject("Dict", Serialization<std::string, int>()).ToDictionary().size(), 2u);
}

// ---- Keys ------------------------------------------------------------------------------

TEST_F(Store, DeleteKeyLogsWhenThereIsNone) {
  engine::log::Capture cap;
  data.SetInt("K", 1);
  data.DeleteKey("K");
  EXPECT_FALSE(data.HasKey("K"));
  EXPECT_EQ(cap.Count(engine::log::Level::Error), 0);
  // The key is already gone, so this call produces the message; the first deletion logged no
  // error.
  data.DeleteKey("K");
  EXPECT_TRUE(cap.Contains("不存在数据:K,删除失败"));
}

TEST_F(Store, DeleteAllLeavesEveryKeyAtItsDefault) {
  // Each value written here differs from the default expected below, including zeros where the
  // default is not zero, so a key that survived the wipe would show up.
  data.SetDouble(UserData::Money, 99999);
  data.SetDouble(UserData::Diamond, 0);
  data.SetInt(UserData::WorkerNum, 5);
  data.SetInt(UserData::ResearcherNum, 4);
  data.SetInt(UserData::TaskStateID, 9);
  data.SetInt(UserData::LuckySpinData, 0);
  data.SetInt(UserData::FreeFullAdsCount, 0);
  data.SetBool(UserData::Vibrate, false);
  data.SetInt(std::string(UserData::BuildingLv) + "前厅", 3);
  data.DeleteAll();

  EXPECT_EQ(data.GetDouble(UserData::Money, StoreDefault::Money), 2000);
  EXPECT_EQ(data.GetDouble(UserData::Diamond, StoreDefault::Diamond), 10);
  EXPECT_EQ(data.GetInt(UserData::WorkerNum, StoreDefault::WorkerNum), 1);
  EXPECT_EQ(data.GetInt(UserData::ResearcherNum, StoreDefault::ResearcherNum), 1);
  EXPECT_EQ(data.GetInt(UserData::TaskStateID, StoreDefault::TaskStateID), 1);
  EXPECT_EQ(data.GetInt(UserData::LuckySpinData, StoreDefault::LuckySpinData), 6);
  EXPECT_EQ(data.GetInt(UserData::FreeFullAdsCount, StoreDefault::FreeFullAdsCount), 2);
  EXPECT_TRUE(data.GetBool(UserData::Vibrate, StoreDefault::Vibrate));
  EXPECT_EQ(data.GetInt(std::string(UserData::BuildingLv) + "前厅"), 0);
  // Checked after the reads above: falling back to a default does not write it into the store.
  EXPECT_TRUE(raw().Keys().empty());
}

// ---- Number text -----------------------------------------------------------------------

TEST(NumberText, ParsesOnlyWholeNumbers) {
  // Outer spaces, a leading sign and an exponent in either case are accepted. No value is returned
  // when anything else is left over, so callers can tell a bad text from a real 0.
  struct Case { const char* text; std::optional<double> value; } cases[] = {
      {"2000", 2000}, {" 12.5 ", 12.5}, {"-3", -3}, {"+4", 4}, {"1e+20", 1e20}, {"1E3", 1000},
      {"", std::nullopt}, {"abc", std::nullopt}, {"12,5", std::nullopt}, {"1.5x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToDouble(c.text), c.value) << c.text;
}

TEST(NumberText, RoundsTiesToEvenOnTheScaledValue) {
  // The value is multiplied by the power of ten first and then rounded: 0.125 gives 12.5, which
  // goes to the even 12, while 0.375 gives 37.5 and goes to 38. Trailing zeros are dropped, so
  // 0.9996 becomes "1" and not "1.00".
  struct Case { double v; int places; const char* text; } cases[] = {
      {1.234, 2, "1.23"}, {12.345, 2, "12.34"}, {0.125, 2, "0.12"}, {0.375, 2, "0.38"},
      {1.5, 0, "2"},      {2.5, 0, "2"},        {-2.5, 0, "-2"},    {-0.125, 2, "-0.12"},
      {1000, 2, "1000"},  {0.9996, 2, "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundedText(c.v, c.places), c.text) << c.v;
}

}  // namespace
