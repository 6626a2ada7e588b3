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
  friend class Scene;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;  // OnEnable seen without a matching OnDisable
  bool isBehaviour_ = false;
  bool removed_ = false;  // taken off its object; kept alive until the hooks under way return
};

// A component that takes part in the frame loop while active and enabled.
// Called in the order in which the behaviours became active.
class Behaviour : public Component {
 public:
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}

 private:
  friend class Scene;
  int slot_ = -1;  // index in the scene's behaviour list while registered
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
  // True for the ancestor itself and for anything below it.
  bool IsChildOf(const SceneObject* ancestor) const;
  // Destruction has begun (it is no longer part of the scene's life).
  bool destroyed() const { return destroyed_; }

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
  friend class Component;
  SceneObject(Scene* s, std::string name);
  void Attach(std::unique_ptr<Component> c);
  void VisitComponents(bool includeInactive, const std::function<void(Component*)>& fn) const;
  void PropagateActive(bool parentActive);
  void NotifyDestroy();
  void SyncLive(Component* c);
  void VisitImpl(bool includeInactive, const std::function<void(SceneObject*)>& fn);

  Scene* scene_;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // cached: activeSelf here and on every ancestor
  bool destroyed_ = false;
  bool queued_ = false;  // waiting in one of the scene's destroy queues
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
  // Destroys every object now (hooks run as for DestroyImmediate).
  void Clear();

  // Told when an object stops or starts being active in the hierarchy, and when it is destroyed
  // (after its components' OnDisable / OnDestroy). Owners of timers and tweens listen here.
  enum class ObjectEvent { Activated, Deactivated, Destroyed };
  using ObjectListener = std::function<void(SceneObject*, ObjectEvent)>;
  int AddObjectListener(ObjectListener fn);
  void RemoveObjectListener(int handle);

  // Frame-loop bookkeeping for behaviours (used by the frame loop).
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void ForEachBehaviour(const std::function<void(Behaviour*)>& fn);
  // Calls one hook (&Behaviour::Update, ...) on every registered behaviour, in registration order.
  // A behaviour registered during the pass waits for the next one.
  void CallBehaviours(void (Behaviour::*hook)());
  int behaviourCount() const { return static_cast<int>(behaviours_.size()) - holes_; }
  bool inFrame = false;

 private:
  friend class SceneObject;
  // While user hooks run, immediate destruction is queued and done when the outermost hook
  // returns, so no loop up the stack is left holding a freed object.
  struct HookGuard {
    explicit HookGuard(Scene& s) : scene(s) { ++scene.hookDepth_; }
    ~HookGuard();
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;
    Scene& scene;
  };
  void Teardown(SceneObject* root);
  void DrainImmediate();
  void Notify(SceneObject* o, ObjectEvent e);
  void CompactBehaviours();
  std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(SceneObject* o);

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<SceneObject*> immediateQueue_;
  std::vector<std::unique_ptr<Component>> removedComponents_;  // freed when hooks are done
  std::vector<Behaviour*> behaviours_;  // may hold nulls while iterating
  struct Listener { int handle; ObjectListener fn; };
  std::vector<std::unique_ptr<Listener>> listeners_;  // boxed: adding while telling moves no callable
  int nextListener_ = 1;
  int notifying_ = 0;
  int iterating_ = 0;
  int holes_ = 0;
  int hookDepth_ = 0;
  bool draining_ = false;
};

inline bool SceneObject::activeInHierarchy() const { return activeInHierarchy_; }

}  // namespace engine
