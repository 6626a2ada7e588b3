#include "View.h"

#include <algorithm>

#include "engine/input/TouchCamera.h"
#include "engine/render/Camera.h"
#include "game/core/Singleton.h"
#include "game/ui/Page_Playable.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

namespace app {

namespace {
constexpr float kStartZoom = 26;     // the lobby, the first lot and the road in one view

// The resort's buildings are about 20 units across and the building panels cover the lower two
// thirds of the screen: framed at zoom 28 (32 for a parking lot), a building sits in the band
// between the HUD and the panel. Used while the scene leaves the camera director at its class
// defaults (zoom 10, speed 10).
bool AtClassDefaults(const ZorviGame::CameraManager& c) { return c._orthographic == 10 && c._moveSpeed == 10; }

void FrameForTheResort(ZorviGame::CameraManager& c) {
  c._orthographic = 28;
  c._levelUpOffset = {-75.05f, 90, 75.42f};
  c._showerRoomLevelUpOffset = {-75.05f, 90, 75.42f};
  c._parkingLevelUpOffset = {-77.02f, 90, 77.40f};
  c._unlockOffset = {-75.05f, 90, 75.42f};
  c._unlockShowerOffset = {-75.05f, 90, 75.42f};
  c._moveSpeed = 30;
}
}  // namespace

void PreparePanels() { ZorviGame::RegisterPlayablePanels(); }

void PrepareView() {
  using namespace ZorviGame;
  CameraManager* camera = CameraManager::Instance();
  MapManager* map = GameContext::Current().Peek<MapManager>();
  if (!map) return;
  MapTapHandler::Install(map);
  if (AtClassDefaults(*camera)) FrameForTheResort(*camera);

  camera->KeepResortInView(map->AllBuilding);
  // Start between the lobby and the first parking lot, where the first guests arrive.
  engine::Vec3 focus{};
  BuildingBase* lobby = map->GetBuilding(BuildingID::前厅);
  BuildingBase* lot = map->GetBuilding(BuildingID::停车场1);
  if (lobby && lot) focus = (lobby->gameObject()->position() + lot->gameObject()->position()) * 0.5f;
  else if (lobby) focus = lobby->gameObject()->position();
  camera->LookAt(focus, kStartZoom);
}

bool FrameBuilding(const std::string& buildingID, float zoom, std::string* error) {
  using namespace ZorviGame;
  CameraManager* camera = CameraManager::Instance();
  engine::render::Camera* cam = camera->MainCamera();
  if (!cam) return true;
  const float size = zoom > 0 ? zoom : cam->orthographicSize;
  if (buildingID.empty()) {
    cam->orthographicSize = size;
    return true;
  }
  MapManager* map = GameContext::Current().Peek<MapManager>();
  BuildingBase* b = nullptr;
  if (map)
    for (BuildingBase* candidate : map->AllBuilding)
      if (candidate->IDText() == buildingID) b = candidate;
  if (!b) {
    *error = "the map has no building \"" + buildingID + "\"";
    return false;
  }
  camera->LookAt(b->gameObject()->position(), size);
  return true;
}

}  // namespace app
