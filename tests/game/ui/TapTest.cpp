// Taps on the shipped resort map: which camera move and which panel a tap leads to, drags that
// are not taps, presses over the UI, and the map blocked while a panel is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/GameWorld.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/GuideID.h"
#include "game/ui/Page_Playable.h"
#include "game/ui/UIData.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"
#include "game/world/WorldComponents.h"

using namespace ZorviGame;
using engine::Vec2;
using engine::Vec3;

namespace {

// Plays presses and releases on the real resort scene and checks where they lead. SetUp loads and
// starts the world, installs the tap handler and closes the start panels. Tap() frames a building,
// presses on its screen position and releases after an optional drag. An accepted tap selects the
// building and starts a camera move, and the panel opens only when the camera arrives, so the
// tests run some seconds before they look at the manager's list of open calls. Closing that panel
// hands its token back and the camera glides home.
struct TapTest : ::testing::Test {
  void SetUp() override {
    // The window size outlives a test, and the drag test changes it, so each test starts again
    // from the default.
    engine::Screen::Reset();
    RegisterPlayablePanels();  // the panels a tap opens give the camera back when they close
    world.Start();
    LoadWorldScene();
    StartWorld();
    map = MapManager::Instance();
    camera = CameraManager::Instance();
    ASSERT_NE(MapTapHandler::Install(map), nullptr);
    // Start from a quiet screen: no launcher panels, the world draggable.
    UIManager::Instance()->CloseAllUI();
    // While touch is off the map can refuse taps, so it is switched on whatever the closed panels
    // left behind.
    camera->EnableCameraTouch(true);
    world.Step();
  }
  BuildingBase* B(BuildingID id) { return map->GetBuilding(id); }
  // Frames the building, then presses on it and releases `drag` pixels of the 1080 x 1920
  // reference screen further down (the window is a portrait 9:16 one).
  void Tap(BuildingBase* b, float drag = 0) {
    // Turns reference pixels into window pixels: on a window 540 wide, a drag of 399 becomes 399 *
    // 540 / 1080 = 199.5.
    drag *= static_cast<float>(engine::Screen::width()) / 1080.0f;
    // Each tap starts from the same framing at zoom 16, which also brings the building on screen.
    // The camera must be placed before the screen point is worked out, as that point depends on
    // the view.
    camera->LookAt(b->gameObject()->position(), 16);
    world.Step();
    // Aims one unit above the building's position, so the ray meets its body and not the ground at
    // its foot.
    const Vec3 s = camera->MainCamera()->WorldToScreenPoint(b->gameObject()->position() + Vec3{0, 1, 0});
    const Vec2 at{s.x, s.y};
    pointer.Press(at);
    // Press and release fall in separate frames, so the handler sees the press before the release.
    world.Step();
    // Screen y grows upwards, so a drag down the screen subtracts.
    pointer.Release({at.x, at.y - drag});
    world.Step();
  }
  size_t Calls() const { return UIManager::Instance()->OpenCalls().size(); }
  const UIManager::OpenCall& LastCall() const { return UIManager::Instance()->OpenCalls().back(); }

