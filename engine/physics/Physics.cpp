#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Engine.h"

namespace engine::physics {

// Live colliders and bodies of one scene. Entries leave on OnDisable, so a world empties (and is
// dropped) before its scene goes away.
struct World {
  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  uint64_t bodiesVersion = 0;  // changes whenever a body joins or leaves

  // The bodies as one fixed step sees them, packed so that every trigger volume scans a few
  // contiguous arrays instead of visiting each body's scattered objects.
  struct Snapshot {
    bool valid = false;
    int64_t stamp = -1;
    uint64_t version = 0;
    std::vector<Bounds> bounds;
    std::vector<uint32_t> layerBits;
    std::vector<Rigidbody*> bodies;
    std::vector<unsigned char> inside;  // scratch for one scan; all zero between scans
  } snap;

  static std::unordered_map<const Scene*, World>& All() {
    static std::unordered_map<const Scene*, World> worlds;
    return worlds;
  }
  static World* Find(const Scene* s) {
    auto& all = All();
    auto it = all.find(s);
    return it == all.end() ? nullptr : &it->second;
  }
  static World& Get(const Scene* s) { return All()[s]; }
  static void DropIfEmpty(const Scene* s) {
    auto& all = All();
    auto it = all.find(s);
    if (it != all.end() && it->second.colliders.empty() && it->second.bodies.empty()) all.erase(it);
  }
  bool HasBody(const Rigidbody* b) const { return std::find(bodies.begin(), bodies.end(), b) != bodies.end(); }

  // Brings the snapshot up to date for this step: once per step, again when bodies came or went.
  // Without a running engine (stamp < 0) nothing is kept between scans.
  void Snap(int64_t stamp) {
    if (snap.valid && stamp >= 0 && snap.stamp == stamp && snap.version == bodiesVersion) return;
    const size_t n = bodies.size();
    snap.bounds.resize(n);
    snap.layerBits.resize(n);
    snap.bodies.resize(n);
    snap.inside.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
      // A crowd's bodies, their objects and their shapes lie all over the heap: while one body is
      // measured, ask for what the next ones will need, each link of the chain a few bodies
      // ahead. (Written out here: the compiler drops a helper that only prefetches.)
      if (i + 12 < n) {
        const char* ahead = reinterpret_cast<const char*>(bodies[i + 12]);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
      }
      if (i + 6 < n) {
        // The object's kept position and scale, and a shape's size, are on their second lines.
        const Rigidbody* ahead = bodies[i + 6];
        const char* object = reinterpret_cast<const char*>(ahead->gameObject());
        __builtin_prefetch(object);
        __builtin_prefetch(object + 64);
        if (const char* shape = reinterpret_cast<const char*>(ahead->firstShape_)) {
          __builtin_prefetch(shape);
          __builtin_prefetch(shape + 64);
        }
      }
      Rigidbody* b = bodies[i];
      b->packIndex_ = static_cast<int>(i);
      // A body already measured in this step keeps that measure, as when each volume asked.
      if (stamp < 0 || b->boundsStamp_ != stamp) {
        b->cachedBounds_ = b->WorldBounds();
        b->boundsStamp_ = stamp;
      }
      snap.bounds[i] = b->cachedBounds_;
      snap.layerBits[i] = LayerBit(b->gameObject()->layer());
      snap.bodies[i] = b;
    }
    snap.valid = true;
    snap.stamp = stamp;
    snap.version = bodiesVersion;
  }
  // The snapshot index of a body, or -1 when it is not in the snapshot.
  int IndexOf(const Rigidbody* b) const {
    const int i = b->packIndex_;
    return (i >= 0 && static_cast<size_t>(i) < snap.bodies.size() && snap.bodies[i] == b) ? i : -1;
  }
};

