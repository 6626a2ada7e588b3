#pragma once
// Scene objects: named, ordered children, activation, transforms and components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/scene/ObjectArena.h"

namespace engine {

class Scene;
class SceneObject;

// Something attached to a scene object. Subclasses override the hooks they need.
class Component {
 public:
  ENGINE_ARENA_ALLOCATED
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
//
// Most behaviours override one hook or two. The base hooks do nothing except take the behaviour
// out of that hook's pass for good, so a crowd costs the frame loop only the hooks it really has.
// An override must therefore never call the base hook of Behaviour itself.
class Behaviour : public Component {
 public:
  // On a cache line of its own: the frame loop reads and asks ahead for the first 64 bytes.
  ENGINE_ARENA_ALLOCATED_LINE
  virtual void Update();
  virtual void LateUpdate();
  virtual void FixedUpdate();

 protected:
  // Asks early (__builtin_prefetch) for memory that this behaviour's hooks read beyond the
  // behaviour and its object, which the frame loop already asks for. Called a few behaviours
  // ahead of each hook. The base version does nothing but take the behaviour out of the asking.
  virtual void Prefetch() const;
  // A dozing behaviour keeps its turn in the Update pass, but the pass passes it by without
  // touching it, until it wakes (for one whose Update has nothing to do for a while). Becoming
  // active again wakes it.
  void SetDozing(bool dozing);

 private:
  friend class Scene;
  // The scene's behaviour lists: every registered behaviour, then one list per hook.
  enum Pass { kAll, kUpdate, kLate, kFixed, kPassCount };
  static constexpr unsigned char kNoPrefetch = 1u << kPassCount;
  void SkipPass(int pass);
  int slot_[kPassCount] = {-1, -1, -1, -1};  // index in each list while registered there
  mutable unsigned char skips_ = 0;          // bit per pass whose hook is not overridden
};

class SceneObject {
 public:
  ENGINE_ARENA_ALLOCATED_LINE  // the transform and the parent fill the first cache line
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

