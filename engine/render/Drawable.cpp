/*
 * Keeps each enabled drawable in its scene's registry, from OnEnable until OnDisable or
 * destruction, and computes the brightness of lit faces.
 */
#include "engine/render/Drawable.h"

#include <algorithm>

#include "engine/scene/SceneRegistry.h"

namespace engine::render {

float WorldView::Shade(Vec3 n) const {
  float d = std::max(0.0f, Vec3::Dot(n, light));
  return 0.6f + 0.47f * d;
}

Vec3 Drawable::SortPoint() const { return gameObject()->position(); }

const std::vector<Drawable*>& Drawable::All(const Scene* scene) {
  return SceneRegistry<Drawable>::All(scene);
}

void Drawable::OnEnable() {
  if (registered_) return;
  // The scene is remembered so that Unregister removes from the same list the drawable was added
  // to.
  scene_ = gameObject()->scene();
  SceneRegistry<Drawable>::Add(scene_, this, &slot_);
  registered_ = true;
}

Drawable::~Drawable() { Unregister(); }

void Drawable::OnDisable() { Unregister(); }

void Drawable::Unregister() {
  if (!registered_) return;
  registered_ = false;
  SceneRegistry<Drawable>::Remove(scene_, this, &slot_);
}

}  // namespace engine::render
