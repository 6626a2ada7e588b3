#pragma once
// Behaviour-tree tasks: the hooks a game task implements, how it reads its settings, and the
// registry that creates tasks by type name.
//
//   class GetParkingSpace : public bt::Task {
//     bt::Var<CarBase*> car_;
//     int tries_ = 1;
//     void Configure(bt::Settings& s) override { s.Bind("Car", car_); s.Read("Tries", tries_); }
//     void OnStart() override { ... }
//     bt::Status OnUpdate() override { return bt::Status::Success; }
//   };
//   bt::Registry::Register<GetParkingSpace>("GetParkingSpace");
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonValue.h"
#include "engine/bt/Variables.h"
#include "engine/scene/ObjectArena.h"

namespace engine {
class SceneObject;
}

namespace engine::bt {

// What a tick of a node reports. Tasks return Failure, Success or Running; Inactive marks a node
// that is not running.
enum class Status : int { Inactive = 0, Failure = 1, Success = 2, Running = 3 };
const char* StatusName(Status s);

class BehaviorTree;
struct NodeDesc;

// A node of one agent's tree: a composite, a decorator or a task.
class Node {
 public:
  ENGINE_ARENA_ALLOCATED  // an agent's nodes side by side (see engine/scene/ObjectArena.h)
  virtual ~Node() = default;
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // The node's name in the file (its type when the file gives none).
  const std::string& name() const;
  const std::string& typeName() const;
  BehaviorTree* tree() const { return tree_; }
  // The agent: the object the tree component is on.
  SceneObject* gameObject() const;
  // Running between its first tick and its end.
  bool running() const { return active_; }

 protected:
  // One tick while this node is the one to run; its first tick follows its activation.
  virtual Status Execute() = 0;
  // Ends a running node early (the tree stopped or a parent finished); no-op when not running.
  virtual void Abort() { active_ = false; }
  // Ticks a child; Inactive when the tree was stopped or restarted meanwhile (unwind at once).
  Status RunChild(Node& child);
  static void AbortChild(Node& child) { child.Abort(); }
  // Changes whenever the tree's run is stopped or restarted.
  uint32_t generation() const;

  bool active_ = false;

 private:
  friend class BehaviorTree;
  friend class TreeBuilder;
  // For the tick's shortcut (see BehaviorTree::Tick). A leaf is ticked by Execute alone.
  virtual bool IsLeaf() const { return false; }
  // The child that this node's next Execute runs first, doing nothing else before it; null when
  // the node does more than that (a parallel, a kind of node the tree does not know).
  virtual Node* FirstToRun() const { return nullptr; }
  // The rest of Execute once that child has reported Success or Failure.
  virtual Status Resume(Status childResult) { return childResult; }

  BehaviorTree* tree_ = nullptr;
  const NodeDesc* desc_ = nullptr;
};

class Settings;

// Base of every leaf task, the game's and the general ones.
class Task : public Node {
 public:
  // Reads the task's settings from the file; called once per agent, before anything else.
  virtual void Configure(Settings&) {}
  // Once, when the task becomes active (right before its first OnUpdate).
  virtual void OnStart() {}
  // Each tick while active, until it returns Failure or Success.
  virtual Status OnUpdate() { return Status::Success; }
  // When it finishes, or when the tree is stopped or a parent ends it early.
  virtual void OnEnd() {}

 protected:
  Status Execute() final;
  void Abort() final;

 private:
  bool IsLeaf() const final { return true; }
};

// Checks: the same hooks, answering at once by convention.
class Condition : public Task {};

// A task's view of its settings in the file. Errors name the setting; the loader adds file and node.
class Settings {
 public:
  Settings(const nlohmann::json& node, Blackboard& variables);

  const nlohmann::json& json() const { return node_; }
  bool Has(std::string_view key) const { return node_.contains(key); }
  // The raw value of a setting (counted as read), or null when absent.
  const nlohmann::json* Raw(std::string_view key) { return Take(key); }