  // Transform (local values relative to the parent; world values derived). The world position,
  // rotation and scale are kept once worked out, until a local value of this object or of one
  // above it changes, or the object moves to another parent.
  Vec3 localPosition() const { return localPos_; }
  // Setting what is already there keeps the world values (movers set their objects every frame).
  void SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPos_)) return;
    localPos_ = p;
    MarkWorld(kWorldPos);
  }
  // Worked out on first read after a rotation change: movers turn objects every frame, and
  // few of them are ever asked for their angles.
  Vec3 localEulerAngles() const {
    if (eulerStale_) {
      localEuler_ = localRot_.EulerAngles();
      eulerStale_ = false;
    }
    return localEuler_;
  }
  void SetLocalEulerAngles(Vec3 e);
  // Whether the local angles are the ones last given to SetLocalEulerAngles (since then no
  // rotation was set), rather than worked out from the rotation.
  bool localEulerAnglesAsSet() const { return eulerAsSet_; }
  Quat localRotation() const { return localRot_; }
  void SetLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    MarkWorld(kWorldScale);
  }
  Vec3 position() const { return (worldStale_ & kWorldPos) ? WorkOutPosition() : worldPos_; }
  void SetPosition(Vec3 world);
  Quat rotation() const { return (worldStale_ & kWorldRot) ? WorkOutRotation() : worldRot_; }
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 lossyScale() const { return (worldStale_ & kWorldScale) ? WorkOutScale() : worldScale_; }
  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  // Not kept: these apply each link of the parent chain in turn, as the world position does.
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
  // The first component that is a T. Answers are remembered (a few types per object) until the
  // component list changes: tasks ask their agent for the same component every frame.
  template <class T>
  T* GetComponent() const {
    const unsigned key = TypeKey<T>();
    for (int i = 0; i < kLookups; ++i)
      if (lookupKeys_[i] == key) return static_cast<T*>(lookupHits_[i]);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
    Remember(key, found);
    return found;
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
  // Remembered GetComponent answers: a per-type key (0: none) and the component found (or null).
  static unsigned NewLookupKey();
  template <class T>
  static unsigned TypeKey() {
    static const unsigned key = NewLookupKey();
    return key;
  }
  void Remember(unsigned key, void* hit) const {
    lookupKeys_[nextLookup_] = key;
    lookupHits_[nextLookup_] = hit;
    nextLookup_ = static_cast<unsigned char>((nextLookup_ + 1) % kLookups);
  }
  void ForgetLookups() {
    for (unsigned& k : lookupKeys_) k = 0;
  }
  SceneObject(Scene* s, std::string name);
  void Attach(std::unique_ptr<Component> c);
  void VisitComponents(bool includeInactive, const std::function<void(Component*)>& fn) const;
  void PropagateActive(bool parentActive);
  void NotifyDestroy();
  void SyncLive(Component* c);
  void VisitImpl(bool includeInactive, const std::function<void(SceneObject*)>& fn);

  // Which kept world values must be worked out again. A value stale here is stale in every
  // descendant too (and a child's position with any of its parent's values), so marking stops
  // at the first object that is already stale, and at one whose descendants all are.
  enum : unsigned char { kWorldPos = 1, kWorldRot = 2, kWorldScale = 4, kWorldAll = 7 };
  void MarkWorld(unsigned char bits) {
    if ((worldStale_ & bits) != bits) MarkWorldBelow(bits);
  }
  void MarkWorldBelow(unsigned char bits);
  Vec3 WorkOutPosition() const;
  Quat WorkOutRotation() const;
  Vec3 WorkOutScale() const;

  // Laid out by use: what every frame reads of a moving object (its position and rotation, the
  // kept world rotation, the flags and the parent) fills the first cache line; the scale, the
  // other kept world values and the remembered component lookups the second.
  Vec3 localPos_{};
  Quat localRot_{};
  mutable Quat worldRot_{};
  mutable unsigned char worldStale_ = kWorldAll;
  mutable unsigned char keptBelow_ = 0;  // world values that some descendant may hold worked out
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // cached: activeSelf here and on every ancestor
  bool destroyed_ = false;
  bool queued_ = false;  // waiting in one of the scene's destroy queues
  mutable bool eulerStale_ = false;
  bool eulerAsSet_ = true;
  int layer_ = 0;
  SceneObject* parent_ = nullptr;
  Vec3 localScale_{1, 1, 1};
  mutable Vec3 worldPos_{};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable unsigned char nextLookup_ = 0;
  static constexpr int kLookups = 2;
  mutable unsigned lookupKeys_[kLookups] = {};
  mutable void* lookupHits_[kLookups] = {};
  mutable Vec3 localEuler_{};  // as set, or derived from localRot_ when eulerStale_
  Scene* scene_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::string name_;
  std::string tag_;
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
  // Calls one hook (&Behaviour::Update, ...) on every registered behaviour that overrides it, in
  // registration order. A behaviour registered during the pass waits for the next one.
  void CallBehaviours(void (Behaviour::*hook)());
  int behaviourCount() const { return passCount(Behaviour::kAll); }
  // How many registered behaviours one pass still calls (those not yet seen to lack the hook).
  int hookCount(void (Behaviour::*hook)()) const { return passCount(PassOf(hook)); }
  bool inFrame = false;

 private:
  friend class SceneObject;
  friend class Behaviour;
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
  // One behaviour list: may hold nulls (holes) until it is compacted outside a pass.
  struct PassList {
    std::vector<Behaviour*> items;
    std::vector<unsigned char> dozing;  // beside items: read without touching the behaviour
    int holes = 0;
  };
  static int PassOf(void (Behaviour::*hook)());
  int passCount(int pass) const {
    return static_cast<int>(passes_[pass].items.size()) - passes_[pass].holes;
  }
  void DropFromPass(Behaviour* b, int pass);
  void CompactPass(int pass);
  std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(SceneObject* o);

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<SceneObject*> immediateQueue_;
  std::vector<std::unique_ptr<Component>> removedComponents_;  // freed when hooks are done
  PassList passes_[Behaviour::kPassCount];
  struct Listener { int handle; ObjectListener fn; };
  std::vector<std::unique_ptr<Listener>> listeners_;  // boxed: adding while telling moves no callable
  int nextListener_ = 1;
  int notifying_ = 0;
  int iterating_ = 0;
  int hookDepth_ = 0;
  bool draining_ = false;
};

inline bool SceneObject::activeInHierarchy() const { return activeInHierarchy_; }

}  // namespace engine
