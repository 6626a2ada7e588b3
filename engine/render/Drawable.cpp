#include "engine/render/Drawable.h"

#include <algorithm>
#include <unordered_map>

namespace engine::render {

namespace {
std::unordered_map<const Scene*, std::vector<Drawable*>>& DrawableLists() {
  static std::unordered_map<const Scene*, std::vector<Drawable*>> r;
  return r;
}
}  // namespace

float WorldView::Shade(Vec3 n) const {
  float d = std::max(0.0f, Vec3::Dot(n, light));
  return 0.6f + 0.47f * d;
}

Vec3 Drawable::SortPoint() const { return gameObject()->position(); }

const std::vector<Drawable*>& Drawable::All(const Scene* scene) {
  static const std::vector<Drawable*> empty;
  auto& r = DrawableLists();
  auto it = r.find(scene);
  return it == r.end() ? empty : it->second;
}

void Drawable::OnEnable() {
  if (registered_) return;
  scene_ = gameObject()->scene();
  DrawableLists()[scene_].push_back(this);
  registered_ = true;
}

Drawable::~Drawable() { Unregister(); }

void Drawable::OnDisable() { Unregister(); }

void Drawable::Unregister() {
  if (!registered_) return;
  auto& r = DrawableLists();
  auto it = r.find(scene_);
  if (it != r.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (v.empty()) r.erase(it);
  }
  registered_ = false;
}

}  // namespace engine::render
