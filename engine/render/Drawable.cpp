#include "engine/render/Drawable.h"

#include <algorithm>
#include <unordered_map>

namespace engine::render {

namespace {
// One scene's drawables in registration order. One that goes away leaves a null slot, so a crowd
// hiding and showing its parts costs no search; the slots are dropped together once they are as
// many as the drawables left.
struct DrawableList {
  std::vector<Drawable*> items;
  size_t holes = 0;
};
std::unordered_map<const Scene*, DrawableList>& DrawableLists() {
  static std::unordered_map<const Scene*, DrawableList> r;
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
  return it == r.end() ? empty : it->second.items;
}

void Drawable::OnEnable() {
  if (registered_) return;
  scene_ = gameObject()->scene();
  auto& list = DrawableLists()[scene_];
  slot_ = list.items.size();
  list.items.push_back(this);
  registered_ = true;
}

Drawable::~Drawable() { Unregister(); }

void Drawable::OnDisable() { Unregister(); }

void Drawable::Unregister() {
  if (!registered_) return;
  auto& r = DrawableLists();
  auto it = r.find(scene_);
  registered_ = false;
  if (it == r.end()) return;
  DrawableList& list = it->second;
  if (slot_ < list.items.size() && list.items[slot_] == this) {
    list.items[slot_] = nullptr;
    ++list.holes;
  }
  if (list.holes == list.items.size()) {
    r.erase(it);
  } else if (list.holes > 64 && list.holes * 2 > list.items.size()) {
    size_t n = 0;
    for (Drawable* d : list.items)
      if (d) {
        d->slot_ = n;
        list.items[n++] = d;
      }
    list.items.resize(n);
    list.holes = 0;
  }
}

}  // namespace engine::render
