// Overlays: the money pop-up that credits income, the state icon, the progress bar, the build
// countdown and the build hint's rule.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "game/core/DateUtil.h"
#include "game/data/DataManager.h"
#include "game/world/BuildTips.h"
#include "game/world/BuildingBase.h"
#include "game/world/Cash.h"
#include "game/world/HeadTips.h"
#include "game/world/MapManager.h"
#include "game/world/UICdItem.h"

using namespace ZorviGame;
using namespace worldtest;

namespace {

// Each test gets a fresh world with the small MiniResort scene already started. Overlays run on
// world time, so a test triggers one, advances the clock with RunSeconds or Step, and then reads
// back text, alpha, fill or active flags. Money and capacity live in the DataManager singleton, so
// amounts are mostly checked relative to what it holds.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override { worldtest::StartWorld(world, MiniResort()); }
  // Builds the tips by hand under a bare agent object, with no scene data behind them, so the
  // label and frames the tests read must come from the component itself.
  HeadTips* Tips() {
    auto* agent = world.engine().scene().CreateObject("Agent");
    return world.engine().scene().CreateObject("HeadTips", agent)->AddComponent<HeadTips>();
  }
  // The path is used without a null check, so the building must exist in the loaded scene and have
  // a Tips child.
  BuildTips* Hint(const std::string& building) {
    return FindPath(world.engine().scene(), "Map/" + building + "/Tips")->GetComponent<BuildTips>();
  }
  GameWorld world;
};

TEST_F(OverlayTest, PayingCreditsAtOnceAndThePopUpIsGoneAfterOnePointSevenSeconds) {
  HeadTips* tips = Tips();
  DataManager* data = DataManager::Instance();
  const double before = data->Money();
  // The payment has to fit under the capacity. Otherwise the credit would be cut, as in the full
  // treasury test, and the exact sum below would not hold.
  ASSERT_LT(before + 27, data->CurCapacity());
  tips->ShowPay(27);
  EXPECT_DOUBLE_EQ(data->Money(), before + 27);
  EXPECT_EQ(tips->_txtMsg->GetText(), "+27");
  EXPECT_TRUE(tips->Pop()->activeSelf());
  // The text is written at once, but its label stays hidden at first and is visible by 0.3 s.
  EXPECT_FALSE(tips->_txtMsg->gameObject()->activeSelf());

  world.RunSeconds(0.3);
  EXPECT_TRUE(tips->_txtMsg->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(tips->FadeGroup()->alpha, 1);
  world.RunSeconds(1.25);  // 1.55 s
  EXPECT_TRUE(tips->Pop()->activeSelf());
  // The fade is well under way: alpha was still 1 at 0.3 s, and the pop-up object stays active
  // until the fade is over.
  EXPECT_LT(tips->FadeGroup()->alpha, 0.5f);
  world.RunSeconds(0.2);  // 1.75 s
  EXPECT_FALSE(tips->Pop()->activeSelf());
  EXPECT_FALSE(tips->_txtMsg->gameObject()->activeSelf());
  // The label is back at its resting height once hidden, so a later payment starts its rise from
  // the same place.
  EXPECT_FLOAT_EQ(tips->_txtMsg->gameObject()->localPosition().y, HeadTips::kPopRestY);
  // The end of the animation must not credit the payment a second time.
  EXPECT_DOUBLE_EQ(data->Money(), before + 27);
}

TEST_F(OverlayTest, PayingIntoAFullTreasuryAddsNothing) {
  HeadTips* tips = Tips();
  DataManager* data = DataManager::Instance();
  // With 10 of room left, a payment of 27 would overshoot by 17; the money stops at the capacity
  // instead, and the second payment adds nothing at all.
  data->SetMoney(data->CurCapacity() - 10);
  tips->ShowPay(27);
  EXPECT_DOUBLE_EQ(data->Money(), data->CurCapacity());
  tips->ShowPay(27);
  EXPECT_DOUBLE_EQ(data->Money(), data->CurCapacity());
}

TEST_F(OverlayTest, AStateIconShowsForOneAndAHalfSeconds) {
  HeadTips* tips = Tips();
  tips->ShowState(StateIcon::排队已满);
  engine::SceneObject* frame = tips->StateFrame();
  EXPECT_TRUE(frame->activeSelf());
  EXPECT_EQ(tips->_imgState->sprite, "img_zy_pdm");
  world.RunSeconds(0.3);
  // The icon has grown to full size by 0.3 s, early in the 1.5 s it is shown.
  EXPECT_NEAR(frame->localScale().x, 1, 1e-4);
  world.RunSeconds(1.1);  // 1.4 s
  EXPECT_TRUE(frame->activeSelf());
  world.RunSeconds(0.15);  // 1.55 s
  EXPECT_FALSE(frame->activeSelf());

  tips->ShowState(StateIcon::停车位已满);
  EXPECT_EQ(tips->_imgState->sprite, "img_zy_cwm");
  tips->ShowState(StateIcon::餐位已满);  // no picture of its own: keeps the last one
  EXPECT_EQ(tips->_imgState->sprite, "img_zy_cwm");
}

TEST_F(OverlayTest, TheProgressBarFillsThenCallsBack) {
  HeadTips* tips = Tips();
  int done = 0;
  tips->ShowProgress(2, [&] { ++done; });
  EXPECT_TRUE(tips->Bar()->activeSelf());
  world.RunSeconds(1);
  // One second of two is half the bar. The tolerance of 0.02 equals 0.04 s of progress, which
  // absorbs frame rounding.
  EXPECT_NEAR(tips->_imgProgress->fillAmount, 0.5f, 0.02f);
  EXPECT_EQ(done, 0);
  // This brings the total to 2.05 s, just past the end. The counter shows that the callback ran
  // exactly once.
  world.RunSeconds(1.05);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tips->Bar()->activeSelf());
}

