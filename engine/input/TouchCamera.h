#pragma once
// The player's control of the world camera (on the camera's object, next to render::Camera):
// drag to pan (the ground point under the finger stays under it), wheel or two-finger pinch to
// zoom (towards the pointer) within [minOrthographicSize, maxOrthographicSize], and the framed
// ground point kept inside the bounds (and near an anchor, when there are any). A drag that starts over the UI does not pan.
//
// On and off: enable or disable the component (SetEnabled); switching it off ends a drag.
#include <vector>

#include "engine/scene/Scene.h"

namespace engine::render {
class Camera;
}

namespace engine::input {

class TouchCameraController : public Behaviour {
 public:
  Vec2 boundsMin{-60, -60};  // the framed ground point's x and z
  Vec2 boundsMax{60, 60};
  // With anchors, the framed point also stays within anchorReach of the nearest one (x and z):
  // a map that is not a rectangle keeps something in view at its corners.
  std::vector<Vec2> anchors;
  float anchorReach = 20;
  float minOrthographicSize = 6;
  float maxOrthographicSize = 24;
  float wheelZoomStep = 0.12f;  // fraction of the size per wheel step
  float groundY = 0;
  bool inertia = true;
  float decelerationRate = 0.05f;  // velocity kept after one second of gliding

  bool isDragging() const { return dragging_; }
  bool isPinching() const { return pinching_; }
  // The ground point at the middle of the view.
  Vec3 FocusPoint() const;
  // Moves the camera (keeping its height and angle) so the framed point is inside the bounds.
  void ClampToBounds();
  // Zooms by a factor (< 1 zooms in) keeping the ground point under `screen` in place.
  void ZoomAt(Vec2 screen, float factor);

  void Update() override;

 protected:
  void OnDisable() override;

 private:
  render::Camera* Cam() const;
  bool Ground(Vec2 screen, Vec3& out) const;
  void Pan(Vec3 worldDelta);
  bool dragging_ = false;
  bool pinching_ = false;
  Vec3 grab_{};
  float pinchDistance_ = 0;
  Vec2 pinchMid_{};
  Vec3 velocity_{};
};

}  // namespace engine::input
