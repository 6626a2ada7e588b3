// The panel manager: one panel per type, the pop-up record, hiding, closing once, the camera
// touch lock, layers and layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/ui/ResLoader.h"
#include "game/ui/UIData.h"
#include "game/ui/UIManager.h"
#include "game/world/CameraManager.h"

using namespace ZorviGame;

namespace {

// What the probe panels did, kept outside them because a closed panel is destroyed.
struct ProbeLog {
  int inits = 0, opens = 0, shows = 0, hides = 0, closes = 0, clears = 0;
  std::vector<int> events;
};
ProbeLog* g_log = nullptr;

struct Page_ProbeData : IUIData {
  int building = 0;
};

template <const char* N>
class ProbePanel : public UIPanel<Page_ProbeData> {
 public:
  static constexpr const char* Name = N;
  void OnInit(std::shared_ptr<IUIData> d) override {
    UIPanel::OnInit(std::move(d));
    ++g_log->inits;
  }
  void OnOpen(std::shared_ptr<IUIData> d) override {
    UIPanel::OnOpen(std::move(d));
    ++g_log->opens;
  }
  void OnShow() override {
    UIPanel::OnShow();
    ++g_log->shows;
  }
  void OnHide() override {
    UIPanel::OnHide();
    ++g_log->hides;
  }
  void OnClose() override {
    UIPanel::OnClose();
    ++g_log->closes;
  }
  void ClearUIComponents() override {
    UIPanel::ClearUIComponents();
    ++g_log->clears;
  }
  void DoEvent(int id, const EventArgs&) override { g_log->events.push_back(id); }
  // The common close button: a closing motion of 0.25 s, then the manager closes the panel.
  void PressClose() {
    CloseUI([this] {
      engine::tween::DelayedCall(0.25f, [this] { UIManager::Instance()->CloseUI(this); }, true).SetTarget(gameObject());
    });
  }
};

// Names of their own, so the game's panels and layouts of the same kind stay out of these tests.
constexpr char kLevelUp[] = "Page_ProbeLevelUp";
constexpr char kHud[] = "Page_ProbeHud";
constexpr char kLoading[] = "Page_ProbeLoading";
using Page_LevelUpProbe = ProbePanel<kLevelUp>;
using Page_HudProbe = ProbePanel<kHud>;
using Page_LoadingProbe = ProbePanel<kLoading>;

struct PanelManagerTest : ::testing::Test {
  // The world goes first (it is declared last), while the log is still there for the panels.
  void SetUp() override { g_log = &log; }
  UIManager* ui() { return UIManager::Instance(); }
  CameraManager* camera() { return CameraManager::Instance(); }
  std::shared_ptr<Page_ProbeData> Data(int building) {
    auto d = std::make_shared<Page_ProbeData>();
    d->building = building;
    return d;
  }

  ProbeLog log;
  GameWorld world;
};

TEST_F(PanelManagerTest, ReopeningKeepsOnePanelAndItsFirstData) {
  auto* first = ui()->OpenUI<Page_LevelUpProbe>(UILevel::PopUI, Data(1));
  auto* second = ui()->OpenUI<Page_LevelUpProbe>(UILevel::PopUI, Data(2));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(ui()->GetUI<Page_LevelUpProbe>(), first);
  EXPECT_EQ(log.inits, 1);
  EXPECT_EQ(log.opens, 2);
  EXPECT_EQ(log.shows, 2);
  EXPECT_EQ(first->Data().building, 1);
  EXPECT_EQ(first->gameObject()->name(), "Page_ProbeLevelUp");
  EXPECT_EQ(first->gameObject()->parent(), ui()->GetLayer(UILevel::PopUI));
  EXPECT_EQ(ui()->AllPopUI.size(), 2u);

  // Data of another class is not kept; an empty record of the panel's own class takes its place.
  ui()->CloseUI<Page_LevelUpProbe>();
  auto* third = ui()->OpenUI<Page_LevelUpProbe>(UILevel::PopUI, std::make_shared<Page_LevelUpData>());
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Data().building, 0);
}

