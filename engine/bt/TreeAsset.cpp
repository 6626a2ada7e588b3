/*
 * Turns the text of a behaviour-tree JSON file into a checked TreeAsset and caches the result.
 * Trees::Load checks the name, looks in the cache and, on a miss, passes the file's text to
 * TreeAsset::Parse, which runs a TreeParser over it. The parser fills the asset in order:
 * variables, top-level switches, nodes from the root down, then a trial setup of the tasks, which
 * needs both variables and nodes. A problem is thrown from any depth and becomes a null result
 * with a message; unused keys only add warnings.
 */
#include "engine/bt/TreeAsset.h"

#include <unordered_map>

#include "engine/assets/JsonDepth.h"
#include "engine/assets/JsonValue.h"
#include "engine/fs/Fs.h"
#include "engine/log/Log.h"

namespace engine::bt {

using nlohmann::json;

namespace {

struct CompositeInfo {
  const char* type;
  NodeKind kind;
  bool decorator;  // exactly one child
};

// Matched on the whole type string, so "Repeat" does not catch "RepeatForever" and the order of
// rows is free. ParseNode looks here before asking the Registry, so a task registered under one of
// these names is not reached from a file.
constexpr CompositeInfo kComposites[] = {
    {"Sequence", NodeKind::Sequence, false},
    {"Selector", NodeKind::Selector, false},
    {"Parallel", NodeKind::Parallel, false},
    {"RepeatForever", NodeKind::RepeatForever, true},
    {"RepeatUntilFailure", NodeKind::RepeatUntilFailure, true},
    {"RepeatUntilSuccess", NodeKind::RepeatUntilSuccess, true},
    {"Repeat", NodeKind::Repeat, true},
    {"Inverter", NodeKind::Inverter, true},
    {"ForceSuccess", NodeKind::ForceSuccess, true},
    {"ForceFailure", NodeKind::ForceFailure, true},
};

// Bounds ParseNode's recursion. The root has depth 0 and the test is depth > 128, so a chain of
// 129 nodes passes it and the 130th fails.
constexpr int kMaxDepth = 128;

// Not derived from std::exception, so Parse needs a separate handler for it. The message is
// complete, file name included.
struct ParseFailure {
  std::string message;
};

}  // namespace

// Stays outside the unnamed namespace: TreeAsset befriends engine::bt::TreeParser, and a class
// inside the unnamed namespace would be a different one without access to the private fields.
class TreeParser {
 public:
  TreeParser(TreeAsset& a) : a_(a) {}

  void Run(const json& doc) {
    if (!doc.is_object()) throw ParseFailure{a_.file_ + ": a tree file is an object with \"root\""};
    ParseVariables(doc);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& k = it.key();
      if (k == "variables" || k == "root" || k == "comment" || (!k.empty() && k[0] == '_')) continue;
      if (k == "restartWhenComplete" || k == "resetVariablesOnRestart") {
        if (!it->is_boolean()) throw ParseFailure{a_.file_ + ": \"" + k + "\" must be true or false"};
        (k == "restartWhenComplete" ? a_.restartWhenComplete_ : a_.resetVariablesOnRestart_) = it->get<bool>();
        continue;
      }
      a_.warnings_.push_back(a_.file_ + ": key \"" + k + "\" is not used");
    }
    // The lookup below is on a const json, where operator[] requires the key to exist, so absence
    // must be caught first.
    if (!doc.contains("root")) throw ParseFailure{a_.file_ + ": the tree has no \"root\" node"};
    ParseNode(doc["root"], "/root", 0);
    Validate();
  }

