// Path points: lookups by name follow scene order, skip hidden markers and report misses.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/log/Log.h"
#include "game/world/PointManager.h"

using namespace ZorviGame;
using namespace worldtest;

namespace {

// Loads a small scene that holds just the markers a test describes, then looks them up through the
// PointManager placed on their root object.
class PointTest : public ::testing::Test {
 protected:
  // Component types are registered before the text is loaded, because the scene refers to them by
  // type name. The manager itself is part of that scene, so Instance() is read only afterwards.
  void Load(const json& points) {
    RegisterWorldComponents();
    engine::assets::LoadSceneText(world.engine().scene(), "Scenes/Points.json", json{{"objects", {points}}}.dump());
    pm = PointManager::Instance();
  }
  GameWorld world;
  PointManager* pm = nullptr;
};

TEST_F(PointTest, TheFirstActiveMarkerInSceneOrderWins) {
  // This marker sits one level deeper but under an earlier sibling, so a depth-first walk meets it
  // before the marker of the same name at x = 2.
  json group = Obj("Group", json::array(), json::array({Node("前厅检测点", 1, 0, 0)}));
  Load(Obj("Points", json::array({{{"type", "PointManager"}}}),
           json::array({Node("A", 0, 0, 0), group, Node("前厅检测点", 2, 0, 0), Node("Hidden")})));
  PointNode* n = pm->FindNode("前厅检测点");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Position().x, 1);  // the nested one comes first in scene order

  // Switching off the parent is enough to hide the nested marker, and the lookup moves on to the
  // next one of that name.
  world.engine().scene().Find("Points/Group")->SetActive(false);
  ASSERT_NE(pm->FindNode("前厅检测点"), nullptr);
  EXPECT_EQ(pm->FindNode("前厅检测点")->Position().x, 2);
  // The three are A, the marker at x = 2 and the one called Hidden, which is active despite its
  // name.
  EXPECT_EQ(pm->Nodes().size(), 3u);
}

TEST_F(PointTest, HiddenOrMissingMarkersAreNotFoundAndReported) {
  json hidden = Node("前厅排队点1");
  hidden["active"] = false;
  json queue = json::array({hidden});
  for (int k = 2; k <= 8; ++k) queue.push_back(Node("前厅排队点" + std::to_string(k)));
  Load(Obj("Points", json::array({{{"type", "PointManager"}}}), queue));

  // Names must match in full: a number ending in 10 is not found through 1, nor 08 through 8.
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"前厅排队点1", false}, {"前厅排队点8", true}, {"前厅排队点10", false}, {"前厅排队点08", false}};
  for (const Case& c : cases) {
    // A new capture for each case keeps one miss from being counted for the next.
    engine::log::Capture log;
    EXPECT_EQ(pm->FindNode(c.name) != nullptr, c.found) << c.name;
    EXPECT_EQ(log.Contains(std::string("找不到名为:<color=red>") + c.name + "</color>的路径节点"), !c.found) << c.name;
  }
}

TEST_F(PointTest, MarkersMadeOrRemovedAfterALookupAreSeen) {
  Load(Obj("Points", json::array({{{"type", "PointManager"}}}), json::array({Node("A")})));
  engine::log::Capture log;
  // The early miss matters: a name table built by this lookup must not go stale when B is created.
  EXPECT_EQ(pm->TryFindNode("B"), nullptr);
  auto* b = world.engine().scene().CreateObject("B", pm->gameObject());
  b->AddComponent<PointNode>();
  EXPECT_NE(pm->FindNode("B"), nullptr);
  // The object is gone when this call returns, so a remembered pointer to it would dangle.
  world.engine().scene().DestroyImmediate(b);
  EXPECT_EQ(pm->TryFindNode("B"), nullptr);
  // Renaming changes no object count, yet the old name must stop matching and the new one must
  // start.
  pm->FindNode("A")->gameObject()->SetName("C");
  EXPECT_EQ(pm->TryFindNode("A"), nullptr);
  EXPECT_NE(pm->TryFindNode("C"), nullptr);
}

}  // namespace
