// Pictures of the shop, the payment methods and the checkout header, for a person to look at:
//   test_game_pay --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'
// writes shop.png, shop_methods.png and shop_checkout.png into the build folder.
#include <gtest/gtest.h>

#include "support/Sandbox.h"
#include "engine/web/WebView.h"
#include "game/playable/PlayableFixture.h"
#include "game/services/net/PaySettings.h"
#include "game/services/pay/IAPManager.h"
#include "game/services/pay/UIPayment.h"
#include "game/services/pay/WebViewDialog.h"
#include "game/ui/Page_Loading.h"

using namespace ZorviGame;

namespace {

using ShopPicturesTest = playable::PlayableTest;

TEST_F(ShopPicturesTest, DISABLED_ShopMethodsAndCheckout) {
  ASSERT_TRUE(Sandbox::Shared().ok()) << Sandbox::Shared().error();
  Net::PaySettings s;
  s.MergeJson(Sandbox::Shared().settings().dump());
  Net::PaySettings::Set(s);
  StartSignedUp();
  Run(Page_Loading::kFillSeconds + 1);
  Tap("Btn_Shop");
  Run(1);
  Shoot("shop.png");
  Tap("Pack7");
  for (int i = 0; i < 2000 && !(UIManager::Instance()->GetUI<UIPayment>() &&
                                !UIManager::Instance()->GetUI<UIPayment>()->uiItems.empty());
       ++i) {
    world.Step();
    usleep(2000);
  }
  Run(1);
  Shoot("shop_methods.png");
  WebViewDialog::Instance()->Open("https://127.0.0.1:1/checkout/1?uniwebview=1", [](const std::string&) {});
  Run(0.2);
  Shoot("shop_checkout.png");
  engine::web::SetBackend(nullptr);
  Net::PaySettings::Reload();
}

}  // namespace
