// The diamond shop played as a player plays it, against the payment sandbox with the scripted web
// view standing in for the browser: the pack, the method, the checkout's messages, the credit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/Sandbox.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/web/WebKitView.h"
#include "engine/web/WebView.h"
#include "game/core/EventManager.h"
#include "game/core/PoolManager.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "game/playable/PlayableFixture.h"
#include "game/progression/TipsManager.h"
#include "game/services/net/PaySettings.h"
#include "game/services/pay/IAPManager.h"
#include "game/services/pay/PayMethodDialog.h"
#include "game/services/pay/UIPayment.h"
#include "game/services/pay/WebViewDialog.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/offers/Page_ShopUI.h"

using namespace ZorviGame;
using playable::EventLog;

namespace {

// Plays a purchase from the shop button to the credited diamonds, with the sandbox answering the
// requests and a scripted web view showing the checkout. BuyUpToThePage goes from a pack to the
// visible checkout page, and Say then sends the page's messages through WebViewDialog to
// IAPManager. The tests judge the outcome by the Purchasing and GetDiamond events, the diamond
// balance and which panels remain open. Managers, settings and web backend are global, so SetUp
// installs the settings and backend before the game starts and TearDown takes them back.
Sandbox& Server() { return Sandbox::Shared(); }

struct ShopTest : playable::PlayableTest {
  void SetUp() override {
    PlayableTest::SetUp();
    ASSERT_TRUE(Server().ok()) << Server().error();
    Server().Mode("normal");
    Net::PaySettings s;
    s.MergeJson(Server().settings().dump());
    Net::PaySettings::Set(s);
    engine::web::SetBackend(web);
    StartSignedUp();
    // Runs just past the loading page's fill time, so that the tests can begin by tapping the shop
    // button.
    Run(Page_Loading::kFillSeconds + 0.1);
  }
  void TearDown() override {
    // The backend and the settings outlive this fixture, so both are put back before the next test
    // can see them.
    engine::web::SetBackend(nullptr);
    Net::PaySettings::Reload();
    PlayableTest::TearDown();
  }
  // Frames (of game time, with real time passing for the network) until done() holds.
  bool Until(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      world.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Null while the payment sheet is closed, which the tests use as their check that it has gone.
  UIPayment* Payment() { return UIManager::Instance()->GetUI<UIPayment>(); }
  engine::web::ScriptedWebView* Page() { return web->Last(); }
  bool Covered() { return TipsManager::Instance()->objPuchasing->activeSelf(); }
  // Opens the shop, taps a pack, waits for the methods, taps the channel's entry and waits for
  // the checkout page.
  void BuyUpToThePage(const char* pack, const std::string& channel) {
    // The shop is opened only when it is not already there, so a test may open it first to look at
    // the packs.
    if (!UIManager::Instance()->GetUI<Page_ShopUI>()) {
      Tap("Btn_Shop");
      Run(0.6);
    }
    Tap(pack);
    // The sheet can exist before its entries do, because they arrive with the configuration
    // answer. Four entries are two groups of two channels.
    ASSERT_TRUE(Until([&] { return Payment() && Payment()->uiItems.size() == 4; }));
    // In the order received, each labelled with its group.
    std::vector<std::string> listed;
    for (PaymethodItem* item : Payment()->uiItems) listed.push_back(item->Title() + "/" + item->channelName);
    EXPECT_EQ(listed, (std::vector<std::string>{"Card/bank_card", "Card/credit_card", "Wallet/wallet_a", "Wallet/wallet_b"}));
    Run(0.3);
    // Tap finds its target by object name, so the wanted entry is given a name of its own.
    for (PaymethodItem* item : Payment()->uiItems)
      if (item->channelName == channel) item->gameObject()->SetName("Entry_" + channel);
    Tap("Entry_" + channel);
    ASSERT_TRUE(Until([&] { return Page() && Page()->Visible(); }));
  }
  void Say(const std::string& url) {
    ASSERT_NE(Page(), nullptr);
    Page()->Navigate(url);
    // Two frames, because the dialog may put off a close to the frame after the request; callers
    // can then check the result straight away.
    world.Step();
    world.Step();
  }

  // Held by the fixture as well as handed to SetBackend, so the tests can reach the view that the
  // dialog created.
  std::shared_ptr<engine::web::ScriptedWebViewBackend> web = std::make_shared<engine::web::ScriptedWebViewBackend>();
};

TEST_F(ShopTest, BuyingAPackCreditsThatPackOnceAndFliesItsDiamondsToTheCounter) {
  EventLog events{EventID::Purchasing, EventID::GetDiamond};
  auto* dm = DataManager::Instance();
  // Balances are compared with this starting value, so the test does not depend on how many
  // diamonds a new player has.
  const double before = dm->Diamond();
  Tap("Btn_Shop");
  Run(0.6);
  auto* shop = UIManager::Instance()->GetUI<Page_ShopUI>();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->Items().size(), 12u);
  EXPECT_EQ(widgets::GetText(widgets::Find(Widget("Pack1"), "Text_Price")), "$0.99");
  EXPECT_EQ(widgets::GetText(widgets::Find(Widget("Pack1"), "Text_Diamond")), "5");
  EXPECT_EQ(widgets::GetText(widgets::Find(Widget("Pack12"), "Text_Price")), "$99.99");

