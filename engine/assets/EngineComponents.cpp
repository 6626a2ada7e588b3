// The engine's own components as scene and prefab files name them.
#include "engine/anim/Animation.h"
#include "engine/assets/SceneLoader.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/nav/Movers.h"
#include "engine/nav/NavGraph.h"
#include "engine/physics/Physics.h"

namespace engine::assets::detail {

namespace {

// Only the name is required: a missing length stays 0 and a missing loop stays false. On false, c
// may already be half filled, so callers pass a scratch clip, as ReadClips does. Other keys in a
// clip pass without a warning, because UnusedKeys looks at the component's own fields and not
// inside them.
bool ReadClip(const nlohmann::json& j, anim::AnimationClip& c) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return false;
  c.name = j["name"].get<std::string>();
  c.length = 0;
  c.loop = false;
  if (j.contains("length") && (!ReadValue(j["length"], c.length) || c.length < 0)) return false;
  if (j.contains("loop") && !ReadValue(j["loop"], c.loop)) return false;
  return true;
}

// Gathers the clips aside and moves them into out at the end, so one bad entry leaves the
// component's list as it was. An empty array is valid and empties the list.
bool ReadClips(const nlohmann::json& j, std::vector<anim::AnimationClip>& out) {
  if (!j.is_array()) return false;
  std::vector<anim::AnimationClip> clips;
  for (auto& e : j) {
    anim::AnimationClip c;
    if (!ReadClip(e, c)) return false;
    clips.push_back(std::move(c));
  }
  out = std::move(clips);
  return true;
}
constexpr const char* kClipsForm = "a list of {\"name\": ..., \"length\": seconds, \"loop\": true/false}";


// The fields that both collider kinds share. Each registration calls this first and then reads the
// fields of its own shape.
void ReadCollider(physics::Collider& c, FieldReader& f) {
  f.Read("center", c.center);
  f.Read("isTrigger", c.isTrigger);
  f.Read("triggerMask", c.triggerMask, ReadLayerMask, kLayerMaskForm);
}

}  // namespace

