/*
 * Builds scene objects from JSON scenes and prefabs in one load that either completes its building
 * or is undone. Builder creates the objects inactive and fills their components through
 * FieldReader; references are resolved once the tree of their file stands, deferred steps follow,
 * and Finish sets the active flags last. LoadState spans the whole load, while each file or prefab
 * instance has its own LoadContext, so a prefab's paths start at its own root. An error before
 * Finish destroys what was created. The component registry, the parsed prefabs and the list of
 * files already warned about outlive a load, in statics without a lock, so loads must not overlap
 * across threads.
 */
#include "engine/assets/SceneLoader.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "engine/assets/JsonDepth.h"
#include "engine/core/Engine.h"
#include "engine/fs/Fs.h"
#include "engine/log/Log.h"

namespace engine::assets {

using nlohmann::json;

namespace detail {
void RegisterEngineComponents();  // EngineComponents.cpp
}

// ---- Load state -----------------------------------------------------------------------------

// What one whole load (a scene, or one Instantiate) shares across the files it reads.
struct LoadState {
  Scene* scene = nullptr;
  std::vector<std::pair<SceneObject*, bool>> activations;  // objects in creation order, with their flag
  std::vector<SceneObject*> tops;                          // the objects created directly under the target
  // The prefabs now being built, outermost first; BuildPrefab searches it to detect a prefab
  // inside itself.
  std::vector<std::string> prefabStack;
  std::vector<std::pair<std::string, std::string>> warnings;  // (file, text)
  // Deferred steps of every file, run once all objects stand where the load puts them.
  std::vector<std::pair<std::string, std::function<void()>>> deferred;
  // The unique_ptr keeps each list at its address when this vector grows, since setters and
  // deferred steps hold on to it.
  std::vector<std::unique_ptr<std::vector<SceneObject*>>> lists;  // FieldReader::KeepList
};

// One file being read: a scene, or one prefab instance inside the load.
struct LoadContext {
  LoadState* state = nullptr;
  std::string file;
  // Decides where ResolvePath starts: at sceneRoots for a scene, at prefabRoot otherwise.
  bool isScene = false;
  // Set once the prefab's tree is built, and needed before Resolve.
  SceneObject* prefabRoot = nullptr;
  std::vector<SceneObject*> sceneRoots;
  struct Ref {
    std::string where, key, path;
    // Gets the object found and returns an error text, or an empty one when it accepts the object.
    std::function<std::string(SceneObject*)> set;
  };
  // References wait here because they may name objects that come later in the file.
  std::vector<Ref> refs;
  std::vector<std::function<void()>> deferred;
};

namespace {

// The pointer is the path inside the JSON text. An empty one means the document itself and is
// shown as "/".
std::string At(const std::string& file, const std::string& pointer) {
  return file + " at " + (pointer.empty() ? std::string("/") : pointer);
}

// Keys that may hold notes: they raise no "not used" warning, in components, objects or at the top
// of a scene.
bool IgnoredKey(const std::string& k) { return k == "comment" || (!k.empty() && k[0] == '_'); }

}  // namespace

// ---- FieldReader ----------------------------------------------------------------------------

FieldReader::FieldReader(const nlohmann::json& fields, SceneObject& object, LoadContext& ctx, std::string pointer)
    : fields_(fields), object_(object), ctx_(ctx), pointer_(std::move(pointer)) {}

// Marks the key as used even if its value turns out wrong, which is what UnusedKeys relies on.
// Null means that the key is absent; a JSON null gives a valid pointer to a null value, and AddRef
// tells the two apart. The pointer lasts as long as the document.
const nlohmann::json* FieldReader::Raw(std::string_view key) {
  auto it = fields_.find(key);
  if (it == fields_.end()) return nullptr;
  if (std::find(used_.begin(), used_.end(), key) == used_.end()) used_.emplace_back(key);
  return &*it;
}

std::string FieldReader::Where() const { return At(ctx_.file, pointer_); }

void FieldReader::Fail(const std::string& message) const { throw LoadError(Where() + ": " + message); }

// Meaningful only after the component's reader has run. "type" and "enabled" are left out because
// ReadComponents handles them itself, past Raw.
std::vector<std::string> FieldReader::UnusedKeys() const {
  std::vector<std::string> out;
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    const std::string& k = it.key();
    if (k == "type" || k == "enabled" || IgnoredKey(k)) continue;
    if (std::find(used_.begin(), used_.end(), k) == used_.end()) out.push_back(k);
  }
  return out;
}

