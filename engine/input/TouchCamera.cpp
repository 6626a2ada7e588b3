/*
 * Pans and zooms an orthographic camera from each frame's pointer input. Update handles a
 * two-finger pinch first and returns, so drag, glide and wheel run when fewer than two touches are
 * down. Drags and zooms both compare ground points: Ground finds what lies under a screen point,
 * Pan shifts the camera by the difference, and ClampToBounds then has the last word on where the
 * view may rest.
 */
#include "engine/input/TouchCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

namespace engine::input {

render::Camera* TouchCameraController::Cam() const { return gameObject()->GetComponent<render::Camera>(); }

bool TouchCameraController::Ground(Vec2 screen, Vec3& out) const {
  render::Camera* c = Cam();
  return c && c->ScreenToGround(screen, groundY, out);
}

Vec3 TouchCameraController::FocusPoint() const {
  render::Camera* c = Cam();
  Vec3 p{};
  if (c) Ground({c->pixelWidth() / 2.0f, c->pixelHeight() / 2.0f}, p);
  return p;
}

void TouchCameraController::Pan(Vec3 d) {
  SceneObject* o = gameObject();
  o->SetPosition(o->position() + Vec3{d.x, 0, d.z});
}

void TouchCameraController::ClampToBounds() {
  Vec3 f = FocusPoint();
  // The bounds' y holds world z. Sorting each pair first lets swapped corners work, since
  // std::clamp needs low <= high.
  float cx = std::clamp(f.x, std::min(boundsMin.x, boundsMax.x), std::max(boundsMin.x, boundsMax.x));
  float cz = std::clamp(f.z, std::min(boundsMin.y, boundsMax.y), std::max(boundsMin.y, boundsMax.y));
  if (!anchors.empty()) {
    const Vec2 at{cx, cz};
    Vec2 nearest = anchors.front();
    for (Vec2 a : anchors)
      if (Vec2::Distance(a, at) < Vec2::Distance(nearest, at)) nearest = a;
    const float d = Vec2::Distance(nearest, at), reach = std::max(0.0f, anchorReach);
    if (d > reach) {
      // Pulls the point back along the line to the anchor: 50 away with a reach of 20 keeps 20/50
      // of the offset, so (30, 40) from the anchor becomes (12, 16).
      cx = nearest.x + (at.x - nearest.x) * (reach / d);
      cz = nearest.y + (at.y - nearest.y) * (reach / d);
    }
  }
  if (cx != f.x || cz != f.z) Pan({cx - f.x, 0, cz - f.z});
}

void TouchCameraController::ZoomAt(Vec2 screen, float factor) {
  render::Camera* c = Cam();
  if (!c || factor <= 0) return;
  Vec3 before{}, after{};
  bool had = Ground(screen, before);
  c->orthographicSize = std::clamp(c->orthographicSize * factor, std::min(minOrthographicSize, maxOrthographicSize),
                                   std::max(minOrthographicSize, maxOrthographicSize));
  // If the pointer was over x 10 and the new size puts x 12 there, panning by -2 brings 10 back
  // under it.
  if (had && Ground(screen, after)) Pan(before - after);
  ClampToBounds();
}

void TouchCameraController::OnDisable() {
  dragging_ = pinching_ = false;
  velocity_ = {};
}

void TouchCameraController::Update() {
  render::Camera* c = Cam();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();

  // Two fingers: pinch to zoom about their middle, and pan with the middle.
  if (Input::touchCount() >= 2) {
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    float dist = Vec2::Distance(a.position, b.position);
    Vec2 mid = (a.position + b.position) * 0.5f;
    if (!pinching_) {
      pinching_ = true;
      dragging_ = false;
    } else if (dist > 1 && pinchDistance_ > 1) {
      Vec3 g0{}, g1{};
      if (Ground(pinchMid_, g0) && Ground(mid, g1)) Pan(g0 - g1);
      ZoomAt(mid, pinchDistance_ / dist);
    }
    pinchDistance_ = dist;
    pinchMid_ = mid;
    velocity_ = {};
    return;
  }
  if (pinching_) {
    pinching_ = false;
    // The finger left on the screen grabs from where it is now.
    if (Input::GetMouseButton(0) && Ground(Input::mousePosition(), grab_)) dragging_ = true;
  }

  if (Input::GetMouseButtonDown(0)) {
    if (!ui::EventSystem::IsPointerOverUI() && Ground(Input::mousePosition(), grab_)) {
      dragging_ = true;
      velocity_ = {};
    }
  }
  if (dragging_ && Input::GetMouseButton(0)) {
    Vec3 now{};
    if (Ground(Input::mousePosition(), now)) {
      Vec3 before = gameObject()->position();
      Pan(grab_ - now);
      ClampToBounds();
      // Measured after the clamp, so pushing against the bounds adds no speed to the glide. At 60
      // frames a second the blend weight is 12/60 = 0.2.
      if (dt > 0) velocity_ = Vec3::Lerp(velocity_, (gameObject()->position() - before) / dt, std::min(1.0f, dt * 12));
    }
  } else if (dragging_) {
    dragging_ = false;
  } else if (inertia && velocity_.SqrMagnitude() > 1e-4f && dt > 0) {
    Pan(velocity_ * dt);
    ClampToBounds();
    // The power of dt makes the slowdown independent of frame rate: at 0.05, half a second leaves
    // about 0.22 of the speed.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    if (velocity_.Magnitude() < 0.05f) velocity_ = {};
  }

  const Vec2 wheel = Input::mouseScrollDelta();
  // One wheel step up gives a factor of 0.88 with the default 0.12, and one step down gives 1 /
  // 0.88, so the two cancel.
  if (wheel.y != 0 && !ui::EventSystem::IsPointerOverUI())
    ZoomAt(Input::mousePosition(), std::pow(1 - wheelZoomStep, wheel.y));
}

}  // namespace engine::input
