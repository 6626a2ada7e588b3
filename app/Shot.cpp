// `resort shot`: the game headless for a given game time, then one frame drawn offscreen to a PNG.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "PlayShot.h"
#include "Tutorial.h"
#include "View.h"
#include "engine/core/Engine.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "game/agents/ResortSession.h"
#include "game/core/EventManager.h"
#include "game/core/GameEntry.h"
#include "game/core/Singleton.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "game/progression/GuideID.h"
#include "game/ui/BuilderPlayer.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIData.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"
#include "game/ui/guide/TutorialPlayer.h"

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

namespace {

// "tut.png" + "talk" -> "tut-talk.png".
std::string MomentFile(const std::string& out, const char* moment) {
  std::filesystem::path p(out);
  const std::string ext = p.has_extension() ? p.extension().string() : std::string(".png");
  p.replace_extension();
  return p.string() + "-" + moment + ext;
}

// Plays the first tutorial and pictures it at four moments.
int ShootTutorial(engine::Engine& engine, ZorviGame::ResortSession& resort, engine::ManualWallClock& wall,
                  const ShotOptions& shot, int width, int height) {
  using Prompt = ZorviGame::TutorialPlayer::Prompt;
  ZorviGame::TutorialPlayer player;
  bool talk = false, building = false, button = false;
  double promptSince = 0;
  Prompt last = Prompt::None;
  bool lastWorld = false;
  std::string error;
  bool failed = false;
  auto picture = [&](const char* moment) {
    const std::string file = MomentFile(shot.out, moment);
    if (!engine::render::RenderToPng(engine.scene(), width, height, file, &error)) {
      std::fprintf(stderr, "resort shot: %s\n", error.c_str());
      failed = true;
      return;
    }
    std::printf("wrote %s (%dx%d) at %.1f s of play\n", file.c_str(), width, height, engine::Time::unscaledTime());
  };
  const TutorialRun run = PlayTutorial(resort, wall, player, kTutorialLimit, [&] {
    const Prompt now = player.Look();
    const bool world = player.PointsAtWorld();
    if (now != last || world != lastWorld) promptSince = engine::Time::unscaledTime();
    last = now;
    lastWorld = world;
    // Each moment once its motions have settled: half a line typed, the pointer still for a while.
    const double held = engine::Time::unscaledTime() - promptSince;
    if (!talk && now == Prompt::Typing && held > 0.8) {
      talk = true;
      picture("talk");
    } else if (!building && now == Prompt::Pointer && world && held > 0.4) {
      building = true;
      picture("building");
    } else if (!button && now == Prompt::Pointer && !world && held > 0.4) {
      button = true;
      picture("button");
    }
  });
  if (!run.finished) {
    std::fprintf(stderr, "resort shot: the tutorial did not finish (waiting for %s after %.0f s)\n",
                 run.waitingFor.c_str(), run.seconds);
    return kExitChecksFailed;
  }
  std::printf("first tutorial done in %.1f s of play, %d taps\n", run.seconds, run.taps);
  // The normal game: the HUD with its buttons, the buses on their way.
  RunUntil(resort, wall, resort.GameSeconds() + std::max(shot.seconds, 3.0), 1.0);
  picture("done");
  return failed ? kExitEnvironment : kExitOk;
}

// The data a panel opens with for a building ID (its research group for the research pop-up).
std::shared_ptr<ZorviGame::IUIData> PanelData(const std::string& panel, const std::string& id) {
  using namespace ZorviGame;
  if (panel == "Page_StudyTanChuang") {
    auto d = std::make_shared<Page_StudyTanChuangData>();
    d->StudyUIData = DataManager::Instance()->GetStudyUIData(std::string_view(id));
    return d->StudyUIData ? d : nullptr;
  }
  BuildingBase* b = MapManager::Instance()->GetBuilding(id);
  if (!b) return nullptr;
  if (panel == "Page_UnLockBuilding") {
    auto d = std::make_shared<Page_UnLockBuildingData>();
    d->buildingBase = b;
    return d;
  }
  if (panel == "Page_Treasury") {
    auto d = std::make_shared<Page_TreasuryData>();
    d->BuildingBase = b;
    return d;
  }
  auto d = std::make_shared<Page_LevelUpData>();
  d->BuildingBase = b;
  return d;
}

// Opens "PANEL" or "PANEL:ID" (the panel of that building or research group); empty when done.
std::string OpenForShot(const std::string& request) {
  const auto colon = request.find(':');
  const std::string panel = request.substr(0, colon);
  std::shared_ptr<ZorviGame::IUIData> data;
  if (colon == std::string::npos) {
    std::string error;
    return OpenPanelForShot(panel, &error) ? std::string() : error;
  }
  if (!(data = PanelData(panel, request.substr(colon + 1)))) return "nothing called " + request.substr(colon + 1) + " for " + panel;
  if (!ZorviGame::widgets::OpenPanel(panel, data)) return "the game has no panel " + panel;
  return {};
}

}  // namespace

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
  if (shot.tutorial && !PrepareTutorialStore(engine->store(), &error)) {
    std::fprintf(stderr, "resort shot --tutorial: %s\n", error.c_str());
    return kExitEnvironment;
  }

  ZorviGame::GameContext game;
  ZorviGame::ResortSession resort;
  PreparePanels();
  ZorviGame::SessionOptions options;
  options.shipEvery = 90;  // the ship calls now and then, so a longer run shows it at the pier
  options.maxPreset = shot.preset == "max";
  if (shot.tutorial) {
    options.completeFirstTutorial = false;
    options.superCar = false;  // the HUD starts the rich man's car itself after the tutorial
    options.shipEvery = 0;
  }
  ZorviGame::BuilderPlayer player;
  bool playing = shot.player == "builder";  // only until the taps: the player must not close what is pictured
  resort.playerSteps.push_back([&player, &playing] {
    if (playing && ZorviGame::IsGuideClear(ZorviGame::GuideID::新手引导)) player.Tick();
  });

  if (std::string why = resort.Start(ZorviGame::DefaultStartupPlan(), options); !why.empty()) {
    std::fprintf(stderr, "resort: %s\n", why.c_str());
    return kExitStartup;
  }
  for (const std::string& raise : shot.raise) {
    const auto eq = raise.find('=');
    ZorviGame::BuildingBase* b = eq == std::string::npos ? nullptr : ZorviGame::MapManager::Instance()->GetBuilding(raise.substr(0, eq));
    int level = 0;
    try {
      level = eq == std::string::npos ? 0 : std::stoi(raise.substr(eq + 1));
    } catch (const std::exception&) {
    }
    if (!b || level < 1 || !b->Data() || level > b->Data()->MaxLevel) {
      std::fprintf(stderr, "resort shot: --raise wants ID=LEVEL with a building of the map and one of its levels (got \"%s\")\n",
                   raise.c_str());
      return kExitEnvironment;
    }
    ZorviGame::RaiseBuilding(b, level);
  }
  PrepareView();
  if (!FrameBuilding(shot.focus, static_cast<float>(shot.zoom), &error)) {
    std::fprintf(stderr, "resort shot: --focus: %s\n", error.c_str());
    return kExitEnvironment;
  }

  if (shot.tutorial) return ShootTutorial(*engine, resort, *wall, shot, width, height);

  RunUntil(resort, *wall, shot.seconds, common.speed);
  playing = false;
  auto* data = ZorviGame::DataManager::Instance();
  if (shot.money >= 0) data->SetMoney(shot.money);
  if (shot.diamonds >= 0) data->SetDiamond(shot.diamonds);
  ZorviGame::EventManager::Instance()->Send(ZorviGame::EventID::RefreshDataUI, {});
  auto settle = [&](double seconds) { RunUntil(resort, *wall, resort.GameSeconds() + seconds * common.speed, common.speed); };
  // The ship offer taken on the way shows the harbour; the view asked for comes back.
  if (!shot.focus.empty() || shot.zoom > 0) FrameBuilding(shot.focus, static_cast<float>(shot.zoom), &error);

  if (!shot.tap.empty()) {
    auto* map = ZorviGame::MapManager::Instance();
    ZorviGame::BuildingBase* building = map->GetBuilding(shot.tap);
    if (!building) {
      std::fprintf(stderr, "resort shot: --tap: no building with the ID %s\n", shot.tap.c_str());
      return kExitEnvironment;
    }
    ZorviGame::MapTapHandler::Install(map)->Tap(building);
    settle(4);  // long enough for the glide and the panel's opening motion
  }
  if (!shot.open.empty()) {
    if (std::string why = OpenForShot(shot.open); !why.empty()) {
      std::fprintf(stderr, "resort shot: --open: %s\n", why.c_str());
      return kExitEnvironment;
    }
    settle(2);  // long enough for the panel's opening motion
  }
  for (const std::string& name : shot.press) {
    if (name.size() > 1 && name[0] == '+') {
      if (std::string why = OpenForShot(name.substr(1)); !why.empty()) {
        std::fprintf(stderr, "resort shot: --press %s: %s\n", name.c_str(), why.c_str());
        return kExitEnvironment;
      }
      settle(2);
      continue;
    }
    if (name.size() > 1 && name[0] == '@') {
      auto* map = ZorviGame::MapManager::Instance();
      ZorviGame::BuildingBase* building = map->GetBuilding(name.substr(1));
      if (!building) {
        std::fprintf(stderr, "resort shot: --press: no building with the ID %s\n", name.c_str() + 1);
        return kExitEnvironment;
      }
      ZorviGame::MapTapHandler::Install(map)->Tap(building);
      settle(4);
      continue;
    }
    if (!PressWidget(name, &error)) {
      std::fprintf(stderr, "resort shot: --press: %s\n", error.c_str());
      return kExitEnvironment;
    }
    // A frame to see the press, one for the release, then time for the panel's motion.
    RunUntil(resort, *wall, resort.GameSeconds() + 1.0 / 60 * common.speed, common.speed);
    ReleasePress();
    RunUntil(resort, *wall, resort.GameSeconds() + 2.5 * common.speed, common.speed);
  }

  if (!engine::render::RenderToPng(engine->scene(), width, height, shot.out, &error)) {
    std::fprintf(stderr, "resort shot: %s\n", error.c_str());
    return kExitEnvironment;
  }
  std::printf("wrote %s (%dx%d) after %.1f game seconds\n", shot.out.c_str(), width, height, resort.GameSeconds());
  return kExitOk;
}

}  // namespace app