namespace {
// The size test makes {"ref": "a", "x": 1} an error, so a misspelt extra key does not go unseen.
bool RefPath(const json& v, std::string& path) {
  if (!v.is_object() || v.size() != 1 || !v.contains("ref") || !v["ref"].is_string()) return false;
  path = v["ref"].get<std::string>();
  return true;
}
}  // namespace

// An absent key does nothing, null calls the setter at once, and a path is queued until Resolve.
// What the setter captures by reference must therefore stay in place until the file has been
// built.
void FieldReader::AddRef(std::string_view key, RefSetter set) {
  const nlohmann::json* v = Raw(key);
  if (!v) return;
  if (v->is_null()) {
    set(nullptr);
    return;
  }
  std::string path;
  if (!RefPath(*v, path)) Fail("field \"" + std::string(key) + "\" must be {\"ref\": \"path\"} or null");
  ctx_.refs.push_back({Where(), std::string(key), std::move(path), std::move(set)});
}

// For a path, out is written at Resolve, not here, so the reader cannot use the object yet; steps
// that need it go through Defer.
void FieldReader::ReadRef(std::string_view key, SceneObject*& out) {
  AddRef(key, [&out](SceneObject* o) {
    out = o;
    return std::string();
  });
}

void FieldReader::ReadRefs(std::string_view key, std::vector<SceneObject*>& out) {
  const nlohmann::json* v = Raw(key);
  if (!v) return;
  if (!v->is_array()) Fail("field \"" + std::string(key) + "\" must be a list of {\"ref\": \"path\"}");
  // Sized now and filled by index later, so the order of the file is kept. The list must not be
  // resized before Resolve has run.
  out.assign(v->size(), nullptr);
  for (size_t i = 0; i < v->size(); ++i) {
    std::string path;
    if (!RefPath((*v)[i], path)) Fail("field \"" + std::string(key) + "\" must be a list of {\"ref\": \"path\"}");
    // The index goes into the key, so an error names the entry, as in "pointObjects[2]".
    ctx_.refs.push_back({Where(), std::string(key) + "[" + std::to_string(i) + "]", std::move(path),
                         [&out, i](SceneObject* o) {
                           out[i] = o;
                           return std::string();
                         }});
  }
}

// For lists that must outlive the component's reader. They are freed with the LoadState, after the
// deferred steps have run.
std::vector<SceneObject*>* FieldReader::KeepList() {
  auto& lists = ctx_.state->lists;
  lists.push_back(std::make_unique<std::vector<SceneObject*>>());
  return lists.back().get();
}

// Kept with the file first; Resolve passes the steps on to the whole load.
void FieldReader::Defer(std::function<void()> fn) { ctx_.deferred.push_back(std::move(fn)); }

// ---- ComponentRegistry ----------------------------------------------------------------------

namespace {
std::unordered_map<std::string, ComponentRegistry::Maker>& Makers() {
  static std::unordered_map<std::string, ComponentRegistry::Maker> m;
  static bool builtins = false;
  if (!builtins) {
    // Set before the call, because storing a maker leads back into this function, which would
    // otherwise start the registration again without end.
    builtins = true;
    detail::RegisterEngineComponents();
  }
  return m;
}
}  // namespace

// A type registered again replaces the earlier maker. Makers() puts the engine's components in
// first, so game code can replace one of those too.
void ComponentRegistry::Add(std::string type, Maker make) { Makers()[std::move(type)] = std::move(make); }
bool ComponentRegistry::Has(std::string_view type) { return Makers().count(std::string(type)) > 0; }
// An empty Maker stands for an unknown type; ReadComponents tests for it.
ComponentRegistry::Maker ComponentRegistry::Find(std::string_view type) {
  auto& m = Makers();
  auto it = m.find(std::string(type));
  return it == m.end() ? Maker{} : it->second;
}

