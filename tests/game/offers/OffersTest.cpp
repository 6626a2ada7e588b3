// The three reward offers, played through their widgets over the running resort: the rich
// man's investment (for an ad or 100 diamonds), the ship, and the diamond gift.
#include <gtest/gtest.h>

#include "../playable/PlayableFixture.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "game/agents/ResortStats.h"
#include "game/core/ConfigManager.h"
#include "game/core/GameManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/offers/Page_NoDiamon.h"
#include "game/ui/offers/Page_RichMan.h"
#include "game/ui/offers/Page_TheShip.h"
#include "game/world/CameraManager.h"
#include "game/world/CarManager.h"

using namespace ZorviGame;
using playable::EventLog;

namespace {

// Plays the reward offers over the running resort, opened either from their HUD buttons or
// directly through Open(). A test sets the balances, taps a widget, and then checks what was
// granted, whether the page went away and what followed in the world. Pages take time to hide
// after a tap, so many checks come in two stages, one right after it and one after Run().
// RunUntil() handles events whose moment is not fixed, such as an arriving car or ship.
struct OffersTest : playable::PlayableTest {
  void SetUp() override {
    PlayableTest::SetUp();
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
  }
  DataManager* dm() { return DataManager::Instance(); }
  GameManager* gm() { return GameManager::Instance(); }
  // Runs until cond holds (true) or the game time is up (false).
  template <class F>
  bool RunUntil(F cond, double seconds) {
    // Tests the condition before each quarter second and once more at the end, so success in the
    // last step still counts.
    for (double t = 0; t < seconds; t += 0.25) {
      if (cond()) return true;
      Run(0.25);
    }
    return cond();
  }
  // Skips the HUD button. The page belongs to UIManager, so the pointer is good only until the
  // page closes.
  template <class T>
  T* Open() {
    T* p = UIManager::Instance()->OpenUI<T>(UILevel::PopUI);
    Run(1);  // popped in
    return p;
  }
  // Both settings are needed for a refusal: with ads switched off the reward is granted at once,
  // even offline.
  void AdsOnButOffline() {
    ConfigManager::Instance()->GetConfigOrDefault<TestConfig>().AdOpen = true;
    engine::device::SetReachabilityOverride(engine::device::Reachability::NotReachable);
  }
};

TEST_F(OffersTest, TheRichManIsTappedTakenAndDrivesOff) {
  ASSERT_TRUE(RunUntil([&] { return gm()->RichManDance; }, 180)) << "the rich man comes and dances";
  GameManager* g = gm();
  // The count so far, so that a car served earlier is not taken for his.
  const int64_t carsServed = ResortStats::Instance()->VehiclesServed()[static_cast<int>(CarType::SuperCar)];
  dm()->SetMoney(0);
  Tap("Button_SuperCar");  // shown while he dances
  Run(1);
  auto* offer = UIManager::Instance()->GetUI<Page_RichMan>();
  ASSERT_NE(offer, nullptr);
  EXPECT_DOUBLE_EQ(offer->money, dm()->CurCapacity() * static_cast<double>(0.8f));
  EXPECT_EQ(TextOf("Text_Money"), Util::NumDispose(offer->money));
  EXPECT_EQ(TextOf("Text_UIName"), widgets::Localized("土豪投资"));
  EXPECT_TRUE(g->RichManDance) << "he dances until the offer closes";

  Tap("Page_RichMan/Btn_Get");
  EXPECT_NEAR(dm()->Money(), dm()->CurCapacity() * static_cast<double>(0.8f), 1e-6);
  Run(1);
  EXPECT_FALSE(Visible("Page_RichMan"));
  EXPECT_FALSE(g->RichManDance);
  EXPECT_FALSE(Visible("Button_SuperCar"));
  EXPECT_TRUE(RunUntil([&] { return ResortStats::Instance()->VehiclesServed()[static_cast<int>(CarType::SuperCar)] > carsServed; }, 120))
      << "he walks back and his car leaves";
}

TEST_F(OffersTest, TheOfferIsEightyPercentOfTheCapacityInSinglePrecision) {
  BuildingData* treasury = dm()->GetBuildingData(BuildingID::金库);
  // The list is indexed by level minus one, so the treasury must be at least level 1.
  treasury->Capacity[treasury->Level() - 1] = 1000;
  auto* offer = Open<Page_RichMan>();
  // The factor is the float 0.8 widened to double, 0.800000011920929, so a capacity of 1000 gives
  // slightly more than 800. Multiplying by the double 0.8 would fail here.
  EXPECT_DOUBLE_EQ(offer->money, 800.0000119209290);
  EXPECT_EQ(TextOf("Text_Money"), Util::NumDispose(800.0000119209290));
  treasury->Capacity[treasury->Level() - 1] = 2000;
  Run(0.5);
  EXPECT_DOUBLE_EQ(offer->money, 800.0000119209290) << "fixed when the panel opened";
}

TEST_F(OffersTest, TheDiamondPurchasePaysOnceFliesCoinsAndCloses) {
  dm()->SetMoney(0);
  dm()->SetDiamond(250);
  auto* offer = Open<Page_RichMan>();
  const double money = offer->money;
  Tap("Btn_Diamond");
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 150);
  EXPECT_NEAR(dm()->Money(), money, 1e-6);
  EXPECT_TRUE(offer->canClose);
  Run(0.3);
  int flying = 0;
  // rfind with position 0 matches only at the start of the name, so this counts the objects whose
  // name begins with the coin's.
  UIRoot()->Visit(false, [&](engine::SceneObject* o) { flying += o->name().rfind("tx_pr_qian01", 0) == 0; });
  EXPECT_GT(flying, 3) << "coins are in the air";
  // The remaining 150 diamonds would pay for a second purchase, so only the page's own guard stops
  // it.
  Tap("Btn_Diamond");  // during the coin flight
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 150);
  EXPECT_NEAR(dm()->Money(), money, 1e-6);
  Run(2);
  EXPECT_FALSE(Visible("Page_RichMan")) << "gone 1.5 s after the purchase, with its hide";
  Run(2);
  flying = 0;
  UIRoot()->Visit(false, [&](engine::SceneObject* o) { flying += o->name().rfind("tx_pr_qian01", 0) == 0; });
  EXPECT_EQ(flying, 0) << "every coin has landed and gone back to its pool";

  // One below the price of 100.
  dm()->SetDiamond(99);
  Open<Page_RichMan>();
  Tap("Btn_Diamond");
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 99) << "too few: nothing";
  EXPECT_TRUE(Visible("Page_RichMan"));
}