  GameWorld world;
  engine::input::ScriptedPointer pointer;
  MapManager* map = nullptr;
  CameraManager* camera = nullptr;
};

TEST_F(TapTest, EachBuildingStateLeadsToItsMoveAndPanel) {
  // The expected moves rest on these levels: a building at level 0 is offered for unlocking, one
  // at level 1 or more for levelling up. If the shipped start values change, the test stops here
  // and not at a puzzling panel name.
  ASSERT_EQ(B(BuildingID::淋浴室)->Level(), 0);
  ASSERT_GE(B(BuildingID::停车场1)->Level(), 1);
  ASSERT_GE(B(BuildingID::前厅)->Level(), 1);
  struct Case {
    BuildingID id;
    CameraMoveType move;
    const char* panel;
  } cases[] = {
      {BuildingID::淋浴室, CameraMoveType::UnlockShowerRoom, "Page_UnLockBuilding"},
      {BuildingID::温泉, CameraMoveType::Unlock, "Page_UnLockBuilding"},
      {BuildingID::停车场1, CameraMoveType::Parking, "Page_LevelUp"},
      {BuildingID::前厅, CameraMoveType::LevelUp, "Page_LevelUp"},
      {BuildingID::金库, CameraMoveType::LevelUp, "Page_Treasury"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumName(c.id));
    BuildingBase* b = B(c.id);
    EXPECT_EQ(ChooseTapAction(*b).move, c.move);
    const size_t before = Calls();
    // 399 is just under the limit of 400, so the finger may slip this far and it still counts as a
    // tap.
    Tap(b, 399);
    EXPECT_EQ(map->CurSelectBuilding, b);
    EXPECT_FALSE(map->_isHitBuilding);
    EXPECT_EQ(Calls(), before);  // the panel waits for the camera
    world.RunSeconds(4);
    ASSERT_EQ(Calls(), before + 1);
    EXPECT_EQ(LastCall().name, c.panel);
    EXPECT_EQ(LastCall().level, UILevel::PopUI);

    // The panel knows the building and the token that brings the camera back.
    const IUIData* data = LastCall().data.get();
    // Each panel has its own data class, with its own spelling of the token field. At most one
    // cast fits; if none does, shown stays null and the check below fails.
    std::string token;
    BuildingBase* shown = nullptr;
    if (auto* d = dynamic_cast<const Page_LevelUpData*>(data)) shown = d->BuildingBase, token = d->guid;
    if (auto* d = dynamic_cast<const Page_TreasuryData*>(data)) shown = d->BuildingBase, token = d->guid;
    if (auto* d = dynamic_cast<const Page_UnLockBuildingData*>(data)) shown = d->buildingBase, token = d->Guid;
    EXPECT_EQ(shown, b);
    EXPECT_EQ(token, map->_cameraMoveGuid);
    EXPECT_TRUE(camera->HasSaved(token));
    const Vec3 framed = b->gameObject()->position() + camera->OffsetOf(c.move);
    EXPECT_NEAR(Vec3::Distance(camera->MainCamera()->gameObject()->position(), framed), 0, 1e-3f);
    EXPECT_FLOAT_EQ(camera->MainCamera()->orthographicSize, camera->ZoomTargetOf(c.move));

    // An open panel would hold the camera touch and could block the next case's tap, so each case
    // ends with a clear screen.
    UIManager::Instance()->CloseAllUI();
    camera->EnableCameraTouch(true);
  }
}

// The limit is measured in reference pixels, so it shrinks with the window: 400 is 200 real pixels
// at a width of 540 and 400 at 1080. A limit in real pixels would take the 200 pixel drag for a
// tap.
TEST_F(TapTest, ADragOf400ReferencePixelsOpensNothingOnEveryWindowSize) {
  struct Case {
    int width, height;
    float drag;  // reference pixels
    bool opens;
  } cases[] = {{540, 960, 399, true}, {540, 960, 400, false}, {1080, 1920, 399, true}, {1080, 1920, 400, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.drag));
    engine::Screen::Set(c.width, c.height);
    world.Step();
    const size_t before = Calls();
    Tap(B(BuildingID::前厅), c.drag);
    // The release clears the press state whether or not it counted as a tap, so nothing carries
    // over to the next press.
    EXPECT_FALSE(map->_isHitBuilding);
    EXPECT_EQ(map->_clickPos, (Vec3{0, 0, 0}));
    world.RunSeconds(4);
    EXPECT_EQ(Calls(), before + (c.opens ? 1 : 0));
    UIManager::Instance()->CloseAllUI();
    camera->EnableCameraTouch(true);
    // Gives the camera time to glide back from the panel just closed before the next window size
    // is set.
    world.RunSeconds(2);
  }
}

