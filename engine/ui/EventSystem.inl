#pragma once
// Template part of EventSystem.h.
namespace engine::ui {

template <class T>
T* FindHandler(SceneObject* o, SceneObject** owner) {
  for (; o; o = o->parent()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      if (!c->enabled()) continue;
      if (auto* h = dynamic_cast<T*>(c.get())) {
        if (owner) *owner = o;
        return h;
      }
    }
  }
  if (owner) *owner = nullptr;
  return nullptr;
}

}  // namespace engine::ui
