#pragma once
// Scene objects: named, ordered children, activation, transforms and components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Math.h"

namespace engine {

class Scene;
class SceneObject;

// Something attached to a scene object. Subclasses override the hooks they need.
class Component {
 public:
  virtual ~Component() = default;
  SceneObject* gameObject() const { return owner_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

 protected:
  virtual void Awake() {}      // once, right after being added
  virtual void OnEnable() {}   // became active and enabled
  virtual void OnDisable() {}  // stopped being active and enabled (also before destruction)
  virtual void OnDestroy() {}  // its object (or the component) is being destroyed

 private:
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;  // OnEnable seen without a matching OnDisable
};

// A component that takes part in the frame loop while active and enabled.
// Called in the order in which the behaviours became active.
class Behaviour : public Component {
 public:
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
};

class SceneObject {
 public:
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Scene* scene() const { return scene_; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }

  // Hierarchy. Children keep their order; a null parent makes a root object.
  SceneObject* parent() const { return parent_; }
  void SetParent(SceneObject* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* GetChild(int i) const { return children_.at(i).get(); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A direct child by name, or a path of names such as "Env/Lv3"; inactive objects included.
  SceneObject* Find(std::string_view path) const;
  bool IsChildOf(const SceneObject* ancestor) const;

  // Activation.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  // Transform (local values relative to the parent; world values derived).
  Vec3 localPosition() const { return localPos_; }
  void SetLocalPosition(Vec3 p) { localPos_ = p; }
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e);
  Quat localRotation() const { return localRot_; }
  void SetLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 lossyScale() const;
  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  // This object and its descendants in scene order (depth first, children in order).
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitComponents(includeInactive, [&](Component* c) {
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  void RemoveComponent(Component* c);

  // Visits this object and its descendants in scene order.
  void Visit(bool includeInactive, const std::function<void(SceneObject*)>& fn);

 private:
  friend class Scene;
  SceneObject(Scene* s, std::string name);
  void Attach(std::unique_ptr<Component> c);
  void VisitComponents(bool includeInactive, const std::function<void(Component*)>& fn) const;
  void PropagateActive(bool wasActive);
  void NotifyDestroy();

  Scene* scene_;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  Vec3 localPos_{};
  Vec3 localEuler_{};
  Quat localRot_{};
  Vec3 localScale_{1, 1, 1};
};

// The object tree. Owns every object; roots keep their order.
class Scene {
 public:
  Scene();
  ~Scene();
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Removes the object and its subtree at the end of the current frame (at once outside a frame).
  void Destroy(SceneObject* o);
  void DestroyImmediate(SceneObject* o);
  void FlushDestroyed();
  int rootCount() const { return static_cast<int>(roots_.size()); }
  SceneObject* GetRoot(int i) const { return roots_.at(i).get(); }
  // The first active object with this name, or a path from a root ("Map/Env/Lv3").
  SceneObject* Find(std::string_view pathOrName) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
      auto part = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  void Visit(bool includeInactive, const std::function<void(SceneObject*)>& fn);

  // Frame-loop bookkeeping for behaviours (used by the frame loop).
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void ForEachBehaviour(const std::function<void(Behaviour*)>& fn);
  bool inFrame = false;

 private:
  friend class SceneObject;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<Behaviour*> behaviours_;  // may hold nulls while iterating
  int iterating_ = 0;
};

}  // namespace engine