  BuyUpToThePage("Pack4", "wallet_a");  // 25 diamonds for 4.99
  // The link request is the last one sent before the page opens, after the configuration request,
  // so back() is the one that carries the amount and channel.
  const auto body = nlohmann::json::parse(Server().Requests().back()["body"].get<std::string>());
  EXPECT_EQ(body["amount"], IAPManager::AmountText(4.99f));
  EXPECT_EQ(body["channel"], "wallet_a");
  // "?uniwebview=1" has 13 characters. Finding its first occurrence at size - 13 shows that it
  // ends the address and appears only once.
  EXPECT_EQ(Page()->Url().find("?uniwebview=1"), Page()->Url().size() - 13);
  EXPECT_FALSE(Covered());

  Say("uniwebview://pay?payEvent=pay_success");
  // pay_success alone only notes the result; the event and the credit wait for pay_confirm.
  EXPECT_EQ(events[EventID::Purchasing], 0);
  Say("uniwebview://pay?payEvent=pay_confirm");
  EXPECT_EQ(events[EventID::Purchasing], 1);
  EXPECT_DOUBLE_EQ(dm->Diamond(), before + 25);
  ASSERT_EQ(events[EventID::GetDiamond], 1);
  // The cast to int throws on Purchasing's bool, so this also requires GetDiamond to be the later
  // of the two events.
  EXPECT_EQ(std::any_cast<int>(events.sent.back().second.at(0)), 3);
  EXPECT_EQ(Payment(), nullptr);  // closes on success
  EXPECT_EQ(WebViewDialog::Instance()->View(), nullptr);
  EXPECT_EQ(TipsManager::Instance()->_txtMsg->text, "Pay Successful!");
  Run(0.5);
  int flying = 0;
  // Counts the pooled objects placed directly under the shop panel, half a second in, while the
  // diamonds are still in flight.
  shop->gameObject()->scene()->Visit(false, [&](engine::SceneObject* o) {
    flying += o->parent() == shop->gameObject() && o->GetComponent<PoolObj>() != nullptr;
  });
  EXPECT_GT(flying, 0);  // the diamonds are on their way
  Run(3);
  // A repeated confirmation credits nothing more.
  IAPManager::Instance()->H5PayBack("pay_confirm");
  // The dialog is closed by now, so the confirmation goes straight to IAPManager. The balance must
  // stay at 25 above the start, not 50.
  EXPECT_DOUBLE_EQ(dm->Diamond(), before + 25);
  EXPECT_EQ(events[EventID::Purchasing], 1);
}

TEST_F(ShopTest, ADeclinedPaymentReportsFailureAndCreditsNothing) {
  EventLog events{EventID::Purchasing, EventID::GetDiamond};
  const double before = DataManager::Instance()->Diamond();
  BuyUpToThePage("Pack1", "bank_card");
  Say("uniwebview://pay?payEvent=pay_success");
  Say("uniwebview://pay?payEvent=pay_failed");  // the last result counts
  Say("uniwebview://pay?payEvent=pay_confirm");
  // Three messages but one event: the purchase is settled once, with the result that was noted
  // last.
  ASSERT_EQ(events[EventID::Purchasing], 1);
  EXPECT_FALSE(std::any_cast<bool>(events.sent.back().second.at(0)));
  EXPECT_EQ(events[EventID::GetDiamond], 0);
  EXPECT_DOUBLE_EQ(DataManager::Instance()->Diamond(), before);
  EXPECT_NE(Payment(), nullptr);  // stays open: another method can be tried
}

TEST_F(ShopTest, TheCheckoutsMessagesAreHandledInOrderAndOnlyFromTheCheckoutsOrigin) {
  struct Case {
    std::vector<std::string> say;
    std::vector<std::string> heard;  // the callback's values
    bool closed;
  };
  // A payEvent value is passed on as it stands, even when empty, but only the exact pay_confirm
  // also closes the page. A payoutEvent never reaches the callback, whether it closes the page or
  // not. Messages addressed to anything but pay do neither.
  const Case cases[] = {
      {{"uniwebview://pay?payEvent=pay_confirm"}, {"pay_confirm"}, true},
      {{"uniwebview://pay?payoutEvent=BINDING_CONFIRM"}, {}, true},
      {{"uniwebview://pay?payoutEvent=Close_Binding_Page"}, {}, true},
      {{"uniwebview://pay?payoutEvent=other"}, {}, false},
      {{"uniwebview://pay?payEvent=Pay_Confirm"}, {"Pay_Confirm"}, false},
      {{"uniwebview://privacy?payEvent=pay_confirm", "uniwebview://MAILTO?payEvent=pay_confirm"}, {}, false},
      {{"uniwebview://pay"}, {""}, false},
      // Another page in the view cannot speak for the checkout.
      {{"https://127.0.0.2:9/fake", "uniwebview://pay?payEvent=pay_success", "uniwebview://pay?payEvent=pay_confirm"},
       {},
       false},
  };
  auto* dialog = WebViewDialog::Instance();
  // The checkout's origin includes the port, so the link is built with the sandbox's own.
  const std::string link = "https://127.0.0.1:" + std::to_string(Server().port()) + "/checkout/7?uniwebview=1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.say.front());
    std::vector<std::string> heard;
    dialog->Open(link, [&heard](const std::string& v) { heard.push_back(v); });
    world.Step();
    ASSERT_TRUE(Page()->Visible());
    engine::log::Capture log;
    for (const auto& url : c.say) Say(url);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(dialog->View() == nullptr, c.closed);
    // Only the row that first leaves for another page must log an ignored message. There even
    // pay_confirm is not heard and does not close the view.
    if (c.say.front().rfind("https://", 0) == 0) {
      EXPECT_TRUE(log.Contains("WebViewDialog--- 忽略非支付页面的消息"));
    }
    // Rows that left the page open are closed here, so the next one starts without a view and no
    // callback is left pointing at this row's heard.
    dialog->CloseUI();
    world.Step();
  }
}

