// Overlays that face the camera every frame: the remembered turn must always end where a fresh
// one would, bit for bit, whatever turned in between.
#include <gtest/gtest.h>

#include <functional>

#include "support/EngineWorld.h"
#include "engine/render/Camera.h"
#include "game/world/HeadTips.h"

using namespace engine;
using ZorviGame::CameraFacing;
using ZorviGame::FaceCamera;

namespace {

// Turns two identical overlays towards one camera, one through a CameraFacing that lives through
// all steps and one through the stateless FaceCamera, and demands equal results. Index 0 of each
// array belongs to the remembering side and index 1 to the fresh one. Every step applies its
// change, turns both overlays and compares them. Changes are not undone between steps, so the
// order of the steps is part of the test.
struct FacingTest : ::testing::Test {
  void SetUp() override {
    rig = world.scene().CreateObject("Rig");
    rig->SetLocalEulerAngles({0, 45, 0});
    // The camera hangs under a turned rig, so its world rotation can change while its own local
    // angles stay the same.
    SceneObject* camObj = world.scene().CreateObject("Camera", rig);
    camObj->SetTag(render::Camera::kMainCameraTag);
    camObj->SetLocalEulerAngles({30, 0, 0});
    camObj->AddComponent<render::Camera>();
    cam = camObj;
    // Two agents turned alike: one overlay remembers its turns, the other turns afresh.
    for (int i = 0; i < 2; ++i) {
      agents[i] = world.scene().CreateObject("Agent");
      bodies[i] = world.scene().CreateObject("Body", agents[i]);
      // The overlay sits two levels below the agent, so a turn of the agent reaches it only
      // through the body.
      tips[i] = world.scene().CreateObject("Tips", bodies[i]);
      others[i] = world.scene().CreateObject("Other");
      plain[i] = world.scene().CreateObject("Plain");
    }
  }
  void Both(const std::function<void(int)>& f) {
    f(0);
    f(1);
  }
  EngineWorld world;
  SceneObject* rig = nullptr;
  SceneObject* cam = nullptr;
  SceneObject* agents[2] = {};
  SceneObject* bodies[2] = {};
  SceneObject* tips[2] = {};
  SceneObject* others[2] = {};
  SceneObject* plain[2] = {};  // never turned
};

TEST_F(FacingTest, TheRememberedTurnEndsWhereAFreshOneDoes) {
  // Each step alters a different input of the turn. When the overlay itself is set to 77 degrees,
  // camera and parents stay as they were, so a memory that watched only those would wrongly skip
  // the turn.
  struct Step {
    const char* what;
    std::function<void(FacingTest&)> change;
  } steps[] = {
      {"first turn", [](FacingTest&) {}},
      {"nothing changed", [](FacingTest&) {}},
      {"the agent turns", [](FacingTest& t) { t.Both([&](int i) { t.agents[i]->SetLocalEulerAngles({0, 90, 0}); }); }},
      {"the body leans", [](FacingTest& t) { t.Both([&](int i) { t.bodies[i]->SetLocalEulerAngles({10, 0, 5}); }); }},
      {"the camera tilts", [](FacingTest& t) { t.cam->SetLocalEulerAngles({40, 0, 0}); }},
      {"the camera rig turns", [](FacingTest& t) { t.rig->SetLocalEulerAngles({0, 60, 0}); }},
      {"someone else turns the overlay",
       [](FacingTest& t) { t.Both([&](int i) { t.tips[i]->SetLocalEulerAngles({0, 0, 77}); }); }},
      {"the overlay moves to another parent",
       [](FacingTest& t) { t.Both([&](int i) { t.tips[i]->SetParent(t.others[i], false); }); }},
      {"the new parent turns", [](FacingTest& t) { t.Both([&](int i) { t.others[i]->SetLocalEulerAngles({0, 5, 0}); }); }},
      {"the overlay becomes a root", [](FacingTest& t) { t.Both([&](int i) { t.tips[i]->SetParent(nullptr, false); }); }},
      {"and turns back", [](FacingTest& t) { t.Both([&](int i) { t.tips[i]->SetParent(t.bodies[i], false); }); }},
      {"under a parent never turned", [](FacingTest& t) { t.Both([&](int i) { t.tips[i]->SetParent(t.plain[i], false); }); }},
      {"a root once more", [](FacingTest& t) { t.Both([&](int i) { t.tips[i]->SetParent(nullptr, false); }); }},
  };
  // Kept outside the loop on purpose: a new one for each step would have nothing to remember.
  CameraFacing facing;
  for (const auto& s : steps) {
    s.change(*this);
    facing.Face(tips[0]);
    FaceCamera(tips[1]);
    // Compared without tolerance, so even a tiny drift fails. The Euler angles are checked
    // separately, since different angles can describe the same rotation.
    EXPECT_TRUE(SameBits(tips[0]->localRotation(), tips[1]->localRotation())) << s.what;
    EXPECT_TRUE(SameBits(tips[0]->localEulerAngles(), tips[1]->localEulerAngles())) << s.what;
  }
}

}  // namespace
