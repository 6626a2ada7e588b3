/*
 * Moves the main camera between buildings and back, and keeps the player's touch control out of
 * the way meanwhile. A move saves the current position and zoom under a new token, glides out and
 * runs the caller's action on arrival; Back4Building takes the token and glides home. _gliding
 * names the move under way and is empty at rest, which is how the touch and the next move know
 * whether a glide is being cut. The two saved maps hold the same tokens and must change together.
 */
#include "game/world/CameraManager.h"

#include "engine/core/Engine.h"
#include "engine/crypto/Crypto.h"
#include "engine/input/TouchCamera.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTween.h"
#include "engine/render/Color.h"
#include "engine/tween/Shortcuts.h"
#include "game/core/GameManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"

namespace ZorviGame {

using engine::Vec3;
namespace render = engine::render;

namespace {
// Where the resort is framed before anything else moves the camera.
constexpr float kStartZoom = 16;

render::Camera* TaggedMainCamera(const engine::Scene& scene) {
  // Inactive cameras are searched too, and the first one with the tag wins.
  for (auto* c : scene.FindObjectsOfType<render::Camera>(true))
    if (c->gameObject()->tag() == render::Camera::kMainCameraTag) return c;
  return nullptr;
}
}  // namespace

void CameraManager::OnSingletonInit() {
  // A repeated call must not look for, or create, the camera and its touch control again.
  if (_initialised) return;
  _initialised = true;
  auto& scene = engine::Engine::Current().scene();
  _camera = gameObject()->GetComponent<render::Camera>();
  if (!_camera) _camera = TaggedMainCamera(scene);
  if (!_camera) {
    // The framing below applies only to a camera made here; one found in the scene keeps its own
    // settings.
    engine::SceneObject* o = gameObject();
    if (o->name().empty() || o->parent() == nullptr) o->SetName("Main Camera");
    o->SetTag(render::Camera::kMainCameraTag);
    _camera = o->AddComponent<render::Camera>();
    _camera->backgroundColor = render::Hex(0x3FA9E0);  // the sea around the resort
    _camera->orthographicSize = kStartZoom;
    _camera->LookFromDefault({0, 0, 0});
  }
  engine::SceneObject* camObject = _camera->gameObject();
  _cameraTouch = camObject->GetComponent<engine::input::TouchCameraController>();
  if (!_cameraTouch) _cameraTouch = camObject->AddComponent<engine::input::TouchCameraController>();
  if (engine::SceneObject* tip = scene.Find("TipCamera")) TipCamera = tip->GetComponent<render::Camera>();
}

void CameraManager::OnDestroy() {
  SceneObject_Ex::OnDestroy();
  if (!GameContext::HasCurrent()) return;
  // The registration is cleared only while it still names this object, so a manager that has taken
  // its place stays registered.
  if (GameContext::Current().Peek<CameraManager>() == this) GameContext::Current().Adopt<CameraManager>(nullptr);
}

Vec3 CameraManager::OffsetOf(CameraMoveType type) const {
  switch (type) {
    case CameraMoveType::Unlock: return _unlockOffset;
    case CameraMoveType::LevelUp: return _levelUpOffset;
    case CameraMoveType::JustMove: return _unlockOffset;
    case CameraMoveType::Parking: return _parkingLevelUpOffset;
    case CameraMoveType::ShowerRoom: return _showerRoomLevelUpOffset;
    case CameraMoveType::UnlockShowerRoom: return _unlockShowerOffset;
  }
  return {};
}

float CameraManager::ZoomTargetOf(CameraMoveType type) const {
  // A negative zoom means that the move leaves the zoom alone. Parking is framed wider than the
  // rest: with the default 10 it uses 14.
  if (type == CameraMoveType::JustMove) return -1;
  if (type == CameraMoveType::Parking) return _orthographic + 4;
  return _orthographic;
}

void CameraManager::StopTweens() {
  if (_camera) engine::tween::Kill(_camera->gameObject());
}

void CameraManager::Glide(Vec3 to, float zoom, bool tweenZoom, std::function<void()> onArrive) {
  engine::SceneObject* cam = _camera->gameObject();
  // Time follows from distance alone: 50 units at speed 10 take 5 seconds, and the zoom shares
  // that time. If the camera is already in place, the duration is 0 even when the zoom differs.
  const float distance = Vec3::Distance(cam->position(), to);
  // A speed of zero or less would never arrive: such a move jumps.
  const float duration = _moveSpeed > 0 ? distance / _moveSpeed : 0;
  if (tweenZoom)
    render::DOOrthoSize(_camera, zoom, duration).SetEase(engine::tween::Ease::InOutQuad).SetUpdate(true);
  // Arrival is tied to the position tween, which runs for both kinds of move, while the zoom tween
  // may be absent.
  engine::tween::DOMove(cam, to, duration)
      .SetEase(engine::tween::Ease::InOutQuad)
      .SetUpdate(true)
      .OnComplete(std::move(onArrive));
}

std::string CameraManager::Move2Building(BuildingBase* building, CameraMoveType type, std::function<void()> onReach) {
  return Move2BuildingWithToken(building, type, [onReach = std::move(onReach)](const std::string&) {
    // Calling an empty std::function throws, so a move without an action needs this test.
    if (onReach) onReach();
  });
}

std::string CameraManager::Move2Building(std::string_view buildingID, CameraMoveType type,
                                         std::function<void()> onReach) {
  BuildingBase* building = MapManager::Instance()->GetBuilding(buildingID);  // logs when missing
  return Move2Building(building, type, std::move(onReach));
}

std::string CameraManager::Move2BuildingWithToken(BuildingBase* building, CameraMoveType type,
                                                  std::function<void(const std::string&)> onReach) {
  if (!building || !_camera) {
    engine::log::Warning("镜头移动失败:没有建筑");
    return {};
  }
  const std::string token = engine::crypto::NewGuid();
  engine::SceneObject* cam = _camera->gameObject();
  if (auto was = _cameraPos.find(_gliding); !_gliding.empty() && was != _cameraPos.end()) {
    // A glide cut short (to a building whose panel now never opens, or back home) ends nowhere
    // the player chose: this move returns to where that one started or was heading.
    _cameraPos[token] = was->second;
    _cameraFOV[token] = _cameraFOV[_gliding];
    // With the UI shown, giving the cut move's token back from now on only logs a warning. For
    // example, a move from A to B cut by a move to C leaves C's token holding A, not the point
    // halfway.
    Forget(_gliding);
  } else {
    _cameraPos[token] = cam->position();
    _cameraFOV[token] = _camera->orthographicSize;
  }
  StopTweens();
  // With the UI hidden the camera stays put, but the position is already saved, so the token also
  // works if the UI is shown again before it comes back.
  if (!GameManager::Instance()->ShowUI) {
    if (onReach) onReach(token);
    return token;
  }
  // _gliding is set before the tweens start, so that an arrival, however soon, finds it set and
  // clears it.
  BeginGlide(token);
  // With the default LevelUp offset, a building at (10, 0, 5) puts the camera at (-55.17, 90,
  // 70.49).
  const Vec3 target = building->gameObject()->position() + OffsetOf(type);
  const float zoom = ZoomTargetOf(type);
  Glide(target, zoom, type != CameraMoveType::JustMove, [this, token, onReach = std::move(onReach)] {
    // The glide is closed before the action runs, so the action can switch the touch off or start
    // another move without being undone here.
    EndGlide();
    if (onReach) onReach(token);
  });
  return token;
}

void CameraManager::Forget(const std::string& token) {
  // Both entries go together, because Back4Building needs the position and the zoom and refuses a
  // token that lacks either.
  _cameraPos.erase(token);
  _cameraFOV.erase(token);
}

void CameraManager::BeginGlide(const std::string& token) {
  _gliding = token;
  // This goes past EnableCameraTouch so that _touchWanted keeps what was last asked for.
  SetTouch(false);
}

void CameraManager::EndGlide() {
  _gliding.clear();
  // Arrival switches the touch on even if it was asked off during the glide; such a request takes
  // effect only when LookAt cuts the glide.
  _touchWanted = true;
  SetTouch(true);
}

void CameraManager::Back4Building(const std::string& token) {
  if (!GameManager::Instance()->ShowUI) {
    // No glide is started while the UI is hidden, so only the touch is given back and the saved
    // entry is left alone.
    EnableCameraTouch(true);
    return;
  }
  auto pos = _cameraPos.find(token);
  auto fov = _cameraFOV.find(token);
  if (pos == _cameraPos.end() || fov == _cameraFOV.end() || !_camera) {
    // Each token is given back once; a stranger one has nothing to return to.
    engine::log::Warning("镜头返回失败:未知的镜头移动 " + token);
    return;
  }
  StopTweens();
  // A move still gliding out is cut: its panel never opens, so its token never comes back.
  if (!_gliding.empty() && _gliding != token) Forget(_gliding);
  BeginGlide(token);
  // The saved place is forgotten on arrival, not at the start: if a new move cuts this glide, it
  // still finds the entry and takes it over. The token is captured by value because the tween
  // outlives the call.
  Glide(pos->second, fov->second, true, [this, token] {
    EndGlide();
    Forget(token);
  });
}

void CameraManager::EnableCameraTouch(bool on) {
  _touchWanted = on;
  // No dragging while the camera glides: the glide switches it on when it arrives.
  if (_gliding.empty()) SetTouch(on);
}

void CameraManager::SetTouch(bool on) {
  _touchOn = on;
  if (_cameraTouch) _cameraTouch->SetEnabled(on);
}

// The controller's own state counts when there is one, since it may have been switched elsewhere.
bool CameraManager::IsEnableCameraTouch() const { return _cameraTouch ? _cameraTouch->enabled() : _touchOn; }

void CameraManager::GuideAlongWithJeep(engine::SceneObject* target) {
  TarGet = target;
  IsGuideAlong = true;
}

void CameraManager::StopGuideAlong() {
  IsGuideAlong = false;
  TarGet = nullptr;
}

void CameraManager::LookAt(Vec3 ground, float orthographicSize) {
  if (!_camera) return;
  StopTweens();
  // A cut glide never reaches EndGlide, so the touch is set here to what was last asked for. The
  // saved entry is kept, and its token can still bring the camera back.
  if (!_gliding.empty()) {
    _gliding.clear();
    SetTouch(_touchWanted);
  }
  _camera->orthographicSize = orthographicSize;
  _camera->LookFromDefault(ground);
}

void CameraManager::Update() {
  // Copied each frame, so the tip camera also follows a zoom tween or a pinch.
  if (TipCamera && _camera) TipCamera->orthographicSize = _camera->orthographicSize;
}

void CameraManager::LateUpdate() {
  if (!IsGuideAlong || !TarGet || !_camera) return;
  const Vec3 t = TarGet->position();
  // The height is fixed and the target's own is ignored, so the view does not bob over uneven
  // ground: a target at (10, 2, 5) puts the camera at (-50.8, 90, 66.1).
  _camera->gameObject()->SetPosition({t.x + kFollowOffset.x, kFollowOffset.y, t.z + kFollowOffset.z});
}

}  // namespace ZorviGame