TEST_F(OverlayTest, ACountdownWithNoTimeLeftCompletesOnItsFirstLateFrame) {
  BuildingBase* shower = MapManager::Instance()->GetBuilding(BuildingID::淋浴室);
  UICdItem* bubble = shower->CdItem();
  int done = 0;
  // OLE dates count in days, so subtracting 1 means 24 hours. The date is set before Init so that
  // the countdown is already over when it begins.
  shower->Data()->SetBuildDate(DateUtil::NowOle() - 1);  // started a day ago
  bubble->Init(shower->Data(), [&] { ++done; });
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  // Init does not call back on the spot, even with no time left; completion waits for the next
  // frame.
  EXPECT_EQ(done, 0);
  world.Step();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(bubble->IsCounting());
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
}

TEST_F(OverlayTest, ACountdownShowsProgressAndTimeLeft) {
  BuildingBase* spring = MapManager::Instance()->GetBuilding(BuildingID::温泉);
  ASSERT_TRUE(spring->DoBuild(false));  // 120 s
  world.RunSeconds(41);
  world.Step();
  UICdItem* bubble = spring->CdItem();
  // 120 s minus 41 s leaves 79 s, shown as one minute and 19 seconds.
  EXPECT_EQ(bubble->_txtTimes->GetText(), "1m19s");
  // The expected fill is about 0.342, and the tolerance of 0.01 stands for 1.2 s of this build.
  EXPECT_NEAR(bubble->_imgProgress->fillAmount, 41.0f / 120.0f, 0.01f);
}

// A hint pulses when the next purchase is both allowed and affordable. Money changes are followed
// by a Step because the hint catches up on a frame, not inside SetMoney.
TEST_F(OverlayTest, TheBuildHintFollowsMoneyRequirementsAndBays) {
  DataManager* data = DataManager::Instance();
  BuildTips* shower = Hint("Shower");   // no requirement, price 1000
  BuildTips* spring = Hint("HotSpring");  // needs the shower room built
  BuildTips* lot = Hint("Lot1");        // built lot: bay 2 costs 60

  // Takes the smaller of 100000 and the capacity, so there is plenty of money without asking for
  // more than the treasury holds.
  data->SetMoney(100000 > data->CurCapacity() ? data->CurCapacity() : 100000);
  world.Step();
  EXPECT_TRUE(shower->IsPlaying());
  // The unbuilt shower room blocks this hint however much money there is, and its arrow is hidden
  // as well.
  EXPECT_FALSE(spring->IsPlaying());
  EXPECT_FALSE(spring->transArrow->activeSelf());
  EXPECT_TRUE(lot->IsPlaying());

  // 50 is below both the shower room's 1000 and the bay's 60, so both hints must stop.
  data->SetMoney(50);
  world.Step();
  EXPECT_FALSE(shower->IsPlaying());
  EXPECT_FALSE(shower->transArrow->activeSelf());
  EXPECT_FALSE(lot->IsPlaying());
  EXPECT_FALSE(lot->transArrow->activeSelf());

  // A running build hides the whole hint for good.
  data->SetMoney(2000);
  // 2000 covers the price of 1000, so the build is accepted and starts running.
  ASSERT_TRUE(MapManager::Instance()->GetBuilding(BuildingID::淋浴室)->DoBuild(false));
  world.Step();
  EXPECT_FALSE(shower->objRoot->activeSelf());

  // A built building other than a lot does not pulse.
  BuildTips* lobby = Hint("Lobby");
  EXPECT_FALSE(lobby->IsPlaying());
  // Only the pulse is off here; the root stays visible, unlike that of the running build above.
  EXPECT_TRUE(lobby->objRoot->activeSelf());
}

TEST_F(OverlayTest, FlyIconsShrinkAndRememberTheirPool) {
  auto* o = world.engine().scene().CreateObject("Coin");
  auto* cash = o->AddComponent<Cash>();
  cash->OnCreate("tx_pr_qian01");
  EXPECT_FLOAT_EQ(o->localScale().x, 0.3f);
  EXPECT_EQ(cash->CashObj, o);
  EXPECT_EQ(cash->PoolName, "");
  // The coin's pool name is checked after a short wait, while the diamond below is expected to
  // have its own straight after OnCreate.
  world.RunSeconds(0.05);
  EXPECT_EQ(cash->PoolName, "tx_pr_qian01");

  auto* d = world.engine().scene().CreateObject("Gem")->AddComponent<Diamond>();
  d->OnCreate("tx_pr_zs");
  EXPECT_EQ(d->PoolName, "tx_pr_zs");
  EXPECT_FLOAT_EQ(d->gameObject()->localScale().z, 0.3f);
}

}  // namespace
