// Path search on masked waypoint graphs, the path follower and the curve mover.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/nav/Movers.h"
#include "engine/nav/NavGraph.h"
#include "support/EngineWorld.h"

using engine::SceneObject;
using engine::Vec3;
namespace nav = engine::nav;

namespace {

// People walk on graph 0, cars drive on graph 1; the crossing C belongs to both.
//
//   A(0,0,0) --- B(10,0,0) --- D(20,0,0)        graph 0
//     \                        /
//      C(10,0,10) ------------/                 graphs 0 and 1 (the long way)
//   E(0,0,20) -- C -- F(20,0,20)                 graph 1
const char* kGraph = R"({
  "nodes": [
    {"id": "A", "pos": [0, 0, 0], "graphs": [0]},
    {"id": "B", "pos": [10, 0, 0], "graphs": [0]},
    {"id": "D", "pos": [20, 0, 0], "graphs": [0]},
    {"id": "C", "pos": [10, 0, 10], "graphs": [0, 1]},
    {"id": "E", "pos": [0, 0, 20], "graphs": [1]},
    {"id": "F", "pos": [20, 0, 20], "graphs": [1]},
    {"id": "Island", "pos": [50, 0, 50], "graphs": [0]}
  ],
  "edges": [["A", "B"], ["B", "D"], ["A", "C"], ["C", "D"], ["E", "C"], ["C", "F"],
            {"from": "D", "to": "F", "oneWay": true, "graphs": [1]}]
})";

nav::NavGraph Graph() {
  nav::NavGraph g;
  std::string error;
  EXPECT_TRUE(g.Load(nlohmann::json::parse(kGraph), &error)) << error;
  return g;
}

std::vector<std::string> Ids(const nav::NavGraph& g, const std::vector<int>& path) {
  std::vector<std::string> out;
  for (int i : path) out.push_back(g.node(i).id);
  return out;
}

}  // namespace

