// The camera director: glides to a building and back, zoom by move type, the hidden-UI shortcut,
// interrupted moves, following a target and the tip camera.
#include <gtest/gtest.h>

#include <string>

#include "support/GameWorld.h"
#include "engine/input/TouchCamera.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"

using namespace ZorviGame;
using engine::Vec3;

namespace {

// Runs the camera director in a simulated world and checks the main camera's place and zoom as
// time passes. SetUp puts the camera at (0, 90, 0) with zoom 16 and makes the offsets point
// straight up, so the glide length equals the ground distance to the building. A move saves the
// view under a token and runs its callback on arrival; Back4Building takes that token and glides
// back to the saved view. The tests share these objects and advance time only through the world,
// so each check depends on the seconds run before it.
struct CameraTest : ::testing::Test {
  void SetUp() override {
    camera = CameraManager::Instance();
    cam = camera->MainCamera();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use cam without
    // checking it again.
    ASSERT_NE(cam, nullptr);
    // Offsets that make distances easy to reason about.
    camera->_levelUpOffset = {0, 90, 0};
    camera->_unlockOffset = {0, 90, 0};
    camera->_parkingLevelUpOffset = {0, 90, 0};
    cam->gameObject()->SetPosition({0, 90, 0});
    cam->orthographicSize = 16;
  }
  // The scene owns the object and its component, so callers keep a plain pointer and never delete
  // it.
  BuildingBase* Building(Vec3 at) {
    auto* o = world.engine().scene().CreateObject("Building");
    o->SetPosition(at);
    return o->AddComponent<BuildingBase>();
  }
  Vec3 Pos() const { return cam->gameObject()->position(); }

  GameWorld world;
  CameraManager* camera = nullptr;
  engine::render::Camera* cam = nullptr;
};

// For positions reached by interpolation or float sums, where an exact compare could fail on
// rounding. Tests that expect the exact saved view compare with EXPECT_EQ instead.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The camera goes from (0, 90, 0) to (50, 0, 0) + (0, 90, 0), which is 50 units, so speed 10 gives
// 5 s. The checks sit just around that moment: 2.5 + 2.45 = 4.95 s is still on the way, and 0.1 s
// more is past the end.
TEST_F(CameraTest, AGlideOfFiftyUnitsAtSpeedTenTakesFiveSecondsAndTheGlideBackRestoresTheView) {
  BuildingBase* b = Building({50, 0, 0});
  int reached = 0;
  const std::string token = camera->Move2Building(b, CameraMoveType::LevelUp, [&] { ++reached; });
  EXPECT_FALSE(token.empty());
  EXPECT_TRUE(camera->HasSaved(token));
  EXPECT_FALSE(camera->IsEnableCameraTouch());  // no dragging during the glide

  world.RunSeconds(2.5);
  EXPECT_EQ(reached, 0);
  EXPECT_NEAR(Pos().x, 25, 0.5f);                  // ease in-out: halfway at half time
  EXPECT_NEAR(cam->orthographicSize, 13, 0.2f);    // 16 -> 10, halfway too
  world.RunSeconds(2.45);
  EXPECT_EQ(reached, 0);
  world.RunSeconds(0.1);
  EXPECT_EQ(reached, 1);
  ExpectNear(Pos(), {50, 90, 0});
  EXPECT_FLOAT_EQ(cam->orthographicSize, camera->_orthographic);
  EXPECT_TRUE(camera->IsEnableCameraTouch());

  camera->Back4Building(token);
  EXPECT_FALSE(camera->IsEnableCameraTouch());
  world.RunSeconds(4.9);
  // The saved view must outlive the glide back, as it is that glide's target; the token is dropped
  // only when the camera is home.
  EXPECT_TRUE(camera->HasSaved(token));
  world.RunSeconds(0.2);
  // Compared exactly, unlike the arrival: the glide back has to end on the saved values
  // themselves, with no rounding left over.
  EXPECT_EQ(Pos(), (Vec3{0, 90, 0}));
  EXPECT_EQ(cam->orthographicSize, 16);
  EXPECT_FALSE(camera->HasSaved(token));
  EXPECT_TRUE(camera->IsEnableCameraTouch());
}

// All five offsets differ, so a type that took the wrong one would end in the wrong place.
// JustMove borrows the unlock offset but leaves the zoom alone. A number outside the enumeration
// gets no offset and zoom 10, so the camera ends on the building's own position, at height 0.
TEST_F(CameraTest, EachMoveTypeFramesWithItsOffsetAndZoom) {
  camera->_levelUpOffset = {-6, 90, 6};
  camera->_unlockOffset = {-4, 90, 4};
  camera->_parkingLevelUpOffset = {-8, 90, 8};
  camera->_showerRoomLevelUpOffset = {-5, 90, 5};
  camera->_unlockShowerOffset = {-3, 90, 3};
  struct Case {
    CameraMoveType type;
    Vec3 offset;
    float zoom;  // < 0: unchanged
  } cases[] = {
      {CameraMoveType::Unlock, {-4, 90, 4}, 10},     {CameraMoveType::LevelUp, {-6, 90, 6}, 10},
      {CameraMoveType::JustMove, {-4, 90, 4}, -1},   {CameraMoveType::Parking, {-8, 90, 8}, 14},
      {CameraMoveType::ShowerRoom, {-5, 90, 5}, 10}, {CameraMoveType::UnlockShowerRoom, {-3, 90, 3}, 10},
      {static_cast<CameraMoveType>(9), {0, 0, 0}, 10},
  };
  BuildingBase* b = Building({10, 0, -20});
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // No move here is given back, so the view is reset by hand; otherwise the JustMove case would
    // start from the zoom of the case before it and not from 16.
    cam->gameObject()->SetPosition({0, 90, 0});
    cam->orthographicSize = 16;
    bool reached = false;
    camera->Move2Building(b, c.type, [&] { reached = true; });
    // Long enough for the longest case: without an offset the camera travels from (0, 90, 0) to
    // (10, 0, -20), about 93 units, or 9.3 s at speed 10.
    world.RunSeconds(30);
    ASSERT_TRUE(reached);
    ExpectNear(Pos(), Vec3{10, 0, -20} + c.offset);
    EXPECT_FLOAT_EQ(cam->orthographicSize, c.zoom < 0 ? 16 : c.zoom);
  }
}