// ---- Prefab files ---------------------------------------------------------------------------

namespace {

// Shared ownership lets a build go on with its document even if ClearCache empties the map
// meanwhile.
std::unordered_map<std::string, std::shared_ptr<const json>>& PrefabCache() {
  static std::unordered_map<std::string, std::shared_ptr<const json>> c;
  return c;
}

// Files whose unused keys have been logged. They stay quiet in later loads until ClearCache.
std::set<std::string>& WarnedFiles() {
  static std::set<std::string> s;
  return s;
}

// " at line L, column C" of the first appearance of the number quoted in a reader's message, or
// nothing when it cannot be found.
std::string NumberPosition(std::string_view text, const std::string& why) {
  // The number stands between the first and the last quote of the message. The second test covers
  // a single quote, where a equals b, and an empty pair.
  const auto a = why.find('\''), b = why.rfind('\'');
  if (a == std::string::npos || b <= a + 1) return "";
  const auto at = text.find(why.substr(a + 1, b - a - 1));
  if (at == std::string_view::npos) return "";
  size_t line = 1, col = 1;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') line++, col = 1;
    else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++col;
  }
  return " at line " + std::to_string(line) + ", column " + std::to_string(col);
}

json ParseFile(const std::string& rel, std::string_view text) {
  try {
    // Throws the same parse_error as the parser, so both leave through the first handler. That
    // handler must stand before the one for json::exception, which is its base class.
    CheckJsonDepth(text);
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    throw LoadError(rel + ": " + e.what());
  } catch (const json::exception& e) {
    // A number too large for a double: the reader gives no position, so name where it first appears.
    throw LoadError(rel + ": " + e.what() + NumberPosition(text, e.what()));
  }
}

std::string PrefabFile(const std::string& name) { return "Prefabs/" + name + ".json"; }

std::shared_ptr<const json> PrefabDoc(const std::string& name) {
  // Checked before the name becomes part of a path.
  if (!IsSafeContentName(name)) throw LoadError("Prefab name \"" + name + "\" is not a valid content name");
  std::string rel = PrefabFile(name);
  std::string key = fs::DataPath(rel);
  auto& cache = PrefabCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::optional<std::string> text = fs::ReadText(rel);
  if (!text) throw LoadError(rel + ": the prefab file cannot be read");
  auto doc = std::make_shared<const json>(ParseFile(rel, *text));
  if (!doc->is_object()) throw LoadError(rel + ": a prefab file is one object");
  // Reached only by a document that parsed and is an object, so a file that failed is read again
  // at the next request.
  cache.emplace(std::move(key), doc);
  return doc;
}

// ---- Building -------------------------------------------------------------------------------

constexpr int kMaxDepth = 64;

// Builds the objects of one load by recursion: BuildObject makes an object and its children, and
// turns to BuildPrefabInstance where it meets a "prefab" key. It undoes nothing on an error; the
// entry points catch it and call Cleanup.
class Builder {
 public:
  explicit Builder(LoadState& st) : st_(st) {}