TEST_F(OffersTest, ARefusedAdGrantsNothingAndTheOfferStaysOpen) {
  AdsOnButOffline();
  dm()->SetMoney(0);
  const double diamonds = dm()->Diamond();
  Open<Page_RichMan>();
  Tap("Page_RichMan/Btn_Get");
  // The three offers are left open on top of each other, which is why each button is tapped by its
  // page's path.
  Open<Page_NoDiamon>();
  Tap("Page_NoDiamon/Btn_Get");
  Open<Page_TheShip>();
  Tap("Page_TheShip/Btn_Get");
  Run(1);
  EXPECT_DOUBLE_EQ(dm()->Money(), 0);
  EXPECT_DOUBLE_EQ(dm()->Diamond(), diamonds);
  EXPECT_EQ(gm()->TheShip, nullptr);
  for (const char* p : {"Page_RichMan", "Page_NoDiamon", "Page_TheShip"}) EXPECT_TRUE(Visible(p)) << p;
}

TEST_F(OffersTest, TheShipButtonComesOnItsTimerAndTheShipBringsItsGuests) {
  EXPECT_FALSE(Visible("Button_TheShip"));
  // The button appears by time alone, so the test waits one second beyond the timer.
  Run(Page_DataUI::kShipWait + 1);
  ASSERT_TRUE(Visible("Button_TheShip"));
  Tap("Button_TheShip");
  Run(1);
  EXPECT_EQ(TextOf("Page_TheShip/Text_Money"), "8");
  Tap("Page_TheShip/Btn_Get");
  ASSERT_NE(gm()->TheShip, nullptr);
  engine::render::Camera* cam = CameraManager::Instance()->MainCamera();
  ASSERT_NE(cam, nullptr);
  // Checked without another Run(), so the camera must be in place as soon as the offer is
  // accepted.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 25);
  const engine::Vec3 at = cam->gameObject()->position();
  EXPECT_NEAR(at.x, -37, 0.01);
  EXPECT_NEAR(at.y, 90, 0.01);
  EXPECT_NEAR(at.z, 88, 0.01);
  Run(1);
  EXPECT_FALSE(Visible("Page_TheShip"));
  EXPECT_FALSE(Visible("Button_TheShip")) << "hidden while the ship is in";
  EXPECT_TRUE(RunUntil([] { return ResortStats::Instance()->GuestsArrivedBy(CarType::TheShip) >= 8; }, 180))
      << "the ship docks and its eight guests walk in";
}

TEST_F(OffersTest, TheDiamondGiftStepsAsideForTheResearchPopUpAndClosesOnce) {
  auto* ui = UIManager::Instance();
  ui->OpenUI("Page_StudyTanChuang", UILevel::PopUI);
  // Set by hand, so that the check at the end proves the close clears it.
  gm()->GetDiamond = true;
  const double diamonds = dm()->Diamond();
  auto* gift = Open<Page_NoDiamon>();
  ASSERT_NE(gift, nullptr);
  // The pop-up is only deactivated, not closed, so UIManager still finds it and it can come back.
  EXPECT_FALSE(ui->GetUI("Page_StudyTanChuang")->gameObject()->activeSelf()) << "hidden under the gift";
  EXPECT_EQ(TextOf("Page_NoDiamon/Text_Money"), "20");

  // Created after the gift has opened, so only the events of the tap and the close are counted.
  EventLog events{EventID::RefreshDataUI};
  Tap("Page_NoDiamon/Btn_Get");
  EXPECT_DOUBLE_EQ(dm()->Diamond(), diamonds + 20);
  // Must not send a third event or restore the pop-up again.
  gift->CloseUI();  // a second close while it hides
  Run(1);
  EXPECT_FALSE(Visible("Page_NoDiamon"));
  EXPECT_EQ(events[EventID::RefreshDataUI], 2) << "one for the diamonds, one for the close";
  EXPECT_FALSE(gm()->GetDiamond);
  EXPECT_TRUE(ui->GetUI("Page_StudyTanChuang")->gameObject()->activeSelf()) << "shown again";
}

TEST_F(OffersTest, CloseTappedTwiceClosesOnce) {
  auto* ui = UIManager::Instance();
  Open<Page_TheShip>();
  Tap("Page_TheShip/Btn_Close");
  // Taken after the tap: Panels() no longer holds the hiding page, though GetUI() still returns
  // it. The second close must not remove another entry.
  const size_t panels = ui->Panels().size();
  auto* ship = ui->GetUI<Page_TheShip>();
  ASSERT_NE(ship, nullptr) << "still hiding";
  ship->CloseUI();
  Run(1);
  EXPECT_FALSE(Visible("Page_TheShip"));
  EXPECT_EQ(ui->Panels().size(), panels);
  EXPECT_EQ(ui->GetUI<Page_TheShip>(), nullptr);
}

}  // namespace
