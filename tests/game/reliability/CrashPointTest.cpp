// Purchases commit whole: the game is killed just after each commit a purchase makes (the first,
// the second, ...), and the store then holds the progress and balances of before the purchase or
// of after it, never a mix (money spent and the level not raised, or the other way round).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "Reliability.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "game/progression/GuideID.h"
#include "game/progression/StudyManager.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_Playable.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/WorldComponents.h"
#include "support/GameWorld.h"

using namespace ZorviGame;
using namespace reliability;

namespace {

// A signed-up player past the first tutorial, on a store file.
struct Player {
  explicit Player(const std::string& store) : world(EngineWorld::kDefaultUnixTime, 0, 1, store) {
    RegisterPlayablePanels();
    world.store().SetString(StoreKey::Email, "player@resort.com");
    world.store().SetInt(kFirstGuideKey, 1);
    LoadWorldScene();
    world.Start();
    StartWorld();
    world.RunSeconds(Page_Loading::kFillSeconds + 0.1);
  }
  DataManager* dm() { return DataManager::Instance(); }
  BuildingData* Data(BuildingID id) { return dm()->GetBuildingData(id); }
  // The upgrade panel of a building, opened the way a tap on it does.
  Page_LevelUp* Open(BuildingID id) {
    auto data = std::make_shared<Page_LevelUpData>();
    data->BuildingBase = MapManager::Instance()->GetBuilding(id);
    data->guid = CameraManager::Instance()->Move2Building(data->BuildingBase, CameraMoveType::LevelUp, [data] {
      UIManager::Instance()->OpenUI<Page_LevelUp>(UILevel::PopUI, data);
    });
    for (int i = 0; i < 60 * 20 && !UIManager::Instance()->GetUI<Page_LevelUp>(); ++i) world.Step();
    world.RunSeconds(0.5);
    return UIManager::Instance()->GetUI<Page_LevelUp>();
  }
  void MaxItems(BuildingID id) {
    for (const auto& item : Data(id)->CurItems()) {
      auto* d = dm()->GetBuildingItemData(std::string_view(item));
      d->SetLevel(d->MaxLevel());
    }
  }
  GameWorld world;
};

struct Purchase {
  const char* name;
  std::function<void(Player&)> prepare;  // everything before the purchase
  std::function<void(Player&)> buy;      // the purchase, as the button does it (no frame runs)
};

const Purchase kPurchases[] = {
    {"an item level for money",
     [](Player& p) {
       p.Open(BuildingID::前厅);
       p.dm()->SetMoney(4000);
     },
     [](Player&) { UIManager::Instance()->GetUI<Page_LevelUp>()->ItemList.at(0)->LevelUp(); }},
    {"a staff level for diamonds",
     [](Player& p) {
       p.Open(BuildingID::前厅);
       p.dm()->SetDiamond(100);
     },
     [](Player&) { UIManager::Instance()->GetUI<Page_LevelUp>()->StaffUpgrade(); }},
    {"a rank upgrade for money",
     [](Player& p) {
       p.MaxItems(BuildingID::前厅);
       p.Open(BuildingID::前厅);
       p.dm()->SetMoney(4000);
     },
     [](Player&) { UIManager::Instance()->GetUI<Page_LevelUp>()->BuildUpgrade(); }},
    {"finishing a build now for diamonds",
     [](Player& p) {
       p.MaxItems(BuildingID::前厅);
       p.Open(BuildingID::前厅);
       p.dm()->SetMoney(4000);
       p.dm()->SetDiamond(10);
       UIManager::Instance()->GetUI<Page_LevelUp>()->BuildUpgrade();
       p.world.clock().Advance(30);
     },
     [](Player&) { UIManager::Instance()->GetUI<Page_LevelUp>()->Btn_FinishNow(); }},
    {"finishing a research now for diamonds",
     [](Player& p) {
       p.dm()->SetDiamond(10);
       ASSERT_TRUE(StudyManager::Instance()->DoStudy(*p.dm()->GetStudyItemData(std::string_view("前厅Ⅰ"))));
     },
     [](Player& p) {
       StudyManager::Instance()->CompleteByDiamond(*p.dm()->GetStudyItemData(std::string_view("前厅Ⅰ")), 3);
     }},
};

// The keys that hold progress and balances; flags of the panels and analytics are left out.
bool Watched(const std::string& key) {
  for (const char* prefix :
       {UserData::Money, UserData::Diamond, UserData::BuildingLv, UserData::BuildingItemLv, UserData::StaffLv,
        UserData::InBuilding, UserData::BuildDate, UserData::Studied, UserData::StudyData,
        UserData::RevenueBuffByStudy, UserData::PriceBuffByStudy, UserData::WorkerNum, UserData::ResearcherNum}) {
    if (key.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::string Describe(const engine::Store& s) {
  std::ostringstream out;
  for (const std::string& k : s.Keys()) {
    if (!Watched(k)) continue;
    out << k << '=';
    switch (*s.TypeOf(k)) {
      case engine::Store::Type::Int: out << s.GetInt(k); break;
      case engine::Store::Type::Float: out << s.GetFloat(k); break;
      case engine::Store::Type::Text: out << s.GetString(k); break;
    }
    out << '\n';
  }
  return out.str();
}

std::string Stored(const std::string& path) {
  std::string error;
  auto s = engine::Store::Open(path, &error);
  EXPECT_TRUE(s) << error;
  return s ? Describe(*s) : error;
}

int KillAt(void* target, sqlite3*, const char*, int) {
  static int commits = 0;
  if (++commits == *static_cast<int*>(target)) kill(getpid(), SIGKILL);
  return SQLITE_OK;
}

constexpr int kBought = 10;    // the child made the whole purchase without reaching its kill point
constexpr int kSetUpFailed = 11;

// Runs a fresh game in a child process on `store`: it prepares, writes what the store holds then
// to `before`, and buys; it is killed just after commit `killAt` of the purchase (0: never).
int RunChild(const Purchase& p, const std::string& store, const std::string& before, int killAt) {
  std::filesystem::remove(store);
  std::filesystem::remove(store + "-wal");
  const pid_t pid = fork();
  if (pid != 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
  }
  {
    // The child starts with the parent's results: only new failures count.
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int parts = result->total_part_count();
    Player player(store);
    p.prepare(player);
    if (result->total_part_count() != parts) _exit(kSetUpFailed);
    std::ofstream(before) << Describe(player.world.store());
    static int target = 0;
    target = killAt;
    if (killAt > 0) sqlite3_wal_hook(static_cast<sqlite3*>(player.world.store().NativeHandle()), KillAt, &target);
    p.buy(player);
  }
  _exit(kBought);
}

TEST(CrashPoint, AKillJustAfterAnyCommitOfAPurchaseLeavesItWholeOrNotAtAll) {
  ScratchDir dir("crashpoint");
  const std::string store = dir.File("prefs.sqlite");
  const std::string beforeFile = dir.File("before.txt");
  for (const Purchase& p : kPurchases) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(RunChild(p, store, beforeFile, 0), kBought);
    const std::string after = Stored(store);
    ASSERT_NE(ReadFile(beforeFile), after) << "the purchase changed nothing";
    int killAt = 1;
    for (;; ++killAt) {
      SCOPED_TRACE("killed after commit " + std::to_string(killAt));
      const int result = RunChild(p, store, beforeFile, killAt);
      if (result == kBought) break;
      ASSERT_EQ(result, -SIGKILL) << (result == kSetUpFailed ? "the set-up failed" : "");
      const std::string before = ReadFile(beforeFile), now = Stored(store);
      EXPECT_TRUE(now == before || now == after) << "before:\n" << before << "after:\n" << after << "found:\n" << now;
      ASSERT_LT(killAt, 20) << "the purchase never ends";
    }
    EXPECT_GT(killAt, 1) << "the purchase made no commit";
  }
}

}  // namespace
