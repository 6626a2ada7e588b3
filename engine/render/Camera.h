#pragma once
// The orthographic camera of the world. It looks along its object's forward (+z of its rotation),
// with its object's up as the screen's up; orthographicSize is half the height of the view in
// world units. Screen points are device pixels, origin bottom left, y up (see Screen.h).
//
// The resort's view: from (x - 60.8, 90, z + 61.1) towards (x, 0, z), i.e. LookAt with the
// direction kDefaultViewDirection. Cameras draw in order of `depth`; each draws the objects whose
// layer is in its cullingMask.
#include <cstdint>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/scene/Scene.h"

namespace engine::render {

// From a camera at (x - 60.8, 90, z + 61.1) to the point it frames on the ground.
inline constexpr Vec3 kDefaultViewOffset{-60.8f, 90.0f, 61.1f};

struct Ray {
  Vec3 origin{};
  Vec3 direction{0, 0, 1};  // normalised
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The part of the screen a camera draws into, as fractions of the screen.
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
 public:
  ~Camera() override;
  float orthographicSize = 10;
  float nearClip = 0.3f;     // only for the ray's start; the orthographic view draws everything in front
  int depth = 0;
  uint32_t cullingMask = 0xFFFFFFFFu;
  bool clearColor = true;    // fill the viewport with backgroundColor before drawing
  Color backgroundColor{0.55f, 0.80f, 0.90f, 1};
  ViewportRect rect{};

  // The camera tagged "MainCamera" (first active one), else the first active camera; may be null.
  static Camera* main();
  static constexpr const char* kMainCameraTag = "MainCamera";

  // Output size the camera maps to (its viewport of the Screen).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // Device pixels per world unit at the current zoom.
  float pixelsPerUnit() const;

  // x, y in screen pixels (y up), z = distance in front of the camera along its forward.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The world point at screen (x, y) and z units in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // The ray from the camera plane through a screen point, along the view direction.
  Ray ScreenPointToRay(Vec2 screen) const;
  // Where the ray through the screen point meets the horizontal plane y = planeY (false if parallel).
  bool ScreenToGround(Vec2 screen, float planeY, Vec3& out) const;

  // Places the object so that it frames `target` from the resort's default direction.
  void LookFromDefault(Vec3 target);

  // The active and enabled cameras of a scene, in the order they became active.
  static const std::vector<Camera*>& All(const Scene* scene);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unlist();
  const Scene* listed_ = nullptr;
};

}  // namespace engine::render
