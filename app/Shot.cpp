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
#include "game/core/EventManager.h"
#include "game/core/GameEntry.h"
#include "game/core/Singleton.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "game/ui/BuilderPlayer.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIData.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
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

namespace {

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

}  // namespace

std::string RunShotStep(const std::string& step) {
  using namespace ZorviGame;
  if (step.size() > 1 && step[0] == '@') {
    auto* map = MapManager::Instance();
    BuildingBase* building = map->GetBuilding(step.substr(1));
    if (!building) return "no building with the ID " + step.substr(1);
    MapTapHandler::Install(map)->Tap(building);
    return {};
  }
  if (step.size() > 1 && step[0] == '+') {
    const std::string spec = step.substr(1);
    const auto colon = spec.find(':');
    const std::string panel = spec.substr(0, colon);
    std::shared_ptr<IUIData> data;
    if (colon != std::string::npos && !(data = PanelData(panel, spec.substr(colon + 1))))
      return "--open: nothing called " + spec.substr(colon + 1) + " for " + panel;
    if (!widgets::OpenPanel(panel, data)) return "--open: the game has no panel " + panel;
    return {};
  }
  engine::SceneObject* root = UIManager::Instance()->GetUIRoot();
  std::string widget = step;
  if (const auto slash = step.find('/'); slash != std::string::npos) {
    UIBase* panel = UIManager::Instance()->GetUI(step.substr(0, slash));
    if (!panel) return "--press: the panel " + step.substr(0, slash) + " is not open";
    root = panel->gameObject();
    widget = step.substr(slash + 1);
  }
  if (!widgets::Press(root, widget)) return "--press: no visible widget " + step + " to press";
  return {};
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
  ZorviGame::BuilderPlayer player;
  bool playing = shot.player == "builder";  // only until the taps: the player must not close what is pictured
  options.player = [&player, &playing] {
    if (playing) player.Tick();
  };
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

  RunUntil(resort, *wall, shot.seconds, common.speed);
  playing = false;
  auto* data = ZorviGame::DataManager::Instance();
  if (shot.money >= 0) data->SetMoney(shot.money);
  if (shot.diamonds >= 0) data->SetDiamond(shot.diamonds);
  ZorviGame::EventManager::Instance()->Send(ZorviGame::EventID::RefreshDataUI, {});
  auto settle = [&](double seconds) { RunUntil(resort, *wall, resort.GameSeconds() + seconds * common.speed, common.speed); };

  // The steps after --seconds, in order: the tap, the open, then every press.
  std::vector<std::string> steps;
  if (!shot.tap.empty()) steps.push_back("@" + shot.tap);
  if (!shot.open.empty()) steps.push_back("+" + shot.open);
  steps.insert(steps.end(), shot.press.begin(), shot.press.end());
  for (const std::string& step : steps) {
    if (std::string why = RunShotStep(step); !why.empty()) {
      std::fprintf(stderr, "resort shot: %s\n", why.c_str());
      return kExitEnvironment;
    }
    settle(step[0] == '@' ? 4 : 2);  // long enough for a camera glide and a panel's opening motion
  }

  if (!engine::render::RenderToPng(engine->scene(), width, height, shot.out, &error)) {
    std::fprintf(stderr, "resort shot: %s\n", error.c_str());
    return kExitEnvironment;
  }
  std::printf("wrote %s (%dx%d) after %.1f game seconds\n", shot.out.c_str(), width, height, resort.GameSeconds());
  return kExitOk;
}

}  // namespace app
