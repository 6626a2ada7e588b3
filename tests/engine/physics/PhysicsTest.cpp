// Ray casts against layered colliders, and trigger volumes noticing moving bodies.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "support/EngineWorld.h"

using engine::SceneObject;
using engine::Vec3;
namespace physics = engine::physics;

namespace {

// size is the full edge length, not half of it: a box centred at z 5 with size 2 has its front
// face at z 4, and the distances expected below are worked out that way.
SceneObject* Box(engine::Scene& s, const char* name, Vec3 pos, Vec3 size, int layer = 0, bool trigger = false) {
  auto* o = s.CreateObject(name);
  o->SetPosition(pos);
  o->SetLayer(layer);
  auto* c = o->AddComponent<physics::BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return o;
}

// Records what a trigger's object hears, like a sliding door counting guests.
class Counter : public engine::Component, public physics::TriggerListener {
 public:
  // Bodies in the order they entered. A body announced twice without leaving would stand here
  // twice and fail the comparisons.
  std::vector<SceneObject*> inside;
  std::vector<std::string> log;
  void OnTriggerEnter(const physics::TriggerContact& c) override {
    inside.push_back(c.bodyObject);
    log.push_back("enter " + c.bodyObject->name());
  }
  void OnTriggerExit(const physics::TriggerContact& c) override {
    // Takes out all copies of the pointer; an exit for a body that is not listed changes nothing
    // here but still shows in the log.
    inside.erase(std::remove(inside.begin(), inside.end(), c.bodyObject), inside.end());
    // The name is read while the exit is being told, so a body that is being destroyed has to be
    // still readable at that moment.
    log.push_back("exit " + c.bodyObject->name());
  }
};

// The object gets a Rigidbody but no collider, so trigger volumes test it as a single point at its
// position.
SceneObject* Walker(engine::Scene& s, const char* name, Vec3 pos, int layer = 0) {
  auto* o = s.CreateObject(name);
  o->SetPosition(pos);
  o->SetLayer(layer);
  o->AddComponent<physics::Rigidbody>();
  return o;
}

}  // namespace

