// Growing the resort through the widgets only, as a player would, from a store where the first
// tutorial is done: raise the treasury, meet the busy pop-up and hire a builder, build the hot
// spring and see guests use it, then start a research and see it complete.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "engine/render/Camera.h"
#include "game/agents/AgentComponents.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/progression/StudyManager.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_Study.h"
#include "game/ui/Page_StudyTanChuang.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/EquipmentBase.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

using namespace ZorviGame;

namespace {

struct GrowthPlayThroughTest : playable::PlayableTest {
  BuildingBase* B(BuildingID id) { return MapManager::Instance()->GetBuilding(id); }
  // A tap on the building in the world; waits until the panel with `widget` is up.
  void TapWorld(BuildingID id, std::string_view widget) {
    BuildingBase* b = B(id);
    CameraManager::Instance()->LookAt(b->gameObject()->position(), 17);
    world.Step();
    const engine::Vec3 s =
        CameraManager::Instance()->MainCamera()->WorldToScreenPoint(b->gameObject()->position() + engine::Vec3{0, 1, 0});
    const engine::Vec2 p{s.x, s.y};
    ASSERT_EQ(engine::ui::RaycastUI(world.engine().scene(), p).object, nullptr) << "the UI covers " << EnumName(id);
    ptr.Press(p);
    world.Step();
    ptr.Release(p);
    world.Step();
    for (int i = 0; i < 60 * 10 && !Visible(widget); ++i) world.Step();
    ASSERT_TRUE(Visible(widget)) << EnumName(id);
    Run(0.6);
  }
  // Taps a widget of the panel on top (several panels have a close button).
  void TapIn(std::string_view panel, std::string_view name) {
    UIBase* ui = UIManager::Instance()->GetUI(panel);
    ASSERT_NE(ui, nullptr) << panel;
    world.Step();
    engine::SceneObject* w = widgets::FindActive(ui->gameObject(), name);
    ASSERT_NE(w, nullptr) << name;
    const engine::ui::Rect box = w->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
    const engine::Vec2 p{box.x + box.width / 2, box.y + box.height / 2};
    const auto hit = engine::ui::RaycastUI(world.engine().scene(), p);
    ASSERT_TRUE(hit.object && (hit.object == w || hit.object->IsChildOf(w))) << name << " is covered";
    ptr.Press(p);
    world.Step();
    ptr.Release(p);
    world.Step();
  }
};

TEST_F(GrowthPlayThroughTest, TreasuryBusyBuildersHotSpringAndResearch) {
  world.store().SetString("Email", "player@resort.com");
  world.store().SetInt(kFirstGuideKey, 1);
  world.store().SetInt("BuildingLv淋浴室", 1);  // what the first tutorial built
  world.store().SetInt("BuildingLv前厅", 2);
  RegisterAgents();
  LoadWorldScene();
  world.Start();
  StartWorld();
  StartAgents();  // buses and guests
  MapTapHandler::Install(MapManager::Instance());
  Run(Page_Loading::kFillSeconds + 0.5);
  ASSERT_TRUE(Visible("Text_MoneyNumber"));
  DataManager* dm = DataManager::Instance();
  dm->SetMoney(5000);

  // The treasury one level up: the capacity grows once its builder is done.
  TapWorld(BuildingID::金库, "Text_NowCap");
  EXPECT_EQ(TextOf("Text_NowCap"), "15K");
  EXPECT_EQ(TextOf("Text_NextCapacityNum"), "45K");
  TapIn("Page_Treasury", "Btn_RankCanUp");
  EXPECT_TRUE(Visible("Transform_CanUpWaitTime"));
  EXPECT_EQ(TextOf("Text_WorkerNumber"), "0/1");
  TapIn("Page_Treasury", "Btn_Close");
  Run(2);

  // The hot spring while the only builder is busy: the busy pop-up hires a second one.
  dm->SetMoney(5000);
  TapWorld(BuildingID::温泉, "Button_BuildingUnLock");
  TapIn("Page_UnLockBuilding", "Button_BuildingUnLock");
  ASSERT_TRUE(UIManager::Instance()->IsOpen("Page_UnLockBuilding_QueueIsFull"));
  Run(0.8);
  EXPECT_EQ(TextOf("Text_BuildingMsg"), widgets::Localized("金库"));
  TapIn("Page_UnLockBuilding_QueueIsFull", "Button_AddBuilder");
  Run(1);
  EXPECT_FALSE(UIManager::Instance()->IsOpen("Page_UnLockBuilding_QueueIsFull"));
  EXPECT_EQ(TextOf("Text_WorkerNumber"), "1/2");
  TapIn("Page_UnLockBuilding", "Button_BuildingUnLock");
  EXPECT_TRUE(Visible("TimerText"));
  EXPECT_EQ(TextOf("Text_WorkerNumber"), "0/2");
  const std::string incomeBefore = TextOf("Text_IcomeSpeed");

  // Both countdowns run out: the unlock panel closes, the treasury holds more.
  Run(B(BuildingID::温泉)->Data()->CurBuildTime() + 2);
  EXPECT_FALSE(UIManager::Instance()->IsOpen("Page_UnLockBuilding"));
  EXPECT_EQ(B(BuildingID::温泉)->Level(), 1);
  EXPECT_EQ(B(BuildingID::金库)->Level(), 2);
  EXPECT_DOUBLE_EQ(dm->CurCapacity(), 45000);
  EXPECT_EQ(TextOf("Text_WorkerNumber"), "2/2");
  EXPECT_NE(TextOf("Text_IcomeSpeed"), incomeBefore);

  // Guests come to the hot spring.
  bool bathed = false;
  for (int i = 0; i < 600 && !bathed; ++i) {
    Run(0.5);
    for (EquipmentBase* e : B(BuildingID::温泉)->Equipments()) bathed = bathed || e->IsUsing();
  }
  EXPECT_TRUE(bathed) << "no guest used the hot spring";

  // A research from the research panel.
  dm->SetMoney(5000);
  Tap("Button_Study");
  Run(0.6);
  ASSERT_TRUE(UIManager::Instance()->IsOpen(Page_Study::Name));
  TapIn(Page_Study::Name, "Btn_Research");  // the first row: the lobby
  Run(0.6);
  auto* popup = UIManager::Instance()->GetUI<Page_StudyTanChuang>();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->Data().StudyUIData->ID, "前厅");
  TapIn(Page_StudyTanChuang::Name, popup->SlotOf("前厅Ⅰ")->gameObject()->name());
  TapIn(Page_StudyTanChuang::Name, "Btn_Study");
  StudyItemData* research = dm->GetStudyItemData(std::string_view("前厅Ⅰ"));
  ASSERT_TRUE(research->InBuilding());
  Run(0.2);  // the pop-up refreshes the HUD a moment later
  EXPECT_EQ(TextOf("Text_StudyNumber"), "0/1");
  Run(research->BuildTime + 3);
  EXPECT_TRUE(research->IsStudied());
  EXPECT_TRUE(Visible("Btn_Done"));
  EXPECT_EQ(TextOf("Text_StudyNumber"), "1/1");
  TapIn(Page_StudyTanChuang::Name, "Btn_Close");
  Run(1);
  EXPECT_EQ(widgets::GetText(widgets::Find(UIManager::Instance()->GetUI(Page_Study::Name)->gameObject(), "Text_Progress")),
            "1/5");
  TapIn(Page_Study::Name, "Btn_Close");
  Run(1);
  EXPECT_FALSE(UIManager::Instance()->IsOpen(Page_Study::Name));
}

}  // namespace
