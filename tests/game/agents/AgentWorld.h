#pragma once
// A fresh game on the shipped resort map for one agent test: the map loaded, the start-up run,
// the world set up. Nothing spawns on its own (the dispenser and the rich man's car spawner stay
// off), so a test brings exactly the buses and guests it needs and may give them trees of its own.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/TreeAsset.h"
#include "engine/time/Time.h"
#include "game/agents/AgentComponents.h"
#include "game/agents/CarBase.h"
#include "game/agents/ResortSession.h"
#include "game/agents/Customer.h"
#include "game/agents/ResortStats.h"
#include "game/core/PoolManager.h"
#include "game/data/DataManager.h"
#include "game/progression/GuideID.h"
#include "game/world/BuildingBase.h"
#include "game/world/CarManager.h"
#include "game/world/MapManager.h"
#include "game/world/ParkingBase.h"
#include "game/world/PointManager.h"
#include "game/world/WorldComponents.h"
#include "support/GameWorld.h"

namespace agents_test {

using namespace ZorviGame;

struct WorldSetup {
  bool tutorialDone = true;
  // Buildings raised to a level once the world is set up (e.g. {淋浴室, 1}).
  std::vector<std::pair<BuildingID, int>> levels;
};

inline WorldSetup InTutorial(bool inTutorial) {
  WorldSetup s;
  s.tutorialDone = !inTutorial;
  return s;
}

class AgentWorld {
 public:
  explicit AgentWorld(WorldSetup setup = {}) {
    RegisterAgents();
    LoadWorldScene();
    if (setup.tutorialDone) w.store().SetInt(GuideKey(GuideID::新手引导), 1);
    w.Start();
    StartWorld();
    for (auto [id, level] : setup.levels) RaiseBuilding(Building(id), level);
  }

  GameWorld w;

  double Now() const { return engine::Time::time(); }
  void Run(double seconds) { w.RunSeconds(seconds); }
  // Steps frames until pred holds; false when maxSeconds pass first.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds) {
    const double end = Now() + maxSeconds;
    while (!pred()) {
      if (Now() >= end) return false;
      w.Step();
    }
    return true;
  }

  BuildingBase* Building(BuildingID id) { return MapManager::Instance()->GetBuilding(id); }
  ParkingBase* Lot1() { return dynamic_cast<ParkingBase*>(Building(BuildingID::停车场1)); }
  PointNode* Node(const std::string& name) { return PointManager::Instance()->FindNode(name); }

  static std::shared_ptr<const engine::bt::TreeAsset> Tree(const std::string& json) {
    std::string error;
    auto t = engine::bt::TreeAsset::Parse("test", "Trees/test.json", json, &error);
    EXPECT_TRUE(t) << error;
    return t;
  }

  // A vehicle from its pool, running `tree` instead of its own when one is given.
  template <class T = CarBase>
  T* TakeCar(const std::string& pool, std::shared_ptr<const engine::bt::TreeAsset> tree = nullptr) {
    T* car = PoolManager::Instance()->CreateObj<T>(pool);
    EXPECT_TRUE(car) << pool;
    if (car && tree) car->Behavior()->SetTree(tree);
    return car;
  }

  // A guest from its pool, set up at `at` for `car`, running `tree` instead of its own when given.
  Customer* TakeGuest(PointNode* at, CarBase* car, std::shared_ptr<const engine::bt::TreeAsset> tree = nullptr,
                      const std::string& pool = "Customer1") {
    Customer* g = PoolManager::Instance()->CreateObj<Customer>(pool);
    EXPECT_TRUE(g) << pool;
    if (!g) return nullptr;
    if (tree) g->Behavior()->SetTree(tree);
    g->Init(at, car);
    return g;
  }

  // A tree that does nothing for a long time (an agent the test drives by hand).
  static std::shared_ptr<const engine::bt::TreeAsset> Idle() {
    return Tree(R"({"root": {"type": "Wait", "seconds": 100000}})");
  }
};

}  // namespace agents_test
