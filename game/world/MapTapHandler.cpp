/*
 * Turns mouse presses and releases into camera moves and building panels. A press raycasts into
 * the scene and stores the building hit, the pointer position and a flag on MapManager; the
 * matching release measures how far the pointer went and, for a short distance, calls OnTap. OnTap
 * asks ChooseTapAction for a camera move and a panel name, starts the move and keeps its token on
 * the map, and the move's callback opens the panel with that token. The press state is shared
 * through the map's public fields, so the handler itself holds none.
 */
#include "game/world/MapTapHandler.h"

#include <memory>

#include "engine/input/Input.h"
#include "engine/input/Picking.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/core/Singleton.h"
#include "game/progression/GuideID.h"
#include "game/ui/RichClick.h"
#include "game/ui/UIData.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"

namespace ZorviGame {

// Level is tested before the ID, so an unbuilt building leads to the unlock panel whatever it is.
// For example, 停车场2 at level 0 gives Unlock with Page_UnLockBuilding, and at level 1 Parking with
// Page_LevelUp. Parking lots match by substring, the other special cases by the whole ID.
TapChoice ChooseTapAction(const BuildingBase& building) {
  const std::string id = building.IDText();
  if (building.Level() <= 0)
    return {id == "淋浴室" ? CameraMoveType::UnlockShowerRoom : CameraMoveType::Unlock, "Page_UnLockBuilding"};
  if (id == "淋浴室") return {CameraMoveType::ShowerRoom, "Page_LevelUp"};
  if (id == "金库") return {CameraMoveType::LevelUp, "Page_Treasury"};
  if (id.find("停车场") != std::string::npos) return {CameraMoveType::Parking, "Page_LevelUp"};
  return {CameraMoveType::LevelUp, "Page_LevelUp"};
}

MapTapHandler* MapTapHandler::Install(MapManager* map) {
  if (!map) return nullptr;
  if (auto* h = map->gameObject()->GetComponent<MapTapHandler>()) return h;
  return map->gameObject()->AddComponent<MapTapHandler>();
}

// Prefers the map on the handler's own object; the context is only peeked at, and the result is
// null when neither has one.
MapManager* MapTapHandler::Map() const {
  if (auto* m = gameObject()->GetComponent<MapManager>()) return m;
  return GameContext::HasCurrent() ? GameContext::Current().Peek<MapManager>() : nullptr;
}

void MapTapHandler::Tick() {
  MapManager* map = Map();
  if (!map) return;
  CameraManager* camera = CameraManager::Instance();
  const bool touchOn = camera->IsEnableCameraTouch();
  // After the first two tutorials an open panel (camera touch off) blocks the map.
  if (IsGuideClear(GuideID::新手引导) && IsGuideClear(GuideID::车间区域引导) && !touchOn) return;

  using engine::input::Input;
  // Only a press needs camera touch to be on. A release is still handled with touch off while
  // either tutorial is unfinished.
  if (touchOn && Input::GetMouseButtonDown(0)) {
    if (engine::ui::EventSystem::IsPointerOverUI()) return;
    const engine::Vec2 pointer = Input::mousePosition();
    engine::render::Camera* cam = camera->MainCamera();
    auto hit = cam ? engine::input::RaycastFromScreen(*cam, pointer, kBuildingLayerMask) : std::nullopt;
    if (!hit || !hit->object) return;
    if (hit->object->GetComponentInParent<RichClick>()) {
      UIManager::Instance()->OpenUI("Page_RichMan", UILevel::PopUI);
      return;
    }
    // The collider may sit on a part of the building (its body, its lot).
    if (auto* building = hit->object->GetComponentInParent<BuildingBase>()) {
      map->CurSelectBuilding = building;
      map->_isHitBuilding = true;
      map->_clickPos = {pointer.x, pointer.y, 0};
    }
    return;
  }
  if (Input::GetMouseButtonUp(0)) {
    const engine::Vec2 pointer = Input::mousePosition();
    const float dx = pointer.x - map->_clickPos.x, dy = pointer.y - map->_clickPos.y;
    BuildingBase* building = map->CurSelectBuilding;
    // The limit is scaled from reference to window pixels: at scale 0.5, 400 becomes 200. Both
    // sides are squared to spare a root, and a distance equal to the limit counts as a drag.
    const float limit = kTapDistance * ReferenceScale();
    const bool tap = map->_isHitBuilding && building && dx * dx + dy * dy < limit * limit;
    // Cleared on each release, tap or not, so a later release needs a new press on a building.
    // CurSelectBuilding stays set, which is why the flag is tested as well.
    map->_isHitBuilding = false;
    map->_clickPos = {};
    if (tap) OnTap(*map, building);
  }
}

float MapTapHandler::ReferenceScale() {
  if (engine::SceneObject* layer = UIManager::Instance()->GetLayer(UILevel::PopUI))
    if (auto* canvas = layer->GetComponent<engine::ui::Canvas>()) return canvas->scaleFactor();
  return 1;
}

void MapTapHandler::Tap(BuildingBase* building) {
  if (MapManager* map = Map(); map && building) OnTap(*map, building);
}

void OpenBuildingPanel(const std::string& panel, BuildingBase* building, const std::string& token) {
  std::shared_ptr<IUIData> data;
  if (panel == "Page_Treasury") {
    auto d = std::make_shared<Page_TreasuryData>();
    d->BuildingBase = building;
    d->guid = token;
    data = d;
  } else if (panel == "Page_UnLockBuilding") {
    auto d = std::make_shared<Page_UnLockBuildingData>();
    d->buildingBase = building;
    d->Guid = token;
    data = d;
  } else {
    auto d = std::make_shared<Page_LevelUpData>();
    d->BuildingBase = building;
    d->guid = token;
    data = d;
  }
  UIManager::Instance()->OpenUI(panel, UILevel::PopUI, data);
}

void MapTapHandler::OnTap(MapManager& map, BuildingBase* building) {
  const TapChoice choice = ChooseTapAction(*building);
  std::string panel = choice.panel;
  // The lambda copies the panel name because choice is a local that may be gone by the time the
  // camera arrives.
  map._cameraMoveGuid = CameraManager::Instance()->Move2BuildingWithToken(
      building, choice.move,
      [building, panel](const std::string& token) { OpenBuildingPanel(panel, building, token); });
}

}  // namespace ZorviGame
