// The map as a player uses it: taps that open a building's panel and bring the camera back when
// it closes, dragging and zooming the view over the resort.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "engine/input/TouchCamera.h"
#include "engine/render/Camera.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_Loading.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

using namespace ZorviGame;
using engine::Vec2;
using engine::Vec3;

namespace {

struct MapCameraTest : playable::PlayableTest {
  void Launch() {
    StartSignedUp();
    MapTapHandler::Install(MapManager::Instance());
    Run(Page_Loading::kFillSeconds + 0.5);
    ASSERT_TRUE(Visible("Text_MoneyNumber")) << "the HUD is open";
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
    ptr.Press(p);
    world.Step();
    ptr.Release(p);
    world.Step();
  }
  // A finger pressed at `from`, moved to `to` over ten frames, lifted.
  void Drag(Vec2 from, Vec2 to) {
    ptr.Press(from);
    world.Step();
    for (int i = 1; i <= 10; ++i) {
      ptr.MoveTo(from + (to - from) * (static_cast<float>(i) / 10));
      world.Step();
    }
    ptr.Release();
    world.Step();
  }
  Vec2 Middle() { return {engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f}; }
};

TEST_F(MapCameraTest, ClosingThreePanelsInARowLandsEachTimeExactlyWhereThePlayerWas) {
  Launch();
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

}  // namespace