TEST_F(ShopTest, TheCheckoutSitsBelowItsHeaderAndAPageCloseRequestClosesAtTheNextFrame) {
  auto* dialog = WebViewDialog::Instance();
  engine::log::Capture log;
  dialog->Open("https://127.0.0.1:1/checkout/1?uniwebview=1", [](const std::string&) {});
  world.Step();
  ASSERT_NE(Page(), nullptr);
  // 540 pixels across a 1080-unit canvas: the 160-unit header is 80 pixels.
  EXPECT_EQ(Page()->frame().y, 80);
  EXPECT_EQ(Page()->frame().width, engine::Screen::width());
  // The height loses the same 80 pixels that the top edge moves down, so the page ends at the
  // bottom of the screen.
  EXPECT_EQ(Page()->frame().height, engine::Screen::height() - 80);
  EXPECT_TRUE(log.Contains("WebViewDialog--- 视图开始加载 => url:https://127.0.0.1:1/checkout/1?uniwebview=1"));
  EXPECT_TRUE(log.Contains("WebViewDialog--- 加载完成 => statusCode:200"));
  // The view does not close itself on request: it is still there after one frame, and the dialog
  // removes it in the second.
  Page()->RequestClose();
  world.Step();
  EXPECT_NE(dialog->View(), nullptr);  // refused, then closed by the dialog
  world.Step();
  EXPECT_EQ(dialog->View(), nullptr);
  EXPECT_TRUE(Visible("Btn_Shop"));
}

