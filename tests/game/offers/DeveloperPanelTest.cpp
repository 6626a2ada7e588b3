// The hidden developer panel, reached as a developer reaches it: the settings page's unlock
// gesture, then the see-through button; every control tapped or typed into.
#include <gtest/gtest.h>

#include "../playable/PlayableFixture.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigManager.h"
#include "game/core/GameManager.h"
#include "game/data/DataManager.h"
#include "game/services/ads/SDKManager.h"
#include "game/services/pay/PayMethodDialog.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/offers/Page_SetUp.h"
#include "game/ui/offers/UIGM.h"
#include "game/world/CameraManager.h"

using namespace ZorviGame;

namespace {

// Drives the developer panel by taps and typing in a started, signed-up game. SetUp runs past the
// loading page and picks up the UIGM instance, Unlock() performs the settings gesture, and
// OpenPanel() adds the tap on btnGM. The tests then compare the panel's labels with what the
// controls changed: the balances, the time scale, the ad configuration, the log view and the
// store.
struct DeveloperPanelTest : playable::PlayableTest {
  void SetUp() override {
    PlayableTest::SetUp();
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
    gm = UIGM::Instance;
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    // The time scale is static, so it is put back to normal before the next test, even if this one
    // ended early.
    engine::Time::SetTimeScale(1);
    PlayableTest::TearDown();
  }
  // The settings page's gesture: the music button as often as the unlock count, then close.
  void Unlock() {
    Tap("Btn_SetUp");
    Run(1);
    // The count is read from the settings, so the gesture stays right when the configured number
    // changes.
    for (int i = 0; i < AppSettings::Get().DevPanelUnlockCount; ++i) Tap("Btn_Music");
    Tap("Page_SetUp/Btn_Close");
    Run(1);
  }
  void OpenPanel() {
    Unlock();
    Tap("btnGM");
    // A fatal assertion in a helper leaves only the helper, so the calling test still runs on.
    ASSERT_TRUE(Visible("GMPanel"));
  }
  std::string Tips() { return TextOf("txtTips"); }
  UIGM* gm = nullptr;
};

TEST_F(DeveloperPanelTest, TheSeeThroughButtonOpensThePanelOnlyAfterTheGesture) {
  ASSERT_TRUE(Visible("btnGM"));
  // Active but fully transparent: Visible() is true at alpha 0, and the button still takes taps.
  EXPECT_FLOAT_EQ(gm->btnGM->GetComponent<engine::ui::CanvasGroup>()->alpha, 0);
  Tap("btnGM");
  EXPECT_FALSE(Visible("GMPanel")) << "before the gesture";
  OpenPanel();
  EXPECT_TRUE(gm->IsUsed);
  EXPECT_FALSE(CameraManager::Instance()->IsEnableCameraTouch()) << "the world stays still under it";
  EXPECT_EQ(TextOf("txtAds"), "广告(<color=red>OFF</color>)");
  Tap("GMPanel/Btn_Close");
  EXPECT_FALSE(Visible("GMPanel"));
  EXPECT_TRUE(CameraManager::Instance()->IsEnableCameraTouch());
}

TEST_F(DeveloperPanelTest, MoneyAndDiamondsTakeNumbersOnly) {
  OpenPanel();
  DataManager* dm = DataManager::Instance();
  dm->SetMoney(100);
  dm->SetDiamond(7);
  // Money accepts a fraction and diamonds only whole numbers, so 12345.5 passes and 2.5 does not.
  // 99999999999 is refused although it is all digits.
  struct Case {
    const char* field;
    const char* button;
    std::string text;
    bool ok;
  } cases[] = {
      {"Money", "Btn_SetMoney", "abc", false},       {"Money", "Btn_SetMoney", "12abc", false},
      {"Money", "Btn_SetMoney", "-5", false},        {"Money", "Btn_SetMoney", "", false},
      {"Money", "Btn_SetMoney", "12345.5", true},    {"Diamond", "Btn_SetDiamond", "2.5", false},
      {"Diamond", "Btn_SetDiamond", "lots", false},  {"Diamond", "Btn_SetDiamond", "99999999999", false},
      {"Diamond", "Btn_SetDiamond", "250", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + std::string(" ") + c.text);
    // Accepted values carry over into the following cases, so the balances to compare with are
    // taken afresh each time.
    const double money = dm->Money(), diamonds = dm->Diamond();
    // Clears what the previous case typed. The case with empty text types nothing and relies on
    // this.
    gm->Money->SetText("");
    gm->Diamond->SetText("");
    if (!c.text.empty()) Type("GMPanel/" + std::string(c.field), c.text);
    Tap(c.button);
    if (!c.ok) {
      // The message ends with the refused text exactly as typed.
      EXPECT_EQ(Tips(), widgets::Localized("不是有效的数字") + c.text);
      EXPECT_DOUBLE_EQ(dm->Money(), money);
      EXPECT_DOUBLE_EQ(dm->Diamond(), diamonds);
    }
  }
  EXPECT_DOUBLE_EQ(dm->Money(), 12345.5);
  EXPECT_DOUBLE_EQ(dm->Diamond(), 250) << "exactly what was typed, whatever the balance was";
  EXPECT_EQ(Tips(), "钻石设置成功:250");
}

TEST_F(DeveloperPanelTest, TheAdsSwitchIsWhatTheNextRewardedRequestSees) {
  OpenPanel();
  engine::device::SetReachabilityOverride(engine::device::Reachability::NotReachable);
  // Starts at -1, which no answer can produce. A result of 0 or 1 therefore also proves that the
  // callback ran before ShowRewardAds returned.
  auto ask = [] {
    int got = -1;
    SDKManager::Instance()->ShowRewardAds(AdsType::ji_1, [&](bool ok) { got = ok; });
    return got;
  };
  EXPECT_EQ(ask(), 1) << "ads off: granted at once";
  Tap("Btn_Ads");
  EXPECT_EQ(TextOf("txtAds"), "广告(<color=green>ON</color>)");
  EXPECT_TRUE(ConfigManager::Instance()->GetConfigOrDefault<TestConfig>().AdOpen);
  EXPECT_EQ(ask(), 0) << "ads on and offline: refused";
  Tap("Btn_Ads");
  EXPECT_EQ(ask(), 1);
}

TEST_F(DeveloperPanelTest, SpeedFrameRateAndConsole) {
  OpenPanel();
  gm->speed->SetValue(3);  // what dragging the handle does
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 3);
  EXPECT_EQ(TextOf("txtSpeed"), "游戏速度:<color=green>3</color>");
  gm->speed->SetValue(1);

