#pragma once
// A fresh game for one test: an EngineWorld (manual wall clock, throw-away store, content
// folder) plus a fresh game context holding every manager. Helpers run the start-up sequence
// and "close and reopen" the game on the same store.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EngineWorld.h"
#include "game/core/GameEntry.h"
#include "game/core/Singleton.h"
#include "game/services/ads/AttributionSdk.h"
#include "game/services/pay/PurchaseFlow.h"

// Attribution and purchase doubles that only count calls.
struct RecordingAttribution : ZorviGame::IAttributionSdk {
  std::vector<std::string> calls;  // "Init", "Start" (the key is never kept)
  size_t keyLength = 0;
  void Init(const std::string& devKey, const std::string&) override {
    calls.push_back("Init");
    keyLength = devKey.size();
  }
  void Start() override { calls.push_back("Start"); }
};
struct RecordingPurchase : ZorviGame::IPurchaseFlow {
  int inits = 0;
  void Init() override { ++inits; }
};

class GameWorld {
 public:
  explicit GameWorld(double unixTime = EngineWorld::kDefaultUnixTime, int utcOffsetSeconds = 0, uint64_t seed = 1,
                     const std::string& storePath = ":memory:");
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  EngineWorld& engine() { return engine_; }
  engine::Store& store() { return engine_.store(); }
  engine::ManualWallClock& clock() { return engine_.clock(); }
  ZorviGame::GameContext& game() { return *game_; }

  // The default plan with recording attribution and purchase doubles (see attribution()).
  ZorviGame::StartupPlan TestPlan();
  // Runs the start-up sequence: creates the entry object "GameEntry".
  ZorviGame::GameEntry* Start();
  ZorviGame::GameEntry* Start(ZorviGame::StartupPlan plan);
  // Closes the game (every scene object and manager goes; the store stays), moves the wall
  // clock on by closedSeconds, and starts again.
  ZorviGame::GameEntry* Relaunch(double closedSeconds = 0);
  ZorviGame::GameEntry* entry() const { return entry_; }

  RecordingAttribution& attribution() { return *attribution_; }
  RecordingPurchase& purchase() { return *purchase_; }

  void Step(float dt = 1.0f / 60.0f, int frames = 1) { engine_.Step(dt, frames); }
  void RunSeconds(double seconds, float dt = 1.0f / 60.0f) { engine_.RunSeconds(seconds, dt); }

 private:
  void CloseGame();

  EngineWorld engine_;
  std::unique_ptr<ZorviGame::GameContext> game_;  // destroyed before the engine
  std::shared_ptr<RecordingAttribution> attribution_ = std::make_shared<RecordingAttribution>();
  std::shared_ptr<RecordingPurchase> purchase_ = std::make_shared<RecordingPurchase>();
  ZorviGame::GameEntry* entry_ = nullptr;
};

// A content folder made for one test under the system's temporary folder: files are written
// on demand and the folder is removed afterwards. Use() makes it the data root (call it after
// the world is made, which sets the shipped folder; the destructor puts the previous root back).
class TempContent {
 public:
  TempContent();
  ~TempContent();
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;
  // Writes (or replaces) a file at a path relative to the folder.
  void Write(const std::string& rel, const std::string& text);
  // Copies a file of the shipped content folder.
  void CopyShipped(const std::string& rel);
  void Use() const;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::string previousRoot_;
};
