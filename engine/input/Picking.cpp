/*
 * Casts a ray from a screen point through a camera into its scene and projects world points back,
 * looking up the main camera on each call where none is passed in.
 */
#include "engine/input/Picking.h"

#include "engine/core/Engine.h"

namespace engine::input {

std::optional<physics::RaycastHit> RaycastFromScreen(const render::Camera& camera, Vec2 screen, uint32_t layerMask,
                                                     float maxDistance) {
  const render::Ray ray = camera.ScreenPointToRay(screen);
  const Scene* scene = camera.gameObject()->scene();
  // A camera whose object belongs to no scene has nothing to test against, so the answer is empty.
  if (!scene) return std::nullopt;
  return physics::Raycast(*scene, ray.origin, ray.direction, layerMask, maxDistance);
}

std::optional<physics::RaycastHit> RaycastFromScreen(Vec2 screen, uint32_t layerMask, float maxDistance) {
  render::Camera* cam = render::Camera::main();
  if (!cam) return std::nullopt;
  return RaycastFromScreen(*cam, screen, layerMask, maxDistance);
}

Vec3 WorldToScreenPoint(Vec3 world) {
  render::Camera* cam = render::Camera::main();
  if (!cam) return {0, 0, -1};
  return cam->WorldToScreenPoint(world);
}

}  // namespace engine::input
