// `resort play`: the game in its window, on the real clock; the mouse is the finger.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "PlayShot.h"
#include "View.h"
#include "engine/core/Engine.h"
#include "engine/render/Frame.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Window.h"
#include "engine/time/Time.h"
#include "engine/web/WebKitView.h"
#include "game/agents/ResortSession.h"
#include "game/core/GameEntry.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "game/services/ads/SDKManager.h"

namespace app {

namespace {

// The frame just drawn, as the window shows it.
bool SaveFrame(const engine::render::RenderContext& ctx, const std::string& path, std::string* error) {
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(ctx.pixels()), ctx.width(), ctx.height(),
                                                         32, ctx.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!view) {
    *error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(view);
  if (!rgb) {
    *error = std::string("cannot convert the frame: ") + SDL_GetError();
    return false;
  }
  const int rc = IMG_SavePNG(rgb, path.c_str());
  SDL_FreeSurface(rgb);
  if (rc != 0) {
    *error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace

int RunPlay(const CommonOptions& common, const PlayOptions& play) {
  const std::string storePath = common.store.value_or(DefaultStorePath());
  if (storePath.empty()) {
    std::fprintf(stderr, "resort: no place for the settings store (neither XDG_DATA_HOME nor HOME is set); use --store\n");
    return kExitEnvironment;
  }
  if (!std::filesystem::is_directory(common.content)) {
    std::fprintf(stderr, "resort: the content folder %s does not exist\n", common.content.c_str());
    return kExitEnvironment;
  }
  // The stress resort rewrites every level: never on the player's own store.
  if (play.preset == "max" && storePath != ":memory:") {
    std::fprintf(stderr, "resort play: --preset max needs --store :memory: (it would overwrite the progress in %s)\n",
                 storePath.c_str());
    return kExitEnvironment;
  }
  engine::render::WindowOptions windowOptions;
  if (!ParseSize(play.size, windowOptions.width, windowOptions.height)) {
    std::fprintf(stderr, "resort play: --size must be WIDTHxHEIGHT, e.g. 540x960 (got \"%s\")\n", play.size.c_str());
    return kExitEnvironment;
  }
  // The window comes back where the player left it; a damaged file is only worth a warning.
  if (!play.geometryFile.empty()) {
    std::string warning;
    windowOptions.place = engine::render::LoadWindowGeometry(play.geometryFile, &warning);
    if (!warning.empty()) std::fprintf(stderr, "resort play: warning: %s\n", warning.c_str());
    if (windowOptions.place) {
      windowOptions.fullscreen = windowOptions.place->fullscreen;
      if (!play.sizeGiven) {
        windowOptions.width = windowOptions.place->width;
        windowOptions.height = windowOptions.place->height;
      }
    }
  }
  if (play.fullscreen) windowOptions.fullscreen = true;
  std::string error;
  if (!PrepareStoreFolder(storePath, &error)) {
    std::fprintf(stderr, "resort: %s\n", error.c_str());
    return kExitEnvironment;
  }

  // The window first: the Screen takes its size, so the first view is framed for it.
  auto window = engine::render::Window::Open(windowOptions, &error);
  if (!window) {
    std::fprintf(stderr, "resort play: %s\n", error.c_str());
    return kExitEnvironment;
  }
  // Without a window system SDL falls back to drivers that show nothing; say so rather than run unseen.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
    std::fprintf(stderr, "resort play: no display (video driver \"%s\"): the window cannot be seen%s\n", driver,
                 play.quitAfter > 0 ? "" : "; close with Ctrl+C, or use 'resort shot' for a picture");
  }

  std::unique_ptr<engine::Engine> engine = MakeEngine(common, storePath, /*virtualClock=*/false);
  if (!engine) return kExitEnvironment;
  // The checkout page shows in a browser view inside the window; WebKit loads with the first one.
  engine::web::SetBackend(engine::web::MakeLazyWebKitBackend(engine::web::X11WindowOf(window->sdl()), window->pixelScale()));

  PreparePanels();
  std::unique_ptr<ZorviGame::GameContext> game;
  std::unique_ptr<ZorviGame::ResortSession> resort;
  // Starts the game on what the store holds now: at launch, and again after the developer
  // panel has wiped the store (everything of the earlier game goes first).
  auto startGame = [&]() -> bool {
    resort.reset();
    game.reset();
    auto& scene = engine->scene();
    while (scene.rootCount() > 0) scene.DestroyImmediate(scene.GetRoot(0));
    game = std::make_unique<ZorviGame::GameContext>();
    resort = std::make_unique<ZorviGame::ResortSession>();
    ZorviGame::SessionOptions options;
    // The player's own progress decides; the first tutorial is not part of this build yet, so
    // --skip-tutorial (or a finished tutorial) is what lets the buses come.
    options.completeFirstTutorial = engine->store().GetInt(ZorviGame::kFirstGuideKey, 0) == 1;
    options.maxPreset = play.preset == "max";
    if (options.maxPreset) options.completeFirstTutorial = true;
    options.richManWait = -1;  // the player deals with him through his offer
    if (std::string why = resort->Start(ZorviGame::DefaultStartupPlan(), options); !why.empty()) {
      std::fprintf(stderr, "resort: %s\n", why.c_str());
      return false;
    }
    PrepareView();
    return true;
  };
  if (!startGame()) return kExitStartup;
  // Losing the focus (minimising included) is the desktop's going to the background.
  window->onFocusChanged = [](bool focused) { ZorviGame::SDKManager::Instance()->OnApplicationPause(!focused); };

  const auto start = std::chrono::steady_clock::now();
  auto real = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  bool shotTaken = play.screenshot.empty();
  int exitCode = kExitOk;
  engine::render::FrameHooks hooks;
  bool restartFailed = false;
  hooks.keepGoing = [&] { return !restartFailed && (play.quitAfter <= 0 || real() < play.quitAfter); };
  hooks.step = [&](float dt) {
    resort->Step(dt);
    // The developer panel's wipe asks for a fresh game on the emptied store.
    if (ZorviGame::GameManager::Instance()->TakeRestartRequest() && !startGame()) restartFailed = true;
  };
  hooks.afterDraw = [&] {
    if (shotTaken || real() < play.screenshotAt) return;
    shotTaken = true;
    if (SaveFrame(window->context(), play.screenshot, &error)) {
      std::printf("wrote %s (%dx%d)\n", play.screenshot.c_str(), window->context().width(), window->context().height());
    } else {
      std::fprintf(stderr, "resort play: %s\n", error.c_str());
      exitCode = kExitEnvironment;
    }
  };
  engine::render::RunFrames(*window, engine->scene(), hooks);
  if (restartFailed) return kExitStartup;
  if (!play.geometryFile.empty() && !engine::render::SaveWindowGeometry(play.geometryFile, window->Geometry(), &error))
    std::fprintf(stderr, "resort play: warning: the window's place is not remembered: %s\n", error.c_str());
  return exitCode;
}

}  // namespace app
