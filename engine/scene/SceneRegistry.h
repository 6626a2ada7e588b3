#pragma once
// Per-scene lists of the components of one kind that are active, in the order they became so,
// for renderers that would otherwise walk the scene every frame. Leaving costs no search: the
// slot is set to null, and the holes are dropped together once they are as many as the members.
//
//   class Drawable : public Component { size_t slot_ = 0; ... };
//   SceneRegistry<Drawable>::Add(scene, this, &slot_);   // on enable
//   SceneRegistry<Drawable>::Remove(scene, this);        // on disable
//   for (Drawable* d : SceneRegistry<Drawable>::All(scene)) if (d) ...
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene;

template <class T>
class SceneRegistry {
 public:
  // The members, with null slots where some have left.
  static const std::vector<T*>& All(const Scene* scene) {
    static const std::vector<T*> empty;
    auto it = Lists().find(scene);
    return it == Lists().end() ? empty : it->second.items;
  }
  // *slot is where the member sits; the registry moves it when it compacts.
  static void Add(const Scene* scene, T* item, size_t* slot) {
    List& list = Lists()[scene];
    *slot = list.items.size();
    list.items.push_back(item);
    list.slots.push_back(slot);
  }
  static void Remove(const Scene* scene, T* item, const size_t* slot) {
    auto it = Lists().find(scene);
    if (it == Lists().end()) return;
    List& list = it->second;
    if (*slot >= list.items.size() || list.items[*slot] != item) return;
    list.items[*slot] = nullptr;
    if (++list.holes == list.items.size()) {
      Lists().erase(it);
    } else if (list.holes > 64 && list.holes * 2 > list.items.size()) {
      size_t n = 0;
      for (size_t i = 0; i < list.items.size(); ++i)
        if (list.items[i]) {
          list.items[n] = list.items[i];
          list.slots[n] = list.slots[i];
          *list.slots[n] = n;
          ++n;
        }
      list.items.resize(n);
      list.slots.resize(n);
      list.holes = 0;
    }
  }

 private:
  struct List {
    std::vector<T*> items;
    std::vector<size_t*> slots;
    size_t holes = 0;
  };
  static std::unordered_map<const Scene*, List>& Lists() {
    static std::unordered_map<const Scene*, List> lists;
    return lists;
  }
};

}  // namespace engine