  SceneObject* BuildObject(const json& j, const std::string& pointer, SceneObject* parent, LoadContext& ctx,
                           int depth, const std::string& defaultName) {
    // The depth runs on through nested prefabs instead of restarting in each. Depths 0 to 64 pass,
    // which allows 65 levels.
    if (depth > kMaxDepth) throw LoadError(At(ctx.file, pointer) + ": objects are nested too deeply");
    if (!j.is_object()) throw LoadError(At(ctx.file, pointer) + ": an object must be a JSON object");
    if (j.contains("prefab")) return BuildPrefabInstance(j, pointer, parent, ctx, depth);

    std::string name = defaultName;
    if (j.contains("name")) {
      if (!j["name"].is_string()) throw LoadError(At(ctx.file, pointer) + ": \"name\" must be text");
      name = j["name"].get<std::string>();
    }
    SceneObject* obj = Create(name, parent, depth);
    bool active = true;
    ReadCommon(j, pointer, obj, ctx, active);
    // Recorded before the children are built, so a parent always stands before its children in the
    // list. Finish depends on that, and BuildPrefabInstance finds the prefab's root here.
    st_.activations.push_back({obj, active});
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      static const std::set<std::string> known = {"name",  "active",   "layer",      "tag",     "position",
                                                  "rotation", "scale", "components", "children"};
      if (!known.count(k) && !IgnoredKey(k))
        st_.warnings.push_back({ctx.file, At(ctx.file, pointer) + ": key \"" + k + "\" is not used"});
    }
    ReadComponents(j, pointer, obj, ctx);
    ReadChildren(j, pointer, obj, ctx, depth);
    return obj;
  }

  // Builds one prefab instance (its own file and references), without activating it.
  SceneObject* BuildPrefab(const std::string& name, const std::string& where, SceneObject* parent, int depth) {
    // The stack holds just the prefabs still under construction, so siblings may use the same one;
    // nesting is what is refused. With A and B on the stack, asking for A again reports "A > B >
    // A".
    if (std::find(st_.prefabStack.begin(), st_.prefabStack.end(), name) != st_.prefabStack.end()) {
      std::string chain;
      for (auto& p : st_.prefabStack) chain += p + " > ";
      throw LoadError(where + ": prefab \"" + name + "\" contains itself (" + chain + name + ")");
    }
    std::shared_ptr<const json> doc;
    try {
      doc = PrefabDoc(name);
    } catch (const LoadError& e) {
      // The place is empty when Instantiate asks for the prefab, as no file refers to it then.
      throw LoadError(where.empty() ? std::string(e.what()) : where + ": " + e.what());
    }
    // Not popped when something throws: the exception ends the load, and its state goes with it.
    st_.prefabStack.push_back(name);
    LoadContext inner;
    inner.state = &st_;
    inner.file = PrefabFile(name);
    // BuildObject would follow such a key and build the other prefab in place of this root.
    if (doc->contains("prefab")) throw LoadError(inner.file + ": a prefab's root cannot itself be a prefab reference");
    SceneObject* root = BuildObject(*doc, "", parent, inner, depth, name);
    inner.prefabRoot = root;
    // Happens before the using file adds its own children to the root, so a prefab's references
    // cannot depend on where the prefab is used.
    Resolve(inner);
    st_.prefabStack.pop_back();
    return root;
  }

  // Call it once the file's objects all exist. A path that leads nowhere is an error, not a null
  // reference.
  void Resolve(LoadContext& ctx) {
    for (auto& r : ctx.refs) {
      SceneObject* target = ResolvePath(ctx, r.path);
      if (!target) throw LoadError(r.where + ": field \"" + r.key + "\": no object at \"" + r.path + "\"");
      std::string err = r.set(target);
      if (!err.empty()) throw LoadError(r.where + ": " + err);
    }
    // Nested prefabs are resolved before the file that holds them, so their steps come earlier in
    // the queue.
    for (auto& fn : ctx.deferred) st_.deferred.push_back({ctx.file, std::move(fn)});
    ctx.refs.clear();
    ctx.deferred.clear();
  }

  void RunDeferred() {
    for (auto& [file, fn] : st_.deferred) {
      try {
        fn();
      } catch (const LoadError&) {
        // A LoadError passes unchanged; other exceptions get the file name in front, because their
        // text does not tell where they came from.
        throw;
      } catch (const std::exception& e) {
        throw LoadError(file + ": " + e.what());
      }
    }
    st_.deferred.clear();
  }

 private:
  SceneObject* Create(const std::string& name, SceneObject* parent, int depth) {
    SceneObject* obj = st_.scene->CreateObject(name, parent);
    // Nothing wakes up while the file is being read; Finish sets the file's flags.
    obj->SetActive(false);
    // Recorded right after creation, so Cleanup also reaches an object whose own build fails
    // later. Deeper objects are left to their parents.
    if (depth == 0) st_.tops.push_back(obj);
    return obj;
  }

  // Touches only what the keys name, so it serves a new object as well as the overrides on a
  // prefab's root, where absent keys leave the template's values. The active flag is handed back
  // and not set, because waking up waits for Finish.
  void ReadCommon(const json& j, const std::string& pointer, SceneObject* obj, LoadContext& ctx, bool& active) {
    auto where = [&](const char* key) { return At(ctx.file, pointer) + ": \"" + key + "\""; };
    if (j.contains("active") && !ReadValue(j["active"], active)) throw LoadError(where("active") + " must be true or false");
    if (j.contains("layer")) {
      int layer = 0;
      // The range matches the 32 bits of a layer mask, one for each layer.
      if (!ReadValue(j["layer"], layer) || layer < 0 || layer > 31)
        throw LoadError(where("layer") + " must be a whole number from 0 to 31");
      obj->SetLayer(layer);
    }
    if (j.contains("tag")) {
      std::string tag;
      if (!ReadValue(j["tag"], tag)) throw LoadError(where("tag") + " must be text");
      obj->SetTag(std::move(tag));
    }
    Vec3 v;
    if (j.contains("position")) {
      if (!ReadValue(j["position"], v)) throw LoadError(where("position") + " must be [x, y, z]");
      obj->SetLocalPosition(v);
    }
    if (j.contains("rotation")) {
      if (!ReadValue(j["rotation"], v)) throw LoadError(where("rotation") + " must be [x, y, z] in degrees");
      obj->SetLocalEulerAngles(v);
    }
    if (j.contains("scale")) {
      if (!ReadValue(j["scale"], v)) throw LoadError(where("scale") + " must be [x, y, z]");
      obj->SetLocalScale(v);
    }
  }

  void ReadComponents(const json& j, const std::string& pointer, SceneObject* obj, LoadContext& ctx) {
    if (!j.contains("components")) return;
    const json& list = j["components"];
    if (!list.is_array()) throw LoadError(At(ctx.file, pointer) + ": \"components\" must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const json& c = list[i];
      // Gives places such as "/children/0/components/2" in errors and warnings.
      std::string cp = pointer + "/components/" + std::to_string(i);
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw LoadError(At(ctx.file, cp) + ": a component needs a \"type\"");
      std::string type = c["type"].get<std::string>();
      ComponentRegistry::Maker make = ComponentRegistry::Find(type);
      if (!make) throw LoadError(At(ctx.file, cp) + ": unknown component type \"" + type + "\"");
      FieldReader f(c, *obj, ctx, cp);
      Component* comp = nullptr;
      try {
        comp = make(*obj, f);
      } catch (const LoadError&) {
        // Already names its place when it comes from FieldReader::Fail; adding it again would
        // repeat it.
        throw;
      } catch (const std::exception& e) {
        throw LoadError(At(ctx.file, cp) + ": " + e.what());
      }
      if (c.contains("enabled")) {
        bool on = true;
        if (!ReadValue(c["enabled"], on)) throw LoadError(At(ctx.file, cp) + ": \"enabled\" must be true or false");
        // A maker may return no component; the flag's form is checked all the same.
        if (comp) comp->SetEnabled(on);
      }
      // Comes after the maker, when the reader has marked what it used.
      for (const std::string& k : f.UnusedKeys())
        st_.warnings.push_back({ctx.file, At(ctx.file, cp) + ": field \"" + k + "\" is not used by " + type});
    }
  }

  void ReadChildren(const json& j, const std::string& pointer, SceneObject* obj, LoadContext& ctx, int depth) {
    if (!j.contains("children")) return;
    const json& list = j["children"];
    if (!list.is_array()) throw LoadError(At(ctx.file, pointer) + ": \"children\" must be a list");
    for (size_t i = 0; i < list.size(); ++i)
      BuildObject(list[i], pointer + "/children/" + std::to_string(i), obj, ctx, depth + 1, "Object");
  }

  // Builds the template completely, then lays the reference's own keys over it. References in the
  // added components and children belong to ctx, the using file, so their paths follow that file's
  // rules and not the prefab's.
  SceneObject* BuildPrefabInstance(const json& j, const std::string& pointer, SceneObject* parent, LoadContext& ctx,
                                   int depth) {
    std::string where = At(ctx.file, pointer);
    if (!j["prefab"].is_string()) throw LoadError(where + ": \"prefab\" must be a prefab name");
    std::string name = j["prefab"].get<std::string>();
    SceneObject* root = BuildPrefab(name, where, parent, depth);
    // The reference's own keys override the template's root.
    if (j.contains("name")) {
      if (!j["name"].is_string()) throw LoadError(where + ": \"name\" must be text");
      root->SetName(j["name"].get<std::string>());
    }
    bool active = true;
    // The root has to be searched for: its children were recorded after it, so it need not be the
    // last entry.
    auto self = std::find_if(st_.activations.begin(), st_.activations.end(),
                             [root](const auto& a) { return a.first == root; });
    // Starts from the template's flag. A prefab saved with "active": false stays inactive unless
    // the reference says "active": true.
    if (self != st_.activations.end()) active = self->second;
    ReadCommon(j, pointer, root, ctx, active);
    self = std::find_if(st_.activations.begin(), st_.activations.end(),
                        [root](const auto& a) { return a.first == root; });
    if (self != st_.activations.end()) self->second = active;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      static const std::set<std::string> known = {"prefab",   "name",  "active",     "layer",   "tag",
                                                  "position", "rotation", "scale", "components", "children"};
      if (!known.count(k) && !IgnoredKey(k))
        st_.warnings.push_back({ctx.file, where + ": key \"" + k + "\" is not used"});
    }
    // These components and children are added to those of the template; they do not replace them.
    ReadComponents(j, pointer, root, ctx);
    ReadChildren(j, pointer, root, ctx, depth);
    return root;
  }

  // In a prefab the path starts at its root, and an empty path or "." is the root itself. In a
  // scene the first part picks a top object by name and the rest is searched below it.
  static SceneObject* ResolvePath(const LoadContext& ctx, const std::string& path) {
    if (!ctx.isScene) {
      if (!ctx.prefabRoot) return nullptr;
      if (path.empty() || path == ".") return ctx.prefabRoot;
      return ctx.prefabRoot->Find(path);
    }
    size_t slash = path.find('/');
    // For "Yard/Gate/Lock" this is "Yard", and "Gate/Lock" goes to Find. Without a slash it is the
    // whole path.
    std::string first = path.substr(0, slash);
    for (SceneObject* r : ctx.sceneRoots) {
      if (r->name() != first) continue;
      if (slash == std::string::npos) return r;
      // The first top object of that name decides: if the rest is not found below it, a later one
      // of the same name is not tried.
      return r->Find(std::string_view(path).substr(slash + 1));
    }
    return nullptr;
  }

  LoadState& st_;
};

