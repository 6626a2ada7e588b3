#pragma once
// The camera director: owns the world's orthographic camera and the player's drag-and-pinch
// control of it. It glides to a building with the framing of the move's reason, hands back a
// token, and glides back to where it was when the token is given back. It keeps the tip
// camera's zoom equal to the main camera's and can follow a target (the tutorial's jeep).
//
//   auto token = GameEntry::Camera()->Move2Building(b, CameraMoveType::LevelUp, [] { open panel });
//   ...
//   GameEntry::Camera()->Back4Building(token);   // when that panel closes
//
// The camera: the object this component sits on when it carries a render::Camera (scene data),
// else the camera tagged "MainCamera", else a new one on this object ("Main Camera").
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Math.h"
#include "game/core/SceneObject_Ex.h"
#include "game/core/Singleton.h"

namespace engine {
namespace render {
class Camera;
}
namespace input {
class TouchCameraController;
}
}  // namespace engine

namespace ZorviGame {

class BuildingBase;

// Why the camera moves; each reason has its own framing.
enum class CameraMoveType : int { Unlock = 0, LevelUp = 1, JustMove = 2, Parking = 3, ShowerRoom = 4, UnlockShowerRoom = 5 };

class CameraManager : public SceneObject_Ex, public Singleton<CameraManager> {
 public:
  // From the camera to the ground point it frames: the resort's fixed view direction.
  static constexpr engine::Vec3 kFollowOffset{-60.8f, 90.0f, 61.1f};

  engine::render::Camera* TipCamera = nullptr;
  // Camera position offsets from the building's position (scene data). The defaults frame the
  // building in the upper part of the screen, above the panel that opens at the bottom.
  engine::Vec3 _unlockOffset{-63.62f, 90.0f, 63.94f};
  engine::Vec3 _unlockShowerOffset{-63.62f, 90.0f, 63.94f};
  engine::Vec3 _levelUpOffset{-65.17f, 90.0f, 65.49f};
  engine::Vec3 _parkingLevelUpOffset{-66.94f, 90.0f, 67.27f};
  engine::Vec3 _showerRoomLevelUpOffset{-65.17f, 90.0f, 65.49f};
  float _moveSpeed = 10;     // world units per second
  float _orthographic = 10;  // zoom when framing a building
  bool IsGuideAlong = false;
  engine::SceneObject* TarGet = nullptr;

  // Takes (or makes) the main camera and its touch control, finds "TipCamera".
  void OnSingletonInit() override;

  // Glides to the building; runs onReach on arrival (at once, without moving, while the game's
  // UI is hidden). Returns the move's token. A missing building moves nothing and returns "".
  std::string Move2Building(BuildingBase* building, CameraMoveType type, std::function<void()> onReach);
  std::string Move2Building(std::string_view buildingID, CameraMoveType type, std::function<void()> onReach);
  // The same, handing the move's own token to the arrival action (which may run before the call
  // returns).
  std::string Move2BuildingWithToken(BuildingBase* building, CameraMoveType type,
                                     std::function<void(const std::string& token)> onReach);
  // Glides back to the position and zoom saved under the token, then forgets them.
  void Back4Building(const std::string& token);

  void EnableCameraTouch(bool on);
  bool IsEnableCameraTouch() const;
  void ChangeSpeed(float speed) { _moveSpeed = speed; }
  void GuideAlongWithJeep(engine::SceneObject* target);
  void StopGuideAlong();

  // The offset and the zoom target of a move type (zoom < 0: unchanged).
  engine::Vec3 OffsetOf(CameraMoveType type) const;
  float ZoomTargetOf(CameraMoveType type) const;

  engine::render::Camera* MainCamera() const { return _camera; }
  engine::input::TouchCameraController* CameraTouch() const { return _cameraTouch; }
  // Whether a position and zoom are saved under the token.
  bool HasSaved(const std::string& token) const { return _cameraPos.count(token) > 0; }
  // Frames a ground point from the fixed direction at a zoom, at once (start of play, shots).
  void LookAt(engine::Vec3 ground, float orthographicSize);

  void Update() override;
  void LateUpdate() override;

 protected:
  void OnDestroy() override;

 private:
  void StopTweens();
  void Forget(const std::string& token);
  // A glide owns the touch: off from its start, on at its arrival.
  void BeginGlide(const std::string& token);
  void EndGlide();
  void SetTouch(bool on);
  void Glide(engine::Vec3 to, float zoom, bool tweenZoom, std::function<void()> onArrive);

  engine::render::Camera* _camera = nullptr;
  engine::input::TouchCameraController* _cameraTouch = nullptr;
  std::unordered_map<std::string, engine::Vec3> _cameraPos;
  std::unordered_map<std::string, float> _cameraFOV;
  bool _touchOn = true;      // without a touch controller
  bool _touchWanted = true;  // asked for during a glide, applied when a glide is cut
  std::string _gliding;      // the token whose glide (out or back) is running
  bool _initialised = false;
};

}  // namespace ZorviGame
