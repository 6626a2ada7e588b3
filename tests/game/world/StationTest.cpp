// Doors and the barrier with bodies passing through, the massage bed's styles, and the shower
// room's changing points.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/anim/Animation.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/world/BuildingKinds.h"
#include "game/world/Door.h"
#include "game/world/EquipmentBase.h"
#include "game/world/MapManager.h"
#include "game/world/PointManager.h"
#include "game/world/WorldAgent.h"

using namespace ZorviGame;
using namespace worldtest;

namespace {

class TestAgent : public engine::Component, public WorldAgent {
 public:
  explicit TestAgent(WorldAgentKind k) : kind(k) {}
  WorldAgentKind AgentKind() const override { return kind; }
  WorldAgentKind kind;
};

// Moves simple bodies in and out of a trigger box and watches the door or barrier on it. Agents
// start well outside, a test places them by position, and a few frames then let physics report who
// entered or left. Longer runs let the opening and closing movements finish before positions are
// checked.
class PassageTest : public ::testing::Test {
 protected:
  engine::Scene& scene() { return world.engine().scene(); }
  engine::SceneObject* Volume(const char* name) {
    auto* o = scene().CreateObject(name);
    auto* box = o->AddComponent<engine::physics::BoxCollider>();
    box->isTrigger = true;
    // The box reaches from -1 to 1 on each axis around the origin, so the agents' starting place
    // at x = 10 is clearly outside.
    box->size = {2, 2, 2};
    return o;
  }
  engine::SceneObject* Agent(WorldAgentKind kind, const char* name) {
    auto* o = scene().CreateObject(name);
    o->SetPosition({10, 0, 0});
    o->AddComponent<engine::physics::Rigidbody>();
    o->AddComponent<TestAgent>(kind);
    return o;
  }
  void Frames(int n = 3) { world.Step(1.0f / 60.0f, n); }

  GameWorld world;
};

TEST_F(PassageTest, ADoorStaysOpenWhileAnyGuestIsInside) {
  auto* o = Volume("Door");
  auto* left = scene().CreateObject("L", o);
  auto* right = scene().CreateObject("R", o);
  auto* door = o->AddComponent<Door>();
  // The leaves are assigned right after the component is added and before the first frame, so the
  // door has them when it first moves.
  door->transDoorL = left;
  door->transDoorR = right;
  auto* a = Agent(WorldAgentKind::Guest, "GuestA");
  auto* b = Agent(WorldAgentKind::Guest, "GuestB");
  auto* bus = Agent(WorldAgentKind::Vehicle, "Bus");

  bus->SetPosition({0, 0, 0});
  Frames();
  EXPECT_FALSE(door->IsOpen());  // only guests open doors
  bus->SetPosition({10, 0, 0});

  a->SetPosition({0, 0, 0});
  b->SetPosition({0.5f, 0, 0});
  Frames();
  EXPECT_TRUE(door->IsOpen());
  EXPECT_EQ(door->Humans.size(), 2u);
  world.RunSeconds(1.1);
  // Each leaf slides one unit, in opposite directions, and has arrived after 1.1 s.
  EXPECT_FLOAT_EQ(left->localPosition().x, 1);
  EXPECT_FLOAT_EQ(right->localPosition().x, -1);

  a->SetPosition({10, 0, 0});
  Frames();
  EXPECT_TRUE(door->IsOpen());
  // The door keeps a list of the guests inside, and it closes only when the last one has left.
  EXPECT_EQ(door->Humans.size(), 1u);

  b->SetActive(false);  // taken back by its pool while inside: it counts as leaving
  Frames();
  EXPECT_FALSE(door->IsOpen());
  world.RunSeconds(1.1);
  EXPECT_FLOAT_EQ(left->localPosition().x, 0);
  EXPECT_FLOAT_EQ(right->localPosition().x, 0);
}

TEST_F(PassageTest, TheBarrierLiftsOnceForAQueueOfVehicles) {
  auto* o = Volume("Gate");
  auto* arm = scene().CreateObject("Arm", o);
  // The arm swings on x only, from 270 closed to 180 open. The 15 on y is there to show that the
  // other angles are left alone.
  arm->SetLocalEulerAngles({270, 15, 0});
  auto* gate = o->AddComponent<Gate>();
  gate->transGate = arm;
  auto* a = Agent(WorldAgentKind::Vehicle, "BusA");
  auto* b = Agent(WorldAgentKind::Vehicle, "BusB");

  a->SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_TRUE(gate->IsOpen());
  world.RunSeconds(0.25);
  b->SetPosition({0, 0, 0.5f});  // arrives while the arm is still rising
  // The second bus enters about 0.28 s in, and the arm has settled by about 0.58 s, so the arrival
  // neither restarts nor lengthens the lift.
  world.RunSeconds(0.3);
  EXPECT_NEAR(arm->localEulerAngles().x, 180, 0.01);
  EXPECT_NEAR(arm->localEulerAngles().y, 15, 0.01);
  EXPECT_FALSE(engine::tween::IsTweening(arm));

  a->SetPosition({10, 0, 0});
  Frames();
  EXPECT_TRUE(gate->IsOpen());
  b->SetPosition({10, 0, 0});
  Frames();
  EXPECT_FALSE(gate->IsOpen());
  world.RunSeconds(0.6);
  EXPECT_NEAR(arm->localEulerAngles().x, 270, 0.01);
}

// Holds only the world; each test starts its own scene, because the bed needs a building that
// MiniResort lacks.
class ResortStationTest : public ::testing::Test {
 protected:
  GameWorld world;
};

TEST_F(ResortStationTest, ABedPlaysItsStylesWithTheirProps) {
  // The hammer is referred to by its full scene path, so the names of the building, the bed and
  // the level object must agree with that path.
  json bed = Station("Bed", 1, false, {{"Hammers", json::array({{{"ref", "Map/Massage/Bed1/Lv1/Hammer"}}})}},
                     json::array({Obj("Lv1", json::array(),
                                      json::array({Obj("Body", json::array({{{"type", "LegacyAnimation"},
                                                                             {"clips", json::array({{{"name", "Idle"}},
                                                                                                    {{"name", "chuibei"}},
                                                                                                    {{"name", "caibei"}}})}}})),
                                                   Obj("Hammer")}))}));
  json scene = MiniResort();
  // The room is added under the first root object, the map, before the world starts, so it is
  // picked up like any other building.
  scene["objects"][0]["children"].push_back(Building("Massage", {{"type", "MassageRoom"}}, json::array({bed})));
  worldtest::StartWorld(world, scene);
  BuildingBase* room = MapManager::Instance()->GetBuilding(BuildingID::按摩室);
  room->Data()->SetLevel(1);
  // Refreshing after the level change brings up the Lv1 model, whose animation the bed then plays.
  room->RefreshModel();
  auto* b = dynamic_cast<Bed*>(room->Equipments()[0]);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Players().size(), 1u);
  engine::anim::LegacyAnimation* body = b->Players()[0];
  engine::SceneObject* hammer = FindPath(world.engine().scene(), "Map/Massage/Bed1/Lv1/Hammer");
  EXPECT_TRUE(body->IsPlaying("Idle"));

