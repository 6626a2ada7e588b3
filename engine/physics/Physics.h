#pragma once
// Colliders on layers, ray casts and trigger volumes.
//
// Shapes are boxes and spheres attached to scene objects. A collider follows its object's world
// transform (boxes rotate and scale with it; a sphere's radius takes the largest axis of the scale).
// Layers are the scene object's layer (0..31); masks have one bit per layer (1 << layer).
//
// Trigger volumes: a collider with isTrigger set notices moving bodies (objects carrying a
// Rigidbody) that overlap it. The check runs once per fixed step; components on the trigger's
// object and on the body's object that implement TriggerListener hear enter and exit. A body that
// is deactivated, disabled or destroyed while inside counts as leaving, so nothing stays "inside"
// forever. A body's shape is the union of the non-trigger colliders on its own object; a body
// without one is treated as a point at its position.
//
// Each fixed step takes one snapshot of every body's bounds and layer (when the first trigger
// looks), packed in one array that every trigger scans; a body that starts or stops during the
// step is added to or dropped from it before the next trigger looks. Enter and exit events keep
// the order of the bodies' registration.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/scene/Scene.h"

namespace engine::physics {

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t LayerBit(int layer) { return (layer >= 0 && layer < 32) ? (1u << layer) : 0u; }

class Collider;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's object
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
};

// The nearest collider of the current engine's scene hit by the ray, on a layer in layerMask.
// Inactive objects, disabled colliders and (unless hitTriggers) trigger volumes are ignored.
// direction need not be normalised; a zero direction hits nothing.
std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, uint32_t layerMask = kAllLayers,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  bool hitTriggers = false);
// The same against one given scene.
std::optional<RaycastHit> Raycast(const Scene& scene, Vec3 origin, Vec3 direction,
                                  uint32_t layerMask = kAllLayers,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  bool hitTriggers = false);

// Every live collider of a scene whose bounds contain the point (triggers included), for tools and tests.
std::vector<Collider*> OverlapPoint(const Scene& scene, Vec3 point, uint32_t layerMask = kAllLayers);

// What a listener hears: which trigger, which body, and the other side's object.
struct TriggerContact {
  Collider* trigger = nullptr;
  Rigidbody* body = nullptr;
  SceneObject* triggerObject = nullptr;
  SceneObject* bodyObject = nullptr;
};

// Mix into a component (next to engine::Component or Behaviour) to hear trigger contacts.
class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void OnTriggerEnter(const TriggerContact&) {}
  virtual void OnTriggerExit(const TriggerContact&) {}
};

// World-space axis-aligned bounds.
struct Bounds {
  Vec3 min{}, max{};
  bool Contains(Vec3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  bool Intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
};

// Base of the shapes. A Behaviour so that trigger volumes take part in the fixed step.
class Collider : public Behaviour {
 public:
  ~Collider() override;
  bool isTrigger = false;
  Vec3 center{};                        // in the object's local space
  uint32_t triggerMask = kAllLayers;    // trigger volumes only: body layers they react to

  virtual Bounds WorldBounds() const = 0;
  // Ray test in world space; distance along the normalised direction.
  virtual bool RayTest(Vec3 origin, Vec3 dirNormalised, float maxDistance, RaycastHit& hit) const = 0;
  virtual bool ContainsPoint(Vec3 world) const = 0;
  // Overlap with another collider (exact for sphere-sphere, sphere-box and box-box).
  bool Overlaps(const Collider& other) const;

  // The bodies currently inside this trigger volume.
  const std::vector<Rigidbody*>& bodiesInside() const { return inside_; }

  void FixedUpdate() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Rigidbody;
  friend struct World;
  void ExitAll();
  void RemoveBody(Rigidbody* b, bool notify);
  // The bodies on this collider's object must gather their shape again.
  void TouchBodies();
  std::vector<Rigidbody*> inside_;  // in the order they entered
  bool registered_ = false;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // in the object's local space
  Bounds WorldBounds() const override;
  bool RayTest(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const override;
  bool ContainsPoint(Vec3 world) const override;
  // The box in world space: centre, unit axes and half extents along them.
  void WorldBox(Vec3& centre, Vec3 axes[3], Vec3& halfExtents) const;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
  Bounds WorldBounds() const override;
  bool RayTest(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const override;
  bool ContainsPoint(Vec3 world) const override;
  Vec3 WorldCentre() const;
  float WorldRadius() const;
};

// Marks its object as a moving body that trigger volumes notice. Movement is done by others
// (path followers, tweens); there is no simulated dynamics.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;
  // The non-trigger colliders on this object (the body's shape), gathered on demand.
  bool OverlapsTrigger(const Collider& trigger) const;
  Bounds WorldBounds() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Collider;
  friend struct World;
  // The colliders on this object in component order, kept between steps (gathered again when
  // one comes, goes or switches); their enabled and trigger flags are read at each use.
  template <class F>
  void ForEachShape(F&& f) const {
    if (shapesDirty_) GatherShapes();
    if (firstShape_) f(firstShape_);
    for (Collider* c : moreShapes_) f(c);
  }
  void GatherShapes() const;
  // What each step's snapshot reads first, then the rest.
  int64_t boundsStamp_ = -1;
  int packIndex_ = -1;                       // place in the world's packed snapshot
  mutable bool shapesDirty_ = true;
  bool registered_ = false;
  mutable Collider* firstShape_ = nullptr;   // most bodies have one shape: no list to visit
  Bounds cachedBounds_{};
  mutable std::vector<Collider*> moreShapes_;
  std::vector<Collider*> containedBy_;       // trigger volumes that count this body inside
};

}  // namespace engine::physics
