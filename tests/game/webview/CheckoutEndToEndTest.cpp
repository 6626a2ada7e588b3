// The whole purchase in the real browser view under its own X server: the shop, a pack, a
// payment method, the sandbox's checkout page loaded over TLS, the page's buttons clicked as a
// player clicks them, the diamonds credited once.
//
// The test runs itself again under `xvfb-run -a` (a free display) and judges that run. With
// RESORT_WEBVIEW_SHOTS=DIR it also leaves pictures of the screen there (checkout.png, paid.png).
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/log/Log.h"
#include "engine/render/Frame.h"
#include "engine/render/Window.h"
#include "engine/web/WebKitView.h"
#include "game/data/DataManager.h"
#include "game/playable/PlayableFixture.h"
#include "game/services/net/PaySettings.h"
#include "game/services/pay/IAPManager.h"
#include "game/services/pay/UIPayment.h"
#include "game/services/pay/WebViewDialog.h"
#include "game/ui/Page_Loading.h"
#include "support/Sandbox.h"

#include <gdk/gdk.h>  // last: the screen pictures

using namespace ZorviGame;
using playable::EventLog;

namespace {

constexpr const char* kChild = "RESORT_WEBVIEW_E2E_CHILD";
constexpr int kRunLimitSeconds = 120;

std::string SelfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Whether WebKit's library is mapped into this process.
bool WebKitMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libwebkit2gtk") != std::string::npos) return true;
  return false;
}

// This test again, under a fresh X server; its exit code (-1: it did not finish in time).
int RunUnderXvfb(const std::string& filter) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv(kChild, "1", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // In the checked build: the desktop libraries' own lifetime allocations are not reported, and
    // the leak check leaves the thread storage of libraries loaded later alone (clang 14's
    // follows a stale pointer there once the web view's module has loaded WebKit, and crashes).
    setenv("LSAN_OPTIONS", "suppressions=" RESORT_TEST_DATA "/lsan-webview.supp:intercept_tls_get_addr=0", 1);
    const std::string self = SelfPath();
    const std::string gtestFilter = "--gtest_filter=" + filter;
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 720x1280x24 -nolisten tcp", self.c_str(),
           gtestFilter.c_str(), nullptr);
    _exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kRunLimitSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct CheckoutEndToEnd : playable::PlayableTest {
  void SetUp() override {
    if (!std::getenv(kChild)) return;  // the outer run only starts the inner one
    PlayableTest::SetUp();
  }
  void TearDown() override {
    if (!std::getenv(kChild)) return;
    engine::web::SetBackend(nullptr);
    Net::PaySettings::Reload();
    PlayableTest::TearDown();
  }
  // Real frames, drawn into the window, until done() holds or the time is up.
  bool Until(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (window) window->PumpEvents();
      world.Step();
      if (window) {
        frame.Draw(world.engine().scene(), window->context());
        window->Present();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // The X screen as a PNG, when pictures are asked for.
  void Picture(const char* name) {
    const char* dir = std::getenv("RESORT_WEBVIEW_SHOTS");
    if (!dir) return;
    Until([] { return false; }, 0.5);
    GdkWindow* root = gdk_get_default_root_window();
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window->sdl(), &x, &y);
    SDL_GetWindowSize(window->sdl(), &w, &h);
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, x, y, w, h);
    ASSERT_NE(shot, nullptr);
    const std::string path = std::string(dir) + "/" + name;
    EXPECT_TRUE(gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(shot);
    std::printf("wrote %s\n", path.c_str());
  }
  std::unique_ptr<engine::render::Window> window;
  engine::render::FrameRenderer frame;
};

TEST_F(CheckoutEndToEnd, ThePlayerPaysOnTheCheckoutPageAndTheDiamondsArriveOnce) {
  if (!std::getenv(kChild)) {
    ASSERT_EQ(RunUnderXvfb("CheckoutEndToEnd.*"), 0) << "the run under xvfb-run failed (its output is above)";
    return;
  }
  ASSERT_TRUE(Sandbox::Shared().ok()) << Sandbox::Shared().error();
  Net::PaySettings settings;
  settings.MergeJson(Sandbox::Shared().settings().dump());
  Net::PaySettings::Set(settings);
  // Where the browser's process sandbox cannot start (no user namespaces), this test alone runs
  // the page without it, through WebKit's documented switch; the game never does.
  if (std::system("bwrap --ro-bind / / --dev /dev --proc /proc true >/dev/null 2>&1") != 0)
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);

  std::string error;
  window = engine::render::Window::Open({}, &error);
  ASSERT_NE(window, nullptr) << error;
  // As the game does: WebKit loads with the first checkout, not before.
  engine::web::SetBackend(engine::web::MakeLazyWebKitBackend(engine::web::X11WindowOf(window->sdl()), window->pixelScale()));

  StartSignedUp();
  Run(Page_Loading::kFillSeconds + 0.1);
  EventLog events{EventID::Purchasing};
  engine::log::Capture log;
  auto* dm = DataManager::Instance();
  const double before = dm->Diamond();

  Tap("Btn_Shop");
  Run(0.6);
  EXPECT_FALSE(WebKitMapped()) << "WebKit was loaded before a checkout opened";
  Tap("Pack3");  // 15 diamonds
  ASSERT_TRUE(Until([] {
    auto* pay = UIManager::Instance()->GetUI<UIPayment>();
    return pay && pay->uiItems.size() == 4;
  }, 15));
  Run(0.3);
  auto* pay = UIManager::Instance()->GetUI<UIPayment>();
  pay->uiItems[1]->gameObject()->SetName("Entry_credit_card");
  Tap("Entry_credit_card");

  auto* dialog = WebViewDialog::Instance();
  ASSERT_TRUE(Until([&] { return dialog->View() && dialog->View()->Visible(); }, 45))
      << "the checkout page did not load";
  EXPECT_TRUE(log.Contains("WebViewDialog--- 加载完成 => statusCode:200"));
  EXPECT_TRUE(WebKitMapped());
  Picture("checkout.png");
  EXPECT_EQ(engine::web::OriginOf(dialog->View()->Url()), "https://127.0.0.1:" + std::to_string(Sandbox::Shared().port()));

  // The player presses "Pay", then "Back to the game".
  dialog->View()->RunScript("document.getElementById('pay').click();");
  ASSERT_TRUE(Until([] { return IAPManager::Instance()->payStatue == 1; }, 15));
  Picture("paid.png");
  EXPECT_EQ(events[EventID::Purchasing], 0);
  dialog->View()->RunScript("document.getElementById('back').click();");
  ASSERT_TRUE(Until([&] { return events[EventID::Purchasing] > 0; }, 15));
  Until([] { return false; }, 0.5);
  EXPECT_EQ(events[EventID::Purchasing], 1);
  EXPECT_TRUE(std::any_cast<bool>(events.sent.back().second.at(0)));
  EXPECT_DOUBLE_EQ(dm->Diamond(), before + 15);
  EXPECT_EQ(dialog->View(), nullptr);
  EXPECT_EQ(UIManager::Instance()->GetUI<UIPayment>(), nullptr);
}

}  // namespace