  // Three slots, because the styles are numbered 1 and 2 and 0 means idle.
  bool seen[3] = {false, false, false};
  // The style is picked at random. If both are equally likely, 20 tries miss one of them about
  // once in 500,000 runs.
  for (int i = 0; i < 20; ++i) {
    b->DoUse();
    ASSERT_TRUE(b->index == 1 || b->index == 2);
    seen[b->index] = true;
    if (b->index == 1) {
      EXPECT_TRUE(body->IsPlaying("chuibei"));
      EXPECT_TRUE(hammer->activeSelf());
    } else {
      EXPECT_TRUE(body->IsPlaying("caibei"));
      EXPECT_FALSE(hammer->activeSelf());
      // This style also moves the body along z, so going back to idle has to restore its position
      // as well as its clip.
      EXPECT_FLOAT_EQ(body->gameObject()->localPosition().z, 1.321f);
    }
    // Idle undoes everything a style changed, so the next round starts from the same state
    // whichever style came before.
    b->DoIdle();
    EXPECT_EQ(b->index, 0);
    EXPECT_TRUE(body->IsPlaying("Idle"));
    EXPECT_FALSE(hammer->activeSelf());
    EXPECT_FLOAT_EQ(body->gameObject()->localPosition().y, 0.27f);
  }
  EXPECT_TRUE(seen[1] && seen[2]);

  // Before the room is built a massage picks a style but plays nothing.
  room->Data()->SetLevel(0);
  // The level is lowered without a refresh, so the body is still there and goes on playing the
  // Idle clip from the last DoIdle.
  b->DoUse();
  EXPECT_TRUE(body->IsPlaying("Idle"));
}

TEST_F(ResortStationTest, EachShowerCubicleHasItsChangingPoint) {
  worldtest::StartWorld(world, MiniResort());
  // Despite its name, ShowerCubicle is the type of the whole building; the cubicles are its
  // stations.
  auto* shower = dynamic_cast<ShowerCubicle*>(MapManager::Instance()->GetBuilding(BuildingID::淋浴室));
  ASSERT_NE(shower, nullptr);
  // Stations and changing points are paired by number, so station 2 gets the marker whose name
  // ends in 2.
  for (EquipmentBase* e : shower->Equipments())
    EXPECT_EQ(shower->GetChangePointNode(e), PointManager::Instance()->FindNode("浴室更衣点" + std::to_string(e->Index)));
  engine::log::Capture log;
  // A station from another building is refused with null and one logged error, even though its
  // number could match a changing point here.
  EXPECT_EQ(shower->GetChangePointNode(MapManager::Instance()->GetBuilding(BuildingID::温泉)->Equipments()[0]), nullptr);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1);

  EquipmentBase* desk = MapManager::Instance()->GetBuilding(BuildingID::前厅)->Equipments()[0];
  // The desk's action point is found by name in the same way, from the building's name and the
  // station's number.
  EXPECT_EQ(desk->ActionPos, PointManager::Instance()->FindNode("前厅交互点1"));
  EXPECT_EQ(desk->DependyBuilding, MapManager::Instance()->GetBuilding(BuildingID::前厅));
}

}  // namespace
