// The small panels and widgets: the tutorial's pointer and its click sound, the input mask, the
// money tip, the hold button, the folding menu and the particle helper.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "PlayableFixture.h"
#include "engine/anim/Animation.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/LayoutLoader.h"
#include "game/core/AudioManager.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_SmallPanels.h"
#include "game/ui/SmallWidgets.h"
#include "game/ui/guide/Guide2D.h"

using namespace ZorviGame;
using playable::PlayableTest;

namespace {

// Checks small UI pieces inside a launched game, mostly through real taps and passing frames
// rather than direct calls. Setup starts a signed-up player, lets the loading time run out and
// keeps the HUD panel, which then serves as the parent for the pointer and for layouts built from
// JSON. The tests observe results through component state, playing sounds or captured log lines,
// so a capture or a starting count has to be taken before the action it measures. Expected times
// are game seconds spent in Run, except in the pause test, which spends real time.
struct SmallWidgetsTest : PlayableTest {
  void SetUp() override {
    PlayableTest::SetUp();
    StartSignedUp();
    // The HUD can be fetched only once loading has ended, so the run goes 0.2 s past the fill
    // time.
    Run(Page_Loading::kFillSeconds + 0.2);
    hud = UIManager::Instance()->GetUI<Page_DataUI>();
    ASSERT_NE(hud, nullptr);
  }
  // A layout of our own under the HUD.
  engine::SceneObject* Layout(const nlohmann::json& j) {
    const auto made = engine::ui::LoadLayoutFromText(j.dump(), "TestWidget", hud->gameObject());
    // A failed load is recorded here but does not stop the helper, so callers still have to check
    // the returned root for null.
    EXPECT_TRUE(made) << made.error;
    world.Step();
    return made.root;
  }
  Page_DataUI* hud = nullptr;
};

// One plain listener and one bound to a building are both attached, and a single tap has to reach
// both. The pointer is then recycled and created again to see what state survives the pool.
TEST_F(SmallWidgetsTest, ThePointerClicksWithASoundOnlyAtFullVolumeAndForgetsItsListenersInThePool) {
  auto* audio = AudioManager::Instance();
  Guide2D* pointer = Guide2D::Create(hud->gameObject());
  ASSERT_NE(pointer, nullptr);
  ASSERT_NE(pointer->MyButton, nullptr);
  int taps = 0;
  pointer->GuideSkeletAddListen([&] { ++taps; });
  BuildingID tapped = BuildingID::None;
  pointer->GuideSkeletAddListen([&](BuildingID id) { tapped = id; }, BuildingID::前厅);
  pointer->GuideSkeletonSetPos(120, -80);

  struct Case {
    float volume;
    int sounds;
  };
  // The tap itself counts at either volume; only the sound differs. At 1.0 one more sound is
  // playing after the tap, at 0.5 none, and taps ends at 2.
  for (const Case c : {Case{1.0f, 1}, Case{0.5f, 0}}) {
    SCOPED_TRACE(c.volume);
    audio->SetSoundVolume(c.volume);
    // Sounds that were already playing are subtracted, so the check sees just what the tap added.
    const int before = audio->Kit()->PlayingCount();
    Tap("MyButton");
    EXPECT_EQ(audio->Kit()->PlayingCount() - before, c.sounds);
  }
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(tapped, BuildingID::前厅);

  auto* rt = pointer->gameObject()->GetComponent<engine::ui::RectTransform>();
  // The anchors are deliberately stretched before recycling. Create has to put them back to the
  // centre, or a reused pointer would keep the layout of its last use.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  pointer->RecycleSelf();
  Guide2D* again = Guide2D::Create(hud->gameObject());
  // This must stop the test on failure, because rt and the anchor checks below refer to the first
  // pointer's object.
  ASSERT_EQ(again, pointer) << "the pool gives the same pointer back";
  EXPECT_EQ(rt->anchorMin, (engine::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(rt->anchorMax, (engine::Vec2{0.5f, 0.5f}));
  Tap("MyButton");
  EXPECT_EQ(taps, 2) << "the old listeners are gone";
}

TEST_F(SmallWidgetsTest, TheMaskCoversTheWorldAndTheMoneyTipClosesAtOnce) {
  auto* ui = UIManager::Instance();
  ui->OpenUI(Page_MaskPanel::Name, UILevel::Common);
  world.Step();
  const engine::Vec2 middle{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
  const auto hit = engine::ui::RaycastUI(world.engine().scene(), middle);
  ASSERT_NE(hit.object, nullptr);
  // The ray may hit a child of the mask, so the panel is looked for among the parents of the hit
  // object.
  EXPECT_TRUE(hit.object->GetComponentInParent<Page_MaskPanel>() != nullptr);
  ui->CloseUI(Page_MaskPanel::Name);

  ui->OpenUI(Page_ShowTip::Name, UILevel::PopUI);
  EXPECT_TRUE(ui->IsOpen(Page_ShowTip::Name));
  // Nothing taps the tip: it has to be open right after OpenUI and gone by itself within 0.3 s.
  Run(0.3);
  EXPECT_FALSE(ui->IsOpen(Page_ShowTip::Name));
}

TEST_F(SmallWidgetsTest, TheHoldButtonLogsItsPressTheRepeatsAndTheRelease) {
  engine::SceneObject* b = Layout({{"name", "Hold"}, {"anchor", "center"}, {"size", {300, 300}},
                                   {"Image", {{"color", "#FF0000"}}}, {"HoldButton", nlohmann::json::object()}});
  ASSERT_NE(b, nullptr);
  auto* hold = b->GetComponent<HoldButton>();
  ASSERT_NE(hold, nullptr);
  world.Step();
  const auto box = b->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
  const engine::Vec2 p{box.x + box.width / 2, box.y + box.height / 2};
  engine::log::Capture log;
  // Whole lines are compared, so a longer message that merely contains "Update" is not counted.
  auto count = [&](const char* line) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.text == line;
    return n;
  };
  ptr.Press(p);
  world.Step();
  EXPECT_EQ(count("OnPointerDown"), 1);
  // The first repeat falls about 1 s after the press: none at 0.95 s, one at 1.05 s. The following
  // second brings two more, which makes three at 2.05 s.
  Run(0.95);
  EXPECT_EQ(count("Update"), 0);
  Run(0.1);
  EXPECT_EQ(count("Update"), 1);
  Run(1.0);
  EXPECT_EQ(count("Update"), 3);
  ptr.Release(p);
  world.Step();
  EXPECT_EQ(count("OnPointerUp"), 1);
  EXPECT_FALSE(hold->IsRepeating());
  // Two more seconds would be long enough for several repeats, so an unchanged count of 3 shows
  // that the release ended them.
  Run(2);
  EXPECT_EQ(count("Update"), 3);
}

TEST_F(SmallWidgetsTest, TheFoldingMenuOpensFoldsAndTurnsBackFromWhereItIs) {
  using nlohmann::json;
  auto part = [](const char* name, float y, float h) {
    return json{{"name", name}, {"anchor", "center"}, {"pos", {0, y}}, {"size", {200, h}}, {"Image", json::object()}};
  };
  engine::SceneObject* menu = Layout({{"name", "Menu"},
                                      {"anchor", "center"},
                                      {"size", {200, 80}},
                                      {"Image", json::object()},
                                      {"Toggle", json::object()},
                                      {"ToggleGroupControll", json::object()},
                                      {"children", {part("ImgRT", 100, 40), part("ImgRM", 0, 160), part("ImgRD", -100, 40)}}});
  ASSERT_NE(menu, nullptr);
  auto* control = menu->GetComponent<ToggleGroupControll>();
  ASSERT_NE(control, nullptr);
  const FoldMenu& m = control->Menu;
  EXPECT_FLOAT_EQ(m.UpPosY, 100);
  EXPECT_FLOAT_EQ(m.DownPosY, -100);
  // Half the middle part's height of 160. Unfolding moves the outer parts by this much: 100 + 80 =
  // 180 for the top and -100 - 80 = -180 for the bottom.
  EXPECT_FLOAT_EQ(m.MidHeight, 80);
  auto y = [](engine::SceneObject* o) { return o->GetComponent<engine::ui::RectTransform>()->anchoredPosition.y; };

  engine::log::Capture log;
  auto* toggle = menu->GetComponent<engine::ui::Toggle>();
  toggle->SetIsOn(true);
  EXPECT_TRUE(log.Contains("Menu ToggleState: True"));
  Run(1.05);
  EXPECT_NEAR(y(m.Up), 180, 0.01);
  EXPECT_NEAR(y(m.Down), -180, 0.01);
  EXPECT_NEAR(m.Mid->localScale().y, 1, 1e-4);

  toggle->SetIsOn(false);
  // Half a second is less than the whole motion, so the top part has to be strictly between its
  // folded place, 100, and its open place, 180.
  Run(0.5);
  const float halfway = y(m.Up);
  EXPECT_GT(halfway, 100);
  EXPECT_LT(halfway, 180);
  toggle->SetIsOn(true);  // within the motion: back up from where the top part is
  world.Step();
  // The tolerance leaves room for one frame of motion; a jump to either end of the path would
  // normally exceed it.
  EXPECT_NEAR(y(m.Up), halfway, 2.0);
  Run(1.05);
  EXPECT_NEAR(y(m.Up), 180, 0.01);
}

TEST_F(SmallWidgetsTest, EffectsWithTheHelperRunInRealTimeWhileThePauseLasts) {
  auto* plain = world.engine().scene().CreateObject("Plain");
  auto* helped = world.engine().scene().CreateObject("Helped");
  auto* a = plain->AddComponent<engine::anim::ParticleEffect>();
  auto* b = helped->AddComponent<engine::anim::ParticleEffect>();
  helped->AddComponent<PSHelper>();
  // A long duration keeps both effects from ending during the test, which would spoil the time and
  // isPlaying checks.
  a->duration = b->duration = 100;
  world.Step();
  engine::Time::SetTimeScale(0);
  const float a0 = a->time(), b0 = b->time();
  // Five sleeps of 20 ms give at least 0.1 s of real time while game time stands still. The helped
  // effect must gain more than 0.08 s of it, and the plain one nothing.
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    world.Step();
  }
  // The time scale is global, so it is restored before the checks and does not stay at 0 for later
  // tests.
  engine::Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(a->time(), a0);
  EXPECT_GT(b->time() - b0, 0.08f);
  EXPECT_TRUE(b->isPlaying());
}

}  // namespace