 private:
  void ParseVariables(const json& doc) {
    auto decls = std::make_shared<std::vector<Blackboard::Decl>>();
    if (doc.contains("variables")) {
      const json& vars = doc["variables"];
      if (!vars.is_array()) throw ParseFailure{a_.file_ + ": \"variables\" must be a list"};
      for (size_t i = 0; i < vars.size(); ++i) {
        const json& v = vars[i];
        std::string where = a_.file_ + ": variable at /variables/" + std::to_string(i);
        if (!v.is_object() || !v.contains("name") || !v["name"].is_string() || v["name"].get<std::string>().empty())
          throw ParseFailure{where + ": a variable needs a \"name\""};
        std::string name = v["name"].get<std::string>();
        where = a_.file_ + ": variable \"" + name + "\"";
        // Blackboard::IndexOf returns the first match, so a second variable of the same name could
        // not be reached by name.
        for (auto& d : *decls)
          if (d.name == name) throw ParseFailure{where + " is declared twice"};
        if (!v.contains("kind") || !v["kind"].is_string()) throw ParseFailure{where + " needs a \"kind\""};
        const Kind* kind = Kinds::Find(v["kind"].get<std::string>());
        if (!kind) throw ParseFailure{where + ": unknown kind \"" + v["kind"].get<std::string>() + "\""};
        Blackboard::Decl d{name, kind, std::nullopt};
        if (v.contains("default")) {
          // The parsed value is only a check and is thrown away. The declaration keeps the JSON,
          // which Blackboard::Reset parses again for each board.
          std::any tmp;
          if (!kind->parse(v["default"], tmp))
            throw ParseFailure{where + ": the default must be " + kind->form};
          d.defaultValue = v["default"];
        }
        decls->push_back(std::move(d));
      }
    }
    a_.vars_ = std::move(decls);
  }

  [[noreturn]] void Fail(const NodeDesc& d, const std::string& why) {
    throw ParseFailure{a_.file_ + ": node \"" + d.name + "\" (" + d.type + ") at " + d.pointer + ": " + why};
  }

  int ParseNode(const json& j, const std::string& pointer, int depth) {
    if (depth > kMaxDepth) throw ParseFailure{a_.file_ + ": the tree is nested too deeply at " + pointer};
    if (!j.is_object()) throw ParseFailure{a_.file_ + ": the node at " + pointer + " must be an object"};
    NodeDesc d;
    d.pointer = pointer;
    if (!j.contains("type") || !j["type"].is_string())
      throw ParseFailure{a_.file_ + ": the node at " + pointer + " has no \"type\""};
    d.type = j["type"].get<std::string>();
    d.name = d.type;
    if (j.contains("name")) {
      if (!j["name"].is_string()) throw ParseFailure{a_.file_ + ": the node at " + pointer + ": \"name\" must be text"};
      d.name = j["name"].get<std::string>();
    }
    const CompositeInfo* comp = nullptr;
    for (auto& c : kComposites)
      if (d.type == c.type) comp = &c;

    // The index is the size before the node is added, so a parent precedes its children and the
    // root is node 0. A Sequence with two tasks gets index 0 and children {1, 2}.
    const int index = static_cast<int>(a_.nodes_.size());
    if (comp) {
      d.kind = comp->kind;
      ReadCompositeSettings(j, d);
      if (!j.contains("children") || !j["children"].is_array()) Fail(d, "a " + d.type + " needs \"children\"");
      const json& children = j["children"];
      if (comp->decorator && children.size() != 1) Fail(d, "a " + d.type + " has exactly one child");
      // Fail quotes the name, type and pointer of d, so checks that may fail have to come before
      // this move.
      a_.nodes_.push_back(std::move(d));
      for (size_t i = 0; i < children.size(); ++i) {
        int child = ParseNode(children[i], pointer + "/children/" + std::to_string(i), depth + 1);
        // The recursive call adds to nodes_ and may reallocate it, so the parent is looked up
        // again by index; a reference held across the call could dangle.
        a_.nodes_[index].children.push_back(child);
      }
      return index;
    }
    d.kind = NodeKind::Task;
    if (j.contains("children")) Fail(d, "a task has no children");
    d.factory = Registry::Find(d.type);
    if (!d.factory) Fail(d, "unknown task type \"" + d.type + "\"");
    // Copied whole, since the parsed document is gone once Parse returns.
    d.settings = j;
    a_.nodes_.push_back(std::move(d));
    return index;
  }

