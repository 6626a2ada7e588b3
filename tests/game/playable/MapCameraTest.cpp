// The map as a player uses it: taps that open a building's panel and bring the camera back when
// it closes, dragging and zooming the view over the resort.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "engine/input/TouchCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "game/core/LocalizationManager.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_Loading.h"
#include "game/agents/CarBase.h"
#include "game/core/PoolManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"
#include "game/world/ParkingBase.h"
#include "game/world/PointManager.h"

using namespace ZorviGame;
using engine::Vec2;
using engine::Vec3;

namespace {

// Plays the map through the pointer, with the real tap handler installed on the running game.
// World positions are turned into screen points through the current camera, so a test first places
// the view, steps once and only then works out where to press. Taps on buildings go through the
// glide to the panel and back, and the tests compare camera position, zoom or the panel's
// building. Drags and wheel turns check the limits of the view.
struct MapCameraTest : playable::PlayableTest {
  void Launch() {
    StartSignedUp();
    MapTapHandler::Install(MapManager::Instance());
    Run(Page_Loading::kFillSeconds + 0.5);
    ASSERT_TRUE(Visible("Text_MoneyNumber")) << "the HUD is open";
  }
  void TearDown() override {
    SetDeviceLanguageOverride(std::nullopt);
    playable::PlayableTest::TearDown();
  }
  CameraManager* Director() { return CameraManager::Instance(); }
  engine::render::Camera* Cam() { return Director()->MainCamera(); }
  BuildingBase* Building(BuildingID id) { return MapManager::Instance()->GetBuilding(id); }
  Vec2 ScreenOf(Vec3 world) {
    const Vec3 s = Cam()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // A finger down and up at one point.
  void TapAt(Vec2 p) {
    // Press and release fall in separate steps, so the game sees the finger down for a frame
    // before it lifts.
    ptr.Press(p);
    world.Step();
    ptr.Release(p);
    world.Step();
  }
  // A tap on the map at `at`, which no widget covers, opens `lot`'s panel; then the panel closes.
  void TapOpensPanelOf(Vec3 at, BuildingBase* lot) {
    const Vec2 p = ScreenOf(at);
    const auto over = engine::ui::RaycastUI(world.engine().scene(), p).object;
    // A widget over the point would take the tap and the map would never get it. The name is read
    // only when the check fails, when the pointer is not null.
    ASSERT_EQ(over, nullptr) << over->name() << " covers the tap";
    TapAt(p);
    for (int i = 0; i < 60 * 10 && !UIManager::Instance()->GetUI<Page_LevelUp>(); ++i) world.Step();
    auto* panel = UIManager::Instance()->GetUI<Page_LevelUp>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Building(), lot);
    UIManager::Instance()->CloseUI(Page_LevelUp::Name);
    // Leaves time for the camera to glide back, so the next tap does not start in the middle of a
    // move.
    Run(6);
  }
  // A finger pressed at `from`, moved to `to` over ten frames, lifted.
  void Drag(Vec2 from, Vec2 to) {
    ptr.Press(from);
    world.Step();
    for (int i = 1; i <= 10; ++i) {
      // Even steps along the line: at i = 5 the finger is halfway. A single jump would not look
      // like a drag.
      ptr.MoveTo(from + (to - from) * (static_cast<float>(i) / 10));
      world.Step();
    }
    ptr.Release();
    world.Step();
  }
  Vec2 Middle() { return {engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f}; }
};

TEST_F(MapCameraTest, TheNamePlatesOverTheBuildingsReadInThePlayersLanguage) {
  // Set before the launch, so the game already starts in Russian. TearDown clears it again for the
  // tests that follow.
  SetDeviceLanguageOverride(SystemLanguage::Russian);
  Launch();
  const auto plate = [](BuildingBase* b) {
    engine::SceneObject* name = b->gameObject()->Find("Name");
    auto* label = name ? name->GetComponent<engine::render::LabelRenderer>() : nullptr;
    return label ? label->text : std::string("(no plate)");
  };
  EXPECT_EQ(plate(Building(BuildingID::前厅)), "Лобби");
  EXPECT_EQ(plate(Building(BuildingID::停车场1)), "Парковка 1");
  int plates = 0;
  for (BuildingBase* b : MapManager::Instance()->AllBuilding) {
    // Buildings without a plate are skipped, so the minimum of nine below keeps the loop from
    // passing when no plate is found.
    if (plate(b) == "(no plate)") continue;
    ++plates;
    EXPECT_EQ(plate(b), LocalizationManager::Instance()->GetValue(b->IDText(), SystemLanguage::Russian))
        << b->IDText();
  }
  EXPECT_GE(plates, 9) << "every building of the resort wears its name";
}

TEST_F(MapCameraTest, ClosingThreePanelsInARowLandsEachTimeExactlyWhereThePlayerWas) {
  Launch();
  // The lobby comes twice, so anything left over from an earlier trip would show up in the third.
  const BuildingID ids[] = {BuildingID::前厅, BuildingID::停车场1, BuildingID::前厅};
  for (BuildingID id : ids) {
    SCOPED_TRACE(EnumName(id));
    BuildingBase* b = Building(id);
    Director()->LookAt(b->gameObject()->position(), 16);
    world.Step();
    // The player drags the view a little, lets it settle, and taps the building.
    Drag(Middle(), Middle() + Vec2{180, -120});  // long enough not to be a tap
    Run(2);
    world.Step();
    // Taken after the drag has settled. This is the view the close must restore, not the one set
    // by LookAt.
    const Vec3 was = Cam()->gameObject()->position();
    const float zoom = Cam()->orthographicSize;
    TapAt(ScreenOf(b->gameObject()->position() + Vec3{0, 1, 0}));
    for (int i = 0; i < 60 * 10 && !UIManager::Instance()->GetUI<Page_LevelUp>(); ++i) world.Step();
    ASSERT_NE(UIManager::Instance()->GetUI<Page_LevelUp>(), nullptr);
    Run(0.6);
    Tap("Btn_Close");
    Run(8);
    ASSERT_EQ(UIManager::Instance()->GetUI<Page_LevelUp>(), nullptr);
    EXPECT_LT(Vec3::Distance(Cam()->gameObject()->position(), was), 1e-3f);
    EXPECT_FLOAT_EQ(Cam()->orthographicSize, zoom);
    EXPECT_TRUE(Director()->IsEnableCameraTouch());
  }
}

TEST_F(MapCameraTest, ATapAnywhereOnAParkingLotOrAParkedBusOpensTheLotsPanel) {
  Launch();
  auto* lot = dynamic_cast<ParkingBase*>(Building(BuildingID::停车场1));
  ASSERT_NE(lot, nullptr);
  for (ParkingSpace* bay : lot->Spaces()) {
    const Vec3 stand = bay->CarPos->position();
    // The middle of the bay, 3.2 units to either side along its z axis, and 2.5 above it, so that
    // more than the centre has to react.
    for (Vec3 at : {stand, stand + Vec3{0, 0, -3.2f}, stand + Vec3{0, 0, 3.2f}, stand + Vec3{0, 2.5f, 0}}) {
      SCOPED_TRACE(bay->gameObject()->name() + " at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                   std::to_string(at.z));
      // Each tap starts from the same view, whatever the previous trip left behind.
      Director()->LookAt(lot->gameObject()->position(), 16);
      world.Step();
      // A failed ASSERT inside the helper only leaves the helper. This wrapper ends the test as
      // well.
      ASSERT_NO_FATAL_FAILURE(TapOpensPanelOf(at, lot));
    }
  }
}

TEST_F(MapCameraTest, ATapOnABusParkedInTheLotOpensTheLotsPanel) {
  Launch();
  auto* lot = dynamic_cast<ParkingBase*>(Building(BuildingID::停车场1));
  ASSERT_NE(lot, nullptr);
  auto* bus = PoolManager::Instance()->CreateObj<CarBase>("Bus1");
  ASSERT_NE(bus, nullptr);
  // Waits up to 5400 steps for the bus to drive in; guests in its list are the sign that it has
  // parked.
  for (int i = 0; i < 60 * 90 && bus->Customers.empty(); ++i) world.Step();
  ASSERT_FALSE(bus->Customers.empty()) << "the bus has parked and lets its guests out";
  Director()->LookAt(lot->gameObject()->position(), 16);
  world.Step();
  for (Vec3 at : {bus->gameObject()->position() + Vec3{0, 1.5f, 0}, bus->gameObject()->position() + Vec3{0, 2.8f, 0}}) {
    ASSERT_NO_FATAL_FAILURE(TapOpensPanelOf(at, lot));
    Director()->LookAt(lot->gameObject()->position(), 16);
    world.Step();
  }
}

TEST_F(MapCameraTest, DraggingAndZoomingAsFarAsThePlayerCanKeepsTheResortInView) {
  Launch();
  const auto& buildings = MapManager::Instance()->AllBuilding;
  Director()->KeepResortInView(buildings);
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (BuildingBase* b : buildings) {
    const Vec3 p = b->gameObject()->position();
    // The y of these 2D corners holds the world's z, which is why they are compared with f.z
    // further down. The huge starting values give way to the first building.
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.z)};
  }
  auto onScreen = [&] {
    int n = 0;
    for (BuildingBase* b : buildings) {
      const Vec2 s = ScreenOf(b->gameObject()->position());
      n += s.x >= 0 && s.y >= 0 && s.x <= engine::Screen::width() && s.y <= engine::Screen::height();
    }
    return n;
  };
  for (int zoomSteps : {-30, 30}) {  // all the way out, then all the way in
    SCOPED_TRACE(zoomSteps < 0 ? "zoomed out" : "zoomed in");
    ptr.MoveTo(Middle());
    for (int i = 0; i < std::abs(zoomSteps); ++i) {
      ptr.Wheel(zoomSteps < 0 ? -1.0f : 1.0f);
      world.Step();
    }
    EXPECT_GE(Cam()->orthographicSize, CameraManager::kMinTouchZoom - 1e-3f);
    EXPECT_LE(Cam()->orthographicSize, CameraManager::kMaxTouchZoom + 1e-3f);
    for (Vec2 dir : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
      // Each drag covers 300 pixels, so 25 of them add up to 7500 in one direction, meant to push
      // the view against its limit.
      for (int i = 0; i < 25; ++i) Drag(Middle() - dir * 150, Middle() + dir * 150);
      Run(3);  // the glide after the last flick
      const Vec3 f = Director()->CameraTouch()->FocusPoint();
      EXPECT_GE(f.x, lo.x - CameraManager::kViewMargin - 0.01f);
      EXPECT_LE(f.x, hi.x + CameraManager::kViewMargin + 0.01f);
      EXPECT_GE(f.z, lo.y - CameraManager::kViewMargin - 0.01f);
      EXPECT_LE(f.z, hi.y + CameraManager::kViewMargin + 0.01f);
      // The rectangle alone is not enough: an empty corner of it may lie far from every building.
      // This second limit ties the focus to the nearest one.
      float nearest = 1e9f;
      for (BuildingBase* b : buildings)
        nearest = std::min(nearest, Vec2::Distance({f.x, f.z}, {b->gameObject()->position().x, b->gameObject()->position().z}));
      EXPECT_LE(nearest, CameraManager::kViewReach + 0.01f) << "dragged towards " << dir.x << ", " << dir.y;
      // Checked only when zoomed out. Close up, a building within the allowed reach can still lie
      // outside the screen.
      if (zoomSteps < 0) {
        EXPECT_GE(onScreen(), 1) << "dragged towards " << dir.x << ", " << dir.y;
      }
    }
  }
}

}  // namespace
