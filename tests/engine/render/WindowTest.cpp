// The game window as a desktop player meets it: its place remembered between runs (a damaged
// file ignored), full screen with the portrait view letterboxed, and pointer input mapped into
// the letterboxed view.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "DemoScene.h"
#include "engine/render/Primitives.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/render/WindowGeometry.h"
#include "support/EngineWorld.h"

using namespace engine;
using render::WindowGeometry;

namespace {

struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("resort-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string File(const std::string& name) const { return (path / name).string(); }
};

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(WindowGeometryTest, RoundTripsThroughItsFileInANewFolder) {
  TempDir dir;
  const std::string file = dir.File("sub/window.json");
  std::string warning, error;
  EXPECT_FALSE(render::LoadWindowGeometry(file, &warning).has_value());  // the first run
  EXPECT_EQ(warning, "");
  const WindowGeometry g{-40, 1200, 600, 1000, true};
  ASSERT_TRUE(render::SaveWindowGeometry(file, g, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  EXPECT_EQ(render::LoadWindowGeometry(file, &warning), g);
  EXPECT_EQ(warning, "");
  const WindowGeometry h{10, 20, 540, 960, false};
  ASSERT_TRUE(render::SaveWindowGeometry(file, h, &error));
  EXPECT_EQ(render::LoadWindowGeometry(file, &warning), h);
}

TEST(WindowGeometryTest, ADamagedFileIsIgnoredWithAWarning) {
  TempDir dir;
  const std::string file = dir.File("window.json");
  const char* damaged[] = {
      "",
      "{\"x\": 1, \"y\": 2, \"width\": 540",                              // cut off
      "[1, 2, 540, 960]",                                                  // not an object
      "{\"y\": 2, \"width\": 540, \"height\": 960}",                       // no x
      "{\"x\": \"1\", \"y\": 2, \"width\": 540, \"height\": 960}",         // text
      "{\"x\": 1.5, \"y\": 2, \"width\": 540, \"height\": 960}",           // not whole
      "{\"x\": 1, \"y\": 2, \"width\": 0, \"height\": 960}",               // no width
      "{\"x\": 1, \"y\": 2, \"width\": 540, \"height\": 99999999}",        // absurd
      "{\"x\": 1e12, \"y\": 2, \"width\": 540, \"height\": 960}",          // far away
      "{\"x\": 1, \"y\": 2, \"width\": 540, \"height\": 960, \"fullscreen\": 1}",
      "\xff\xfe{",
  };
  for (const char* text : damaged) {
    Write(file, text);
    std::string warning;
    EXPECT_FALSE(render::LoadWindowGeometry(file, &warning).has_value()) << text;
    EXPECT_NE(warning.find("is ignored"), std::string::npos) << text;
  }
  // Without the optional flag it is out of full screen.
  Write(file, "{\"x\": 1, \"y\": 2, \"width\": 540, \"height\": 960}");
  std::string warning;
  EXPECT_EQ(render::LoadWindowGeometry(file, &warning), (WindowGeometry{1, 2, 540, 960, false}));
}

// The window on SDL's display-less driver (the tests run with SDL_VIDEODRIVER=dummy): its one
// display is 1024 x 768, a landscape screen.
struct WindowTest : ::testing::Test {
  void SetUp() override {
    Screen::Reset();
    // Always SDL's display-less driver, whatever display the machine has.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "dummy", 1);
    render::WindowOptions o;
    o.vsync = false;
    o.highDpi = false;
    std::string error;
    window = render::Window::Open(o, &error);
    if (!window) GTEST_SKIP() << "no window: " << error;
  }
  void TearDown() override {
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Screen::Reset();
  }
  // A click as SDL delivers it, in window points.
  void Click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    window->PumpEvents();
  }
  EngineWorld world;
  input::ScriptedPointer ptr;  // a clean input state
  std::unique_ptr<render::Window> window;
};

TEST_F(WindowTest, FullScreenLetterboxesThePortraitViewAndComesBack) {
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  window->SetFullscreen(true);
  ASSERT_TRUE(window->fullscreen());
  int w = 0, h = 0;
  SDL_GetWindowSize(window->sdl(), &w, &h);
  ASSERT_GT(w, h) << "the dummy display is landscape";
  // The view is as tall as the display and keeps 9:16, centred between two bars.
  EXPECT_EQ(Screen::height(), h);
  EXPECT_EQ(Screen::width(), (h * 9 + 8) / 16);
  EXPECT_EQ(window->context().width(), Screen::width());
  EXPECT_EQ(window->viewX(), (w - Screen::width()) / 2);
  EXPECT_EQ(window->viewY(), 0);
  // What is remembered is the window to come back to, and that it was in full screen.
  EXPECT_EQ(window->Geometry().width, 540);
  EXPECT_EQ(window->Geometry().height, 960);
  EXPECT_TRUE(window->Geometry().fullscreen);

  // The middle of the display is the middle of the view; a click on a bar reaches nothing.
  world.Step();
  Click(w / 2, h / 2);
  world.Step();
  EXPECT_TRUE(input::Input::GetMouseButtonDown(0));
  EXPECT_NEAR(input::Input::mousePosition().x, Screen::width() / 2.0f, 1);
  EXPECT_NEAR(input::Input::mousePosition().y, Screen::height() / 2.0f, 1);
  Click(5, h / 2);
  world.Step();
  EXPECT_FALSE(input::Input::GetMouseButtonDown(0));

  window->SetFullscreen(false);
  EXPECT_FALSE(window->fullscreen());
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  EXPECT_EQ(window->viewX(), 0);
  EXPECT_FALSE(window->Geometry().fullscreen);
}

TEST_F(WindowTest, TheMouseBackButtonIsTheBackActionNotAPointer) {
  world.Step();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_X1;
  e.button.x = 100;
  e.button.y = 100;
  SDL_PushEvent(&e);
  window->PumpEvents();
  world.Step();
  EXPECT_TRUE(input::Input::GetBackDown());
  EXPECT_FALSE(input::Input::GetMouseButtonDown(0));
  EXPECT_FALSE(input::Input::GetMouseButtonDown(2));
  world.Step();
  EXPECT_FALSE(input::Input::GetBackDown());  // one frame only
}

}  // namespace

namespace {

void SendWindowEvent(render::Window& w, SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(what);
  e.window.windowID = SDL_GetWindowID(w.sdl());
  SDL_PushEvent(&e);
}

TEST_F(WindowTest, AMinimisedWindowDrawsNothingWhileTheGameKeepsStepping) {
  int frames = 0, stepped = 0, drawn = 0;
  double gameSeconds = 0;
  render::FrameHooks hooks;
  hooks.step = [&](float dt) {
    ++stepped;
    gameSeconds += dt;
    world.Step(dt);
  };
  hooks.afterDraw = [&] { ++drawn; };
  hooks.keepGoing = [&] { return frames++ < 10; };
  EXPECT_EQ(render::RunFrames(*window, world.scene(), hooks), 10);
  EXPECT_EQ(drawn, 10);

  SendWindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED);
  frames = stepped = drawn = 0;
  gameSeconds = 0;
  EXPECT_EQ(render::RunFrames(*window, world.scene(), hooks), 0);
  EXPECT_FALSE(window->visible());
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(stepped, 10);
  // Paced at 60 frames a second by sleeping: ten frames are about a sixth of a second of game.
  EXPECT_GT(gameSeconds, 9 / 60.0);

