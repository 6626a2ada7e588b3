#pragma once
// The lazily created single instance of every manager. All instances live in the current
// GameContext, so a test can throw a whole game away and start the next from nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"

namespace ZorviGame {

struct ContextSlot {
  std::uint64_t epoch = 0;
  const class GameContext* context = nullptr;
  void* instance = nullptr;
};

class GameContext {
 public:
  GameContext();
  ~GameContext();  // destroys plain instances in reverse order of creation
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  static GameContext& Current();
  static bool HasCurrent();

  // The instance of T, created (and initialised) on first use. A manager that is a scene
  // component is taken from the scene when one exists there, else made on a new object.
  template <class T>
  T* Get() {
    if (const Slot& s = slot_<T>; s.epoch == epoch_ && s.context == this) return static_cast<T*>(s.instance);
    const std::type_index key(typeid(T));
    if (auto it = index_.find(key); it != index_.end()) {
      slot_<T> = {epoch_, this, it->second};
      return static_cast<T*>(it->second);
    }
    T* inst = nullptr;
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      auto& scene = engine::Engine::Current().scene();
      inst = scene.FindObjectOfType<T>(true);
      if (!inst) inst = scene.CreateObject(typeid(T).name())->template AddComponent<T>();
    } else {
      inst = new T();
      deleters_.push_back([inst] { delete inst; });
    }
    index_[key] = inst;
    ++epoch_;
    inst->OnSingletonInit();
    return inst;
  }
  template <class T>
  T* Peek() const {
    if (const Slot& s = slot_<T>; s.epoch == epoch_ && s.context == this) return static_cast<T*>(s.instance);
    auto it = index_.find(std::type_index(typeid(T)));
    if (it == index_.end()) return nullptr;
    slot_<T> = {epoch_, this, it->second};
    return static_cast<T*>(it->second);
  }
  // Installs a ready-made instance (a test double, or one the scene set up); no init runs.
  template <class T>
  void Adopt(T* inst) {
    index_[std::type_index(typeid(T))] = inst;
    ++epoch_;
  }

 private:
  // The last answer for T, so a lookup (managers are asked for all the time) skips the map: good
  // while nothing was installed in any context, and no context made or gone, since it was kept.
  using Slot = ContextSlot;
  template <class T>
  static inline Slot slot_{};
  static inline std::uint64_t epoch_ = 1;

  std::unordered_map<std::type_index, void*> index_;
  std::vector<std::function<void()>> deleters_;
  GameContext* previous_;
};

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;
  static T* Instance() { return GameContext::Current().Get<T>(); }
  virtual void OnSingletonInit() {}
};

}  // namespace ZorviGame