// Works from the newest to the oldest, the reverse of creation.
void Cleanup(LoadState& st) {
  for (auto it = st.tops.rbegin(); it != st.tops.rend(); ++it) st.scene->DestroyImmediate(*it);
  st.tops.clear();
}

void Finish(LoadState& st) {
  // Innermost first, the top objects last: everything wakes up once, with the file's fields in place.
  for (auto it = st.activations.rbegin(); it != st.activations.rend(); ++it) it->first->SetActive(it->second);
  auto& warned = WarnedFiles();
  // Collected apart from warned, because adding a file there inside the loop would silence all but
  // its first warning in this load.
  std::set<std::string> filesNow;
  for (auto& [file, text] : st.warnings) {
    if (warned.count(file)) continue;
    filesNow.insert(file);
    log::Warning(text);
  }
  warned.insert(filesNow.begin(), filesNow.end());
}

}  // namespace

// ---- Entry points ---------------------------------------------------------------------------

std::vector<SceneObject*> LoadSceneText(Scene& scene, std::string_view file, std::string_view text) {
  // Names the source in messages and warnings; the content comes from text alone.
  std::string rel(file);
  json doc = ParseFile(rel, text);
  // Checked before the first object is created, so nothing has to be undone here.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw LoadError(rel + ": a scene file is an object with an \"objects\" list");
  LoadState st;
  st.scene = &scene;
  LoadContext ctx;
  ctx.state = &st;
  ctx.file = rel;
  ctx.isScene = true;
  Builder b(st);
  try {
    const json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
      ctx.sceneRoots.push_back(b.BuildObject(objects[i], "/objects/" + std::to_string(i), nullptr, ctx, 0, "Object"));
    // Waits for all top objects, since a reference may lead from one to another, in either
    // direction.
    b.Resolve(ctx);
    b.RunDeferred();
  } catch (...) {
    Cleanup(st);
    throw;
  }
  // Reached only when the building succeeded; a failed load reports its error and no unused keys.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects" && !IgnoredKey(it.key()))
      st.warnings.push_back({rel, rel + ": key \"" + it.key() + "\" is not used"});
  Finish(st);
  return ctx.sceneRoots;
}

