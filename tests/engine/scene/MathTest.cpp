/*
 * Checks the rotation maths and the transforms built on it. The Math tests convert between Euler
 * angles, quaternions and directions and compare within a tolerance, with angles compared around
 * the circle. The Transform tests then place a child under a moved, turned and scaled parent and
 * check that world and local values agree, also after reparenting. They also fix when angles read
 * back exactly as they were set and when they are derived from the rotation.
 */
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "engine/scene/Math.h"

using engine::Quat;
using engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Angles compared on the circle, so 359.9999 and 0 agree.
void ExpectSameAngles(Vec3 a, Vec3 b) {
  // For 359.98 against 0, d is 359.98 and 360 - d is 0.02, so the smaller distance passes.
  for (auto [p, q] : {std::pair{a.x, b.x}, {a.y, b.y}, {a.z, b.z}}) {
    float d = std::fmod(std::fabs(p - q), 360.0f);
    EXPECT_LT(std::min(d, 360.0f - d), 0.05f) << p << " vs " << q;
  }
}

}  // namespace

TEST(Math, EulerAnglesRoundTripInTheirCanonicalRange) {
  // The x angles stay within 90 degrees of level (300 is -60, 271 is -89), where a rotation has
  // just one such triple; past that the same rotation could come back as different numbers.
  const Vec3 cases[] = {{0, 0, 0},       {30, 0, 0},     {0, 45, 0},    {0, 0, 60},    {10, 20, 30},
                        {300, 200, 100}, {45, 315, 270}, {89, 10, 0},   {271, 90, 5},  {0, 359, 0}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(::testing::Message() << e.x << "," << e.y << "," << e.z);
    const Vec3 back = Quat::Euler(e).EulerAngles();
    ExpectSameAngles(back, e);
    for (float c : {back.x, back.y, back.z}) {
      EXPECT_GE(c, 0.0f);
      EXPECT_LT(c, 360.0f);
    }
  }
}

TEST(Math, EulerOrderIsRollThenPitchThenYaw) {
  // Yaw about y turns forward (+z) toward +x; pitch about x tips it down.
  ExpectNear(Quat::Euler({0, 90, 0}) * Vec3::Forward(), {1, 0, 0});
  ExpectNear(Quat::Euler({90, 0, 0}) * Vec3::Forward(), {0, -1, 0});
  // Roll first, so the yaw still turns the rolled up-axis around y only.
  const Quat q = Quat::Euler({0, 90, 90});
  // The roll takes up to -x and the yaw takes that to +z. In the opposite order the yaw would
  // leave up alone and the result would be -x.
  ExpectNear(q * Vec3{0, 1, 0}, Quat::AngleAxis(90, Vec3::Up()) * (Quat::AngleAxis(90, {0, 0, 1}) * Vec3{0, 1, 0}));
  // Straight down: pitch is 90 and yaw survives the gimbal lock.
  ExpectSameAngles(Quat::Euler({90, 40, 0}).EulerAngles(), {90, 40, 0});
}

TEST(Math, LookRotationAndSlerp) {
  // The last two directions are parallel to the up axis, where up cannot settle the sideways
  // direction, and several are not of unit length.
  const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0.5f, 2}, {0, 1, 0}, {0, -1, 0}};
  for (Vec3 d : dirs) {
    const Quat q = Quat::LookRotation(d);
    ExpectNear(q * Vec3::Forward(), d.Normalized());
  }
  // A zero direction gives no heading, so the identity rotation is expected.
  EXPECT_EQ(Quat::LookRotation({0, 0, 0}).w, 1.0f);

  const Quat a = Quat::Euler({0, 0, 0}), b = Quat::Euler({0, 90, 0});
  ExpectSameAngles(Quat::Slerp(a, b, 0.5f).EulerAngles(), {0, 45, 0});
  ExpectSameAngles(Quat::Slerp(a, b, 2.0f).EulerAngles(), {0, 90, 0});  // t is clamped
  // The short way round, whichever sign the quaternion has.
  const Quat negB{-b.x, -b.y, -b.z, -b.w};
  // Negating all four parts gives the same rotation. Without a sign check the halfway point would
  // lie on the long way round, at 225 degrees.
  ExpectSameAngles(Quat::Slerp(a, negB, 0.5f).EulerAngles(), {0, 45, 0});
}

