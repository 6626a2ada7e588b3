// Killing the game at any moment never costs the player anything: `resort sim` runs on a store
// file and is killed with SIGKILL at random moments, again and again. After every kill the store
// opens, passes SQLite's integrity check, every value decodes as its kind, and no level,
// completion flag or unlock is lower than after any earlier run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "Reliability.h"
#include "game/data/UserData.h"

using namespace reliability;

namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Values that only ever grow in a game: levels, counts of builders and researchers, the task
// stage, and flags that say something was done or unlocked for good.
bool NeverGoesBack(const std::string& key, Kind kind) {
  using namespace ZorviGame;
  if (kind == Kind::Int)
    return StartsWith(key, UserData::BuildingLv) || StartsWith(key, UserData::BuildingItemLv) ||
           StartsWith(key, UserData::StaffLv) || key == UserData::WorkerNum || key == UserData::ResearcherNum ||
           key == UserData::MapLv || key == UserData::TaskStateID;
  if (kind == Kind::Bool)
    return StartsWith(key, UserData::Studied) || StartsWith(key, UserData::TaskID) ||
           StartsWith(key, UserData::GuideID) ||
           // stations and parking spaces: a building name followed by the station number
           (!key.empty() && key.back() >= '0' && key.back() <= '9' && !StartsWith(key, StoreKey::FunnelPrefix) &&
            !StartsWith(key, StoreKey::EventIDPrefix) && !StartsWith(key, UserData::BuildingLv));
  return false;
}

TEST(CrashSafety, KillingTheGameAtAnyMomentNeverCorruptsOrLosesProgress) {
  ASSERT_TRUE(fs::exists(ResortBinary())) << ResortBinary() << " is missing: build the resort target first";
  ScratchDir dir("crash");
  const std::string store = dir.File("prefs.sqlite");
  std::mt19937 rng(20260101);
  std::map<std::string, int32_t> highest;  // the best value each growing key has reached so far
  int killedWhileRunning = 0;

  constexpr int kRuns = 60;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Now and then the stress preset: every level and station goes to its top, so a later new-game
    // run has progress it must not undo.
    std::vector<std::string> argv = {ResortBinary(), "sim", "--store", store, "--seconds", "100000", "--seed",
                                     std::to_string(run + 1)};
    if (rng() % 4 == 0) argv.insert(argv.end(), {"--preset", "max"});
    const pid_t pid = Spawn(argv);
    // Early kills land in the start-up (store opening, first-run reset, world set-up), later ones
    // in the middle of play with its steady stream of writes.
    const int ms = rng() % 3 == 0 ? static_cast<int>(rng() % 150) : 150 + static_cast<int>(rng() % 900);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) ++killedWhileRunning;
    else ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game ended on its own: " << status;

    if (!fs::exists(store)) continue;  // killed before it made the file
    std::string error;
    auto s = engine::Store::Open(store, &error);
    ASSERT_TRUE(s) << error;
    std::string report;
    ASSERT_TRUE(s->CheckIntegrity(&report)) << report;
    for (const std::string& key : s->Keys()) {
      const auto kind = KindOf(key);
      ASSERT_TRUE(kind) << "a key the catalogue does not know: " << key;
      EXPECT_EQ(DecodeProblem(*s, key, *kind), "") << key;
      if (!NeverGoesBack(key, *kind)) continue;
      const int32_t v = s->GetInt(key);
      auto [it, fresh] = highest.emplace(key, v);
      if (!fresh) {
        EXPECT_GE(v, it->second) << key << " went back";
        it->second = std::max(it->second, v);
      }
    }
    // Keys that once held progress are still there.
    for (const auto& [key, v] : highest) {
      if (v > 0) {
        EXPECT_TRUE(s->HasKey(key)) << key << " is gone";
      }
    }
  }
  EXPECT_GE(killedWhileRunning, 50);
  EXPECT_FALSE(highest.empty()) << "no run got far enough to store any progress";
}

}  // namespace