// A scene's text is read again at each call; the cache holds prefabs alone.
std::vector<SceneObject*> LoadScene(Scene& scene, std::string_view name) {
  std::string n(name);
  if (!IsSafeContentName(n)) throw LoadError("Scene name \"" + n + "\" is not a valid content name");
  std::string rel = "Scenes/" + n + ".json";
  std::optional<std::string> text = fs::ReadText(rel);
  if (!text) throw LoadError(rel + ": the scene file cannot be read");
  return LoadSceneText(scene, rel, *text);
}

// Needs no LoadContext of its own, as BuildPrefab makes one and resolves it. On failure the new
// root is destroyed and the parent stays.
SceneObject* Instantiate(Scene& scene, std::string_view prefab, SceneObject* parent) {
  LoadState st;
  st.scene = &scene;
  Builder b(st);
  SceneObject* root = nullptr;
  try {
    root = b.BuildPrefab(std::string(prefab), "", parent, 0);
    b.RunDeferred();
  } catch (...) {
    Cleanup(st);
    throw;
  }
  Finish(st);
  return root;
}

SceneObject* Instantiate(std::string_view prefab, SceneObject* parent) {
  // The parent's scene is taken, so that the new object lands in the same scene as its parent.
  Scene& scene = parent ? *parent->scene() : Engine::Current().scene();
  return Instantiate(scene, prefab, parent);
}