TEST(NavGraph, ShortestPathInsideTheMask) {
  nav::NavGraph g = Graph();
  std::vector<int> path;
  using Ids_ = std::vector<std::string>;
  struct Case {
    const char* from;
    const char* to;
    uint32_t mask;
    bool found;
    Ids_ nodes;
  };
  const Case cases[] = {
      {"A", "D", nav::GraphMask(0), true, {"A", "B", "D"}},   // straight beats the detour
      {"E", "F", nav::GraphMask(1), true, {"E", "C", "F"}},
      {"D", "F", nav::GraphMask(1), false, {}},                // D is not on the car graph
      {"A", "E", nav::GraphMask(0), false, {}},                // E is not on the people's graph
      {"A", "Island", nav::GraphMask(0), false, {"A", "C"}},  // unreachable: as close as it gets
      {"A", "D", nav::GraphMask(0) | nav::GraphMask(1), true, {"A", "B", "D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    EXPECT_EQ(g.FindNodePath(g.FindNode(c.from), g.FindNode(c.to), c.mask, path), c.found);
    EXPECT_EQ(Ids(g, path), c.nodes);
  }
  // The one-way road D -> F is not taken backwards.
  const uint32_t both = nav::GraphMask(0) | nav::GraphMask(1);
  EXPECT_TRUE(g.FindNodePath(g.FindNode("D"), g.FindNode("F"), both, path));
  EXPECT_EQ(Ids(g, path), (Ids_{"D", "F"}));
  EXPECT_TRUE(g.FindNodePath(g.FindNode("F"), g.FindNode("D"), both, path));
  EXPECT_EQ(Ids(g, path), (Ids_{"F", "C", "D"}));
}

TEST(NavGraph, WorldPathsStartNearAndEndExactly) {
  nav::NavGraph g = Graph();
  std::vector<Vec3> path;
  EXPECT_EQ(g.FindPath({0.5f, 0, 0.5f}, {21, 0, 1}, nav::GraphMask(0), path), nav::PathResult::Complete);
  EXPECT_EQ(path, (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {21, 0, 1}}));

  // Standing on the first node: it is not walked to again.
  EXPECT_EQ(g.FindPath({0, 0, 0}, {20, 0, 0}, nav::GraphMask(0), path), nav::PathResult::Complete);
  EXPECT_EQ(path, (std::vector<Vec3>{{10, 0, 0}, {20, 0, 0}}));

  // Same nearest node at both ends: straight there.
  EXPECT_EQ(g.FindPath({1, 0, 0}, {-1, 0, 1}, nav::GraphMask(0), path), nav::PathResult::Complete);
  EXPECT_EQ(path, (std::vector<Vec3>{{-1, 0, 1}}));

  EXPECT_EQ(g.FindPath({0, 0, 0}, {51, 0, 50}, nav::GraphMask(0), path), nav::PathResult::Partial);
  EXPECT_EQ(path.back(), (Vec3{51, 0, 50}));
  EXPECT_EQ(g.FindPath({0, 0, 0}, {5, 0, 5}, nav::GraphMask(5), path), nav::PathResult::NoGraph);
  EXPECT_EQ(path, (std::vector<Vec3>{{5, 0, 5}}));
}

TEST(NavGraph, RepeatedSearchesComeFromTheCache) {
  nav::NavGraph g = Graph();
  std::vector<Vec3> path;
  for (int i = 0; i < 50; ++i) g.FindPath({0, 0, 0}, {20, 0, 0}, nav::GraphMask(0), path);
  EXPECT_EQ(g.searches(), 1);
  EXPECT_EQ(g.cacheHits(), 49);
  g.SetNodePosition(g.FindNode("B"), {10, 0, -100});  // a changed graph forgets old answers
  g.FindPath({0, 0, 0}, {20, 0, 0}, nav::GraphMask(0), path);
  EXPECT_EQ(g.searches(), 2);
  EXPECT_EQ(path[0], (Vec3{10, 0, 10}));  // now the way through C is shorter
}

TEST(NavGraph, BadDataIsRejectedWithItsPosition) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"nodes": [{"pos": [0, 0]}]})", "/nodes/0"},
      {R"({"nodes": [{"pos": [0, 0, 0], "graphs": [40]}]})", "0 to 31"},
      {R"({"nodes": [{"id": "a", "pos": [0, 0, 0]}, {"id": "a", "pos": [1, 0, 0]}]})", "used twice"},
      {R"({"nodes": [{"id": "a", "pos": [0, 0, 0]}], "edges": [["a", "b"]]})", "/edges/0"},
      {R"({"nodes": [{"id": "a", "pos": [0, 0, 0]}], "edges": [["a", 3]]})", "unknown node"},
      {R"({"nodes": {}})", "/nodes"},
  };
  for (const auto& c : cases) {
    nav::NavGraph g;
    std::string error;
    EXPECT_FALSE(g.Load(nlohmann::json::parse(c.text), &error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(g.nodeCount(), 0);
  }
}

namespace {

struct NavWorld {
  EngineWorld world;
  SceneObject* agent = nullptr;
  nav::PathFollower* ai = nullptr;
  nav::NavGraphComponent* graph = nullptr;

  NavWorld() {
    auto* g = world.scene().CreateObject("Graph");
    graph = g->AddComponent<nav::NavGraphComponent>();
    graph->graph = Graph();
    agent = world.scene().CreateObject("Guest");
    ai = agent->AddComponent<nav::PathFollower>();
  }
};

}  // namespace

TEST(PathFollower, WalksThePathAtItsSpeedAndArrives) {
  NavWorld w;
  w.ai->maxSpeed = 5;
  w.ai->SetGraphMask(nav::GraphMask(0));
  w.ai->SetDestination({20, 0, 0});
  EXPECT_FALSE(w.ai->reachedDestination());
  w.world.RunSeconds(1, 0.1f);
  EXPECT_NEAR(w.agent->position().x, 5, 1e-3);
  // Facing where it walks (+x).
  EXPECT_NEAR(w.agent->forward().x, 1, 1e-3);
  EXPECT_NEAR(w.ai->remainingDistance(), 15, 1e-3);
  w.world.RunSeconds(3.1, 0.1f);
  EXPECT_TRUE(w.ai->reachedDestination());
  EXPECT_EQ(w.agent->position(), (Vec3{20, 0, 0}));

  // A new destination clears arrival at once, before any search.
  w.ai->SetDestination({0, 0, 0});
  EXPECT_FALSE(w.ai->reachedDestination());
  EXPECT_TRUE(w.ai->pathPending());

  // Stopped, it stays put.
  w.ai->Stop();
  w.world.RunSeconds(1, 0.1f);
  EXPECT_EQ(w.agent->position(), (Vec3{20, 0, 0}));
  w.ai->canMove = true;
  w.world.RunSeconds(5, 0.1f);
  EXPECT_TRUE(w.ai->reachedDestination());
  EXPECT_EQ(w.agent->position(), (Vec3{0, 0, 0}));
}

TEST(PathFollower, StaysOnItsGraph) {
  NavWorld w;
  w.agent->SetPosition({0, 0, 20});  // E, on the car graph
  w.ai->maxSpeed = 100;
  w.ai->SetDestination({20, 0, 20});
  w.ai->SetGraphMask(nav::GraphMask(1));  // the mask may come after the destination
  w.world.Step(0.01f);
  EXPECT_EQ(w.ai->lastPathResult(), nav::PathResult::Complete);
  EXPECT_EQ(w.ai->path(), (std::vector<Vec3>{{10, 0, 10}, {20, 0, 20}}));
}

TEST(PathFollower, WithoutAWayItWarnsAndStillArrives) {
  NavWorld w;
  engine::log::Capture cap;
  w.ai->maxSpeed = 1000;
  w.ai->SetGraphMask(nav::GraphMask(0));
  w.ai->SetDestination({50, 0, 50});  // the island
  w.world.Step(0.1f);
  EXPECT_EQ(w.ai->lastPathResult(), nav::PathResult::Partial);
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 1);
  w.world.Step(0.1f, 3);
  EXPECT_TRUE(w.ai->reachedDestination());

  // A scene without graphs just walks straight, quietly.
  w.graph->gameObject()->SetActive(false);
  w.ai->SetDestination({3, 0, 4});
  w.world.Step(0.1f);
  EXPECT_EQ(w.ai->lastPathResult(), nav::PathResult::NoGraph);
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 1);
}

