// The system back action (Escape, the mouse's back button) as a player uses it: it closes the
// topmost panel through that panel's own close button, one panel per press, never one under a
// panel that is closing or that refuses; on the bare HUD it does nothing.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "engine/ui/Selectable.h"
#include "game/core/Util.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/offers/Page_SetUp.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"

using namespace ZorviGame;
using playable::PlayableTest;

namespace {

// A panel that keeps the back action for itself, as the web checkout does.
class RefusingPanel : public UIBase {
 public:
  static constexpr const char* Name = "Test_RefusesBack";
  void OnInit(std::shared_ptr<IUIData> data) override {
    UIBase::OnInit(std::move(data));
    auto* close = engine::Engine::Current().scene().CreateObject("Btn_Close", gameObject());
    close->AddComponent<engine::ui::Button>()->onClick.AddListener([this] { CloseSelf(); });
  }
  bool AllowBack() override {
    ++asked;
    return false;
  }
  int asked = 0;
};

struct BackActionTest : PlayableTest {
  void SetUp() override {
    PlayableTest::SetUp();
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
  }
  UIManager* ui() { return UIManager::Instance(); }
  void Back() {
    ptr.PressKey(engine::input::Key::Escape);
    world.Step();
  }
  Page_LevelUp* OpenLevelUp() {
    BuildingBase* b = MapManager::Instance()->GetBuilding(BuildingID::前厅);
    auto data = std::make_shared<Page_LevelUpData>();
    data->BuildingBase = b;
    data->guid = CameraManager::Instance()->Move2Building(b, CameraMoveType::LevelUp, [data] {
      UIManager::Instance()->OpenUI<Page_LevelUp>(UILevel::PopUI, data);
    });
    for (int i = 0; i < 60 * 20 && !ui()->GetUI<Page_LevelUp>(); ++i) world.Step();
    Run(0.5);  // the sheet has slid up
    return ui()->GetUI<Page_LevelUp>();
  }
};

TEST_F(BackActionTest, OnTheBareHudItDoesNothing) {
  ASSERT_NE(ui()->GetUI<Page_DataUI>(), nullptr);
  const int open = ui()->GetAllTopUICount();
  EXPECT_EQ(ui()->BackTarget(), nullptr);
  Back();
  Back();
  Run(1);
  EXPECT_NE(ui()->GetUI<Page_DataUI>(), nullptr);
  EXPECT_EQ(ui()->GetAllTopUICount(), open);
}

TEST_F(BackActionTest, ClosesOnlyTheTopPanelThroughItsOwnCloseAndNothingUnderAClosingOne) {
  ASSERT_NE(OpenLevelUp(), nullptr);
  widgets::OpenPanel("Page_SetUp");  // a pop-up over the building panel
  Run(0.5);
  ASSERT_NE(ui()->GetUI<Page_SetUp>(), nullptr);
  EXPECT_EQ(ui()->BackTarget(), ui()->GetUI<Page_SetUp>());

  Back();
  // Its hide motion runs first, as after a tap on its close button; a second press meanwhile
  // is refused by the closing panel and reaches nothing under it.
  EXPECT_NE(ui()->GetUI<Page_SetUp>(), nullptr);
  Back();
  Run(0.6);
  EXPECT_EQ(ui()->GetUI<Page_SetUp>(), nullptr);
  EXPECT_NE(ui()->GetUI<Page_LevelUp>(), nullptr);

  Back();  // now the building panel: it slides down and the camera glides back
  Run(0.6);
  EXPECT_EQ(ui()->GetUI<Page_LevelUp>(), nullptr);
  EXPECT_NE(ui()->GetUI<Page_DataUI>(), nullptr);
  Back();
  Run(0.5);
  EXPECT_NE(ui()->GetUI<Page_DataUI>(), nullptr);
}

TEST_F(BackActionTest, APanelsCloseGuardHoldsForTheBackActionToo) {
  Page_LevelUp* panel = OpenLevelUp();
  ASSERT_NE(panel, nullptr);
  panel->canClose = true;  // coins are flying to the counter: the close button is ignored
  Back();
  Run(0.6);
  EXPECT_EQ(ui()->GetUI<Page_LevelUp>(), panel);
  panel->canClose = false;
  Back();
  Run(0.6);
  EXPECT_EQ(ui()->GetUI<Page_LevelUp>(), nullptr);
}

TEST_F(BackActionTest, APanelThatRefusesKeepsItselfAndEverythingUnderIt) {
  UIManager::RegisterPanel<RefusingPanel>();
  ASSERT_NE(OpenLevelUp(), nullptr);
  auto* refusing = dynamic_cast<RefusingPanel*>(ui()->OpenUI(RefusingPanel::Name, UILevel::PopUI));
  ASSERT_NE(refusing, nullptr);
  Back();
  Run(0.6);
  EXPECT_EQ(refusing->asked, 1);
  EXPECT_EQ(ui()->GetUI(RefusingPanel::Name), refusing);
  EXPECT_NE(ui()->GetUI<Page_LevelUp>(), nullptr);
  // Its own close button still works, and then the back action reaches the panel below.
  refusing->BackButton()->Click();
  Back();
  Run(0.6);
  EXPECT_EQ(ui()->GetUI(RefusingPanel::Name), nullptr);
  EXPECT_EQ(ui()->GetUI<Page_LevelUp>(), nullptr);
}

}  // namespace