TEST_F(CameraTest, WithTheUIHiddenTheArrivalRunsAtOnceAndTheCameraStays) {
  GameManager::Instance()->ShowUI = false;
  BuildingBase* b = Building({50, 0, 0});
  std::string seen;
  // The callback runs inside this call, before token is assigned, so it can learn the token only
  // through its argument.
  const std::string token = camera->Move2BuildingWithToken(b, CameraMoveType::LevelUp, [&](const std::string& t) { seen = t; });
  EXPECT_EQ(seen, token);  // the arrival knows its own move's token
  world.RunSeconds(1);
  EXPECT_EQ(Pos(), (Vec3{0, 90, 0}));
  EXPECT_EQ(cam->orthographicSize, 16);
  // Giving back only switches touch on; the saved view stays.
  camera->EnableCameraTouch(false);
  camera->Back4Building(token);
  EXPECT_TRUE(camera->IsEnableCameraTouch());
  EXPECT_TRUE(camera->HasSaved(token));
}

TEST_F(CameraTest, ANewMoveCutsTheRunningOneWhoseArrivalNeverRuns) {
  BuildingBase* far = Building({50, 0, 0});
  BuildingBase* near = Building({0, 0, 10});
  int first = 0, second = 0;
  camera->Move2Building(far, CameraMoveType::LevelUp, [&] { ++first; });
  world.RunSeconds(1);
  camera->Move2Building(near, CameraMoveType::LevelUp, [&] { ++second; });
  // After 1 s of easing the camera is still short of the halfway point at x = 25, so the second
  // glide is under 30 units and ends well within 10 s.
  world.RunSeconds(10);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  ExpectNear(Pos(), {0, 90, 10});
}

// The second move starts from a view that is halfway between two places. Giving back its token
// must still lead to (0, 90, 0) at zoom 16, the view before the first move, and not to the spot
// where the first glide was cut.
TEST_F(CameraTest, AMoveOrAGlideBackCutShortStillBringsThePlayerBackWhereHeWas) {
  BuildingBase* far = Building({50, 0, 0});
  BuildingBase* near = Building({0, 0, 10});
  for (bool cutTheGlideBack : {false, true}) {
    SCOPED_TRACE(cutTheGlideBack ? "a move during the glide back" : "a move during a move");
    cam->gameObject()->SetPosition({0, 90, 0});
    cam->orthographicSize = 16;
    const std::string first = camera->Move2Building(far, CameraMoveType::LevelUp, {});
    // 6 s lets the 5 s glide finish, so the glide back starts from the building; 1 s leaves the
    // first move unfinished.
    world.RunSeconds(cutTheGlideBack ? 6 : 1);
    if (cutTheGlideBack) {
      camera->Back4Building(first);  // the panel closed: gliding home
      world.RunSeconds(1);
    }
    // Something else (a go button) moves the camera before the first glide ends.
    const std::string second = camera->Move2Building(near, CameraMoveType::LevelUp, {});
    world.RunSeconds(10);
    EXPECT_FALSE(camera->HasSaved(first)) << "nothing is left behind for a token that is never given back";
    camera->Back4Building(second);
    world.RunSeconds(10);
    ExpectNear(Pos(), {0, 90, 0});
    EXPECT_FLOAT_EQ(cam->orthographicSize, 16);
    EXPECT_FALSE(camera->HasSaved(second));
  }
}