TEST(PathFollower, ReplansOnlyWhenAskedTo) {
  NavWorld w;
  w.ai->maxSpeed = 1;
  w.ai->SetGraphMask(nav::GraphMask(0));
  w.ai->SetDestination({20, 0, 0});
  w.world.RunSeconds(2, 0.1f);
  EXPECT_EQ(w.graph->graph.searches() + w.graph->graph.cacheHits(), 1);
  // A hundred agents sent the same way search once between them.
  for (int i = 0; i < 100; ++i) {
    auto* o = w.world.scene().CreateObject("G");
    auto* f = o->AddComponent<nav::PathFollower>();
    f->SetGraphMask(nav::GraphMask(0));
    f->SetDestination({20, 0, 0});
  }
  w.world.Step(0.1f);
  EXPECT_EQ(w.graph->graph.searches(), 1);
}

TEST(CurveMover, LoopsThroughItsPointsAtASteadySpeed) {
  EngineWorld world;
  auto* o = world.scene().CreateObject("Runner");
  auto* m = o->AddComponent<nav::CurveMover>();
  m->smooth = false;
  m->speed = 2;
  m->SetPoints({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
  EXPECT_NEAR(m->length(), 16, 1e-4);
  m->Restart();
  world.RunSeconds(3, 0.1f);  // 6 units: past the first corner
  EXPECT_NEAR(o->position().x, 4, 1e-3);
  EXPECT_NEAR(o->position().z, 2, 1e-3);
  world.RunSeconds(5, 0.1f);  // 16 units in all: back at the start
  EXPECT_NEAR(Vec3::Distance(o->position(), {0, 0, 0}), 0, 1e-3);

  // Smooth loops pass through every point and come round again.
  m->smooth = true;
  m->SetPoints({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
  float best = 1e9f;
  for (int i = 0; i < 400; ++i) {
    world.Step(0.05f);
    best = std::min(best, Vec3::Distance(o->position(), {4, 0, 4}));
  }
  EXPECT_LT(best, 0.1f);

  // Disabled, it leaves the object alone.
  m->SetEnabled(false);
  Vec3 at = o->position();
  world.Step(0.5f);
  EXPECT_EQ(o->position(), at);
}

TEST(CurveMover, OpenCurvesStopAtTheEnd) {
  EngineWorld world;
  auto* o = world.scene().CreateObject("Runner");
  auto* m = o->AddComponent<nav::CurveMover>();
  m->loop = false;
  m->speed = 10;
  m->SetPoints({{0, 0, 0}, {0, 0, 5}, {5, 0, 5}});
  m->Restart();
  world.RunSeconds(2, 0.1f);
  EXPECT_TRUE(m->finished());
  EXPECT_NEAR(Vec3::Distance(o->position(), {5, 0, 5}), 0, 1e-3);
}