TEST(Raycast, NearestHitOnTheMaskedLayers) {
  EngineWorld world;
  auto& s = world.scene();
  auto* near = Box(s, "Near", {0, 0, 5}, {2, 2, 2}, 3);
  auto* far = Box(s, "Far", {0, 0, 10}, {2, 2, 2}, 8);
  Box(s, "Trigger", {0, 0, 2}, {2, 2, 2}, 8, true);

  // The trigger's front face at z 1 is nearest, but triggers are left out by default, so Near
  // answers at 5 - 1 = 4.
  auto hit = physics::Raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, near);
  EXPECT_NEAR(hit->distance, 4, 1e-4);
  // The normal points back towards the start of the ray.
  EXPECT_NEAR(hit->normal.z, -1, 1e-4);

  // Near is on layer 3, so this mask lets the ray pass through it to Far.
  hit = physics::Raycast({0, 0, 0}, {0, 0, 1}, physics::LayerBit(8));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, far);  // the trigger in front is not hit unless asked
  hit = physics::Raycast({0, 0, 0}, {0, 0, 1}, physics::LayerBit(8), 100, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Trigger");

  // Far's front face is at z 9, so a reach of 8.5 ends half a unit before it.
  EXPECT_FALSE(physics::Raycast({0, 0, 0}, {0, 0, 1}, physics::LayerBit(8), 8.5f));  // too short
  EXPECT_FALSE(physics::Raycast({0, 0, 0}, {0, 0, -1}));                             // behind
  EXPECT_FALSE(physics::Raycast({0, 0, 0}, {0, 0, 0}));                              // no direction

  // Far is the only solid box on layer 8. Switching off either the whole object, as here, or just
  // the collider, as below, must hide it from rays.
  far->SetActive(false);
  EXPECT_FALSE(physics::Raycast({0, 0, 0}, {0, 0, 1}, physics::LayerBit(8)));
  near->GetComponent<physics::BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST(Raycast, FollowsRotationScaleAndSpheres) {
  EngineWorld world;
  auto& s = world.scene();
  // A thin wall turned 90 degrees about y now blocks the x axis.
  auto* wall = Box(s, "Wall", {5, 0, 0}, {4, 4, 0.2f});
  // The 0.2 thickness now lies along x, which puts the near face at 5 - 0.1 = 4.9.
  wall->SetEulerAngles({0, 90, 0});
  auto hit = physics::Raycast({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.9, 1e-3);
  EXPECT_FALSE(physics::Raycast({0, 0, 3}, {1, 0, 0}));  // the turned wall spans z from -2 to 2
  EXPECT_TRUE(physics::Raycast({0, 0, 1.9f}, {1, 0, 0}));

  auto* ball = s.CreateObject("Ball");
  ball->SetPosition({0, 10, 0});
  ball->SetLocalScale({2, 2, 2});
  auto* sc = ball->AddComponent<physics::SphereCollider>();
  sc->radius = 1;  // 2 after scaling
  hit = physics::Raycast({0, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, ball);
  // The centre is 10 away and the scaled radius is 2, so the surface is met at 8; an unscaled
  // radius would give 9.
  EXPECT_NEAR(hit->distance, 8, 1e-3);
  // The point is 1.5 from the centre: inside the scaled radius of 2, outside the plain radius of
  // 1.
  EXPECT_EQ(physics::OverlapPoint(s, {0, 11.5f, 0}).size(), 1u);
}

TEST(Trigger, EnterAndLeaveOncePerCrossing) {
  EngineWorld world;
  auto& s = world.scene();
  auto* door = Box(s, "Door", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* counter = door->AddComponent<Counter>();
  auto* a = Walker(s, "A", {-5, 0, 0});
  auto* b = Walker(s, "B", {-5, 0, 0});

  // A step with both walkers outside must report nothing, so the enters below can only come from
  // the move.
  world.Step(0.02f);
  EXPECT_TRUE(counter->log.empty());
  a->SetPosition({0, 0, 0});
  b->SetPosition({0.5f, 0, 0});
  // Both enter in the first of the three steps. A is told before B because it was created first.
  world.Step(0.02f, 3);  // staying inside says nothing more
  EXPECT_EQ(counter->log, (std::vector<std::string>{"enter A", "enter B"}));

  a->SetPosition({5, 0, 0});
  world.Step(0.02f, 2);
  EXPECT_EQ(counter->inside, (std::vector<SceneObject*>{b}));  // the door stays open for B
  b->SetPosition({5, 0, 0});
  world.Step(0.02f);
  EXPECT_TRUE(counter->inside.empty());
  // Two enters and two exits in all, although six steps were run.
  EXPECT_EQ(counter->log.size(), 4u);
}

TEST(Trigger, SwitchedOffBodiesLeaveAndOtherLayersAreIgnored) {
  EngineWorld world;
  auto& s = world.scene();
  auto* gate = Box(s, "Gate", {0, 0, 0}, {4, 2, 4}, 0, true);
  // The mask is matched against the layer of the body: Bus on layer 2 passes, Guest on layer 1
  // stands in the same spot and is not reported.
  gate->GetComponent<physics::BoxCollider>()->triggerMask = physics::LayerBit(2);
  auto* counter = gate->AddComponent<Counter>();
  auto* bus = Walker(s, "Bus", {0, 0, 0}, 2);
  auto* guest = Walker(s, "Guest", {0, 0, 0}, 1);
  world.Step(0.02f);
  EXPECT_EQ(counter->inside, (std::vector<SceneObject*>{bus}));

  // The exit is told inside this call, with no step in between. Coming back is different: the
  // enter is only found by the next step.
  bus->SetActive(false);  // returned to its pool while inside
  EXPECT_TRUE(counter->inside.empty());
  bus->SetActive(true);
  world.Step(0.02f);
  EXPECT_EQ(counter->inside, (std::vector<SceneObject*>{bus}));

  // Destroying also tells the exit at once. The pointer must not be used afterwards, which is why
  // the last check compares the logged names.
  s.DestroyImmediate(bus);
  EXPECT_TRUE(counter->inside.empty());
  EXPECT_EQ(counter->log, (std::vector<std::string>{"enter Bus", "exit Bus", "enter Bus", "exit Bus"}));
  (void)guest;
}

TEST(Trigger, BodiesWithShapesOverlapExactly) {
  EngineWorld world;
  auto& s = world.scene();
  auto* zone = s.CreateObject("Zone");
  auto* sphere = zone->AddComponent<physics::SphereCollider>();
  sphere->radius = 1;
  sphere->isTrigger = true;
  auto* counter = zone->AddComponent<Counter>();

  // A box body whose corner region would touch the sphere's bounds but not the sphere.
  auto* car = Box(s, "Car", {1.3f, 1.3f, 0}, {1, 1, 1});
  // The car's own box is the shape of its body. Its nearest corner is at (0.8, 0.8), about 1.13
  // from the centre and so outside the radius of 1, while 0.8 on each axis is inside the sphere's
  // bounds.
  car->AddComponent<physics::Rigidbody>();
  world.Step(0.02f);
  EXPECT_TRUE(counter->inside.empty());
  // The near face is now at 1.4 - 0.5 = 0.9, inside the radius of 1.
  car->SetPosition({1.4f, 0, 0});
  world.Step(0.02f);
  EXPECT_EQ(counter->inside.size(), 1u);

  // Turned boxes: apart along the diagonal although their bounds overlap.
  auto* b1 = Box(s, "B1", {10, 0, 0}, {2, 2, 2}, 0, true);
  b1->SetEulerAngles({0, 45, 0});
  // The cosine of 45 degrees, so the offsets below place B2 exactly 2.6 and then 2.2 away along
  // the diagonal.
  const float d = 0.70710678f;
  auto* b2 = Box(s, "B2", {10 + 2.6f * d, 0, 2.6f * d}, {2, 2, 2});
  auto* c1 = b1->GetComponent<physics::Collider>();
  auto* c2 = b2->GetComponent<physics::Collider>();
  // On each axis the centres are 2.6 * 0.707 = 1.84 apart, less than the 1.41 + 1 that the two
  // bounds reach together.
  EXPECT_TRUE(c1->WorldBounds().Intersects(c2->WorldBounds()));
  // Along the diagonal B1 reaches 1 and the corner of B2 reaches 1.41, together 2.41: a distance
  // of 2.6 leaves a gap and 2.2 does not.
  EXPECT_FALSE(c1->Overlaps(*c2));
  b2->SetPosition({10 + 2.2f * d, 0, 2.2f * d});
  // No step was run since the move, so Overlaps has to work from the current positions.
  EXPECT_TRUE(c1->Overlaps(*c2));
}

TEST(Trigger, ACrowdEntersAndLeavesInTheOrderItsBodiesStarted) {
  EngineWorld world;
  auto& s = world.scene();
  auto* lobby = Box(s, "Lobby", {0, 0, 0}, {4, 2, 4}, 0, true);
  auto* counter = lobby->AddComponent<Counter>();
  std::vector<SceneObject*> crowd;
  std::vector<std::string> enters, exits;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "G" + std::to_string(i);
    // Everyone starts far outside the lobby, and the vector keeps the order of creation that both
    // expected logs follow.
    crowd.push_back(Walker(s, name.c_str(), {50, 0, 0}));
    enters.push_back("enter " + name);
    exits.push_back("exit " + name);
  }
  world.Step(0.02f);
  // The x values repeat from -0.6 to 0.6, well inside the lobby's reach of 2. Because place and
  // creation order differ, a log ordered by position would not match.
  for (size_t i = 0; i < crowd.size(); ++i) crowd[i]->SetPosition({0.2f * static_cast<float>(i % 7) - 0.6f, 0, 0});
  world.Step(0.02f);
  EXPECT_EQ(counter->log, enters);
  EXPECT_EQ(lobby->GetComponent<physics::Collider>()->bodiesInside().size(), crowd.size());

  // One leaves by switching off, then the rest walk out together.
  counter->log.clear();
  // G150 is told out during this call, ahead of the step that lets the others go. It is moved away
  // with them below, but must not be told out a second time.
  crowd[150]->SetActive(false);
  for (auto* g : crowd) g->SetPosition({50, 0, 0});
  world.Step(0.02f);
  // Erase before inserting: index 150 is G150 only while the list is still in its first order.
  exits.erase(exits.begin() + 150);
  exits.insert(exits.begin(), "exit G150");
  EXPECT_EQ(counter->log, exits);
  EXPECT_TRUE(lobby->GetComponent<physics::Collider>()->bodiesInside().empty());
}

TEST(Trigger, ABodyInTwoVolumesLeavesThemInTheirOrder) {
  EngineWorld world;
  auto& s = world.scene();
  std::vector<std::string> log;
  auto* outer = Box(s, "Outer", {0, 0, 0}, {10, 2, 10}, 0, true);
  auto* inner = Box(s, "Inner", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* bus = Walker(s, "Bus", {0, 0, 0});
  auto* outerCounter = outer->AddComponent<Counter>();
  auto* innerCounter = inner->AddComponent<Counter>();
  world.Step(0.02f);
  ASSERT_EQ(outerCounter->inside.size(), 1u);
  ASSERT_EQ(innerCounter->inside.size(), 1u);

  outerCounter->log.clear();
  innerCounter->log.clear();
  // One call has to reach both volumes that hold the bus.
  bus->SetActive(false);
  EXPECT_EQ(outerCounter->log, (std::vector<std::string>{"exit Bus"}));
  EXPECT_EQ(innerCounter->log, (std::vector<std::string>{"exit Bus"}));

  // A volume switched off by an earlier volume's listener forgets the body without telling.
  struct SwitchOff : engine::Component, physics::TriggerListener {
    // Must be set before the first exit arrives, since the listener uses it without a check.
    engine::Component* other = nullptr;
    void OnTriggerExit(const physics::TriggerContact&) override { other->SetEnabled(false); }
  };
  bus->SetActive(true);
  world.Step(0.02f);
  // This relies on Outer being told before Inner: its listener disables Inner's collider before
  // Inner's turn comes. The listener is added after the step so that the bus is already inside
  // both.
  outer->AddComponent<SwitchOff>()->other = inner->GetComponent<physics::BoxCollider>();
  innerCounter->log.clear();
  bus->SetActive(false);
  EXPECT_TRUE(innerCounter->log.empty());
  // The collider's own list is emptied although innerCounter heard no exit and still lists the
  // bus.
  EXPECT_TRUE(inner->GetComponent<physics::Collider>()->bodiesInside().empty());
}

TEST(Trigger, ABodysShapeFollowsTheCollidersOnItsObject) {
  EngineWorld world;
  auto& s = world.scene();
  auto* door = Box(s, "Door", {0, 0, 0}, {2, 2, 2}, 0, true);
  auto* counter = door->AddComponent<Counter>();
  auto* guest = Walker(s, "Guest", {2.5f, 0, 0});  // a point, outside
  world.Step(0.02f);
  EXPECT_TRUE(counter->inside.empty());

  auto* body = guest->AddComponent<physics::SphereCollider>();  // now a ball reaching the door
  // The ball now reaches from 2.5 down to 0.5, past the door's face at 1.
  body->radius = 2;
  world.Step(0.02f);
  EXPECT_EQ(counter->log, (std::vector<std::string>{"enter Guest"}));

  // A change to the colliders is noticed at the next step, so each one here is followed by its own
  // step.
  body->SetEnabled(false);  // a point again
  world.Step(0.02f);
  body->SetEnabled(true);
  world.Step(0.02f);
  // The second exit must come from the removal alone, as the guest itself has not moved.
  guest->RemoveComponent(body);
  world.Step(0.02f);
  EXPECT_EQ(counter->log, (std::vector<std::string>{"enter Guest", "exit Guest", "enter Guest", "exit Guest"}));

  // A trigger volume on the body's own object is no part of its shape.
  auto* own = guest->AddComponent<physics::SphereCollider>();
  own->radius = 2;
  // The size would reach the door just as before; being a trigger is all that keeps the guest a
  // point.
  own->isTrigger = true;
  world.Step(0.02f);
  EXPECT_TRUE(counter->inside.empty());
}

TEST(Trigger, AListenerThatDestroysAnotherBodyMidStepIsSafe) {
  EngineWorld world;
  auto& s = world.scene();
  auto* gate = Box(s, "Gate", {0, 0, 0}, {4, 2, 4}, 0, true);
  auto* counter = gate->AddComponent<Counter>();
  auto* a = Walker(s, "A", {0, 0, 0});
  auto* b = Walker(s, "B", {0, 0, 0});
  auto* c = Walker(s, "C", {0, 0, 0});
  struct Remover : engine::Component, physics::TriggerListener {
    // Cleared after use, so the listener destroys one body at most and does not touch the pointer
    // again.
    SceneObject* victim = nullptr;
    void OnTriggerEnter(const physics::TriggerContact& t) override {
      // A enters first and sets this off, so B is destroyed in the middle of the step, before its
      // own enter is told.
      if (victim && t.bodyObject != victim) {
        t.bodyObject->scene()->DestroyImmediate(victim);
        victim = nullptr;
      }
    }
  };
  gate->AddComponent<Remover>()->victim = b;
  world.Step(0.02f);
  // B stood in the gate when the step began, yet it gets neither an enter nor an exit, and C
  // behind it is not skipped.
  EXPECT_EQ(counter->log, (std::vector<std::string>{"enter A", "enter C"}));
  EXPECT_EQ(counter->inside, (std::vector<SceneObject*>{a, c}));
  // One more crossing shows that the gate's list of bodies still works after the removal.
  a->SetPosition({50, 0, 0});
  world.Step(0.02f);
  EXPECT_EQ(counter->inside, (std::vector<SceneObject*>{c}));
}
