// A first launch played through the widgets only, as a player would: sign up, reach the HUD,
// tap the lobby in the world, buy an upgrade item, close the panel.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "engine/render/Camera.h"
#include "game/data/DataManager.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_Loading.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

using namespace ZorviGame;

namespace {

struct PlayThroughTest : playable::PlayableTest {};

TEST_F(PlayThroughTest, FromAnEmptyStoreToABoughtUpgrade) {
  // Past the first tutorial, as `--skip-tutorial` leaves it (TutorialTest plays the tutorial itself).
  world.store().SetInt(kFirstGuideKey, 1);
  LoadWorldScene();
  world.Start();
  StartWorld();
  MapTapHandler::Install(MapManager::Instance());
  BuildingBase* lobby = MapManager::Instance()->GetBuilding(BuildingID::前厅);
  CameraManager::Instance()->LookAt(lobby->gameObject()->position(), 17);

  Run(Page_Loading::kFillSeconds + 0.2);
  ASSERT_TRUE(Visible("Btn_Confirm"));
  Type("InputField_Email", "first.player@resort.com");
  Type("InputField_Password", "hot-springs");
  Type("InputField_ConfirmPassword", "hot-springs");
  Tap("Btn_Confirm");
  ASSERT_TRUE(Visible("Text_MoneyNumber")) << "the HUD opens after the sign-up";
  Run(2);
  EXPECT_FALSE(Visible("Btn_Confirm"));

  const std::string moneyBefore = TextOf("Text_MoneyNumber");
  const std::string incomeBefore = TextOf("Text_IcomeSpeed");
  const double money = DataManager::Instance()->Money();

  // A tap on the lobby in the world: the camera glides there and the panel opens.
  world.Step();
  engine::render::Camera* cam = CameraManager::Instance()->MainCamera();
  ASSERT_NE(cam, nullptr);
  const engine::Vec3 s = cam->WorldToScreenPoint(lobby->gameObject()->position() + engine::Vec3{0, 2, 0});
  const engine::Vec2 p{s.x, s.y};
  ASSERT_EQ(engine::ui::RaycastUI(world.engine().scene(), p).object, nullptr) << "the HUD covers the lobby";
  ptr.Press(p);
  world.Step();
  ptr.Release(p);
  world.Step();
  for (int i = 0; i < 60 * 10 && !Visible("Text_BuildName"); ++i) world.Step();
  ASSERT_TRUE(Visible("Text_BuildName")) << "the lobby's panel opens";
  Run(0.5);
  const std::string propertyBefore = TextOf("Text_PropertyIncomeSpeed");

  Tap("Button_LevelUp");
  world.Step();
  EXPECT_LT(DataManager::Instance()->Money(), money);
  EXPECT_NE(TextOf("Text_MoneyNumber"), moneyBefore);
  EXPECT_NE(TextOf("Text_PropertyIncomeSpeed"), propertyBefore);
  EXPECT_NE(TextOf("Text_IcomeSpeed"), incomeBefore);
  EXPECT_EQ(TextOf("Text_ItemLevel"), "1");

  Tap("Btn_Close");
  Run(3);
  EXPECT_FALSE(Visible("Text_BuildName"));
  EXPECT_TRUE(Visible("Text_MoneyNumber"));
}

}  // namespace
