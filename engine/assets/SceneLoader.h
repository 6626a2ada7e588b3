#pragma once
// Scene files (content/Scenes/<name>.json) and object templates (content/Prefabs/<name>.json).
//
// A scene file:   { "objects": [ object, ... ] }
// A prefab file:  one object (its name defaults to the prefab's name)
// An object:
//   {
//     "name": "Door1",
//     "active": true,                       // default true
//     "layer": 8, "tag": "Door",            // default 0 and ""
//     "position": [x, y, z],                // local, relative to the parent; default [0, 0, 0]
//     "rotation": [x, y, z],                // local Euler angles in degrees
//     "scale": [x, y, z],                   // default [1, 1, 1]
//     "components": [
//       {"type": "BoxCollider", "size": [2, 3, 1], "isTrigger": true},
//       {"type": "Door", "transDoorL": {"ref": "Left"}, "enabled": true}
//     ],
//     "children": [ object, ... ]
//   }
// A prefab used inside a scene or another prefab:
//   { "prefab": "Bus1", "name": "...", "active": ..., "position": ..., "rotation": ..., "scale": ...,
//     "layer": ..., "tag": ..., "components": [ added ], "children": [ added ] }
// Every key but "prefab" is optional and overrides the template's root.
//
// Components are created by type name through ComponentRegistry, then read their fields (see
// FieldReader). References to objects are {"ref": "path"}: in a prefab the path starts below the
// prefab's root ("" or "." is the root itself, "Door/Left" a grandchild); in a scene it starts with
// a root object's name ("Map/Env/Lv3"). Inside a prefab used by a scene, the prefab's own paths apply.
//
// Building order: objects and components are created with the whole file inactive, fields are read,
// references resolved, deferred steps run, and only then are the objects activated as the file says.
// So a component's Awake sees default fields; OnEnable sees the file's.
//
// Engine components readable by type: BoxCollider, SphereCollider, Rigidbody, Animator,
// LegacyAnimation, ParticleEffect, MaterialSlot, BehaviorTree ("tree": name), NavGraph,
// PathFollower, CurveMover. Their fields are named as their members.
//
// Errors (unreadable or malformed file, unknown component type, a field of the wrong form, a
// reference that leads nowhere, a prefab that contains itself) throw LoadError with the file and
// the JSON position; nothing of a failed load stays in the scene. Unused keys are logged as warnings.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonValue.h"
#include "engine/scene/Scene.h"

namespace engine::assets {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LoadContext;

// A component's view of its fields in the file.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, SceneObject& object, LoadContext& ctx, std::string pointer);

  const nlohmann::json& json() const { return fields_; }
  SceneObject& object() const { return object_; }
  bool Has(std::string_view key) const { return fields_.contains(key); }
  // The raw value of a field (counted as read), or null when absent.
  const nlohmann::json* Raw(std::string_view key);

  // Reads a field into out; returns whether it was there. A value of the wrong form fails the load.
  template <class T>
  bool Read(std::string_view key, T& out) {
    const nlohmann::json* v = Raw(key);
    if (!v) return false;
    if (!ReadValue(*v, out)) Fail("field \"" + std::string(key) + "\" must be " + ValueFormName<T>());
    return true;
  }
  template <class T, class Parse>
  bool Read(std::string_view key, T& out, Parse parse, std::string_view expected = "a valid value") {
    const nlohmann::json* v = Raw(key);
    if (!v) return false;
    if (!parse(*v, out)) Fail("field \"" + std::string(key) + "\" must be " + std::string(expected));
    return true;
  }
  template <class T>
  void Require(std::string_view key, T& out) {
    if (!Has(key)) Fail("field \"" + std::string(key) + "\" is missing");
    Read(key, out);
  }

  // Object references, filled in once the whole file is built.
  void ReadRef(std::string_view key, SceneObject*& out);
  void ReadRefs(std::string_view key, std::vector<SceneObject*>& out);
  // The first component of type C on the referenced object (the load fails without one).
  template <class C>
  void ReadRef(std::string_view key, C*& out) {
    std::string k(key);
    AddRef(key, [&out, k](SceneObject* o) {
      out = o ? o->GetComponent<C>() : nullptr;
      if (o && !out) return "object \"" + o->name() + "\" of field \"" + k + "\" lacks the needed component";
      return std::string();
    });
  }
  template <class C>
  void ReadRefs(std::string_view key, std::vector<C*>& out) {
    std::vector<SceneObject*>* objs = KeepList();
    ReadRefs(key, *objs);
    std::string where = Where() + ": field \"" + std::string(key) + "\"";
    Defer([objs, &out, where] {
      out.clear();
      for (SceneObject* o : *objs) {
        C* c = o->GetComponent<C>();
        if (!c) throw LoadError(where + ": object \"" + o->name() + "\" lacks the needed component");
        out.push_back(c);
      }
    });
  }
  // Runs after every reference of the file is resolved, before activation (may throw LoadError).
  void Defer(std::function<void()> fn);
  // A list that lives as long as the load, for references a deferred step reads.
  std::vector<SceneObject*>* KeepList();

  [[noreturn]] void Fail(const std::string& message) const;
  // File and JSON position of this component, for messages.
  std::string Where() const;
  std::vector<std::string> UnusedKeys() const;

 private:
  using RefSetter = std::function<std::string(SceneObject*)>;  // returns an error, or empty
  void AddRef(std::string_view key, RefSetter set);

  const nlohmann::json& fields_;
  SceneObject& object_;
  LoadContext& ctx_;
  std::string pointer_;
  std::vector<std::string> used_;
};

// Creates components by the type names used in scene and prefab files.
class ComponentRegistry {
 public:
  using Maker = std::function<Component*(SceneObject&, FieldReader&)>;

  template <class T>
  static void Register(std::string type, std::function<void(T&, FieldReader&)> read = {}) {
    Add(std::move(type), [read](SceneObject& o, FieldReader& f) -> Component* {
      T* c = o.AddComponent<T>();
      if (read) read(*c, f);
      return c;
    });
  }
  // Registering a type name again replaces it.
  static void Add(std::string type, Maker make);
  static bool Has(std::string_view type);
  static Maker Find(std::string_view type);
};

// Builds every object of Scenes/<name>.json into the scene, after what is already there. Returns the
// new root objects. Throws LoadError.
std::vector<SceneObject*> LoadScene(Scene& scene, std::string_view name);
// The same from text; `file` names it in messages.
std::vector<SceneObject*> LoadSceneText(Scene& scene, std::string_view file, std::string_view text);

// A new instance of Prefabs/<name>.json under parent (a new root of the current engine's scene
// when null). Throws LoadError.
SceneObject* Instantiate(std::string_view prefab, SceneObject* parent = nullptr);
SceneObject* Instantiate(Scene& scene, std::string_view prefab, SceneObject* parent = nullptr);
// As Instantiate, but logs the error and returns null instead of throwing.
SceneObject* TryInstantiate(std::string_view prefab, SceneObject* parent = nullptr) noexcept;
bool PrefabExists(std::string_view prefab);

// Forgets the parsed prefab files (they are read once and kept).
void ClearCache();

// A layer mask written as a number or as a list of layer numbers 0 to 31; false when it is neither.
bool ReadLayerMask(const nlohmann::json& j, uint32_t& out);
inline constexpr const char* kLayerMaskForm = "a bit mask or a list of numbers 0 to 31";

}  // namespace engine::assets
