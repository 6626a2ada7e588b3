// A store full of damaged values must start and play exactly like a store without them: every
// value the game cannot use reads as its default, each with one warning, and nothing crashes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "Reliability.h"
#include "engine/log/Log.h"
#include "game/agents/ResortSession.h"
#include "game/core/DateUtil.h"
#include "game/core/GameManager.h"
#include "game/core/LocalizationManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"
#include "game/progression/GuideID.h"
#include "game/world/BuildingBase.h"
#include "game/world/EquipmentBase.h"
#include "game/world/MapManager.h"
#include "support/GameWorld.h"

using namespace ZorviGame;
using reliability::Kind;

namespace {

// One stored value of any of the store's three types.
using Raw = std::variant<int32_t, float, std::string>;

void Put(engine::Store& store, const std::string& key, const Raw& v) {
  if (auto* i = std::get_if<int32_t>(&v)) store.SetInt(key, *i);
  else if (auto* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
  else store.SetString(key, std::get<std::string>(v));
}

bool IsLevelKey(const std::string& key) {
  for (const char* prefix : {UserData::BuildingLv, UserData::BuildingItemLv, UserData::StaffLv})
    if (key.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string Deep(char open, char close, int depth) { return std::string(depth, open) + std::string(depth, close); }

// Values that no correct run of the game ever stores under a key of each kind. Flags keep to
// values of the wrong type: the flag rule itself (true only for exactly 1) gives any integer a
// meaning. Round r of the test gives every key the r-th value of its kind (wrapping around).
const std::vector<Raw>& HostileValues(Kind kind) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  static const std::map<Kind, std::vector<Raw>> values = {
      {Kind::Int, {std::string("abc"), kMax, kMin, -1000000, 2.5f, std::string("")}},
      {Kind::Bool, {std::string("1"), 1.0f, std::string(""), std::string("true")}},
      {Kind::Float, {std::string("x"), kNaN, kInf, -1e30f, 7, 1e30f}},
      {Kind::Text, {5, 1.0f, std::string("")}},
      {Kind::Double,
       {std::string("abc"), std::string("1e999"), std::string("nan"), std::string("-1e999"), 5, std::string(""),
        std::string("-inf"), std::string("12abc")}},
      {Kind::Date,
       {std::string("abc"), std::string("1e300"), std::string("-1e300"), std::string("inf"), 5, std::string("")}},
      {Kind::StudyData,
       {std::string("{"), std::string("[]"), std::string("{\"Data\":5}"), std::string("{\"Data\":[{\"ID\":5}]}"),
        std::string("{\"Data\":[{\"ID\":\"前厅Ⅰ\",\"BuildTime\":1e300,\"Price\":-1e300,\"Value\":1e30}]}"),
        Deep('[', ']', 200000), std::string(""), 3}},
      {Kind::SpinData,
       {std::string("{"), std::string("[]"), std::string("{\"ItemList\":[\"a\"]}"), std::string("{\"ItemList\":[1e300]}"),
        Deep('{', '}', 1) + Deep('[', ']', 200000), std::string("null"), 3}},
      {Kind::PriceTable,
       {std::string("{"), std::string("{}"), std::string("[{\"ID\":5}]"), std::string("[{\"ID\":\"钻石5\",\"Price\":\"x\"}]"),
        std::string("[1,2]"), Deep('[', ']', 200000), std::string(""), 3}},
  };
  return values.at(kind);
}

// What the game makes of its stored state, through its own accessors.
std::map<std::string, std::string> GameView() {
  std::map<std::string, std::string> v;
  auto* dm = DataManager::Instance();
  auto put = [&](const std::string& name, auto value) {
    if constexpr (std::is_same_v<decltype(value), std::string>) v[name] = value;
    else v[name] = std::to_string(value);
  };
  put("Money", dm->Money());
  put("Diamond", dm->Diamond());
  put("WorkerNum", dm->WorkerNum());
  put("ResearcherNum", dm->ResearcherNum());
  put("MapLevel", dm->MapLevel());
  put("LuckSpinNum", dm->LuckSpinNum());
  put("CurCapacity", dm->CurCapacity());
  for (const auto& b : dm->GetAllBuildingData()) {
    put(b->ID + ".Level", b->Level());
    put(b->ID + ".InBuilding", b->InBuilding());
    put(b->ID + ".RemainingTime", b->RemainingTime());
    put(b->ID + ".RevenueBuffByStudy", b->RevenueBuffByStudy());
    put(b->ID + ".PriceBuffByStudy", b->PriceBuffByStudy());
    put(b->ID + ".Revenue", b->Revenue());
    put(b->ID + ".CurPrice", b->CurPrice());
  }
  for (const auto& i : dm->GetAllBuildingItemData()) put(i->ID + ".Level", i->Level());
  for (const auto& s : dm->GetAllStaffData()) put(s->ID + ".Level", s->Level());
  for (const auto& s : dm->StudyItemDatas()) {
    put(s->ID + ".IsStudied", s->IsStudied());
    put(s->ID + ".InBuilding", s->InBuilding());
    put(s->ID + ".RemainingTime", s->RemainingTime());
  }
  for (const auto& t : dm->GetAllTaskData()) put(t->ID + ".IsCompleted", t->IsCompleted());
  for (GuideID g : AllGuideIDs()) put(GuideKey(g), IsGuideClear(g));
  auto* gm = GameManager::Instance();
  put("InDoubleTime", gm->InDoubleTime);
  put("CurBuildTime", gm->CurBuildTime);
  put("RemainingDoubleTime", gm->RemainingDoubleTime());
  put("DoubleMultiple", gm->DoubleMultiple);
  put("Language", static_cast<int>(LocalizationManager::Instance()->curLanguage));
  put("Launch", std::string(LaunchDecisionName(gm->lastLaunch())));
  for (const auto& b : dm->GetAllBuildingData()) {
    BuildingBase* building = MapManager::Instance()->GetBuilding(b->ID);
    if (!building) continue;
    for (const EquipmentBase* e : building->Equipments())
      put(b->ID + ".station" + std::to_string(e->Index), e->IsUnlock);
  }
  return v;
}

struct Outcome {
  std::string startError;
  std::map<std::string, std::string> afterStart, afterPlay;
  SessionSample sample;
  SessionChecks checks;
  std::map<std::string, int> damageWarnings;  // key -> warnings naming it as damaged
  std::map<std::string, int> heldWarnings;    // key -> warnings that it was held to its range
  int priceTableWarnings = 0;                 // the stored price table has its own warning
  std::vector<std::string> otherProblems;     // errors of the run
};

constexpr const char* kDamaged = "存档数据损坏:";
constexpr const char* kBadPriceTable = "存储的价格表无效";
constexpr const char* kHeld = "存档数据超出范围:";

// Starts the resort on a store prepared by `fill` and plays two game minutes.
Outcome Play(const std::function<void(engine::Store&)>& fill, SessionOptions options = {}) {
  Outcome out;
  GameWorld world;
  fill(world.store());
  engine::log::Capture cap;
  ResortSession session;
  out.startError = session.Start(world.TestPlan(), options);
  if (!out.startError.empty()) return out;
  out.afterStart = GameView();
  session.RunFor(120);
  out.afterPlay = GameView();
  out.sample = session.Sample();
  out.checks = session.Checks();
  for (const auto& line : cap.lines()) {
    if (line.level == engine::log::Level::Warning && line.text.rfind(kDamaged, 0) == 0) {
      const std::string rest = line.text.substr(std::string(kDamaged).size());
      ++out.damageWarnings[rest.substr(0, rest.find(",使用默认值"))];
    } else if (line.level == engine::log::Level::Warning && line.text.rfind(kHeld, 0) == 0) {
      const std::string rest = line.text.substr(std::string(kHeld).size());
      ++out.heldWarnings[rest.substr(0, rest.find(" = "))];
    } else if (line.level == engine::log::Level::Warning && line.text.rfind(kBadPriceTable, 0) == 0) {
      ++out.priceTableWarnings;
    } else if (line.level == engine::log::Level::Error) {
      out.otherProblems.push_back(line.text);
    }
  }
  return out;
}

// The differences between two views, for a readable failure.
std::string Diff(const std::map<std::string, std::string>& clean, const std::map<std::string, std::string>& got) {
  std::string d;
  int shown = 0;
  for (const auto& [k, v] : clean) {
    auto it = got.find(k);
    const std::string g = it == got.end() ? "<absent>" : it->second;
    if (g != v && shown++ < 15) d += "\n  " + k + ": " + g + " (clean store: " + v + ")";
  }
  return d;
}

TEST(HostileStore, EveryDamagedValueReadsAsItsDefaultAndTheGamePlaysOn) {
  // The run to compare with: the same seed and clock on a store without any of these keys.
  const Outcome clean = Play([](engine::Store&) {});
  ASSERT_EQ(clean.startError, "");
  ASSERT_GT(clean.sample.guestsServed, 0) << "the clean resort serves nobody in two minutes";
  ASSERT_TRUE(clean.damageWarnings.empty());

  size_t rounds = 0;
  for (Kind k : {Kind::Int, Kind::Bool, Kind::Float, Kind::Text, Kind::Double, Kind::Date, Kind::StudyData,
                 Kind::SpinData, Kind::PriceTable})
    rounds = std::max(rounds, HostileValues(k).size());

  for (size_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::map<std::string, Raw> planted;
    const Outcome got = Play([&](engine::Store& store) {
      for (const auto& k : reliability::KeyCatalogue()) {
        // Keeps the first tutorial done, or the start-up wipes everything (tested below).
        if (k.key == kFirstGuideKey) continue;
        const auto& values = HostileValues(k.kind);
        const Raw& v = values[round % values.size()];
        // A level out of range is held to the table, not read as the default (tested below).
        if (IsLevelKey(k.key) && std::holds_alternative<int32_t>(v)) continue;
        Put(store, k.key, v);
        planted.emplace(k.key, v);
      }
      store.SetInt(kFirstGuideKey, 1);
    });
    ASSERT_EQ(got.startError, "");
    EXPECT_TRUE(got.afterStart == clean.afterStart) << Diff(clean.afterStart, got.afterStart);
    EXPECT_TRUE(got.afterPlay == clean.afterPlay) << Diff(clean.afterPlay, got.afterPlay);
    EXPECT_TRUE(got.checks.ok()) << (got.checks.problems.empty() ? "" : got.checks.problems.front());
    EXPECT_EQ(got.sample.guestsServed, clean.sample.guestsServed);
    EXPECT_EQ(got.sample.money, clean.sample.money);
    EXPECT_EQ(got.otherProblems, clean.otherProblems);

    for (const auto& [key, count] : got.damageWarnings) {
      EXPECT_TRUE(planted.count(key)) << "a warning names \"" << key << "\", which held nothing damaged";
      EXPECT_LE(count, 1) << key << " warned " << count << " times";
    }
    EXPECT_LE(got.priceTableWarnings, 1);
  }
}

// A damaged first-tutorial flag reads as "never completed": the launch wipes the store as for any
// first run, and the game starts from nothing.
TEST(HostileStore, DamagedFirstTutorialFlagStartsAFreshGame) {
  SessionOptions noTutorial;
  noTutorial.completeFirstTutorial = false;
  const Outcome clean = Play([](engine::Store& s) { s.SetString(StoreKey::Email, "a@b.cn"); }, noTutorial);
  ASSERT_EQ(clean.startError, "");
  for (const Raw& flag : std::vector<Raw>{std::string("1"), 1.0f, 2, -1}) {
    SCOPED_TRACE(flag.index());
    const Outcome got = Play(
        [&](engine::Store& s) {
          s.SetString(StoreKey::Email, "a@b.cn");
          s.SetString(UserData::Money, "55555");
          s.SetInt(std::string(UserData::BuildingLv) + "前厅", 3);
          Put(s, kFirstGuideKey, flag);
        },
        noTutorial);
    ASSERT_EQ(got.startError, "");
    EXPECT_TRUE(got.afterStart == clean.afterStart) << Diff(clean.afterStart, got.afterStart);
  }
}

// The store wrapper's rule on its own: a damaged value reads as the default however often it is
// read, with one warning for as long as it stays the same; a new damage warns again.
TEST(HostileStore, ADamagedValueWarnsOnceHoweverOftenItIsRead) {
  using Read = std::function<bool(GameDataManager&)>;
  const Read intDefault = [](GameDataManager& d) { return d.GetInt("K", 3) == 3; };
  const Read rangedDefault = [](GameDataManager& d) { return d.GetInt("K", 1, 0, 100) == 1; };
  const Read doubleDefault = [](GameDataManager& d) { return d.GetDouble("K", 2000) == 2000; };
  const Read objectDefault = [](GameDataManager& d) {
    return d.GetObject("K", Serialization<int>(std::vector<int>{4})).Data == std::vector<int>{4};
  };
  struct Case {
    const char* what;
    Raw stored, again;  // two different damages of the same kind
    Read readsDefault;
  } cases[] = {
      {"text in an int", std::string("7"), std::string("8"), intDefault},
      {"float in a flag", 1.0f, 2.0f, [](GameDataManager& d) { return d.GetBool("K", true); }},
      {"int in a text", 5, 6.0f, [](GameDataManager& d) { return d.GetString("K", "d") == "d"; }},
      {"int in a float", 5, std::string("5"), [](GameDataManager& d) { return d.GetFloat("K", 0.5f) == 0.5f; }},
      {"count out of range", std::numeric_limits<int32_t>::max(), -3, rangedDefault},
      {"not a number", std::string("12abc"), std::string(""), doubleDefault},
      {"not finite", std::string("nan"), std::string("-inf"), doubleDefault},
      {"too large for a double", std::string("1e999"), 5, doubleDefault},
      {"date beyond the calendar", std::string("1e300"), std::string("-1e7"),
       [](GameDataManager& d) { return d.GetDate("K") == DateUtil::NowOle(); }},
      {"broken JSON", std::string("{\"Data\":["), std::string("{"), objectDefault},
      {"JSON of the wrong shape", std::string("{\"Data\":{\"a\":1}}"), std::string("[]"), objectDefault},
      {"number too large for the field", std::string("{\"Data\":[1e300]}"), std::string("{\"Data\":[-1e300]}"),
       objectDefault},
      // Far longer than anything the game writes there: refused before it is parsed.
      {"a number of 10 MB", std::string(10 << 20, '0') + "5", std::string(100, '0') + "7", doubleDefault},
      {"a record of 2 MB", "{\"Data\":[" + std::string(2 << 20, ' ') + "1]}", "{\"Data\":[" + std::string(3 << 20, ' ') + "2]}",
       objectDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameWorld world;
    auto& data = *GameDataManager::Instance();
    Put(world.store(), "K", c.stored);
    engine::log::Capture cap;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.readsDefault(data));
    EXPECT_EQ(cap.Count(engine::log::Level::Warning), 1);
    EXPECT_TRUE(cap.Contains(std::string(kDamaged) + "K,"));
    Put(world.store(), "K", c.again);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.readsDefault(data));
    EXPECT_EQ(cap.Count(engine::log::Level::Warning), 2);
  }
}

// Values the game could store but not at this size: levels are held to 0 ... the table's top
// (one warning each), a negative balance reads as none, a balance above the treasury is kept but
// earns nothing. Before, a treasury at level 50 had no capacity and refused all income for good.
TEST(HostileStore, StoredValuesAreHeldToTheRangesTheGameCanProduce) {
  struct Case {
    const char* what;
    std::string key;
    Raw stored;
    std::function<double()> read;
    std::function<double()> expected;
  };
  auto dm = [] { return DataManager::Instance(); };
  auto building = [dm](const char* id) { return dm()->GetBuildingData(std::string_view(id)); };
  const std::string item = "前厅单价1";
  const Case cases[] = {
      {"a treasury far above its top level", std::string(UserData::BuildingLv) + "金库", 50,
       [&] { return building("金库")->Level(); }, [&] { return building("金库")->MaxLevel; }},
      {"a negative building level", std::string(UserData::BuildingLv) + "前厅", -3,
       [&] { return building("前厅")->Level(); }, [] { return 0.0; }},
      {"an item above its top level", std::string(UserData::BuildingItemLv) + item, 99,
       [&] { return dm()->GetBuildingItemData(std::string_view(item))->Level(); },
       [&] { return dm()->GetBuildingItemData(std::string_view(item))->MaxLevel(); }},
      {"a staff member above the top level", std::string(UserData::StaffLv) + "前厅员工", 1000000,
       [&] { return dm()->GetStaffData(StaffID::前厅员工)->Level(); },
       [&] { return dm()->GetStaffData(StaffID::前厅员工)->MaxLevel(); }},
      {"negative money", UserData::Money, std::string("-5000"), [&] { return dm()->Money(); }, [] { return 0.0; }},
      {"negative diamonds", UserData::Diamond, std::string("-5"), [&] { return dm()->Diamond(); }, [] { return 0.0; }},
      {"money above the capacity", UserData::Money, std::string("99999999"), [&] { return dm()->Money(); },
       [] { return 99999999.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome got = Play([&](engine::Store& s) { Put(s, c.key, c.stored); });
    ASSERT_EQ(got.startError, "");
    EXPECT_TRUE(got.checks.ok()) << (got.checks.problems.empty() ? "" : got.checks.problems.front());
    EXPECT_GT(got.sample.guestsServed, 0);
    EXPECT_TRUE(got.otherProblems.empty()) << got.otherProblems.front();
    const bool keptAsItIs = c.key == UserData::Money && std::get<std::string>(c.stored) == "99999999";
    const auto it = got.heldWarnings.find(c.key);
    EXPECT_EQ(it == got.heldWarnings.end() ? 0 : it->second, keptAsItIs ? 0 : 1)
        << "one warning, however often it is read";
  }
  // Read back in a game of their own (Play's world is gone by now).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameWorld world;
    world.store().SetInt(kFirstGuideKey, 1);
    Put(world.store(), c.key, c.stored);
    EXPECT_EQ(c.read(), c.expected());
  }
  // The treasury at its top holds its top capacity, and income comes in.
  const Outcome top = Play([](engine::Store& s) { s.SetInt(std::string(UserData::BuildingLv) + "金库", 50); });
  EXPECT_GT(top.sample.money, 2000);
  // Above the capacity: kept, and no income until it is below.
  const Outcome rich = Play([](engine::Store& s) { s.SetString(UserData::Money, "99999999"); });
  EXPECT_EQ(rich.afterPlay.at("Money"), std::to_string(99999999.0));
}

}  // namespace