TEST_F(TapTest, APressOverTheUIIsNotATapOnTheMap) {
  auto* blocker = world.engine().scene().CreateObject("Blocker", UIManager::Instance()->GetLayer(UILevel::PopUI));
  blocker->AddComponent<engine::ui::RectTransform>()->Stretch();
  // An alpha of 0 hides the image but does not let presses through; stretched over the layer, it
  // covers every point of the screen.
  blocker->AddComponent<engine::ui::Image>()->color = {0, 0, 0, 0};  // invisible, still in the way
  world.Step();
  const size_t before = Calls();
  Tap(B(BuildingID::前厅));
  EXPECT_EQ(map->CurSelectBuilding, nullptr);
  world.RunSeconds(4);
  EXPECT_EQ(Calls(), before);
}

TEST_F(TapTest, AfterTheFirstTutorialsAnOpenPanelBlocksTheMap) {
  // Both guides are marked as done first, because the block by an open panel is checked for the
  // time after them.
  MarkGuideClear(GuideID::新手引导);
  MarkGuideClear(GuideID::车间区域引导);
  UIManager::Instance()->OpenUI("Page_ProbeBlocking", UILevel::PopUI);  // takes camera touch
  ASSERT_FALSE(camera->IsEnableCameraTouch());
  const size_t before = Calls();
  Tap(B(BuildingID::前厅));
  world.RunSeconds(4);
  EXPECT_EQ(Calls(), before);
  EXPECT_EQ(map->CurSelectBuilding, nullptr);

  // Closed again, the map answers.
  UIManager::Instance()->CloseUI("Page_ProbeBlocking");
  // The same tap as before now works, which shows that the open panel was the reason for the
  // refusal and not a badly aimed press.
  Tap(B(BuildingID::前厅));
  world.RunSeconds(4);
  EXPECT_EQ(Calls(), before + 1);
}

TEST_F(TapTest, PressingTheDancingRichManOpensHisOfferAtOnce) {
  // The marker sits on a small box of its own on the building layer.
  ASSERT_TRUE(engine::assets::ComponentRegistry::Has("RichClick"));
  // The box reaches from 59 to 61 in x and z and from 0 to 2 in height, so the point (60, 1, 60)
  // used below is its centre.
  engine::assets::LoadSceneText(world.engine().scene(), "Scenes/Rich.json", R"({"objects": [
    {"name": "RichMan", "layer": 8, "position": [60, 0, 60],
     "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 2]}, {"type": "RichClick"}]}]})");
  camera->LookAt({60, 0, 60}, 16);
  world.Step();
  const Vec3 s = camera->MainCamera()->WorldToScreenPoint({60, 1, 60});
  const size_t before = Calls();
  pointer.Press({s.x, s.y});
  // There is no release: the offer opens on the press itself, with no camera move to wait for. It
  // carries no data, and the map does not record a hit on a building.
  world.Step();
  ASSERT_EQ(Calls(), before + 1);
  EXPECT_EQ(LastCall().name, "Page_RichMan");
  EXPECT_EQ(LastCall().data, nullptr);
  EXPECT_FALSE(map->_isHitBuilding);
}

TEST_F(TapTest, ClosingThePanelATapOpenedGlidesTheCameraBack) {
  BuildingBase* treasury = B(BuildingID::金库);
  Tap(treasury);  // from the treasury framed at zoom 16
  // Tap() framed the treasury with LookAt, which puts the camera at the building's position plus
  // kFollowOffset. That is the view the move saved, so it is where the camera must end.
  const Vec3 before = treasury->gameObject()->position() + CameraManager::kFollowOffset;
  world.RunSeconds(4);
  ASSERT_TRUE(UIManager::Instance()->IsOpen("Page_Treasury"));
  const std::string token = map->_cameraMoveGuid;
  ASSERT_TRUE(camera->HasSaved(token));

  // Nothing in the test gives the token back; the panel does so when it closes, which starts the
  // glide home.
  UIManager::Instance()->CloseUI("Page_Treasury");
  world.RunSeconds(4);
  EXPECT_FALSE(camera->HasSaved(token));
  EXPECT_NEAR(Vec3::Distance(camera->MainCamera()->gameObject()->position(), before), 0, 1e-3f);
  EXPECT_FLOAT_EQ(camera->MainCamera()->orthographicSize, 16);
  EXPECT_TRUE(camera->IsEnableCameraTouch());
}

}  // namespace