TEST_F(CameraTest, TheViewCannotBeDraggedDuringAGlide) {
  BuildingBase* b = Building({50, 0, 0});
  const std::string token = camera->Move2Building(b, CameraMoveType::LevelUp, {});
  world.RunSeconds(1);
  // The request has no effect while the camera glides; the end of the glide turns touch on. The
  // same holds for the glide back below.
  camera->EnableCameraTouch(true);  // a panel that closes during the glide gives the touch back
  EXPECT_FALSE(camera->IsEnableCameraTouch());
  world.RunSeconds(10);
  EXPECT_TRUE(camera->IsEnableCameraTouch()) << "on again on arrival";
  camera->Back4Building(token);
  world.RunSeconds(1);
  camera->EnableCameraTouch(true);
  EXPECT_FALSE(camera->IsEnableCameraTouch());
  world.RunSeconds(10);
  EXPECT_TRUE(camera->IsEnableCameraTouch());
  ExpectNear(Pos(), {0, 90, 0});
}

TEST_F(CameraTest, MissingBuildingsAndStrangeTokensMoveNothing) {
  int reached = 0;
  // A null building gives an empty token, and the arrival callback is never run.
  EXPECT_EQ(camera->Move2Building(static_cast<BuildingBase*>(nullptr), CameraMoveType::LevelUp, [&] { ++reached; }), "");
  camera->Back4Building("never-issued");
  world.RunSeconds(1);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(Pos(), (Vec3{0, 90, 0}));
  EXPECT_TRUE(camera->IsEnableCameraTouch());
}

TEST_F(CameraTest, TouchFollowingAndTheTipCamera) {
  camera->EnableCameraTouch(false);
  EXPECT_FALSE(camera->CameraTouch()->enabled());
  camera->EnableCameraTouch(true);
  EXPECT_TRUE(camera->CameraTouch()->enabled());

  auto* jeep = world.engine().scene().CreateObject("Jeep");
  jeep->SetPosition({5, 0, -3});
  camera->GuideAlongWithJeep(jeep);
  world.Step();
  // The follow offset is (-60.8, 90, 61.1): a jeep at (5, 0, -3) puts the camera at (-55.8, 90,
  // 58.1). It applies in full after one step, with no glide.
  EXPECT_EQ(Pos(), (Vec3{5 - 60.8f, 90, -3 + 61.1f}));
  jeep->SetPosition({7, 0, -3});
  world.Step();
  EXPECT_FLOAT_EQ(Pos().x, 7 - 60.8f);
  camera->StopGuideAlong();
  jeep->SetPosition({20, 0, 0});
  world.Step();
  // The camera stays where the last followed step left it, at x = 7 - 60.8 = -53.8, although the
  // jeep has driven on.
  EXPECT_FLOAT_EQ(Pos().x, 7 - 60.8f);

  camera->ChangeSpeed(25);
  EXPECT_EQ(camera->_moveSpeed, 25);
}

// Does without the fixture because the fixture's SetUp already asks for the manager, while here
// the TipCamera object has to be in the scene before that.
TEST(CameraSetUp, TheTipCameraKeepsTheMainCamerasZoom) {
  GameWorld world;
  auto* tip = world.engine().scene().CreateObject("TipCamera");
  auto* tipCam = tip->AddComponent<engine::render::Camera>();
  auto* camera = CameraManager::Instance();
  ASSERT_EQ(camera->TipCamera, tipCam);
  camera->MainCamera()->orthographicSize = 12.5f;
  world.Step();
  EXPECT_EQ(tipCam->orthographicSize, 12.5f);
  // Adding a second camera must not take over the role of main camera.
  EXPECT_EQ(engine::render::Camera::main(), camera->MainCamera());
}

}  // namespace
