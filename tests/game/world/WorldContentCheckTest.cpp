// The world content check finds what the code would miss in a scene: absent buildings, too few
// stations or queue points, missing markers and templates, and graphs that do not connect.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "game/data/DataManager.h"
#include "game/world/WorldContentCheck.h"

using namespace ZorviGame;
using namespace worldtest;

namespace {

// The rule must match exactly, but the text may be any part of the message, so a case can quote
// just the fragment it cares about. An empty text would match the first issue of that rule.
bool Has(const ContentReport& r, const std::string& rule, const std::string& text) {
  for (const auto& i : r.issues)
    if (i.rule == rule && i.message.find(text) != std::string::npos) return true;
  return false;
}

class WorldContentCheckTest : public ::testing::Test {
 protected:
  // Loads the scene without running the game's start-up. Loading adds to what the fixture's world
  // already holds, which the graph test uses for its second check.
  ContentReport Check(const json& scene, WorldCheckOptions opt = {}) {
    RegisterWorldComponents();
    engine::assets::LoadSceneText(world.engine().scene(), "Scenes/Check.json", scene.dump());
    return CheckWorldScene(world.engine().scene(), *DataManager::Instance(), opt);
  }
  GameWorld world;
};

TEST_F(WorldContentCheckTest, ASceneShortOfWhatTheTablesUnlockIsReported) {
  json scene = MiniResort();
  // Remove the lobby's fifth queue point and its second desk's action point.
  json& points = scene["objects"][1]["children"];
  // erase returns the iterator after the removed child, so the loop advances only in the other
  // branch; advancing in both would skip a child.
  for (auto it = points.begin(); it != points.end();)
    if ((*it)["name"] == "前厅排队点5" || (*it)["name"] == "前厅交互点2") it = points.erase(it);
    else ++it;
  // Index 2 is the PoolManager object and index 1 above is "Points", in the order MiniResort lists
  // them; reordering that list breaks these edits.
  scene["objects"][2]["components"][0]["m_PoolDatas"] = json::array({{{"PoolName", "NoSuchTemplate"}, {"DefauleCount", 1}}});
  WorldCheckOptions opt;
  opt.extraNodes = {"顾客出口"};
  opt.poolNames.push_back("NoSuchPool");
  const ContentReport r = Check(scene, opt);
  struct Case {
    const char* rule;
    const char* text;
  } cases[] = {
      {"buildings", "no building on the map for the row 按摩室"},
      {"buildings", "no building on the map for the row 火锅温泉"},
      {"stations", "温泉: 3 stations, the tables can unlock 6"},
      {"stations", "停车场1: 3 stations, the tables can unlock 5"},
      {"nodes", "\"前厅排队点5\""},
      {"nodes", "\"前厅交互点2\""},
      {"nodes", "\"顾客出口\""},
      {"pools", "Prefabs/NoSuchTemplate.json"},
      {"pools", "Prefabs/NoSuchPool.json"},
      {"graphs", "on no people's path"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Has(r, c.rule, c.text)) << c.rule << ": " << c.text << "\n" << r.ToString();
  // These two must stay silent: the counts of stations do not apply to the lobby, and its check
  // point was left in place.
  EXPECT_FALSE(Has(r, "stations", "前厅:"));  // the lobby has no station items: one desk is enough
  EXPECT_FALSE(Has(r, "nodes", "前厅检测点"));
}

TEST_F(WorldContentCheckTest, GraphsMustReachAndConnectTheirMarkers) {
  // Nodes a and b are joined and c has no edge, so a marker beside c is near the lane and still
  // cut off from one beside a.
  auto node = [](const std::string& id, float x, float z) { return json{{"id", id}, {"pos", {x, 0, z}}, {"graphs", {2}}}; };
  json graph = {{"type", "NavGraph"},
                {"nodes", json::array({node("a", 0, 0), node("b", 5, 0), node("c", 40, 0)})},
                {"edges", json::array({json::array({"a", "b"})})}};
  // The middle marker lies 1 unit from node b: inside the default reach, outside the 0.5 set
  // below.
  json points = Obj("Points", json::array({{{"type", "PointManager"}}}),
                    json::array({Node("土豪车生成点", 0, 0, 0), Node("土豪下车点", 5, 0, 1), Node("土豪车离开点", 40, 0, 0)}));
  json scene = {{"objects", json::array({points, Obj("Roads", json::array({graph}))})}};
  ContentReport r = Check(scene);
  EXPECT_TRUE(Has(r, "graphs", "\"土豪车离开点\" cannot be reached from \"土豪车生成点\" on the rich man's lane")) << r.ToString();
  EXPECT_FALSE(Has(r, "graphs", "\"土豪下车点\" cannot be reached"));
  EXPECT_FALSE(Has(r, "graphs", "\"土豪下车点\" is too far from the rich man's lane"));

  WorldCheckOptions tight;
  tight.graphReach = 0.5f;
  r = Check(json{{"objects", json::array()}}, tight);  // the same world, a stricter reach
  EXPECT_TRUE(Has(r, "graphs", "\"土豪下车点\" is too far from the rich man's lane")) << r.ToString();
}

}  // namespace
