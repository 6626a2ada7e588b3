#include "View.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/input/TouchCamera.h"
#include "engine/render/Camera.h"
#include "engine/ui/LayoutLoader.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Page_Playable.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/ui/offers/Page_SetUp.h"
#include "game/ui/offers/UIGM.h"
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

bool OpenPanelForShot(const std::string& panelName, std::string* error) {
  if (panelName == ZorviGame::UIGM::kLayout) {
    // As after the settings page's unlock gesture, then the see-through button.
    ZorviGame::UIGM* gm = ZorviGame::UIGM::Instance;
    if (!gm || !gm->btnGM || !gm->btnGM->activeInHierarchy()) {
      *error = "the developer panel is switched off (ShowTestButton in Configs/TestConfig.json)";
      return false;
    }
    ZorviGame::GameManager::Instance()->GMCount = ZorviGame::AppSettings::Get().DevPanelUnlockCount;
    gm->ShowGMPanel();
    return true;
  }
  if (!engine::ui::LayoutExists(panelName)) {
    *error = "the game has no panel named " + panelName;
    return false;
  }
  if (!ZorviGame::UIManager::Instance()->OpenUI(panelName, ZorviGame::UILevel::PopUI)) {
    *error = panelName + " closed itself as it opened";
    return false;
  }
  return true;
}

namespace {
// One pointer for the run: making one starts from a clean input state.
engine::input::ScriptedPointer& Pointer() {
  static engine::input::ScriptedPointer pointer;
  return pointer;
}
}  // namespace

// The n-th (from 1) active object named `name` below o, in tree order; counts down n.
engine::SceneObject* NthActive(engine::SceneObject* o, const std::string& name, int& n) {
  if (!o || !o->activeInHierarchy()) return nullptr;
  if (o->name() == name && --n == 0) return o;
  for (int i = 0; i < o->childCount(); ++i)
    if (auto* hit = NthActive(o->GetChild(i), name, n)) return hit;
  return nullptr;
}

bool PressWidget(const std::string& request, std::string* error) {
  using namespace ZorviGame;
  // "Btn_Go:2" is the second one showing (rows of a list share their names).
  std::string name = request;
  int nth = 1;
  if (const auto colon = request.rfind(':'); colon != std::string::npos) {
    name = request.substr(0, colon);
    try {
      nth = std::stoi(request.substr(colon + 1));
    } catch (const std::exception&) {
      nth = 0;
    }
    if (nth < 1) {
      *error = "\"" + request + "\": the number after the colon counts from 1";
      return false;
    }
  }
  int count = nth;
  engine::SceneObject* w = NthActive(UIManager::Instance()->GetUIRoot(), name, count);
  auto* rt = w ? w->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!rt) {
    *error = "no widget \"" + request + "\" shows";
    return false;
  }
  const engine::ui::Rect box = rt->ScreenBounds();
  const engine::Vec2 p{box.x + box.width / 2, box.y + box.height / 2};
  const auto hit = engine::ui::RaycastUI(engine::Engine::Current().scene(), p);
  if (!hit.object || !(hit.object == w || hit.object->IsChildOf(w))) {
    *error = "\"" + name + "\" is covered by " + (hit.object ? hit.object->name() : std::string("nothing"));
    return false;
  }
  Pointer().Press(p);
  return true;
}

void ReleasePress() { Pointer().Release(); }

}  // namespace app
