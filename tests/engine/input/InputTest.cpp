// The pointer as game code reads it, picking through the camera, and the player's camera control.
#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineWorld.h"
#include "engine/input/Input.h"
#include "engine/input/Picking.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/input/TouchCamera.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"

using namespace engine;
using input::Input;

namespace {

// Records what the pointer looked like in each frame, as a behaviour would read it.
struct Probe : Behaviour {
  struct Frame {
    bool down, held, up;
    Vec2 pos;
  };
  // Gets one entry per world step, so the index is the frame number in the test.
  std::vector<Frame> frames;
  void Update() override {
    frames.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                      Input::mousePosition()});
  }
};

struct InputTest : ::testing::Test {
  // Screen state is static and outlives a test. The expected pixels below rely on a 540 x 960
  // screen with its centre at (270, 480).
  void SetUp() override { Screen::Reset(); }
  render::Camera* AddCamera(Vec3 target, float size) {
    SceneObject* o = world.scene().CreateObject("Main Camera");
    // The functions in input take no camera argument; the tag marks this one as the main camera.
    o->SetTag(render::Camera::kMainCameraTag);
    auto* c = o->AddComponent<render::Camera>();
    c->orthographicSize = size;
    c->LookFromDefault(target);
    return c;
  }
  EngineWorld world;
  input::ScriptedPointer ptr;
};

TEST_F(InputTest, PressHoldAndReleaseAreSeenInTheRightFrames) {
  auto* probe = world.scene().CreateObject("Probe")->AddComponent<Probe>();
  ptr.Press({10, 20});
  world.Step();
  world.Step();
  // The move and the release fall in the same frame, so that frame must report the new position
  // together with the up edge.
  ptr.MoveTo({30, 40});
  ptr.Release();
  world.Step();
  world.Step();
  // A quick tap between two frames: both edges in the same frame.
  ptr.Press({5, 5});
  ptr.Release();
  world.Step();
  ASSERT_EQ(probe->frames.size(), 5u);
  auto f = probe->frames;
  EXPECT_TRUE(f[0].down && f[0].held && !f[0].up);
  EXPECT_EQ(f[0].pos, (Vec2{10, 20}));
  EXPECT_TRUE(!f[1].down && f[1].held && !f[1].up);
  EXPECT_TRUE(!f[2].down && !f[2].held && f[2].up);
  EXPECT_EQ(f[2].pos, (Vec2{30, 40}));
  EXPECT_TRUE(!f[3].down && !f[3].held && !f[3].up);
  // The button is already up when the frame reads it, so a behaviour that polls just the held
  // state misses such a tap.
  EXPECT_TRUE(f[4].down && f[4].up && !f[4].held);
}

TEST_F(InputTest, WorldToScreenAndBackThroughTheDefaultView) {
  auto* cam = AddCamera({10, 0, -5}, 10);
  // The view direction of the resort: from (x - 60.8, 90, z + 61.1) towards (x, 0, z).
  Vec3 f = cam->gameObject()->forward();
  // Target minus eye: x - (x - 60.8) = 60.8, 0 - 90 = -90 and z - (z + 61.1) = -61.1. The target
  // cancels out, so the direction is the same wherever the camera looks.
  Vec3 expected = Vec3{60.8f, -90, -61.1f}.Normalized();
  EXPECT_NEAR(f.x, expected.x, 1e-4);
  EXPECT_NEAR(f.y, expected.y, 1e-4);
  EXPECT_NEAR(f.z, expected.z, 1e-4);
  EXPECT_NEAR(cam->pixelsPerUnit(), 48, 1e-4);  // 960 px for 20 units
  const Vec3 points[] = {{10, 0, -5}, {0, 0, 0}, {14, 0, -1}, {3.5f, 0, 7}};
  for (Vec3 p : points) {
    Vec3 s = cam->WorldToScreenPoint(p);
    Vec3 back{};
    // Depth is dropped and the plane at height 0 takes its place, so the round trip works because
    // the points all have y = 0.
    ASSERT_TRUE(cam->ScreenToGround({s.x, s.y}, 0, back));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.z, p.z, 1e-3);
  }
  Vec3 centre = cam->WorldToScreenPoint({10, 0, -5});
  EXPECT_NEAR(centre.x, 270, 1e-3);
  EXPECT_NEAR(centre.y, 480, 1e-3);
  EXPECT_GT(centre.z, 0);
  // Up on screen is away from the viewer on the ground.
  EXPECT_GT(cam->WorldToScreenPoint({11, 0, -6}).y, centre.y);
  EXPECT_NEAR(input::WorldToScreenPoint({10, 0, -5}).x, 270, 1e-3);
}

