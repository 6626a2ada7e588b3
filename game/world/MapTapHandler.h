#pragma once
// The map's per-frame tap handling: a press on a building remembers it; a release close to the
// press (under 400 reference pixels) glides the camera to that building and, on arrival, opens its panel;
// a press on the dancing rich man opens his offer. It sits on the map object next to MapManager
// and works on the map's tap fields (CurSelectBuilding, _isHitBuilding, _clickPos,
// _cameraMoveGuid).
#include <string>

#include "engine/scene/Scene.h"
#include "game/world/CameraManager.h"

namespace ZorviGame {

class BuildingBase;
class MapManager;

// The camera move and the panel a tap on a building leads to.
struct TapChoice {
  CameraMoveType move = CameraMoveType::LevelUp;
  std::string panel;  // "Page_UnLockBuilding", "Page_LevelUp" or "Page_Treasury"
};
TapChoice ChooseTapAction(const BuildingBase& building);
// Opens one of the three building panels ("Page_UnLockBuilding", "Page_Treasury", else the
// building panel) for the building, with the camera move's token the panel gives back on close.
void OpenBuildingPanel(const std::string& panel, BuildingBase* building, const std::string& token);

class MapTapHandler : public engine::Behaviour {
 public:
  // Presses on layer 8 only.
  static constexpr uint32_t kBuildingLayerMask = 1u << 8;
  // A release this far from its press (or farther) is a drag, not a tap: pixels of the
  // 1080 x 1920 reference screen the panels are laid out in, so a drag means the same on every
  // window size.
  static constexpr float kTapDistance = 400;
  // Window pixels per reference pixel (the scale of the panels' canvas).
  static float ReferenceScale();

  // The handler of the map (added to the map object when it has none).
  static MapTapHandler* Install(MapManager* map);

  void Update() override { Tick(); }
  // One frame of tap handling.
  void Tick();
  // What a completed tap on the building does (camera glide, then its panel).
  void Tap(BuildingBase* building);

 private:
  MapManager* Map() const;
  void OnTap(MapManager& map, BuildingBase* building);
};

}  // namespace ZorviGame