TEST(Transform, WorldValuesFollowTheParentChain) {
  EngineWorld world;
  auto& scene = world.scene();
  auto* root = scene.CreateObject("Root");
  auto* child = scene.CreateObject("Child", root);
  root->SetLocalPosition({10, 0, 0});
  root->SetLocalEulerAngles({0, 90, 0});
  root->SetLocalScale({2, 2, 2});
  child->SetLocalPosition({0, 0, 1});

  // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by 10 to x = 12.
  ExpectNear(child->position(), {12, 0, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(child->forward(), {1, 0, 0});
  ExpectNear(root->InverseTransformPoint(root->TransformPoint({1, 2, 3})), {1, 2, 3});

  child->SetPosition({10, 4, 0});
  // The offset from the parent is 4 upwards; the yaw leaves it alone and the scale halves it to 2.
  ExpectNear(child->localPosition(), {0, 2, 0});
  ExpectNear(child->position(), {10, 4, 0});

  child->SetEulerAngles({0, 0, 0});
  // The parent is yawed by 90, so facing unturned in the world takes a local yaw of -90, read as
  // 270.
  ExpectSameAngles(child->localEulerAngles(), {0, 270, 0});
  ExpectNear(child->forward(), {0, 0, 1});

  child->LookAt({10, 4, -5});
  ExpectNear(child->forward(), {0, 0, -1});

  // Angles given stay as given; after a turn they follow the rotation (worked out when read).
  child->SetLocalEulerAngles({0, 450, 0});
  EXPECT_EQ(child->localEulerAngles().y, 450);
  EXPECT_TRUE(child->localEulerAnglesAsSet());
  // Two turns with no read between them: the angles must come from the second.
  child->SetLocalRotation(Quat::Euler({0, 30, 0}));
  child->SetLocalRotation(Quat::Euler({0, 60, 0}));
  ExpectSameAngles(child->localEulerAngles(), {0, 60, 0});
  EXPECT_FALSE(child->localEulerAnglesAsSet());
  child->SetLocalEulerAngles({0, 60, 0});
  child->SetParent(nullptr);
  // Detaching keeps the world rotation by default, so the parent's 90 is added to the local 60,
  // and the angles no longer count as set.
  ExpectSameAngles(child->localEulerAngles(), {0, 150, 0});
  EXPECT_FALSE(child->localEulerAnglesAsSet());
}

TEST(Transform, ReparentingKeepsWorldPlacementOnlyWhenAsked) {
  EngineWorld world;
  auto& scene = world.scene();
  auto* a = scene.CreateObject("A");
  auto* b = scene.CreateObject("B");
  b->SetLocalPosition({5, 0, 0});
  b->SetLocalEulerAngles({0, 90, 0});
  b->SetLocalScale({2, 1, 1});
  auto* o = scene.CreateObject("O", a);
  o->SetLocalPosition({1, 2, 3});

  o->SetParent(b, true);
  ExpectNear(o->position(), {1, 2, 3});
  ExpectNear(o->forward(), {0, 0, 1});

  // The move that kept the world placement rewrote the local values, so the local position is set
  // again before the second move.
  o->SetParent(a, false);
  o->SetLocalPosition({1, 2, 3});
  o->SetParent(b, false);
  ExpectNear(o->localPosition(), {1, 2, 3});
  // Scaling gives (2, 2, 3), the yaw turns that to (3, 2, -2), and b's position makes it (8, 2,
  // -2).
  ExpectNear(o->position(), b->TransformPoint({1, 2, 3}));
}