TEST_F(InputTest, RayThroughTheScreenHitsCollidersOnTheMaskedLayer) {
  auto* cam = AddCamera({0, 0, 0}, 10);
  SceneObject* b = world.scene().CreateObject("前厅");
  b->SetLayer(8);
  b->SetPosition({0, 1.5f, 0});
  // Centred at y = 1.5 and 3 high, the box has its roof at y = 3, the point aimed at below.
  b->AddComponent<physics::BoxCollider>()->size = {4, 3, 4};
  SceneObject* other = world.scene().CreateObject("Tree");
  other->SetLayer(0);
  other->SetPosition({6, 1, 0});
  other->AddComponent<physics::BoxCollider>()->size = {2, 2, 2};
  world.Step();

  Vec3 s = cam->WorldToScreenPoint({0, 3, 0});
  auto hit = input::RaycastFromScreen({s.x, s.y}, physics::LayerBit(8));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, b);
  EXPECT_NEAR(hit->point.y, 3, 1e-3);  // the roof, seen from above
  EXPECT_FALSE(input::RaycastFromScreen({s.x, s.y}, physics::LayerBit(0)));
  Vec3 t = cam->WorldToScreenPoint({6, 2, 0});
  // The same pixel is tried with two masks, so the layer alone decides between this miss and the
  // hit that follows.
  EXPECT_FALSE(input::RaycastFromScreen({t.x, t.y}, physics::LayerBit(8)));
  EXPECT_TRUE(input::RaycastFromScreen({t.x, t.y}, physics::kAllLayers));
  EXPECT_FALSE(input::RaycastFromScreen({5, 5}, physics::kAllLayers));
  // No step runs before the next raycast, so deactivation has to take effect at once.
  b->SetActive(false);
  EXPECT_FALSE(input::RaycastFromScreen({s.x, s.y}, physics::LayerBit(8)));
}

struct TouchCameraTest : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    cam = AddCamera({0, 0, 0}, 10);
    ctl = cam->gameObject()->AddComponent<input::TouchCameraController>();
    ctl->minOrthographicSize = 5;
    ctl->maxOrthographicSize = 20;
    ctl->boundsMin = {-20, -20};
    ctl->boundsMax = {20, 20};
    // Without this the camera could glide on after the release, and the positions compared after a
    // drag would not be settled.
    ctl->inertia = false;
    world.Step();
  }
  // Gives the zero vector if the ray misses the ground, since g is then left at its start value
  // unless the call writes to it.
  Vec3 GroundAt(Vec2 s) {
    Vec3 g{};
    cam->ScreenToGround(s, 0, g);
    return g;
  }
  // Steps the world after the press, each move and the release, so the controller sees them in
  // separate frames and the next drag begins with a fresh press.
  void Drag(Vec2 from, Vec2 to, int steps = 5) {
    ptr.Press(from);
    world.Step();
    for (int i = 1; i <= steps; ++i) {
      // The cast avoids integer division, which would give 0 until the last step. From (270, 480)
      // to (370, 380), step 2 of 5 gives 0.4 and the point (310, 440).
      ptr.MoveTo(Vec2::Lerp(from, to, static_cast<float>(i) / steps));
      world.Step();
    }
    ptr.Release();
    world.Step();
  }
  render::Camera* cam;
  input::TouchCameraController* ctl;
};

