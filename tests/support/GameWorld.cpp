/*
 * Runs the game on top of an EngineWorld and manages temporary content folders for tests. The game
 * context is made with the world, Start creates the entry object from a plan, and closing drops
 * the context before the scene objects. Relaunch repeats that cycle on the same engine, so the
 * store and clock carry over. TempContent works beside it by switching the data root.
 */
#include "GameWorld.h"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "engine/fs/Fs.h"

GameWorld::GameWorld(double unixTime, int utcOffsetSeconds, uint64_t seed, const std::string& storePath)
    : engine_(unixTime, utcOffsetSeconds, seed, storePath), game_(std::make_unique<ZorviGame::GameContext>()) {}

GameWorld::~GameWorld() { CloseGame(); }

// The plan shares ownership of the doubles with this object, so a test can read the recorded calls
// through attribution() and purchase() after start-up.
ZorviGame::StartupPlan GameWorld::TestPlan() {
  auto plan = ZorviGame::DefaultStartupPlan();
  plan.attribution = attribution_;
  plan.purchase = purchase_;
  return plan;
}

ZorviGame::GameEntry* GameWorld::Start() { return Start(TestPlan()); }

ZorviGame::GameEntry* GameWorld::Start(ZorviGame::StartupPlan plan) {
  entry_ = ZorviGame::GameEntry::Create(std::move(plan));
  return entry_;
}

void GameWorld::CloseGame() {
  // Managers first, while the engine they hook into is still there; then the scene.
  game_.reset();
  // Index 0 is read afresh each time round because destroying a root shifts the remaining ones
  // down.
  auto& scene = engine_.scene();
  while (scene.rootCount() > 0) scene.DestroyImmediate(scene.GetRoot(0));
  entry_ = nullptr;
}

ZorviGame::GameEntry* GameWorld::Relaunch(double closedSeconds) {
  CloseGame();
  clock().Advance(closedSeconds);
  game_ = std::make_unique<ZorviGame::GameContext>();
  // New doubles make the counts start from zero for the second run. A reference taken from
  // attribution() before the relaunch does not refer to the new one.
  attribution_ = std::make_shared<RecordingAttribution>();
  purchase_ = std::make_shared<RecordingPurchase>();
  return Start();
}

TempContent::TempContent() : previousRoot_(engine::fs::DataRoot()) {
  static std::atomic<int> counter{0};
  // The process ID separates test programs running side by side and the counter separates folders
  // within one. A leftover folder from an earlier process with the same ID is cleared first.
  root_ = std::filesystem::temp_directory_path() /
          ("resort-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
}

TempContent::~TempContent() {
  engine::fs::SetDataRoot(previousRoot_);
  // The error-code form is used so that a failed removal cannot throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void TempContent::Write(const std::string& rel, const std::string& text) {
  const auto path = root_ / rel;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write test file " + path.string());
}

void TempContent::CopyShipped(const std::string& rel) {
  const auto target = root_ / rel;
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::copy_file(std::filesystem::path(RESORT_CONTENT_DIR) / rel, target,
                             std::filesystem::copy_options::overwrite_existing);
}

void TempContent::Use() const { engine::fs::SetDataRoot(root_.string()); }