TEST_F(ShopTest, EachCloseButtonClosesItsOwnLayer) {
  // Three layers are now open: the shop, the payment sheet and the checkout. They are closed from
  // the top down, each through its own button.
  BuyUpToThePage("Pack5", "wallet_b");
  Tap("Btn_CloseWeb");
  EXPECT_EQ(WebViewDialog::Instance()->View(), nullptr);
  Tap("btnClose");
  Run(0.5);
  EXPECT_EQ(Payment(), nullptr);
  Tap("Btn_Close");  // the shop's
  Run(0.5);
  EXPECT_EQ(UIManager::Instance()->GetUI<Page_ShopUI>(), nullptr);
  EXPECT_TRUE(Visible("Btn_Shop"));
}

TEST_F(ShopTest, TheBackActionClosesTheCheckoutFirstThenThePaymentSheet) {
  BuyUpToThePage("Pack2", "bank_card");
  auto* ui = UIManager::Instance();
  EXPECT_FALSE(ui->Back());  // refused for the panels: the page closes at the next frame
  // The first frame handles the close request and the second removes the view, as with a request
  // from the page itself.
  world.Step();
  world.Step();
  EXPECT_EQ(WebViewDialog::Instance()->View(), nullptr);
  ASSERT_NE(Payment(), nullptr);
  // Each back action takes away one layer, so the shop must survive both of them.
  EXPECT_NE(ui->GetUI<Page_ShopUI>(), nullptr);
  EXPECT_TRUE(ui->Back());  // now the sheet, through its own close button
  Run(0.5);
  EXPECT_EQ(Payment(), nullptr);
  EXPECT_NE(ui->GetUI<Page_ShopUI>(), nullptr);
}

TEST_F(ShopTest, WithoutTheWebViewModuleTheCheckoutIsAPageThatFailedToLoadAndClosesCleanly) {
  // The process id keeps the path apart from other runs; nothing is created there, so loading the
  // module must fail.
  const auto missing = std::filesystem::temp_directory_path() / ("resort_no_module_" + std::to_string(getpid())) /
                       engine::web::kWebKitModule;
  // The module is not loaded here but when the checkout opens, which is why a log capture started
  // afterwards still sees the error.
  engine::web::SetBackend(engine::web::MakeLazyWebKitBackend(0, 1.0f, missing.string()));
  engine::log::Capture log;
  EventLog events{EventID::Purchasing, EventID::GetDiamond};
  const double before = DataManager::Instance()->Diamond();
  Tap("Btn_Shop");
  Run(0.6);
  Tap("Pack2");
  // The steps are spelled out because BuyUpToThePage waits for a visible page, and none appears
  // here.
  ASSERT_TRUE(Until([&] { return Payment() && Payment()->uiItems.size() == 4; }));
  Run(0.3);
  Payment()->uiItems[0]->gameObject()->SetName("Entry_bank_card");
  Tap("Entry_bank_card");
  auto* dialog = WebViewDialog::Instance();
  ASSERT_TRUE(Until([&] { return log.Contains("WebViewDialog--- 网络加载出错"); }));
  EXPECT_TRUE(log.Contains("cannot load " + missing.string()));
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1);
  // The view object exists but stays hidden. The dialog around it still works, so its close button
  // can be tapped below.
  ASSERT_NE(dialog->View(), nullptr);
  EXPECT_FALSE(dialog->View()->Visible());
  EXPECT_FALSE(Covered());
  Tap("Btn_CloseWeb");
  EXPECT_EQ(dialog->View(), nullptr);
  EXPECT_NE(Payment(), nullptr);  // another method can be tried
  EXPECT_EQ(events[EventID::Purchasing], 0);
  EXPECT_DOUBLE_EQ(DataManager::Instance()->Diamond(), before);
}

TEST_F(ShopTest, AFailedConfigurationHidesTheCoverLeavesThePanelEmptyAndSaysWhy) {
  Server().Mode("error");
  Tap("Btn_Shop");
  Run(0.6);
  Tap("Pack2");
  // The cover is up right after the tap, before the answer can arrive, and comes down even though
  // the request fails.
  EXPECT_TRUE(Covered());
  ASSERT_TRUE(Until([&] { return !Covered(); }));
  ASSERT_NE(Payment(), nullptr);
  EXPECT_TRUE(Payment()->uiItems.empty());
  // The empty sheet comes with a word on why.
  EXPECT_EQ(TipsManager::Instance()->_txtMsg->text, widgets::Localized("暂时无法支付"));
  // The text alone could be left over from an earlier tip; a positive alpha shows that this one is
  // on screen.
  EXPECT_GT(TipsManager::Instance()->_canvasGroup->alpha, 0);
  Run(0.5);
  Tap("btnClose");
  Run(0.5);
  EXPECT_EQ(Payment(), nullptr);
}