  Tap("Btn_FPS");
  EXPECT_EQ(TextOf("txtFPS"), "FPS(<color=green>ON</color>)");
  Run(2.5);
  EXPECT_EQ(TextOf("txtFPSLabel"), "FPS: 60");
  // The band limit of 30 belongs to the upper side: 29.9 has no green at all, 30 already has
  // 0.9216. At 45 the red is gone.
  EXPECT_EQ(UIGM::FPSColor(29.9f).g, 0);
  EXPECT_FLOAT_EQ(UIGM::FPSColor(30).g, 0.9216f);
  EXPECT_FLOAT_EQ(UIGM::FPSColor(45).r, 0);

  Tap("Btn_Log");
  EXPECT_TRUE(Visible("LogTool"));
  engine::log::Info("控制台里看得见这一行");
  // One step lets the console take up the new line before its text is read.
  world.Step();
  EXPECT_NE(TextOf("txtLogLines").find("控制台里看得见这一行"), std::string::npos);
  Tap("Btn_Log");
  EXPECT_FALSE(Visible("LogTool"));
}

TEST_F(DeveloperPanelTest, WipingAsksOnceThenEmptiesTheStoreAndRestarts) {
  OpenPanel();
  DataManager::Instance()->SetDiamond(500);
  // The first tap only asks for confirmation; the stored Email shows that nothing has been
  // removed. The second tap empties the store and requests the restart.
  Tap("Btn_ClearData");
  EXPECT_EQ(Tips(), widgets::Localized("再点一次清除所有数据"));
  EXPECT_TRUE(world.store().HasKey("Email")) << "nothing wiped yet";
  EXPECT_FALSE(GameManager::Instance()->TakeRestartRequest());
  Tap("Btn_ClearData");
  EXPECT_TRUE(world.store().Keys().empty());
  EXPECT_TRUE(GameManager::Instance()->TakeRestartRequest());

  world.Relaunch();  // what the window does with the request
  Run(Page_Loading::kFillSeconds + 0.1);
  // The 500 diamonds set above are gone, and the starting values of 10 diamonds and six spins are
  // back.
  EXPECT_DOUBLE_EQ(DataManager::Instance()->Diamond(), 10) << "a new game";
  EXPECT_EQ(DataManager::Instance()->LuckSpinNum(), 6);
  EXPECT_TRUE(Visible("Page_ACCOUNT")) << "from the sign-up page";
}

TEST(DeveloperPanelOff, WithoutTheTestButtonThereIsNoEntry) {
  // Uses its own world instead of the fixture, because the switch must be off before Start() and
  // the fixture's SetUp has already started the game.
  GameWorld world;
  RegisterPlayablePanels();
  ConfigManager::Instance()->GetConfigOrDefault<TestConfig>().ShowTestButton = false;
  world.store().SetString("Email", "player@resort.com");
  world.store().SetInt(kFirstGuideKey, 1);
  world.Start();
  world.RunSeconds(1);
  // The panel object still exists; only its button is inactive.
  ASSERT_NE(UIGM::Instance, nullptr);
  EXPECT_FALSE(UIGM::Instance->btnGM->activeSelf());
}

}  // namespace

namespace {

// The checkout tools sit in the panel: a payment of each size opens the method sheet for that
// amount (the panel steps aside so the sheet can be used), and the toast shows.
TEST_F(DeveloperPanelTest, TheCheckoutToolsOpenTheMethodSheetAndTheToast) {
  // One gesture is enough for the whole session; afterwards btnGM alone reopens the panel after
  // each payment.
  Unlock();
  const double amounts[] = {1, 2, 10};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Tap("btnGM");
    ASSERT_TRUE(Visible("GMPanel"));
    EXPECT_NE(TextOf("Btn_Pay" + std::to_string(i)).find("$"), std::string::npos);
    Tap("Btn_Pay" + std::to_string(i));
    Run(0.5);
    auto* sheet = UIManager::Instance()->GetUI<PayMethodDialog>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_DOUBLE_EQ(sheet->amount, amounts[i]);
    // Searched for inside the sheet and tapped as an object, so a button of the same name
    // elsewhere cannot be hit.
    engine::SceneObject* close = widgets::FindActive(sheet->gameObject(), "btnClose");
    ASSERT_NE(close, nullptr);
    Tap(close);
    Run(1);
    EXPECT_EQ(UIManager::Instance()->GetUI<PayMethodDialog>(), nullptr);
  }
  Tap("btnGM");
  // The fourth tool shows the toast instead of a method sheet, and the panel steps aside here too.
  Tap("Btn_Pay3");
  Run(0.2);
  EXPECT_FALSE(Visible("GMPanel"));
  EXPECT_TRUE(ToastTipsDialog::Instance()->Showing());
}

}  // namespace