// For callers that can go on without the object: a failure is logged and gives null, which they
// must test for.
SceneObject* TryInstantiate(std::string_view prefab, SceneObject* parent) noexcept {
  try {
    return Instantiate(prefab, parent);
  } catch (const std::exception& e) {
    log::Error(e.what());
    return nullptr;
  }
}

// Says that the name is acceptable and the file is there, not that its content will load.
bool PrefabExists(std::string_view prefab) {
  std::string n(prefab);
  return IsSafeContentName(n) && fs::Exists(PrefabFile(n));
}

// Edited prefab files are read afresh after this, and their unused keys are reported again.
void ClearCache() {
  PrefabCache().clear();
  WarnedFiles().clear();
}

// A number is the mask itself and a list names layers: 5 sets bits 0 and 2, and so does [0, 2]. An
// empty list gives 0, a mask without layers. On false, out is unchanged.
bool ReadLayerMask(const nlohmann::json& j, uint32_t& out) {
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    // Tested in 64 bits, before the cast could cut off the upper part.
    if (v < 0 || v > 0xFFFFFFFFll) return false;
    out = static_cast<uint32_t>(v);
    return true;
  }
  if (!j.is_array()) return false;
  uint32_t m = 0;
  for (auto& e : j) {
    if (!e.is_number_integer() || e.get<int>() < 0 || e.get<int>() > 31) return false;
    // The unsigned 1 lets layer 31 reach the top bit without overflowing a signed int. Naming a
    // layer twice changes nothing.
    m |= 1u << e.get<int>();
  }
  out = m;
  return true;
}

}  // namespace engine::assets