  // Reads a literal setting into out (see assets/JsonValue.h for the forms). Returns whether it
  // was present; a value of the wrong form is an error and leaves out as it was.
  template <class T>
  bool Read(std::string_view key, T& out) {
    const nlohmann::json* v = Take(key);
    if (!v) return false;
    if (!assets::ReadValue(*v, out)) {
      Error("setting \"" + std::string(key) + "\" must be " + assets::ValueFormName<T>());
      return false;
    }
    return true;
  }
  // Reads with a parser of the game's (enum names, curves...): parse returns false on a bad value.
  template <class T, class Parse>
  bool Read(std::string_view key, T& out, Parse parse, std::string_view expected = "a valid value") {
    const nlohmann::json* v = Take(key);
    if (!v) return false;
    if (!parse(*v, out)) {
      Error("setting \"" + std::string(key) + "\" must be " + std::string(expected) + ", not " + v->dump());
      return false;
    }
    return true;
  }
  // A required literal setting.
  template <class T>
  void Require(std::string_view key, T& out) {
    if (!Has(key)) {
      Error("setting \"" + std::string(key) + "\" is missing");
      return;
    }
    Read(key, out);
  }

  // Binds a Var<T> to the variable the setting names ({"var": "Car"}), or gives it the setting's
  // literal value as a private variable. Absent: stays private (an error when required).
  template <class T>
  void Bind(std::string_view key, Var<T>& var, bool required = false) {
    var.kind_ = Kinds::FindByType(typeid(T));
    const nlohmann::json* v = Take(key);
    if (!v) {
      if (required) Error("setting \"" + std::string(key) + "\" (a variable) is missing");
      return;
    }
    int i = -1;
    if (ReferencedVariable(key, *v, i)) {
      if (i < 0) return;
      const Kind* k = variables_.decl(i).kind;
      if (k->type != std::type_index(typeid(T))) {
        Error("setting \"" + std::string(key) + "\": variable \"" + variables_.decl(i).name + "\" is " + k->name +
              ", the task needs " + KindNameFor(typeid(T)));
        return;
      }
      var.slot_ = &variables_.slot(i);
      var.kind_ = k;
      var.name_ = variables_.decl(i).name;
      return;
    }
    // A literal for a private variable.
    const Kind* k = var.kind_;
    std::any value;
    if (!k || !k->parse(*v, value) || !std::any_cast<T>(&value)) {
      Error("setting \"" + std::string(key) + "\" must name a variable ({\"var\": \"Name\"})" +
            (k ? " or be " + k->form : std::string()));
      return;
    }
    var.SetLocal(std::move(*std::any_cast<T>(&value)));
    var.kind_ = k;
  }
  // Binds to a variable of any kind, named by {"var": "Name"} or by plain text "Name".
  void BindAny(std::string_view key, AnyVar& var, bool required = true);

  // Reports a problem with this node's settings; the tree then fails to load.
  void Error(std::string message);
  bool ok() const { return errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  // Keys of the node that no one read (typos, leftovers); type, name, children, comment and keys
  // beginning with "_" are never reported.
  std::vector<std::string> UnusedKeys() const;
  Blackboard& variables() { return variables_; }

 private:
  const nlohmann::json* Take(std::string_view key);
  // True when v is {"var": ...}; i is the variable's index, or -1 after reporting an error.
  bool ReferencedVariable(std::string_view key, const nlohmann::json& v, int& i);
  static std::string KindNameFor(std::type_index t);

  const nlohmann::json& node_;
  Blackboard& variables_;
  std::vector<std::string> used_;
  std::vector<std::string> errors_;
};

// Creates tasks by the type names used in tree files.
class Registry {
 public:
  using Factory = std::function<std::unique_ptr<Task>()>;

  template <class T>
  static void Register(std::string typeName) {
    static_assert(std::is_base_of_v<Task, T>, "tree tasks derive from bt::Task");
    Add(std::move(typeName), [] { return std::unique_ptr<Task>(std::make_unique<T>()); }, typeid(T));
  }
  // Registering a name again replaces its factory (a warning when the type differs).
  static void Add(std::string typeName, Factory make, std::type_index type);
  static bool Has(std::string_view typeName);
  // A copy of the factory, or an empty function.
  static Factory Find(std::string_view typeName);
  static void Remove(std::string_view typeName);
};

}  // namespace engine::bt