TEST_F(PanelManagerTest, PopUpCountFollowsWhichPanelsAreStillOpen) {
  ui()->OpenUI<Page_HudProbe>(UILevel::PopUI);
  ui()->OpenUI<Page_LoadingProbe>(UILevel::PopUI);
  EXPECT_EQ(ui()->GetAllTopUICount(), 2);
  ui()->HideUI<Page_HudProbe>();
  EXPECT_EQ(ui()->GetAllTopUICount(), 2);  // hidden still counts
  ui()->CloseUI<Page_LoadingProbe>();
  EXPECT_EQ(ui()->GetAllTopUICount(), 1);

  // A re-open appends again; a panel re-created after closing is a new entry, not the old one.
  ui()->OpenUI<Page_HudProbe>(UILevel::PopUI);
  EXPECT_EQ(ui()->GetAllTopUICount(), 2);
  ui()->CloseUI<Page_HudProbe>();
  EXPECT_EQ(ui()->GetAllTopUICount(), 0);
  ui()->OpenUI<Page_HudProbe>(UILevel::PopUI);
  EXPECT_EQ(ui()->GetAllTopUICount(), 1);
  // Other layers are not recorded.
  ui()->OpenUI("Page_ProbeMask", UILevel::Common);
  EXPECT_EQ(ui()->GetAllTopUICount(), 1);
}

TEST_F(PanelManagerTest, AHiddenPanelHearsNoEventsAndKeepsItsState) {
  auto* panel = ui()->OpenUI<Page_LevelUpProbe>(UILevel::PopUI, Data(7));
  auto* bus = EventManager::Instance();
  bus->Send(EventID::RefreshDataUI);
  ui()->HideUI<Page_LevelUpProbe>();
  EXPECT_FALSE(panel->m_HandleAble);
  bus->Send(EventID::RefreshBuildingUI);
  ui()->ShowUI<Page_LevelUpProbe>();
  bus->Send(EventID::RefreshTaskUI);
  EXPECT_EQ(log.events, (std::vector<int>{static_cast<int>(EventID::RefreshDataUI), static_cast<int>(EventID::RefreshTaskUI)}));
  EXPECT_EQ(log.hides, 1);
  EXPECT_EQ(log.shows, 2);
  EXPECT_TRUE(panel->m_HandleAble);
  EXPECT_EQ(panel->Data().building, 7);

  // Closed, it hears nothing at all and its subscriptions are gone.
  const int handlers = bus->HandlerCount(EventID::RefreshDataUI);
  ui()->CloseUI<Page_LevelUpProbe>();
  EXPECT_EQ(bus->HandlerCount(EventID::RefreshDataUI), handlers - 1);
}

TEST_F(PanelManagerTest, ASecondClosePressDuringTheClosingMotionClosesOnce) {
  auto* panel = ui()->OpenUI<Page_LevelUpProbe>(UILevel::PopUI);
  panel->PressClose();
  world.Step(0.1f);
  panel->PressClose();
  world.RunSeconds(0.5);
  EXPECT_EQ(log.closes, 1);
  EXPECT_EQ(ui()->GetUI<Page_LevelUpProbe>(), nullptr);
  world.Step();
  EXPECT_EQ(log.clears, 1);  // destroyed by the end of the frame

  // A close request while hidden is ignored, too.
  auto* again = ui()->OpenUI<Page_LevelUpProbe>(UILevel::PopUI);
  ui()->HideUI<Page_LevelUpProbe>();
  again->PressClose();
  world.RunSeconds(0.5);
  EXPECT_EQ(ui()->GetUI<Page_LevelUpProbe>(), again);
}

TEST_F(PanelManagerTest, OnlyThePanelThatTookCameraTouchGivesItBack) {
  ASSERT_TRUE(camera()->IsEnableCameraTouch());
  auto* hud = ui()->OpenUI<Page_HudProbe>(UILevel::PopUI);
  EXPECT_TRUE(hud->NeedLockCameraTouch());
  EXPECT_FALSE(camera()->IsEnableCameraTouch());

  // Opened while touch is already off: closing it leaves touch off.
  auto* panel = ui()->OpenUI<Page_LevelUpProbe>(UILevel::PopUI);
  EXPECT_FALSE(panel->NeedLockCameraTouch());
  ui()->CloseUI<Page_LevelUpProbe>();
  EXPECT_FALSE(camera()->IsEnableCameraTouch());

  ui()->CloseUI<Page_HudProbe>();
  EXPECT_TRUE(camera()->IsEnableCameraTouch());
}