  SendWindowEvent(*window, SDL_WINDOWEVENT_RESTORED);
  frames = drawn = 0;
  EXPECT_EQ(render::RunFrames(*window, world.scene(), hooks), 10);
  EXPECT_TRUE(window->visible());
  EXPECT_EQ(drawn, 10);
}

TEST_F(WindowTest, AFrameThatDidNotChangeIsNotPresentedAgain) {
  render::Camera* cam = demo::AddCamera(world.scene(), {0, 0, 0}, 10);
  ASSERT_NE(cam, nullptr);
  SceneObject* box = world.scene().CreateObject("Box");
  box->AddComponent<render::BoxRenderer>();
  int frames = 0;
  render::FrameHooks hooks;
  hooks.keepGoing = [&] { return frames++ < 10; };
  EXPECT_EQ(render::RunFrames(*window, world.scene(), hooks), 10);
  const int64_t still = window->presented();
  EXPECT_GE(still, 1);
  EXPECT_LE(still, 3) << "a still picture is shown once (and when the window asks)";

  struct Case {
    const char* what;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"something moves", [&] { box->SetPosition({1, 0, 1}); }},
      {"the window is uncovered", [&] { SendWindowEvent(*window, SDL_WINDOWEVENT_EXPOSED); }},
  };
  for (const Case& c : cases) {
    const int64_t before = window->presented();
    frames = 0;
    hooks.step = [&](float) {
      if (frames == 5) c.apply();
    };
    EXPECT_EQ(render::RunFrames(*window, world.scene(), hooks), 10) << c.what;
    // A new renderer's first frame, the one after the change, and nothing more.
    EXPECT_EQ(window->presented() - before, 2) << c.what;
  }
}

}  // namespace
