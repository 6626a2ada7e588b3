// The lucky spin, played from the HUD's button: six spins, six different slots, each prize paid
// once, across a restart in the middle of a turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "../playable/PlayableFixture.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/offers/Page_LuckySpin.h"

using namespace ZorviGame;

namespace {

// Plays the lucky spin from the HUD button and checks the stored list of won slots against the
// wheel's angle, the spins left and the diamonds. A spin is paid and stored when its turn ends, so
// the tests run for kSpinSeconds and a little more after each tap. Stored() reads SpinData from
// the game's store, not from the page.
struct LuckySpinTest : playable::PlayableTest {
  void SetUp() override {
    PlayableTest::SetUp();
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
  }
  DataManager* dm() { return DataManager::Instance(); }
  Page_LuckySpin* OpenFromHud() {
    Tap("Btn_LuckSpin");
    Run(1);
    return UIManager::Instance()->GetUI<Page_LuckySpin>();
  }
  std::vector<int> Stored() { return GameDataManager::Instance()->GetObject<LuckySpinData>("SpinData", {}).ItemList; }
};

TEST_F(LuckySpinTest, SixSpinsWinSixSlotsOnceEachAcrossARestartMidTurn) {
  // Starting from zero makes the final balance equal the sum of the prizes.
  dm()->SetDiamond(0);
  Page_LuckySpin* spin = OpenFromHud();
  ASSERT_NE(spin, nullptr);
  // The localized text holds a '*' where the number of spins goes.
  EXPECT_EQ(TextOf("Text_RemainTimes"), widgets::Localized("剩余").replace(widgets::Localized("剩余").find('*'), 1, "6"));

  Tap("Btn_Spin");
  Tap("Btn_Spin");  // while it turns: nothing more
  Run(Page_LuckySpin::kSpinSeconds + 0.5);
  EXPECT_EQ(Stored(), std::vector<int>{0}) << "the first spin of an installation lands on slot 0";
  EXPECT_EQ(dm()->LuckSpinNum(), 5);
  EXPECT_DOUBLE_EQ(dm()->Diamond(), Page_LuckySpin::Prizes()[0].Reward);
  const float angle = std::fmod(spin->ZhuanPan->localEulerAngles().z, 360.0f);
  EXPECT_NEAR(std::fmod(angle + 360.0f, 360.0f), 0, 0.01) << "slot 0 under the pointer";

  Tap("Btn_Spin");
  Run(2);  // the game closes mid-turn
  world.Relaunch(10);
  Run(Page_Loading::kFillSeconds + 0.1);
  EXPECT_EQ(Stored().size(), 1u) << "a turn cut short pays nothing";
  EXPECT_EQ(DataManager::Instance()->LuckSpinNum(), 5) << "and keeps its spin";

  // The page opened earlier went with the old game, so the pointer is fetched anew.
  spin = OpenFromHud();
  ASSERT_NE(spin, nullptr);
  EXPECT_TRUE(spin->IsWon(0)) << "the won slot shows its marker again";
  for (int i = 0; i < 5; ++i) {
    Tap("Btn_Spin");
    Run(Page_LuckySpin::kSpinSeconds + 0.5);
    const int slot = Stored().back();
    // fmod keeps the sign, so a wheel turned backwards gives a negative angle; adding 360 and
    // reducing again brings it into 0 to 360.
    const float a = std::fmod(std::fmod(spin->ZhuanPan->localEulerAngles().z, 360.0f) + 360.0f, 360.0f);
    // Slots are 60 degrees apart: slot 2 stops at 360 - 120 = 240, and slot 0 at 360, which
    // reduces to 0.
    EXPECT_NEAR(a, std::fmod(360.0f - 60.0f * static_cast<float>(slot), 360.0f), 0.01) << "slot " << slot;
  }
  std::vector<int> won = Stored();
  ASSERT_EQ(won.size(), 6u);
  EXPECT_EQ(std::set<int>(won.begin(), won.end()).size(), 6u) << "never the same slot twice";
  double diamonds = 0;
  // Prizes of type 0 are not paid in diamonds and stay out of the sum.
  for (const RewardLuckySPin& p : Page_LuckySpin::Prizes())
    if (p.Type != 0) diamonds += p.Reward;
  EXPECT_DOUBLE_EQ(DataManager::Instance()->Diamond(), diamonds) << "every diamond prize paid once";
  EXPECT_EQ(DataManager::Instance()->LuckSpinNum(), 0);
  EXPECT_TRUE(Visible("Text_ComeBackTomorrow"));
  EXPECT_FALSE(Visible("Text_RemainTimes"));

  Tap("Btn_Spin");
  Run(Page_LuckySpin::kSpinSeconds + 0.5);
  EXPECT_EQ(Stored().size(), 6u) << "no spins left: nothing";
  Tap("Page_LuckySpin/Btn_Close");
  Run(1);
  EXPECT_FALSE(Visible("Page_LuckySpin"));
}

TEST_F(LuckySpinTest, AStoreWithEverySlotWonButSpinsLeftSpinsNothing) {
  // All six slots are taken, and 9 and -1 name no slot. With nothing left to win, the tap must
  // neither start a turn nor use up a spin.
  world.store().SetString("SpinData", R"({"ItemList":[0,1,2,3,4,5,9,-1]})");
  Page_LuckySpin* spin = OpenFromHud();
  ASSERT_NE(spin, nullptr);
  Tap("Btn_Spin");
  Run(Page_LuckySpin::kSpinSeconds + 0.5);
  EXPECT_FALSE(spin->Turning());
  EXPECT_EQ(DataManager::Instance()->LuckSpinNum(), 6);
}

}  // namespace
