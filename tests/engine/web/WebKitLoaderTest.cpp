// The WebKit web view is a module loaded when the first checkout opens: a module that is missing
// or broken must give a clear reason and a checkout that fails as a page that could not load,
// never a crash, and a session that opens no view must not load anything.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/web/WebKitView.h"

namespace {

namespace stdfs = std::filesystem;
using engine::web::BesideProgram;

struct WebKitLoader : testing::Test {
  void SetUp() override {
    dir = stdfs::temp_directory_path() / ("resort_webkit_loader_" + std::to_string(getpid()));
    stdfs::create_directories(dir);
    std::ofstream(dir / "not-a-library.so") << "just text, no ELF header\n";
  }
  void TearDown() override { stdfs::remove_all(dir); }
  stdfs::path dir;
};

TEST_F(WebKitLoader, AMissingOrBrokenModuleGivesNoBackEndAndSaysWhy) {
  struct Case {
    const char* what;
    std::string path;
    std::vector<std::string> reason;  // each part appears in the error
  };
  const std::vector<Case> cases = {
      {"no file there", (dir / "resort-webkit.so").string(),
       {"cannot load", (dir / "resort-webkit.so").string(), "No such file"}},
      {"a file that is not a library", (dir / "not-a-library.so").string(),
       {"cannot load", (dir / "not-a-library.so").string()}},
      {"a library without the entry", BesideProgram("test_module_without_entry.so"),
       {BesideProgram("test_module_without_entry.so"), "has no resort_make_webkit_backend"}},
      {"no program folder", "", {"cannot be found"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(engine::web::LoadWebKitBackend(c.path, 0, 1.0f, &error), nullptr);
    for (const auto& part : c.reason) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
}

TEST_F(WebKitLoader, TheLazyBackEndLoadsOnTheFirstViewAndAFailedLoadIsAFailedPage) {
  engine::log::Capture log;
  auto backend = engine::web::MakeLazyWebKitBackend(0, 1.0f, (dir / "resort-webkit.so").string());
  // A session that opens no view loads nothing and says nothing.
  backend->Pump();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0);

  for (int checkout = 0; checkout < 2; ++checkout) {
    SCOPED_TRACE(checkout);
    std::vector<std::string> errors;
    bool finished = false;
    engine::web::WebViewEvents events;
    events.loadError = [&](int, const std::string& message) { errors.push_back(message); };
    events.pageFinished = [&](int, const std::string&) { finished = true; };
    auto view = backend->Create({}, std::move(events));
    ASSERT_NE(view, nullptr);
    view->SetFrame({0, 100, 540, 860});
    view->Load("https://127.0.0.1:1/pay");
    EXPECT_TRUE(errors.empty()) << "reported before the pump";
    backend->Pump();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot load"), std::string::npos) << errors[0];
    EXPECT_FALSE(finished);
    EXPECT_FALSE(view->Visible());
  }
  // One error line for the session, not one per checkout.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1);
  EXPECT_TRUE(log.Contains((dir / "resort-webkit.so").string()));
}

}  // namespace