TEST_F(TouchCameraTest, DragKeepsTheGroundUnderTheFinger) {
  // Must be read before the drag, while the camera is still in place; the same world point should
  // then lie under the finger's end position.
  const Vec3 grabbed = GroundAt({270, 480});
  const float height = cam->gameObject()->position().y;
  Drag({270, 480}, {370, 380});
  Vec3 now = GroundAt({370, 380});
  EXPECT_NEAR(now.x, grabbed.x, 1e-3);
  EXPECT_NEAR(now.z, grabbed.z, 1e-3);
  EXPECT_FLOAT_EQ(cam->gameObject()->position().y, height);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 10);
}

TEST_F(TouchCameraTest, OffMeansTheCameraStaysAndDragsOverUiDoNotPan) {
  const Vec3 start = cam->gameObject()->position();
  ctl->SetEnabled(false);
  Drag({270, 480}, {470, 480});
  EXPECT_EQ(cam->gameObject()->position(), start);
  // Enabled again so that the panel is the one thing left to stop the next drag.
  ctl->SetEnabled(true);
  auto root = ui::CreateUIRoot(world.scene());
  SceneObject* panel = world.scene().CreateObject("Panel", root.Layer(ui::Layer::PopUI));
  panel->AddComponent<ui::RectTransform>()->sizeDelta = {400, 400};
  panel->AddComponent<ui::Image>();
  world.Step();
  Drag({270, 480}, {470, 480});
  EXPECT_EQ(cam->gameObject()->position(), start);
  Drag({50, 50}, {150, 50});  // outside the panel: pans
  EXPECT_NE(cam->gameObject()->position(), start);
}

TEST_F(TouchCameraTest, WheelAndPinchZoomWithinLimitsAroundThePointer) {
  // Away from the centre on purpose: the centre of the view stays put under a plain zoom too and
  // would prove nothing.
  const Vec2 at{400, 700};
  const Vec3 under = GroundAt(at);
  ptr.MoveTo(at);
  ptr.Wheel(1);
  world.Step();
  EXPECT_LT(cam->orthographicSize, 10);
  Vec3 still = GroundAt(at);
  EXPECT_NEAR(still.x, under.x, 1e-2);
  EXPECT_NEAR(still.z, under.z, 1e-2);
  for (int i = 0; i < 30; ++i) {
    ptr.Wheel(1);
    world.Step();
  }
  // Repeated zooming must end exactly on the limit, neither beyond it nor just short of it.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
  for (int i = 0; i < 30; ++i) {
    ptr.Wheel(-1);
    world.Step();
  }
  EXPECT_FLOAT_EQ(cam->orthographicSize, 20);

  // Two fingers moving apart zoom in by the ratio of their distances.
  ptr.Press({220, 480});
  ptr.FingerDown(1, {220, 480});
  ptr.FingerDown(2, {320, 480});
  // This step lets the controller see the fingers 100 px apart before they move.
  world.Step();
  ptr.FingerMove(2, {420, 480});
  ptr.MoveTo({120, 480});
  ptr.FingerMove(1, {120, 480});
  world.Step();
  // The distance grows from 100 to 300 px, so 20 shrinks to about 6.67. That is above the minimum
  // of 5, so the limit does not hide a wrong ratio.
  EXPECT_NEAR(cam->orthographicSize, 20 * (100.0f / 300.0f), 1e-2);
}

TEST_F(TouchCameraTest, TheFramedPointStaysInsideTheBounds) {
  // At 48 px per unit each drag covers about 9.6 units across and 17.5 up the screen, so ten of
  // them push far past bounds of 20.
  for (int i = 0; i < 10; ++i) Drag({500, 900}, {40, 60}, 2);
  Vec3 f = ctl->FocusPoint();
  EXPECT_LE(std::abs(f.x), 20 + 1e-3);
  EXPECT_LE(std::abs(f.z), 20 + 1e-3);
  // Requires the focus to have reached an edge; a camera that did not move would pass the two
  // checks above.
  EXPECT_TRUE(std::abs(f.x) > 19.9f || std::abs(f.z) > 19.9f);
}

}  // namespace
