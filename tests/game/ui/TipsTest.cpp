// The on-screen tip: its motion, a second tip cutting the first off, and the purchasing cover.
#include <gtest/gtest.h>

#include "support/GameWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationManager.h"
#include "game/progression/TipsManager.h"
#include "game/ui/UIManager.h"

using namespace ZorviGame;

namespace {

struct TipsTest : ::testing::Test {
  void SetUp() override {
    SetDeviceLanguageOverride(SystemLanguage::English);
    tips = TipsManager::Instance();
    ASSERT_NE(tips->_transBg, nullptr);
    ASSERT_NE(tips->_txtMsg, nullptr);
    ASSERT_NE(tips->_canvasGroup, nullptr);
  }
  void TearDown() override { SetDeviceLanguageOverride(std::nullopt); }
  float Alpha() const { return tips->_canvasGroup->alpha; }
  float Scale() const { return tips->_transBg->localScale().x; }
  float Y() const { return tips->_transBg->localPosition().y; }

  GameWorld world;
  TipsManager* tips = nullptr;
};

TEST_F(TipsTest, ATipPopsStaysThenDriftsUpAndFades) {
  EXPECT_EQ(Alpha(), 0);  // hidden until the first tip
  EXPECT_EQ(tips->gameObject()->parent(), UIManager::Instance()->GetLayer(UILevel::CanvasPanel));
  tips->ShowTips("钱不够了");
  EXPECT_EQ(tips->_txtMsg->text, "Not enough money!");
  EXPECT_EQ(Alpha(), 1);
  EXPECT_EQ(Scale(), 0);

  world.RunSeconds(0.26);
  EXPECT_FLOAT_EQ(Scale(), 1);
  world.RunSeconds(0.48);  // 0.74 s: still in place, fully visible
  EXPECT_NEAR(Y(), 0, 0.5f);
  EXPECT_EQ(Alpha(), 1);
  world.RunSeconds(0.26);  // 1.0 s: half way up and half faded
  EXPECT_NEAR(Y(), 50, 4);
  EXPECT_NEAR(Alpha(), 0.5f, 0.04f);
  world.RunSeconds(0.26);  // 1.27 s: gone
  EXPECT_FLOAT_EQ(Y(), 100);
  EXPECT_EQ(Alpha(), 0);
}

TEST_F(TipsTest, ASecondTipCutsTheFirstOffAndPlaysItsWholeMotion) {
  tips->ShowTips("first", false);
  world.RunSeconds(0.3);
  tips->ShowTips("second", false);
  EXPECT_EQ(tips->_txtMsg->text, "second");
  EXPECT_EQ(Scale(), 0);
  EXPECT_EQ(Y(), 0);
  // The first tip's pending rise and fade (due at 0.75 s) never come.
  world.RunSeconds(0.7);  // 1.0 s after the first tip
  EXPECT_NEAR(Y(), 0, 0.5f);
  EXPECT_EQ(Alpha(), 1);
  world.RunSeconds(0.6);  // 1.3 s after the second: gone
  EXPECT_FLOAT_EQ(Y(), 100);
  EXPECT_EQ(Alpha(), 0);
}

TEST_F(TipsTest, AMissingKeyShowsTheKeyAndTheTipNeverBlocksTaps) {
  tips->ShowTips("没有这个键");
  EXPECT_EQ(tips->_txtMsg->text, "没有这个键");
  EXPECT_FALSE(tips->_canvasGroup->blocksRaycasts);
}

TEST_F(TipsTest, ThePurchasingCoverShowsAndHides) {
  ASSERT_NE(tips->objPuchasing, nullptr);
  EXPECT_FALSE(tips->objPuchasing->activeSelf());
  tips->ShowPuchasing(true);
  EXPECT_TRUE(tips->objPuchasing->activeInHierarchy());
  tips->ShowPuchasing(false);
  EXPECT_FALSE(tips->objPuchasing->activeSelf());
}

}  // namespace