TEST_F(ShopTest, ThePriceTableDownloadWaitsForTheNetworkReplacesTheTableAndAFailedOneKeepsIt) {
  auto* iap = IAPManager::Instance();
  auto* dm = DataManager::Instance();
  ASSERT_FALSE(iap->jsonUrl.empty());
  // Kept to compare addresses, never to read through: the same pointer means the table was left
  // alone, another one means that it was rebuilt.
  KivPayData* shipped = dm->GetKivPayData("钻石5");

  Server().Mode("http502");
  {
    engine::log::Capture log;
    iap->Init();
    ASSERT_TRUE(Until([&] { return !iap->Downloading(); }));
    EXPECT_TRUE(log.Contains("Failed to download JSON file: HTTP 502"));
    EXPECT_EQ(dm->GetKivPayData("钻石5"), shipped);
    // A failed download must not be stored either, or it would take the place of a good table
    // later.
    EXPECT_FALSE(world.store().HasKey(StoreKey::KivPay));
  }
  Server().Mode("normal");
  engine::device::SetReachabilityOverride(engine::device::Reachability::NotReachable);
  iap->Init();
  Run(1);
  // Without a network, Init parks the download instead of failing it; one frame after the network
  // returns, the download starts by itself.
  EXPECT_TRUE(iap->WaitingForNetwork());
  EXPECT_FALSE(iap->Downloading());
  engine::device::SetReachabilityOverride(engine::device::Reachability::ReachableViaCarrierDataNetwork);
  world.Step();
  EXPECT_TRUE(iap->Downloading());
  ASSERT_TRUE(Until([&] { return !iap->Downloading(); }));
  EXPECT_TRUE(world.store().HasKey(StoreKey::KivPay));
  EXPECT_NE(dm->GetKivPayData("钻石5"), shipped);  // the downloaded rows
  // The downloaded price equals the expected one, so the value alone would not show a replacement;
  // the pointer check above does.
  EXPECT_EQ(dm->GetKivPayData("钻石5")->Price, 0.99f);
}

TEST_F(ShopTest, TheDeveloperCheckoutListsChannelsByGroupAndCodeAndReportsInItsToast) {
  const auto entries = PayDeveloperEntries();
  ASSERT_EQ(entries.size(), 4u);
  const double before = DataManager::Instance()->Diamond();
  entries[1].action();  // $2
  auto* dialog = UIManager::Instance()->GetUI<PayMethodDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(ToastTipsDialog::Instance()->Showing());
  ASSERT_TRUE(Until([&] { return dialog->uiItems.size() == 4; }));
  EXPECT_FALSE(ToastTipsDialog::Instance()->Showing());
  // Here the title joins group and channel code, whereas the player's sheet shows the group alone.
  EXPECT_EQ(dialog->uiItems[0]->Title(), "Card_bank_card");
  EXPECT_EQ(dialog->uiItems[3]->Title(), "Wallet_wallet_b");
  // Asks for the link directly instead of tapping an entry, so nothing has to be renamed.
  dialog->GetLink("credit_card");
  ASSERT_TRUE(Until([&] { return Page() && Page()->Visible(); }));
  EXPECT_EQ(nlohmann::json::parse(Server().Requests().back()["body"].get<std::string>())["amount"], "2");
  Say("uniwebview://pay?payEvent=pay_success");
  Say("uniwebview://pay?payEvent=pay_confirm");
  EXPECT_EQ(ToastTipsDialog::Instance()->text, "Pay Successful! Get $2");
  EXPECT_TRUE(dialog->uiItems.empty());
  EXPECT_DOUBLE_EQ(DataManager::Instance()->Diamond(), before);  // credits nothing
  // Just long enough for the toast to time out and hide on its own.
  Run(2.1);
  EXPECT_FALSE(ToastTipsDialog::Instance()->Showing());
}

}  // namespace
