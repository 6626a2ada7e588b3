// `resort shot`: the game headless for a given game time, then one frame drawn offscreen to a PNG.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "PlayShot.h"
#include "View.h"
#include "engine/core/Engine.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "game/agents/ResortSession.h"
#include "game/core/GameEntry.h"
#include "game/core/Singleton.h"
#include "game/data/UserData.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

namespace app {

bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  try {
    size_t used = 0;
    const int w = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    const int h = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int RunShot(const CommonOptions& common, const ShotOptions& shot) {
  // A picture run never touches the player's progress unless a store is named.
  const std::string storePath = common.store.value_or(":memory:");
  if (!std::filesystem::is_directory(common.content)) {
    std::fprintf(stderr, "resort: the content folder %s does not exist\n", common.content.c_str());
    return kExitEnvironment;
  }
  int width = 0, height = 0;
  if (!ParseSize(shot.size, width, height)) {
    std::fprintf(stderr, "resort shot: --size must be WIDTHxHEIGHT between 16 and 8192, e.g. 540x960 (got \"%s\")\n",
                 shot.size.c_str());
    return kExitEnvironment;
  }
  const auto outFolder = std::filesystem::path(shot.out).parent_path();
  if (!outFolder.empty() && !std::filesystem::is_directory(outFolder)) {
    std::fprintf(stderr, "resort shot: the folder of %s does not exist\n", shot.out.c_str());
    return kExitEnvironment;
  }
  std::string error;
  if (!PrepareStoreFolder(storePath, &error)) {
    std::fprintf(stderr, "resort: %s\n", error.c_str());
    return kExitEnvironment;
  }

  // The device clock follows the simulated frames, as in sim.
  engine::ManualWallClock* wall = nullptr;
  std::unique_ptr<engine::Engine> engine = MakeEngine(common, storePath, /*virtualClock=*/true, &wall);
  if (!engine) return kExitEnvironment;
  // The UI and the camera are laid out for the picture from the first frame on.
  engine::Screen::Set(width, height, 1);

  // A throw-away run plays a signed-up player, so the picture shows the resort and its HUD rather
  // than the sign-up page.
  if (storePath == ":memory:") engine->store().SetString(ZorviGame::StoreKey::Email, "shot@resort.invalid");

  ZorviGame::GameContext game;
  ZorviGame::ResortSession resort;
  PreparePanels();
  ZorviGame::SessionOptions options;
  options.shipEvery = 90;  // the ship calls now and then, so a longer run shows it at the pier
  options.maxPreset = shot.preset == "max";
  if (std::string why = resort.Start(ZorviGame::DefaultStartupPlan(), options); !why.empty()) {
    std::fprintf(stderr, "resort: %s\n", why.c_str());
    return kExitStartup;
  }
  PrepareView();
  if (!FrameBuilding(shot.focus, static_cast<float>(shot.zoom), &error)) {
    std::fprintf(stderr, "resort shot: --focus: %s\n", error.c_str());
    return kExitEnvironment;
  }

  RunUntil(resort, *wall, shot.seconds, common.speed);

  if (!shot.tap.empty()) {
    auto* map = ZorviGame::MapManager::Instance();
    ZorviGame::BuildingBase* building = map->GetBuilding(shot.tap);
    if (!building) {
      std::fprintf(stderr, "resort shot: --tap: no building with the ID %s\n", shot.tap.c_str());
      return kExitEnvironment;
    }
    ZorviGame::MapTapHandler::Install(map)->Tap(building);
    // Long enough for the glide and the panel's opening motion.
    RunUntil(resort, *wall, resort.GameSeconds() + 4.0 * common.speed, common.speed);
  }

  for (const std::string& name : shot.press) {
    if (!PressWidget(name, &error)) {
      std::fprintf(stderr, "resort shot: --press: %s\n", error.c_str());
      return kExitEnvironment;
    }
    // A frame to see the press, one for the release, then time for the panel's motion.
    RunUntil(resort, *wall, resort.GameSeconds() + 1.0 / 60 * common.speed, common.speed);
    ReleasePress();
    RunUntil(resort, *wall, resort.GameSeconds() + 2.0 * common.speed, common.speed);
  }

  if (!engine::render::RenderToPng(engine->scene(), width, height, shot.out, &error)) {
    std::fprintf(stderr, "resort shot: %s\n", error.c_str());
    return kExitEnvironment;
  }
  std::printf("wrote %s (%dx%d) after %.1f game seconds\n", shot.out.c_str(), width, height, resort.GameSeconds());
  return kExitOk;
}

}  // namespace app
