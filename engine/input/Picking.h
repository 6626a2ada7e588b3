#pragma once
// From the screen into the world: the ray from a camera through a screen point tested against
// the scene's colliders (engine/physics), and world points projected onto the screen.
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace engine::input {

// The nearest collider on a layer in layerMask under the screen point, as the camera sees it.
std::optional<physics::RaycastHit> RaycastFromScreen(const render::Camera& camera, Vec2 screen, uint32_t layerMask,
                                                     float maxDistance = std::numeric_limits<float>::infinity());
// The same through the main camera; nothing when there is no camera.
std::optional<physics::RaycastHit> RaycastFromScreen(Vec2 screen, uint32_t layerMask,
                                                     float maxDistance = std::numeric_limits<float>::infinity());
// Screen point (x, y; y up) and depth (z) of a world point through the main camera; (0, 0, -1) without one.
Vec3 WorldToScreenPoint(Vec3 world);

}  // namespace engine::input