TEST_F(PanelManagerTest, AbsentPanelsAreIgnoredAndClosingReturnsTheLoader) {
  camera();  // scene objects hold loaders of their own
  const int loaders = ResLoader::LiveCount();
  ui()->CloseUI<Page_LevelUpProbe>();
  ui()->HideUI<Page_LevelUpProbe>();
  ui()->ShowUI<Page_LevelUpProbe>();
  EXPECT_EQ(ui()->GetUI<Page_LevelUpProbe>(), nullptr);
  EXPECT_EQ(log.closes + log.hides + log.shows, 0);

  auto* a = ui()->OpenUI<Page_LevelUpProbe>(UILevel::PopUI);
  ui()->OpenUI<Page_HudProbe>(UILevel::PopUI);
  EXPECT_EQ(ResLoader::LiveCount(), loaders + 2);
  EXPECT_NE(a->Loader(), nullptr);
  ui()->CloseUI(static_cast<UIBase*>(a));
  ui()->CloseUI(static_cast<UIBase*>(a));  // the instance form, twice
  EXPECT_EQ(log.closes, 1);
  ui()->CloseAllUI();
  EXPECT_EQ(log.closes, 2);
  EXPECT_EQ(ResLoader::LiveCount(), loaders);
}

TEST_F(PanelManagerTest, LayersDrawInOrderAndLaterPanelsOverEarlierOnes) {
  auto* common = ui()->OpenUI("Page_ProbeMask", UILevel::Common);
  auto* hud = ui()->OpenUI<Page_HudProbe>(UILevel::PopUI);
  auto* levelUp = ui()->OpenUI<Page_LevelUpProbe>(UILevel::PopUI);
  ASSERT_TRUE(common && hud && levelUp);
  EXPECT_EQ(common->gameObject()->parent(), ui()->GetLayer(UILevel::Common));
  EXPECT_LT(hud->gameObject()->GetSiblingIndex(), levelUp->gameObject()->GetSiblingIndex());
  EXPECT_EQ(ui()->GetUIRoot()->name(), "UIRoot");
  ASSERT_NE(ui()->GetUICamera(), nullptr);
  EXPECT_EQ(ui()->GetUICamera()->gameObject()->name(), "UICamera");
  // Panel names are the enumeration's.
  EXPECT_EQ(UIIDName(UIID::Page_Task), "Page_Task");
  EXPECT_EQ(UIIDName(static_cast<UIID>(99)), "");
}

TEST_F(PanelManagerTest, APanelIsBuiltFromItsLayoutAndGraysItsButtons) {
  TempContent content;
  content.Write("Layouts/Page_Probe.json", R"({
    "anchor": "stretch",
    "children": [
      {"name": "Btn_Go", "size": [200, 80], "Image": {"color": "#26A69A"},
       "children": [{"name": "Text", "anchor": "stretch", "Text": {"text": "Go"}},
                    {"name": "Icon", "active": false, "Image": {}}]}
    ]
  })");
  content.Use();
  auto* panel = ui()->OpenUI("Page_Probe", UILevel::PopUI);
  ASSERT_NE(panel, nullptr);
  engine::SceneObject* button = panel->Child("Btn_Go");
  ASSERT_NE(button, nullptr);
  auto* text = panel->Child("Btn_Go/Text")->GetComponent<engine::ui::Text>();
  auto* icon = panel->Child("Btn_Go/Icon")->GetComponent<engine::ui::Image>();

  panel->SetState(button, true, false);
  EXPECT_TRUE(button->GetComponent<engine::ui::Image>()->IsGray());
  EXPECT_TRUE(icon->IsGray());  // hidden images too
  EXPECT_FALSE(text->IsGray());
  panel->SetState(button, true, true);
  EXPECT_TRUE(text->IsGray());
  panel->SetState(button, false, true);
  EXPECT_FALSE(button->GetComponent<engine::ui::Image>()->IsGray());
  EXPECT_FALSE(text->IsGray());
}

TEST_F(PanelManagerTest, APanelDestroyedWithItsSceneIsForgotten) {
  auto* panel = ui()->OpenUI<Page_HudProbe>(UILevel::PopUI);
  world.engine().scene().DestroyImmediate(ui()->GetUIRoot());
  EXPECT_EQ(log.closes, 1);
  EXPECT_EQ(ui()->GetUI<Page_HudProbe>(), nullptr);
  EXPECT_EQ(ui()->GetAllTopUICount(), 0);
  EXPECT_TRUE(camera()->IsEnableCameraTouch());
  // A new root is made on the next open.
  panel = ui()->OpenUI<Page_HudProbe>(UILevel::PopUI);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gameObject()->parent(), ui()->GetLayer(UILevel::PopUI));
}

}  // namespace
