/*
 * Carries out changes to the object tree: reparenting, activation, component lifecycle, teardown
 * and the per-frame calls to behaviours. Activation runs down the tree through PropagateActive,
 * and SyncLive turns the outcome for a component into OnEnable or OnDisable and into entries in
 * the pass lists that CallBehaviours walks. Lifecycle hooks run under a HookGuard: while one is
 * open, immediate destruction is queued and removed components stay allocated, and the outermost
 * guard does both jobs as it closes. World transforms are lazy: setters mark them stale down the
 * subtree, and the WorkOut methods refill them by way of the parents.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"

namespace engine {

namespace {

// A hook that throws is reported and the scene carries on, as a player would expect.
template <class F>
void RunHook(const char* hook, const SceneObject* o, F&& f) {
  // Nothing may escape from here, because callers are halfway through component lists and state
  // changes. SyncLive sets live_ before it calls, so a component whose OnEnable threw still gets
  // its OnDisable later.
  try {
    f();
  } catch (const std::exception& e) {
    log::Error(std::string(hook) + " on \"" + (o ? o->name() : std::string()) + "\" failed: " + e.what());
  } catch (...) {
    log::Error(std::string(hook) + " on \"" + (o ? o->name() : std::string()) + "\" failed");
  }
}

// A zero scale yields 0 instead of infinity or NaN: world scale 2 under a parent of scale 0
// becomes local scale 0.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Component

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A component with no owner yet just records the flag. Attach sets the owner before Awake and
  // syncs after it, so disabling a component in its own Awake means that OnEnable does not run.
  if (owner_ && !removed_) owner_->SyncLive(this);
}

// Worked out from the flags rather than from live_, so it can already be true inside Awake, before
// OnEnable has run.
bool Component::isActiveAndEnabled() const {
  return enabled_ && !removed_ && owner_ && owner_->activeInHierarchy();
}

// ---------------------------------------------------------------------------------------------
// SceneObject: hierarchy

SceneObject::SceneObject(Scene* s, std::string name) : scene_(s), name_(std::move(name)) {}

unsigned SceneObject::NewLookupKey() {
  // Counting starts at 1 because key 0 marks an empty lookup slot in the objects.
  static unsigned last = 0;
  return ++last;
}

SceneObject::~SceneObject() = default;

void SceneObject::SetParent(SceneObject* p, bool worldPositionStays) {
  if (p == parent_ || destroyed_) return;
  // IsChildOf also counts the object itself, so this rejects p == this too. A cycle would leave
  // objects owning each other, out of reach of the roots.
  if (p && p->IsChildOf(this)) {
    log::Warning("cannot put \"" + name_ + "\" under itself or its own descendant \"" + p->name_ + "\"");
    return;
  }
  if (p && (p->scene_ != scene_ || p->destroyed_)) {
    log::Warning("cannot put \"" + name_ + "\" under \"" + p->name_ + "\": that object is gone");
    return;
  }
  // Read before parent_ changes; afterwards the same calls would answer relative to the new
  // parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();

  // SiblingsOf goes by parent_, so the old list must be fetched before the assignment below and
  // the new one after it. In between, self owns the object, which keeps the erase from destroying
  // it.
  auto& from = scene_->SiblingsOf(this);
  auto it = std::find_if(from.begin(), from.end(), [this](auto& c) { return c.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  parent_ = p;
  scene_->SiblingsOf(this).push_back(std::move(self));

  if (worldPositionStays) {
    if (p) {
      localPos_ = p->InverseTransformPoint(wp);
      localRot_ = (p->rotation().Inverse() * wr).Normalized();
      const Vec3 ps = p->lossyScale();
      // Divides axis by axis: world scale 6 under a parent scale of 2 gives local scale 3.
      localScale_ = {SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)};
    } else {
      localPos_ = wp;
      localRot_ = wr;
      localScale_ = ws;
    }
    // localRot_ was written directly rather than through its setter, so the kept angles have to be
    // invalidated here by hand.
    eulerStale_ = true;
    eulerAsSet_ = false;
  }
  // Needed in both cases: without worldPositionStays the locals now mean another place, and with
  // it the kept values must be derived from the new parent. The three reads above left nothing
  // stale here, so the marking does go on to the descendants.
  MarkWorld(kWorldAll);
  Scene::HookGuard guard(*scene_);
  // A root counts as having an active parent, so its own activeSelf_ decides.
  PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

int SceneObject::GetSiblingIndex() const {
  auto& sib = scene_->SiblingsOf(const_cast<SceneObject*>(this));
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int i) {
  auto& sib = scene_->SiblingsOf(this);
  const int cur = GetSiblingIndex();
  if (cur < 0) return;
  i = std::clamp(i, 0, static_cast<int>(sib.size()) - 1);
  if (i == cur) return;
  // The pointer is moved out first, since erasing a filled entry would destroy the object. The
  // index means the final position: moving A to 1 in [A, B, C] leaves [B, C] after the erase and
  // [B, A, C] after the insert.
  std::unique_ptr<SceneObject> self = std::move(sib[cur]);
  sib.erase(sib.begin() + cur);
  sib.insert(sib.begin() + i, std::move(self));
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(scene_->SiblingsOf(this).size()) - 1); }

void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

namespace {

// Matches one name per level and recurses with the rest: "Env/Lv3" looks for a child "Env", then
// for "Lv3" below it. Scene::Find asks for active objects only, SceneObject::Find for all.
SceneObject* FindBelow(const SceneObject* from, std::string_view path, bool activeOnly) {
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  if (head.empty()) return nullptr;
  // Whether a slash was found, not whether the rest is empty, decides if this is the last name.
  // "Env/" therefore recurses with an empty path and finds nothing.
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (int i = 0; i < from->childCount(); ++i) {
    SceneObject* c = from->GetChild(i);
    if (c->destroyed() || c->name() != head) continue;
    if (activeOnly && !c->activeInHierarchy()) continue;
    if (slash == std::string_view::npos) return c;
    // Several children may share a name: the first one that has the rest of the path wins.
    if (SceneObject* hit = FindBelow(c, rest, activeOnly)) return hit;
  }
  return nullptr;
}

}  // namespace

SceneObject* SceneObject::Find(std::string_view path) const { return FindBelow(this, path, false); }

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  if (!ancestor) return false;
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// SceneObject: activation and components

void SceneObject::SetActive(bool on) {
  if (destroyed_ || activeSelf_ == on) return;
  activeSelf_ = on;
  Scene::HookGuard guard(*scene_);
  PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::PropagateActive(bool parentActive) {
  const bool now = activeSelf_ && parentActive && !destroyed_;
  if (now == activeInHierarchy_) return;  // this subtree already agrees
  // Set before any hook runs, so that hooks and SyncLive see the new state.
  activeInHierarchy_ = now;
  // Indexed with the size read anew, because a hook may add components and so move the vector's
  // storage.
  for (size_t i = 0; i < components_.size(); ++i) SyncLive(components_[i].get());
  // A hook may have flipped this object again; that nested change has done the rest.
  if (activeInHierarchy_ != now) return;
  scene_->Notify(this, now ? Scene::ObjectEvent::Activated : Scene::ObjectEvent::Deactivated);
  // A child that is inactive by itself computes the same false as before and returns at once,
  // leaving its subtree untouched. The flag is read again for each child, as hooks below may have
  // changed it.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->PropagateActive(activeInHierarchy_);
}

void SceneObject::SyncLive(Component* c) {
  Scene::HookGuard guard(*scene_);
  // Compares what the component's state should be with what its hooks were last told, so repeated
  // calls are harmless and OnEnable and OnDisable alternate.
  const bool should = !c->removed_ && c->enabled_ && activeInHierarchy_;
  if (should == c->live_) return;
  // Recorded before the hook: an OnEnable that disables its own component comes back in here,
  // finds live_ true and gets its OnDisable at once.
  c->live_ = should;
  if (should) {
    // Registered before OnEnable, so that SetDozing called from that hook already finds a slot.
    if (c->isBehaviour_) scene_->RegisterBehaviour(static_cast<Behaviour*>(c));
    RunHook("OnEnable", this, [c] { c->OnEnable(); });
  } else {
    if (c->isBehaviour_) scene_->UnregisterBehaviour(static_cast<Behaviour*>(c));
    RunHook("OnDisable", this, [c] { c->OnDisable(); });
  }
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->isBehaviour_ = dynamic_cast<Behaviour*>(raw) != nullptr;
  components_.push_back(std::move(c));
  // Must come before Awake: a remembered null for this type would hide the new component from
  // GetComponent.
  ForgetLookups();
  Scene::HookGuard guard(*scene_);
  // Awake runs even when the object is inactive or the component disabled; only OnEnable waits for
  // both.
  RunHook("Awake", this, [raw] { raw->Awake(); });
  SyncLive(raw);  // a no-op when Awake removed it again (the guard keeps it alive)
}

void SceneObject::RemoveComponent(Component* c) {
  if (!c || c->owner_ != this || c->removed_) return;
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  Scene::HookGuard guard(*scene_);
  // Makes SyncLive below settle on "not live" whatever the enabled flag says. A component that was
  // live thus gets OnDisable before OnDestroy, and one that was not gets OnDestroy alone.
  c->removed_ = true;
  // The scene takes ownership, so c stays valid through both hooks and until the outermost guard
  // closes.
  scene_->removedComponents_.push_back(std::move(*it));
  components_.erase(it);
  ForgetLookups();
  SyncLive(c);
  RunHook("OnDestroy", this, [c] { c->OnDestroy(); });
}

void SceneObject::NotifyDestroy() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    RunHook("OnDestroy", this, [c] { c->OnDestroy(); });
  }
  scene_->Notify(this, Scene::ObjectEvent::Destroyed);
}

void SceneObject::Visit(bool includeInactive, const std::function<void(SceneObject*)>& fn) {
  // Keeps objects that fn destroys immediately allocated until the whole walk has finished.
  Scene::HookGuard guard(*scene_);
  VisitImpl(includeInactive, fn);
}

void SceneObject::VisitImpl(bool includeInactive, const std::function<void(SceneObject*)>& fn) {
  // Stopping at an inactive object loses nothing when inactive ones are excluded, since nothing
  // below it can be active in the hierarchy.
  if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return;
  fn(this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->VisitImpl(includeInactive, fn);
}

// Walks the vectors directly and without a guard, so fn must not add or remove components or
// children. GetComponentsInChildren merely collects pointers.
void SceneObject::VisitComponents(bool includeInactive, const std::function<void(Component*)>& fn) const {
  if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return;
  for (auto& c : components_) fn(c.get());
  for (auto& child : children_) child->VisitComponents(includeInactive, fn);
}

// ---------------------------------------------------------------------------------------------
// SceneObject: transform

void SceneObject::SetLocalEulerAngles(Vec3 e) {
  // Kept as given, because several sets of angles describe one rotation and the quaternion could
  // not tell which was meant.
  localEuler_ = e;
  eulerStale_ = false;
  eulerAsSet_ = true;
  localRot_ = Quat::Euler(e);
  MarkWorld(kWorldRot);
}

void SceneObject::SetLocalRotation(Quat q) {
  const Quat n = q.Normalized();
  // The angle flags change even if the rotation turns out equal: after this call the angles no
  // longer count as set by the caller.
  eulerStale_ = true;
  eulerAsSet_ = false;
  if (SameBits(n, localRot_)) return;
  localRot_ = n;
  MarkWorld(kWorldRot);
}

void SceneObject::MarkWorldBelow(unsigned char bits) {
  worldStale_ |= bits;
  // Whatever moves here moves the children's positions.
  const unsigned char below = bits | kWorldPos;
  // Stops when no descendant holds a value that would go stale. With bits = kWorldRot (2), below
  // is 3: a keptBelow_ of 4 (scale only) ends here, while 5 becomes 4 and the children are marked
  // with 3.
  if (!(keptBelow_ & below)) return;
  keptBelow_ &= static_cast<unsigned char>(~below);
  for (auto& c : children_) c->MarkWorld(below);
}

// Each worked out exactly as without keeping (the same operations in the same order), so a kept
// value is bit for bit the value that working it out afresh gives.
Vec3 SceneObject::WorkOutPosition() const {
  if (parent_) {
    // A child's kept position must go stale with any of its parent's values, so the parent's
    // are all worked out before the child's is kept.
    parent_->position();
    // Were the parent's rotation left stale, a later turn of the parent would find its bit already
    // set in MarkWorld and stop, and this child's kept position would never be marked. The scale
    // below is read for the same reason.
    parent_->rotation();
    parent_->lossyScale();
    parent_->keptBelow_ |= kWorldPos;
    worldPos_ = parent_->TransformPoint(localPos_);
  } else {
    worldPos_ = localPos_;
  }
  worldStale_ &= static_cast<unsigned char>(~kWorldPos);
  return worldPos_;
}

Quat SceneObject::WorkOutRotation() const {
  if (parent_) {
    worldRot_ = parent_->rotation() * localRot_;
    // Tells the parent's marking that there is something to invalidate down here. Its rotation()
    // call has made the same entry further up where needed.
    parent_->keptBelow_ |= kWorldRot;
  } else {
    worldRot_ = localRot_;
  }
  worldStale_ &= static_cast<unsigned char>(~kWorldRot);
  return worldRot_;
}

Vec3 SceneObject::WorkOutScale() const {
  if (parent_) {
    // Combines scales axis by axis and takes no account of rotation between the levels.
    worldScale_ = Vec3::Scale(parent_->lossyScale(), localScale_);
    parent_->keptBelow_ |= kWorldScale;
  } else {
    worldScale_ = localScale_;
  }
  worldStale_ &= static_cast<unsigned char>(~kWorldScale);
  return worldScale_;
}

void SceneObject::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void SceneObject::SetRotation(Quat world) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
  // Scale, then rotate, then move, then hand on to the parent. InverseTransformPoint undoes this
  // from the root down: unrotated, with position 10 and scale 2, 3 becomes 16 and (16 - 10) / 2 is
  // 3 again.
  const Vec3 p = localPos_ + localRot_ * Vec3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
  const Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 d = localRot_.Inverse() * (p - localPos_);
  return {SafeDiv(d.x, localScale_.x), SafeDiv(d.y, localScale_.y), SafeDiv(d.z, localScale_.z)};
}

void SceneObject::LookAt(Vec3 worldTarget, Vec3 up) {
  const Vec3 d = worldTarget - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, up));
}

// ---------------------------------------------------------------------------------------------
// Scene

Scene::HookGuard::~HookGuard() {
  // Inner guards only count down; the work below belongs to the outermost one.
  if (--scene.hookDepth_ > 0) return;
  // Each Teardown in the drain opens a guard of its own that ends up here at depth 0 again;
  // draining_ turns that nested call into a no-op.
  if (!scene.immediateQueue_.empty()) scene.DrainImmediate();
  if (!scene.removedComponents_.empty() && scene.hookDepth_ == 0) {
    // Moved to a local first, so that a destructor which removes further components appends to the
    // member and not to the vector being cleared.
    auto dead = std::move(scene.removedComponents_);
    scene.removedComponents_.clear();
    dead.clear();
  }
}

Scene::Scene() = default;

Scene::~Scene() {
  // Runs while the listeners still exist, so they hear about the last objects too.
  Clear();
  removedComponents_.clear();
  listeners_.clear();
}

std::vector<std::unique_ptr<SceneObject>>& Scene::SiblingsOf(SceneObject* o) {
  return o->parent_ ? o->parent_->children_ : roots_;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  if (parent && parent->scene_ != this) {
    log::Warning("\"" + name + "\" asked for a parent from another scene; made a root instead");
    parent = nullptr;
  }
  // The constructor is private, which puts it out of reach of make_unique.
  std::unique_ptr<SceneObject> o(new SceneObject(this, std::move(name)));
  SceneObject* raw = o.get();
  raw->parent_ = parent;
  // Set directly instead of through PropagateActive: without components or children there is
  // nobody to tell.
  raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  // Made under an object that is being destroyed: it goes with it.
  if (parent && parent->destroyed_) raw->destroyed_ = true;
  (parent ? parent->children_ : roots_).push_back(std::move(o));
  return raw;
}

void Scene::Destroy(SceneObject* o) {
  if (!o || o->scene_ != this || o->destroyed_) return;
  if (!inFrame) {
    DestroyImmediate(o);
    return;
  }
  // queued_ is shared by both queues, so the flag alone does not prove that the object is in this
  // one. The search is skipped when the flag is clear.
  if (o->queued_ && std::find(pendingDestroy_.begin(), pendingDestroy_.end(), o) != pendingDestroy_.end()) return;
  o->queued_ = true;
  pendingDestroy_.push_back(o);
}

void Scene::DestroyImmediate(SceneObject* o) {
  if (!o || o->scene_ != this || o->destroyed_) return;
  if (hookDepth_ > 0) {
    o->queued_ = true;
    immediateQueue_.push_back(o);
    return;
  }
  Teardown(o);
}

// Takes the front entry until none is left, because hooks may queue more meanwhile. Teardown
// erases the entry itself through dropQueued, which is what makes the loop advance.
void Scene::FlushDestroyed() {
  while (!pendingDestroy_.empty()) Teardown(pendingDestroy_.front());
}

void Scene::DrainImmediate() {
  if (draining_) return;
  draining_ = true;
  while (!immediateQueue_.empty()) Teardown(immediateQueue_.front());
  draining_ = false;
}

void Scene::Clear() {
  if (hookDepth_ > 0) {
    // With a hook open this only queues the roots, so roots_ does not change under the loop and
    // the objects outlive the hook.
    for (auto& r : roots_) DestroyImmediate(r.get());
    return;
  }
  while (!roots_.empty()) Teardown(roots_.back().get());
}

// Works in phases: list the subtree, mark it destroyed, clear the queues, run the disable hooks,
// run the destroy hooks, then free the root and with it everything below.
void Scene::Teardown(SceneObject* root) {
  auto dropQueued = [this] {
    auto gone = [](SceneObject* p) { return p->destroyed_; };
    // Entries must go while their objects are still allocated, since the test reads destroyed_.
    // This also drops descendants that were queued separately.
    std::erase_if(pendingDestroy_, gone);
    std::erase_if(immediateQueue_, gone);
  };
  if (root->destroyed_) {  // already under way; only forget the queue entry
    dropQueued();
    return;
  }
  HookGuard guard(*this);
  std::vector<SceneObject*> nodes;
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* n = stack.back();
    stack.pop_back();
    nodes.push_back(n);
    // Children are pushed in reverse so that they pop in order: R with children A (holding A1) and
    // B lists as R, A, A1, B.
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
  bool anyQueued = false;
  for (SceneObject* n : nodes) {
    // The whole subtree is marked before the first hook runs, so hooks that destroy, reparent or
    // activate any of it are turned away.
    n->destroyed_ = true;
    anyQueued |= n->queued_;
  }
  if (anyQueued) dropQueued();

  // OnDisable for everything first, then OnDestroy, each in scene order.
  for (SceneObject* n : nodes) {
    // Remembered because SyncLive needs the flag cleared first; objects that were already inactive
    // send no second Deactivated.
    const bool was = n->activeInHierarchy_;
    n->activeInHierarchy_ = false;
    for (size_t i = 0; i < n->components_.size(); ++i) n->SyncLive(n->components_[i].get());
    if (was) Notify(n, ObjectEvent::Deactivated);
  }
  for (SceneObject* n : nodes) n->NotifyDestroy();

  // Looked up after the hooks, as they may have reordered or extended the sibling list.
  auto& sib = SiblingsOf(root);
  auto it = std::find_if(sib.begin(), sib.end(), [root](auto& c) { return c.get() == root; });
  if (it != sib.end()) {
    std::unique_ptr<SceneObject> holder = std::move(*it);
    sib.erase(it);
    holder.reset();
  }
}

SceneObject* Scene::Find(std::string_view pathOrName) const {
  if (pathOrName.empty()) return nullptr;
  // A leading slash ties the search to the roots: "/Map" matches a root only, while "Map" matches
  // at any depth.
  const bool rooted = pathOrName.front() == '/';
  if (rooted) pathOrName.remove_prefix(1);
  if (rooted || pathOrName.find('/') != std::string_view::npos) {
    const size_t slash = pathOrName.find('/');
    const std::string_view head = pathOrName.substr(0, slash);
    if (head.empty()) return nullptr;
    for (auto& r : roots_) {
      if (r->destroyed_ || !r->activeInHierarchy_ || r->name_ != head) continue;
      if (slash == std::string_view::npos) return r.get();
      if (SceneObject* hit = FindBelow(r.get(), pathOrName.substr(slash + 1), true)) return hit;
    }
    return nullptr;
  }
  // A plain name: the first active object in scene order.
  std::vector<const SceneObject*> stack;
  // Roots and children are pushed in reverse, so popping gives scene order. Skipping an inactive
  // object skips its whole subtree.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const SceneObject* n = stack.back();
    stack.pop_back();
    if (n->destroyed_ || !n->activeInHierarchy_) continue;
    if (n->name_ == pathOrName) return const_cast<SceneObject*>(n);
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

void Scene::Visit(bool includeInactive, const std::function<void(SceneObject*)>& fn) {
  HookGuard guard(*this);
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->VisitImpl(includeInactive, fn);
}

int Scene::AddObjectListener(ObjectListener fn) {
  // Handles start at 1, because 0 marks a listener as removed.
  const int h = nextListener_++;
  listeners_.push_back(std::make_unique<Listener>(Listener{h, std::move(fn)}));
  return h;
}

void Scene::RemoveObjectListener(int handle) {
  for (auto& l : listeners_)
    if (l->handle == handle) l->handle = 0;
  // During a notification the entry is only blanked: erasing would shift the indices and could
  // destroy the callable that is running. The outermost Notify sweeps it up.
  if (!notifying_) std::erase_if(listeners_, [](const auto& l) { return l->handle == 0; });
}

void Scene::Notify(SceneObject* o, ObjectEvent e) {
  if (listeners_.empty()) return;
  ++notifying_;
  // The size is read anew each time, so a listener added by another one still hears the current
  // event.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    Listener* l = listeners_[i].get();
    if (l->handle != 0) l->fn(o, e);
  }
  if (--notifying_ == 0) std::erase_if(listeners_, [](const auto& l) { return l->handle == 0; });
}

void Scene::RegisterBehaviour(Behaviour* b) {
  // The slot in the full list doubles as the mark of being registered.
  if (!b || b->slot_[Behaviour::kAll] >= 0) return;
  for (int p = 0; p < Behaviour::kPassCount; ++p) {
    // Passes the behaviour is known not to need are left out on later activations: once its base
    // LateUpdate has run, bit 1 << 2 keeps it off that list.
    if (p != Behaviour::kAll && (b->skips_ & (1u << p))) continue;
    auto& list = passes_[p].items;
    b->slot_[p] = static_cast<int>(list.size());
    list.push_back(b);
    passes_[p].dozing.push_back(0);
  }
}

void Scene::UnregisterBehaviour(Behaviour* b) {
  if (!b || b->slot_[Behaviour::kAll] < 0) return;
  for (int p = 0; p < Behaviour::kPassCount; ++p) {
    if (b->slot_[p] < 0) continue;
    PassList& pass = passes_[p];
    // A hole instead of an erase keeps the other behaviours' slots, and any loop in progress,
    // correct.
    pass.items[b->slot_[p]] = nullptr;
    b->slot_[p] = -1;
    // The check below needs more than 64 holes making up over half the list: 65 holes among 129
    // entries compact it, 65 among 130 do not.
    ++pass.holes;
    // Between frames nothing else compacts: keep the list from filling with holes.
    if (!iterating_ && pass.holes > 64 && pass.holes * 2 > static_cast<int>(pass.items.size())) CompactPass(p);
  }
}

void Scene::DropFromPass(Behaviour* b, int p) {
  // The entry in the full list stays, so the behaviour still counts as registered.
  if (b->slot_[p] < 0) return;
  passes_[p].items[b->slot_[p]] = nullptr;
  b->slot_[p] = -1;
  ++passes_[p].holes;  // compacted before the next pass, never during one
}

void Scene::CompactPass(int p) {
  PassList& pass = passes_[p];
  // j never passes i, so entries move down in place without overwriting unread ones, and order is
  // kept: [A, null, B] becomes [A, B] with B's slot now 1. Must not run during a pass, whose
  // indices would shift.
  size_t j = 0;
  for (size_t i = 0; i < pass.items.size(); ++i) {
    Behaviour* b = pass.items[i];
    if (!b) continue;
    b->slot_[p] = static_cast<int>(j);
    pass.dozing[j] = pass.dozing[i];
    pass.items[j++] = b;
  }
  pass.items.resize(j);
  pass.dozing.resize(j);
  pass.holes = 0;
}

int Scene::PassOf(void (Behaviour::*hook)()) {
  if (hook == &Behaviour::Update) return Behaviour::kUpdate;
  if (hook == &Behaviour::LateUpdate) return Behaviour::kLate;
  if (hook == &Behaviour::FixedUpdate) return Behaviour::kFixed;
  // Any other hook is called through the full list.
  return Behaviour::kAll;
}

void Scene::ForEachBehaviour(const std::function<void(Behaviour*)>& fn) {
  if (passes_[Behaviour::kAll].holes && !iterating_) CompactPass(Behaviour::kAll);
  // Counts down in a destructor because exceptions from fn pass through here, unlike in
  // CallBehaviours, which catches them.
  struct Pass {
    int& n;
    explicit Pass(int& c) : n(c) { ++n; }
    ~Pass() { --n; }
  } pass(iterating_);
  const auto& list = passes_[Behaviour::kAll].items;
  // Fixed up front, so behaviours registered by fn are not visited this time.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = list[i]) fn(b);
}

void Scene::CallBehaviours(void (Behaviour::*hook)()) {
  const int p = PassOf(hook);
  if (passes_[p].holes && !iterating_) CompactPass(p);
  ++iterating_;
  // Indexed, not iterated: hooks may register behaviours (the list grows) or drop them (holes).
  const auto& list = passes_[p].items;
  const auto& dozing = passes_[p].dozing;
  const size_t n = list.size();
  // The requests are staged: at i = 0 they cover behaviour 8, the object of behaviour 4 and the
  // parent of behaviour 2's object. Each stage reads a pointer that an earlier one has asked for.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < n; ++i) {
    // A crowd's behaviours lie all over the heap: while one runs, ask for the next ones, then for
    // their objects (hooks mostly read their transform) and those objects' parents.
    if (i + kAhead < n && !dozing[i + kAhead]) __builtin_prefetch(list[i + kAhead]);
    if (i + kAhead / 2 < n && !dozing[i + kAhead / 2])
      if (const Behaviour* a = list[i + kAhead / 2]) {
        __builtin_prefetch(a->owner_);
        // The base Prefetch sets this bit on its first call, which spares later passes the virtual
        // call.
        if (!(a->skips_ & Behaviour::kNoPrefetch)) a->Prefetch();
      }
    if (i + kAhead / 4 < n && !dozing[i + kAhead / 4])
      if (const Behaviour* a = list[i + kAhead / 4]; a && a->owner_) __builtin_prefetch(a->owner_->parent_);
    if (dozing[i]) continue;
    // Read only now, since an earlier hook in this pass may have left a hole here.
    Behaviour* b = list[i];
    if (!b) continue;
    try {
      (b->*hook)();
    } catch (const std::exception& e) {
      // `b` may be gone by now: report without touching it.
      log::Error(std::string("a behaviour's frame hook failed: ") + e.what());
    } catch (...) {
      log::Error("a behaviour's frame hook failed");
    }
  }
  --iterating_;
}

// ---------------------------------------------------------------------------------------------
// Behaviour: reaching a base hook means the behaviour does not have that hook.

void Behaviour::Prefetch() const { skips_ |= kNoPrefetch; }

// Reached when Update is not overridden: the first call takes the behaviour out of the pass,
// leaving a hole that is compacted before a later one.
void Behaviour::Update() { SkipPass(kUpdate); }
void Behaviour::LateUpdate() { SkipPass(kLate); }
void Behaviour::FixedUpdate() { SkipPass(kFixed); }

void Behaviour::SetDozing(bool dozing) {
  // Without an Update slot, whether inactive or dropped from that pass, the request is ignored.
  // Registering starts with a cleared flag, so dozing does not survive reactivation.
  const int slot = slot_[kUpdate];
  if (slot < 0 || !gameObject()) return;
  gameObject()->scene()->passes_[kUpdate].dozing[slot] = dozing ? 1 : 0;
}

void Behaviour::SkipPass(int pass) {
  // Recorded even without an owner, so a later registration leaves this pass out. The pass bits go
  // up to 1 << 3 = 8, below kNoPrefetch at 16.
  skips_ |= static_cast<unsigned char>(1u << pass);
  if (SceneObject* o = gameObject()) o->scene()->DropFromPass(this, pass);
}

}  // namespace engine