namespace {

template <class T>
void EraseValue(std::vector<T*>& v, const T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float Comp(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// A stamp that changes every fixed step of the current engine (or never caches without one).
int64_t FixedStamp() {
  if (!Engine::HasCurrent()) return -1;
  auto& loop = Engine::Current().loop();
  return static_cast<int64_t>(std::llround(loop.fixedTime * 1e6)) ^ (loop.frameCount << 40);
}

void Notify(const TriggerContact& c, bool enter) {
  // Gather first: a listener may add or remove components while being told.
  std::vector<TriggerListener*> listeners;
  for (SceneObject* o : {c.triggerObject, c.bodyObject}) {
    if (!o) continue;
    for (auto& comp : o->components()) {
      if (!comp->isActiveAndEnabled()) continue;
      if (auto* l = dynamic_cast<TriggerListener*>(comp.get())) listeners.push_back(l);
    }
  }
  for (auto* l : listeners) {
    if (enter) l->OnTriggerEnter(c);
    else l->OnTriggerExit(c);
  }
}

Bounds BoundsOfBox(Vec3 c, const Vec3 axes[3], Vec3 h) {
  Vec3 e{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    Vec3 a = Abs(axes[i]) * Comp(h, i);
    e += a;
  }
  return {c - e, c + e};
}

Vec3 ClosestPointOnBox(Vec3 p, Vec3 c, const Vec3 axes[3], Vec3 h) {
  Vec3 d = p - c;
  Vec3 q = c;
  for (int i = 0; i < 3; ++i) {
    float dist = Vec3::Dot(d, axes[i]);
    float e = Comp(h, i);
    dist = std::clamp(dist, -e, e);
    q += axes[i] * dist;
  }
  return q;
}

bool BoxBox(Vec3 ca, const Vec3 A[3], Vec3 ea, Vec3 cb, const Vec3 B[3], Vec3 eb) {
  // Separating axis test (face normals of both boxes and their nine cross products).
  float R[3][3], AbsR[3][3];
  const float eps = 1e-6f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Vec3::Dot(A[i], B[j]);
      AbsR[i][j] = std::fabs(R[i][j]) + eps;
    }
  Vec3 tw = cb - ca;
  float t[3] = {Vec3::Dot(tw, A[0]), Vec3::Dot(tw, A[1]), Vec3::Dot(tw, A[2])};
  float a[3] = {ea.x, ea.y, ea.z}, b[3] = {eb.x, eb.y, eb.z};
  for (int i = 0; i < 3; ++i) {
    float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    if (std::fabs(t[i]) > a[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
    float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(tj) > ra + b[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      float tt = std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
      if (tt > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

// ---- Collider --------------------------------------------------------------------------------

Collider::~Collider() {
  if (!inside_.empty()) ExitAll();
  if (registered_ && gameObject()) {
    if (World* w = World::Find(gameObject()->scene())) EraseValue(w->colliders, this);
    World::DropIfEmpty(gameObject()->scene());
  }
}

void Collider::TouchBodies() {
  if (SceneObject* o = gameObject())
    for (auto& comp : o->components())
      if (auto* b = dynamic_cast<Rigidbody*>(comp.get())) b->shapesDirty_ = true;
}

void Collider::Awake() { TouchBodies(); }

void Collider::OnEnable() {
  TouchBodies();
  if (registered_ || !gameObject()) return;
  World::Get(gameObject()->scene()).colliders.push_back(this);
  registered_ = true;
}

void Collider::OnDisable() {
  TouchBodies();
  // A switched-off volume forgets who was inside without telling; re-enabling finds them again.
  ExitAll();
  if (!registered_ || !gameObject()) return;
  registered_ = false;
  const Scene* s = gameObject()->scene();
  if (World* w = World::Find(s)) EraseValue(w->colliders, this);
  World::DropIfEmpty(s);
}

void Collider::OnDestroy() { TouchBodies(); }

void Collider::ExitAll() {
  for (Rigidbody* b : inside_) EraseValue(b->containedBy_, this);
  inside_.clear();
}

void Collider::RemoveBody(Rigidbody* b, bool notify) {
  auto it = std::find(inside_.begin(), inside_.end(), b);
  if (it == inside_.end()) return;
  inside_.erase(it);
  EraseValue(b->containedBy_, this);
  if (notify) Notify({this, b, gameObject(), b->gameObject()}, false);
}

bool Collider::Overlaps(const Collider& other) const {
  auto* sa = dynamic_cast<const SphereCollider*>(this);
  auto* sb = dynamic_cast<const SphereCollider*>(&other);
  auto* ba = dynamic_cast<const BoxCollider*>(this);
  auto* bb = dynamic_cast<const BoxCollider*>(&other);
  if (sa && sb) {
    float r = sa->WorldRadius() + sb->WorldRadius();
    return (sa->WorldCentre() - sb->WorldCentre()).SqrMagnitude() <= r * r;
  }
  if ((sa && bb) || (ba && sb)) {
    const SphereCollider* s = sa ? sa : sb;
    const BoxCollider* b = ba ? ba : bb;
    Vec3 c, axes[3], h;
    b->WorldBox(c, axes, h);
    Vec3 sc = s->WorldCentre();
    Vec3 q = ClosestPointOnBox(sc, c, axes, h);
    float r = s->WorldRadius();
    return (q - sc).SqrMagnitude() <= r * r;
  }
  if (ba && bb) {
    Vec3 c1, a1[3], h1, c2, a2[3], h2;
    ba->WorldBox(c1, a1, h1);
    bb->WorldBox(c2, a2, h2);
    return BoxBox(c1, a1, h1, c2, a2, h2);
  }
  // Unknown shape kinds: fall back to their bounds.
  return WorldBounds().Intersects(other.WorldBounds());
}

void Collider::FixedUpdate() {
  if (!isTrigger || !gameObject()) return;
  World* w = World::Find(gameObject()->scene());
  if (!w) return;
  const Bounds mine = WorldBounds();
  w->Snap(FixedStamp());
  World::Snapshot& snap = w->snap;
  const size_t n = snap.bodies.size();

  // Who is inside now, as marks beside the packed bodies (taken away again before anyone is told).
  for (Rigidbody* b : inside_)
    if (const int i = w->IndexOf(b); i >= 0) snap.inside[i] = 1;
  struct Change { Rigidbody* body; bool enter; };
  std::vector<Change> changes;  // empty (no allocation) unless something crossed the boundary
  const SceneObject* self = gameObject();
  for (size_t i = 0; i < n; ++i) {
    const bool was = snap.inside[i] != 0;
    const bool near = (triggerMask & snap.layerBits[i]) && mine.Intersects(snap.bounds[i]);
    if (!near && !was) continue;  // the common case: far away and not inside
    Rigidbody* b = snap.bodies[i];
    if (b->gameObject() == self) continue;
    const bool overlap = near && b->OverlapsTrigger(*this);
    if (overlap != was) changes.push_back({b, overlap});
  }
  for (Rigidbody* b : inside_)
    if (const int i = w->IndexOf(b); i >= 0) snap.inside[i] = 0;

  const uint64_t version = w->bodiesVersion;
  for (const Change& ch : changes) {
    // An earlier listener may have switched this volume or that body off.
    if (!registered_ || !isTrigger) return;
    if (w->bodiesVersion != version && !w->HasBody(ch.body)) continue;
    if (ch.enter) {
      inside_.push_back(ch.body);
      ch.body->containedBy_.push_back(this);
      Notify({this, ch.body, gameObject(), ch.body->gameObject()}, true);
    } else {
      RemoveBody(ch.body, true);
    }
  }
}

// ---- Box ------------------------------------------------------------------------------------

void BoxCollider::WorldBox(Vec3& c, Vec3 axes[3], Vec3& h) const {
  SceneObject* o = gameObject();
  Quat r = o->rotation();
  Vec3 s = o->lossyScale();
  c = o->TransformPoint(center);
  axes[0] = r * Vec3{1, 0, 0};
  axes[1] = r * Vec3{0, 1, 0};
  axes[2] = r * Vec3{0, 0, 1};
  h = Abs(Vec3::Scale(size, s)) * 0.5f;
}

Bounds BoxCollider::WorldBounds() const {
  Vec3 c, axes[3], h;
  WorldBox(c, axes, h);
  return BoundsOfBox(c, axes, h);
}

bool BoxCollider::ContainsPoint(Vec3 p) const {
  Vec3 c, axes[3], h;
  WorldBox(c, axes, h);
  Vec3 d = p - c;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(Vec3::Dot(d, axes[i])) > Comp(h, i) + 1e-6f) return false;
  return true;
}

bool BoxCollider::RayTest(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const {
  Vec3 c, axes[3], h;
  WorldBox(c, axes, h);
  Vec3 d = origin - c;
  float tmin = 0, tmax = maxDistance;
  int enterAxis = -1;
  float enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    float o = Vec3::Dot(d, axes[i]);
    float v = Vec3::Dot(dir, axes[i]);
    float e = Comp(h, i);
    if (std::fabs(v) < 1e-9f) {
      if (o < -e || o > e) return false;
      continue;
    }
    float t1 = (-e - o) / v, t2 = (e - o) / v;
    float sign = -1;
    if (t1 > t2) { std::swap(t1, t2); sign = 1; }
    if (t1 > tmin) { tmin = t1; enterAxis = i; enterSign = sign; }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  hit.distance = tmin;
  hit.point = origin + dir * tmin;
  hit.normal = enterAxis >= 0 ? axes[enterAxis] * enterSign : -dir;
  return true;
}

// ---- Sphere ---------------------------------------------------------------------------------

Vec3 SphereCollider::WorldCentre() const { return gameObject()->TransformPoint(center); }

float SphereCollider::WorldRadius() const {
  Vec3 s = Abs(gameObject()->lossyScale());
  return radius * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::WorldBounds() const {
  // Without an offset the centre is the object's position, which the object keeps: the same
  // numbers (at most a zero's sign may differ, which no bounds comparison sees).
  Vec3 c = center == Vec3{} ? gameObject()->position() : WorldCentre();
  float r = WorldRadius();
  return {c - Vec3{r, r, r}, c + Vec3{r, r, r}};
}

bool SphereCollider::ContainsPoint(Vec3 p) const {
  float r = WorldRadius();
  return (p - WorldCentre()).SqrMagnitude() <= r * r + 1e-6f;
}

bool SphereCollider::RayTest(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const {
  Vec3 c = WorldCentre();
  float r = WorldRadius();
  Vec3 m = origin - c;
  float b = Vec3::Dot(m, dir);
  float cc = m.SqrMagnitude() - r * r;
  if (cc > 0 && b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  float t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > maxDistance) return false;
  hit.distance = t;
  hit.point = origin + dir * t;
  hit.normal = (hit.point - c).Normalized();
  return true;
}

// ---- Rigidbody ------------------------------------------------------------------------------

Rigidbody::~Rigidbody() {
  // Forget the volumes without telling anyone: nothing is left to hear it.
  while (!containedBy_.empty()) containedBy_.back()->RemoveBody(this, false);
  if (registered_ && gameObject()) {
    if (World* w = World::Find(gameObject()->scene())) {
      EraseValue(w->bodies, this);
      ++w->bodiesVersion;
    }
    World::DropIfEmpty(gameObject()->scene());
  }
}

void Rigidbody::OnEnable() {
  if (registered_ || !gameObject()) return;
  World& w = World::Get(gameObject()->scene());
  w.bodies.push_back(this);
  ++w.bodiesVersion;
  registered_ = true;
  boundsStamp_ = -1;
  shapesDirty_ = true;
}

void Rigidbody::OnDisable() {
  if (!registered_ || !gameObject()) return;
  registered_ = false;
  const Scene* s = gameObject()->scene();
  if (World* w = World::Find(s)) {
    EraseValue(w->bodies, this);
    ++w->bodiesVersion;
    // Leaving by switching off still counts as leaving: doors must not stay open for it. The
    // volumes hear it in their own registration order.
    std::vector<Collider*> containing;
    if (containedBy_.size() == 1) {
      containing = containedBy_;
    } else if (containedBy_.size() > 1) {
      for (Collider* c : w->colliders)
        if (std::find(containedBy_.begin(), containedBy_.end(), c) != containedBy_.end()) containing.push_back(c);
    }
    for (Collider* c : containing) {
      // A listener may have switched that volume off (it then let go of this body already).
      if (std::find(containedBy_.begin(), containedBy_.end(), c) == containedBy_.end()) continue;
      c->RemoveBody(this, true);
    }
  }
  World::DropIfEmpty(s);
}

void Rigidbody::GatherShapes() const {
  firstShape_ = nullptr;
  moreShapes_.clear();
  for (auto& comp : gameObject()->components())
    if (auto* c = dynamic_cast<Collider*>(comp.get())) {
      if (!firstShape_) firstShape_ = c;
      else moreShapes_.push_back(c);
    }
  shapesDirty_ = false;
}

Bounds Rigidbody::WorldBounds() const {
  bool any = false;
  Bounds b{};
  ForEachShape([&](Collider* c) {
    if (c->isTrigger || !c->enabled()) return;
    Bounds cb = c->WorldBounds();
    if (!any) {
      b = cb;
      any = true;
      return;
    }
    b.min = {std::min(b.min.x, cb.min.x), std::min(b.min.y, cb.min.y), std::min(b.min.z, cb.min.z)};
    b.max = {std::max(b.max.x, cb.max.x), std::max(b.max.y, cb.max.y), std::max(b.max.z, cb.max.z)};
  });
  if (!any) {
    Vec3 p = gameObject()->position();
    b = {p, p};
  }
  return b;
}

bool Rigidbody::OverlapsTrigger(const Collider& trigger) const {
  bool anyShape = false, hit = false;
  ForEachShape([&](Collider* c) {
    if (hit || c->isTrigger || !c->enabled()) return;
    anyShape = true;
    hit = trigger.Overlaps(*c);
  });
  if (hit) return true;
  return !anyShape && trigger.ContainsPoint(gameObject()->position());
}

// ---- Queries --------------------------------------------------------------------------------

std::optional<RaycastHit> Raycast(const Scene& scene, Vec3 origin, Vec3 direction, uint32_t layerMask,
                                  float maxDistance, bool hitTriggers) {
  Vec3 dir = direction.Normalized();
  if (dir.SqrMagnitude() == 0) return std::nullopt;
  World* w = World::Find(&scene);
  if (!w) return std::nullopt;
  std::optional<RaycastHit> best;
  for (Collider* c : w->colliders) {
    if (c->isTrigger && !hitTriggers) continue;
    if (!(layerMask & LayerBit(c->gameObject()->layer()))) continue;
    RaycastHit h;
    float limit = best ? best->distance : maxDistance;
    if (c->RayTest(origin, dir, limit, h) && (!best || h.distance < best->distance)) {
      h.collider = c;
      h.object = c->gameObject();
      best = h;
    }
  }
  return best;
}

std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, uint32_t layerMask, float maxDistance,
                                  bool hitTriggers) {
  if (!Engine::HasCurrent()) return std::nullopt;
  return Raycast(Engine::Current().scene(), origin, direction, layerMask, maxDistance, hitTriggers);
}

std::vector<Collider*> OverlapPoint(const Scene& scene, Vec3 point, uint32_t layerMask) {
  std::vector<Collider*> out;
  if (World* w = World::Find(&scene))
    for (Collider* c : w->colliders)
      if ((layerMask & LayerBit(c->gameObject()->layer())) && c->ContainsPoint(point)) out.push_back(c);
  return out;
}

}  // namespace engine::physics