  void ReadCompositeSettings(const json& j, NodeDesc& d) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "type" || k == "name" || k == "children" || k == "comment" || (!k.empty() && k[0] == '_')) continue;
      if (d.kind == NodeKind::Parallel && (k == "success" || k == "failure")) {
        std::string v = it->is_string() ? it->get<std::string>() : "";
        if (v != "all" && v != "one") Fail(d, "\"" + k + "\" must be \"all\" or \"one\"");
        (k == "success" ? d.successAll : d.failureAll) = (v == "all");
        continue;
      }
      if (d.kind == NodeKind::Repeat && k == "count") {
        if (!assets::ReadValue(*it, d.count) || d.count < 1) Fail(d, "\"count\" must be a whole number of at least 1");
        continue;
      }
      if (d.kind == NodeKind::Repeat && k == "endOnFailure") {
        if (!assets::ReadValue(*it, d.endOnFailure)) Fail(d, "\"endOnFailure\" must be true or false");
        continue;
      }
      a_.warnings_.push_back(a_.file_ + ": node \"" + d.name + "\" at " + d.pointer + ": setting \"" + k +
                             "\" is not used by " + d.type);
    }
    // d.count starts at 1, so d cannot tell a missing key from a written 1; the JSON object is
    // asked instead.
    if (d.kind == NodeKind::Repeat && !j.contains("count")) Fail(d, "a Repeat needs \"count\"");
  }

  // Every task is set up once against the declared variables, so bad settings fail the load
  // instead of the first agent that runs the tree.
  void Validate() {
    // Holds the declared variables at their defaults for the trial setup. Declared outside the
    // loop, it outlives each task configured against it.
    Blackboard scratch(a_.vars_);
    for (const NodeDesc& d : a_.nodes_) {
      if (d.kind != NodeKind::Task) continue;
      std::unique_ptr<Task> t = d.factory();
      if (!t) Fail(d, "its factory made nothing");
      Settings s(d.settings, scratch);
      try {
        t->Configure(s);
      } catch (const std::exception& e) {
        Fail(d, std::string("its settings could not be read: ") + e.what());
      }
      if (!s.ok()) Fail(d, s.errors().front());
      for (const std::string& k : s.UnusedKeys())
        a_.warnings_.push_back(a_.file_ + ": node \"" + d.name + "\" at " + d.pointer + ": setting \"" + k +
                               "\" is not used by " + d.type);
    }
  }

  TreeAsset& a_;
};

std::shared_ptr<const TreeAsset> TreeAsset::Parse(std::string name, std::string file, std::string_view text,
                                                  std::string* error) {
  auto a = std::make_shared<TreeAsset>();
  a->name_ = std::move(name);
  a->file_ = std::move(file);
  try {
    assets::CheckJsonDepth(text);
    json doc = json::parse(text.begin(), text.end());
    TreeParser(*a).Run(doc);
  } catch (const json::parse_error& e) {
    if (error) *error = a->file_ + ": " + e.what();
    return nullptr;
  } catch (const ParseFailure& f) {
    if (error) *error = f.message;
    return nullptr;
  } catch (const std::exception& e) {
    if (error) *error = a->file_ + ": " + e.what();
    return nullptr;
  }
  return a;
}

// ---- Loading by name ------------------------------------------------------------------------

namespace {
std::unordered_map<std::string, std::shared_ptr<const TreeAsset>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<const TreeAsset>> c;
  return c;
}
}  // namespace

std::shared_ptr<const TreeAsset> Trees::Load(std::string_view name, std::string* error) {
  std::string n(name);
  std::string rel = "Trees/" + n + ".json";
  auto fail = [&](std::string msg) -> std::shared_ptr<const TreeAsset> {
    log::Error(msg);
    if (error) *error = std::move(msg);
    return nullptr;
  };
  if (!assets::IsSafeContentName(n)) return fail("Tree name \"" + n + "\" is not a valid content name");
  // Keyed by the data path, not the name. Only successful loads are stored, so a broken file is
  // read and reported again on each call, while warnings are logged only when the file is actually
  // parsed.
  std::string key = fs::DataPath(rel);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::optional<std::string> text = fs::ReadText(rel);
  if (!text) return fail(rel + ": the tree file cannot be read");
  std::string why;
  auto asset = TreeAsset::Parse(n, rel, *text, &why);
  if (!asset) return fail(why);
  for (const std::string& w : asset->warnings()) log::Warning(w);
  cache.emplace(std::move(key), asset);
  return asset;
}

// Drops only the cache's own references: a tree held elsewhere lives on, and the next Load of its
// name builds a separate asset.
void Trees::ClearCache() { Cache().clear(); }

}  // namespace engine::bt