// Runs once, on the first use of the component registry. Each entry ties the type text used in
// files to a function that fills a component of that type. A key that is not asked for here ends
// as a "not used" warning, so a new component field needs a read here as well.
void RegisterEngineComponents() {
  ComponentRegistry::Register<physics::BoxCollider>("BoxCollider", [](physics::BoxCollider& c, FieldReader& f) {
    ReadCollider(c, f);
    f.Read("size", c.size);
  });
  ComponentRegistry::Register<physics::SphereCollider>("SphereCollider",
                                                       [](physics::SphereCollider& c, FieldReader& f) {
                                                         ReadCollider(c, f);
                                                         f.Read("radius", c.radius);
                                                         // Zero passes. Fail throws, which ends the whole
                                                         // load and not just this component.
                                                         if (c.radius < 0) f.Fail("field \"radius\" must not be negative");
                                                       });
  ComponentRegistry::Register<physics::Rigidbody>("Rigidbody");

  ComponentRegistry::Register<anim::Animator>("Animator", [](anim::Animator& a, FieldReader& f) {
    f.Read("clips", a.clips, ReadClips, kClipsForm);
    f.Read("defaultState", a.defaultState);
    f.Read("speed", a.speed);
    // Must follow the read of the clips, since HasState searches a.clips; checked earlier, a
    // correct name would be refused too. An empty name means that no state is entered on
    // activation.
    if (!a.defaultState.empty() && !a.HasState(a.defaultState))
      f.Fail("field \"defaultState\": no clip named \"" + a.defaultState + "\"");
  });
  ComponentRegistry::Register<anim::LegacyAnimation>("LegacyAnimation", [](anim::LegacyAnimation& a, FieldReader& f) {
    f.Read("clips", a.clips, ReadClips, kClipsForm);
    f.Read("clip", a.clip);
    f.Read("playAutomatically", a.playAutomatically);
    // The same order as for the Animator: FindClip needs the list that was just read.
    if (!a.clip.empty() && !a.FindClip(a.clip)) f.Fail("field \"clip\": no clip named \"" + a.clip + "\"");
  });
  ComponentRegistry::Register<anim::ParticleEffect>("ParticleEffect", [](anim::ParticleEffect& p, FieldReader& f) {
    f.Read("duration", p.duration);
    f.Read("loop", p.loop);
    f.Read("playOnAwake", p.playOnAwake);
    f.Read("emissionRate", p.emissionRate);
    f.Read("lifetime", p.lifetime);
    f.Read("color", p.color);
    f.Read("style", p.style);
  });
  ComponentRegistry::Register<anim::MaterialSlot>("MaterialSlot", [](anim::MaterialSlot& m, FieldReader& f) {
    f.Read(
        "looks", m.looks,
        [](const nlohmann::json& j, std::vector<anim::MaterialSlot::Look>& out) {
          if (!j.is_array()) return false;
          std::vector<anim::MaterialSlot::Look> looks;
          for (auto& e : j) {
            anim::MaterialSlot::Look l;
            // A look needs a name, while its tint is optional. As with clips, a bad entry rejects
            // the list as a whole.
            if (!e.is_object() || !e.contains("name") || !ReadValue(e["name"], l.name)) return false;
            if (e.contains("tint") && !ReadValue(e["tint"], l.tint)) return false;
            looks.push_back(std::move(l));
          }
          out = std::move(looks);
          return true;
        },
        "a list of {\"name\": ..., \"tint\": color}");
    // The order decides who wins. The first look is the starting point, a named material replaces
    // it along with its tint, and an explicit tint comes last. With looks "red" and "blue",
    // material "blue" plus a tint gives the material blue in the given tint; were the tint set
    // first, SetMaterial would overwrite it.
    m.ResetMaterial();
    std::string material;
    if (f.Read("material", material)) m.SetMaterial(material);
    Color tint;
    if (f.Read("tint", tint)) m.SetTint(tint);
  });

  ComponentRegistry::Register<bt::BehaviorTree>("BehaviorTree", [](bt::BehaviorTree& t, FieldReader& f) {
    std::string tree;
    f.Read("tree", tree);
    if (!tree.empty()) {
      std::string error;
      auto asset = bt::Trees::Load(tree, &error);
      // Fail throws, so SetTree is reached only with a loaded asset.
      if (!asset) f.Fail("field \"tree\": " + error);
      if (!t.SetTree(asset)) f.Fail("field \"tree\": tree \"" + tree + "\" could not be set up (see the log)");
    }
    f.Read("restartWhenComplete", t.restartWhenComplete);
    f.Read("resetVariablesOnRestart", t.resetVariablesOnRestart);
  });

  ComponentRegistry::Register<nav::NavGraphComponent>("NavGraph", [](nav::NavGraphComponent& g, FieldReader& f) {
    std::string error;
    // These two calls just mark the keys as used. The graph takes its data from the whole JSON
    // object, so without them both keys would be reported as unused.
    f.Raw("nodes");
    f.Raw("edges");
    if (!g.graph.Load(f.json(), &error)) f.Fail("navigation graph " + error);
  });
  ComponentRegistry::Register<nav::PathFollower>("PathFollower", [](nav::PathFollower& p, FieldReader& f) {
    f.Read("canMove", p.canMove);
    f.Read("maxSpeed", p.maxSpeed);
    f.Read("graphMask", p.graphMask, ReadLayerMask, kLayerMaskForm);
    // A second key for the same mask. It is read later, so it wins when a file has both.
    f.Read("graphs", p.graphMask, ReadLayerMask, kLayerMaskForm);
    f.Read("enableRotation", p.enableRotation);
    f.Read("rotationSpeed", p.rotationSpeed);
    f.Read("endReachedDistance", p.endReachedDistance);
  });
  ComponentRegistry::Register<nav::CurveMover>("CurveMover", [](nav::CurveMover& m, FieldReader& f) {
    f.Read("speed", m.speed);
    f.Read("loop", m.loop);
    f.Read("smooth", m.smooth);
    f.Read("faceDirection", m.faceDirection);
    f.Read("startAtNearest", m.startAtNearest);
    std::vector<Vec3> points;
    if (f.Read("points", points)) m.SetPoints(std::move(points));
    if (f.Has("pointObjects")) {
      // Points given as objects: their world positions once the load has placed everything.
      std::vector<SceneObject*>* objs = f.KeepList();
      // The references are filled after this function has returned, so the list cannot be a local;
      // KeepList gives it the lifetime of the load.
      f.ReadRefs("pointObjects", *objs);
      // World positions depend on the parents, and the file that uses a prefab can still move its
      // root after the prefab's own references are resolved. This also runs after the inline
      // points were set, so pointObjects replaces them.
      f.Defer([objs, &m] {
        std::vector<Vec3> pts;
        // No entry is null here: the list form does not accept null, and a path without an object
        // has already ended the load.
        for (SceneObject* o : *objs) pts.push_back(o->position());
        m.SetPoints(std::move(pts));
      });
    }
  });
}

}  // namespace engine::assets::detail
