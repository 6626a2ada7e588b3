#pragma once
// Behaviour-tree files: content/Trees/<name>.json, loaded by name ("顾客" -> Trees/顾客.json).
//
// Format:
//   {
//     "variables": [                                   // the tree's named variables
//       {"name": "Car",   "kind": "ShareCar"},         // kinds registered by the game or built in
//       {"name": "Tries", "kind": "int", "default": 3} // default: a literal of the kind (null = none)
//     ],
//     "restartWhenComplete": false,     // start again after the root finishes (next tick)
//     "resetVariablesOnRestart": true,  // variables go back to their defaults on every restart
//     "root": { node }
//   }
//
// A node is an object with "type", an optional "name" (shown in messages; defaults to the type),
// "children" for composites, and its settings. Keys "comment" and those beginning with "_" are
// ignored. Composites and decorators:
//   "Sequence"            children in order until one fails            (Failure) / all succeed (Success)
//   "Selector"            children in order until one succeeds         (Success) / all fail (Failure)
//   "Parallel"            ticks all children every tick;
//                         "success": "all" (default) | "one", "failure": "one" (default) | "all".
//                         Running children are ended when the parallel finishes.
//   "RepeatForever"       one child, again and again (never finishes)
//   "RepeatUntilFailure"  one child until it fails, then Success
//   "RepeatUntilSuccess"  one child until it succeeds, then Success
//   "Repeat"              one child "count" times (>= 1), then Success;
//                         "endOnFailure": true stops (Failure) at the first failure
//   "Inverter", "ForceSuccess", "ForceFailure"   one child, result turned around / forced
// A repeat starts its next round on the next tick, so a tree never loops within one tick.
//
// General tasks:
//   "Wait"         "seconds": number or {"var": float variable}; "unscaled": true uses real time
//   "Log"          "text", "level": "info" (default) | "warning" | "error"; Success
//   "IsSet"        "var": variable name; Success when it holds something (not none)
//   "IsNone"       "var": variable name; Success when it is none
//   "CompareInt"   "var": an int variable, "op": "==" "!=" "<" "<=" ">" ">=", "value": int or {"var": ...}
//   "CompareBool"  "var": a bool variable, "value": true/false or {"var": ...}
//   "SetVar"       "var": variable name, and "value": a literal of its kind (null clears it) or
//                  "from": another variable of the same kind; Success
// Any other type is a game task registered with bt::Registry; its settings are its own keys.
// Game tasks reference variables as {"var": "Name"}.
//
// Loading fails, with a message naming the file and the node (name and JSON position), for
// malformed JSON, an unknown node type, a variable of an unknown kind, a reference to an
// undeclared variable, a variable of the wrong kind, or a bad setting. Keys nobody reads are
// reported as warnings.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bt/Task.h"
#include "engine/bt/Variables.h"

namespace engine::bt {

enum class NodeKind {
  Sequence, Selector, Parallel, RepeatForever, RepeatUntilFailure, RepeatUntilSuccess, Repeat,
  Inverter, ForceSuccess, ForceFailure, Task
};

// One node of a parsed tree; shared by every agent that runs the tree.
struct NodeDesc {
  NodeKind kind = NodeKind::Task;
  std::string type;
  std::string name;
  std::string pointer;  // JSON pointer of the node in its file (RFC 6901)
  nlohmann::json settings;
  std::vector<int> children;
  Registry::Factory factory;  // tasks
  bool successAll = true;     // parallel
  bool failureAll = false;    // parallel
  int count = 1;              // repeat
  bool endOnFailure = false;  // repeat
};

// A parsed, checked tree file. Immutable once loaded; agents instantiate their own nodes from it.
class TreeAsset {
 public:
  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  const std::vector<NodeDesc>& nodes() const { return nodes_; }  // nodes_[0] is the root
  const std::shared_ptr<const std::vector<Blackboard::Decl>>& variables() const { return vars_; }
  bool restartWhenComplete() const { return restartWhenComplete_; }
  bool resetVariablesOnRestart() const { return resetVariablesOnRestart_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

  // Parses a tree from text; `file` names it in messages. Null with *error set on failure.
  static std::shared_ptr<const TreeAsset> Parse(std::string name, std::string file, std::string_view text,
                                                std::string* error);

 private:
  friend class TreeParser;
  std::string name_, file_;
  std::vector<NodeDesc> nodes_;
  std::shared_ptr<const std::vector<Blackboard::Decl>> vars_;
  bool restartWhenComplete_ = false;
  bool resetVariablesOnRestart_ = true;
  std::vector<std::string> warnings_;
};

// Loads trees by name from the data folder, once each.
class Trees {
 public:
  // The tree "Trees/<name>.json". On failure: null, one error logged, and *error set.
  static std::shared_ptr<const TreeAsset> Load(std::string_view name, std::string* error = nullptr);
  static void ClearCache();
};

}  // namespace engine::bt
