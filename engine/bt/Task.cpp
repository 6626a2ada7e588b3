/*
 * Runs a behaviour-tree task through its start, update and end hooks, turns a node's JSON into
 * bound variables and checked settings, and supplies general tasks with a name-to-factory
 * registry. Configure comes first and gathers errors in Settings; ticks then go through
 * Task::Execute. A task can stop or restart its own tree from inside any hook, so code that calls
 * into a task compares the tree's generation before and after, and answers Inactive when it moved.
 * That lets every caller unwind without touching state the abort has already reset.
 */
#include "engine/bt/Task.h"

#include <algorithm>
#include <unordered_map>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/TreeAsset.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine::bt {

const char* StatusName(Status s) {
  switch (s) {
    case Status::Inactive: return "Inactive";
    case Status::Failure: return "Failure";
    case Status::Success: return "Success";
    case Status::Running: return "Running";
  }
  return "?";
}

// ---- Node -----------------------------------------------------------------------------------

namespace {
// name() and typeName() return references, so a node without a description needs a string that
// outlives the call.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}
}  // namespace

const std::string& Node::name() const { return desc_ ? desc_->name : EmptyText(); }
const std::string& Node::typeName() const { return desc_ ? desc_->type : EmptyText(); }
SceneObject* Node::gameObject() const { return tree_ ? tree_->gameObject() : nullptr; }
// Without a tree this stays 0, so the before-and-after comparisons never see an interruption.
uint32_t Node::generation() const { return tree_ ? tree_->generation_ : 0; }

// The child's result counts only if the run it belongs to still exists. If the child calls
// Restart, the generation goes from, say, 4 to 5 and its Success is dropped as Inactive; a
// sequence then returns at once instead of advancing an index that its Abort has just set back to
// 0.
Status Node::RunChild(Node& child) {
  const uint32_t gen = generation();
  Status s = child.Execute();
  if (generation() != gen) return Status::Inactive;
  return s;
}

Status Task::Execute() {
  const uint32_t gen = generation();
  // The flag goes up before OnStart so that a Stop called inside OnStart still reaches OnEnd
  // through Abort.
  if (!active_) {
    active_ = true;
    OnStart();
    if (generation() != gen) return Status::Inactive;
  }
  Status s = OnUpdate();
  // The abort that changed the generation has already ended this task; going on would run OnEnd a
  // second time.
  if (generation() != gen) return Status::Inactive;
  if (s == Status::Running) return s;
  // Parents read Inactive as a stopped run and would unwind without ever finishing, so anything
  // that is not a real result becomes Failure.
  if (s != Status::Success && s != Status::Failure) {
    log::Error("Task \"" + name() + "\" returned " + StatusName(s) + "; taken as Failure");
    s = Status::Failure;
  }
  // Cleared before OnEnd: if OnEnd stops the tree, Abort finds the task inactive and does not call
  // OnEnd again.
  active_ = false;
  OnEnd();
  if (generation() != gen) return Status::Inactive;
  return s;
}

void Task::Abort() {
  if (!active_) return;
  active_ = false;
  OnEnd();
}

// ---- Settings -------------------------------------------------------------------------------

Settings::Settings(const nlohmann::json& node, Blackboard& variables) : node_(node), variables_(variables) {}

// Looks a key up and records it once as read, which is what UnusedKeys later relies on. The
// pointer leads into the node's own JSON, so it is good only as long as that JSON lives.
const nlohmann::json* Settings::Take(std::string_view key) {
  if (!node_.is_object()) return nullptr;
  auto it = node_.find(key);
  if (it == node_.end()) return nullptr;
  if (std::find(used_.begin(), used_.end(), key) == used_.end()) used_.emplace_back(key);
  return &*it;
}

// True means the value was written as a reference, not that it resolved: callers must still check
// i. {"var": "Car", "x": 1} has two keys, so it reports an error and gives true with i at -1,
// while {"x": 1} gives false and leaves i alone.
bool Settings::ReferencedVariable(std::string_view key, const nlohmann::json& v, int& i) {
  if (!v.is_object() || !v.contains("var")) return false;
  const auto& n = v["var"];
  if (!n.is_string() || v.size() != 1) {
    Error("setting \"" + std::string(key) + "\": a variable reference is {\"var\": \"Name\"}");
    i = -1;
    return true;
  }
  i = variables_.IndexOf(n.get<std::string>());
  if (i < 0) Error("setting \"" + std::string(key) + "\": unknown variable \"" + n.get<std::string>() + "\"");
  return true;
}

// Plain text is a variable name here, whereas Bind treats it as a literal. On any failure var is
// left as it was.
void Settings::BindAny(std::string_view key, AnyVar& var, bool required) {
  const nlohmann::json* v = Take(key);
  if (!v) {
    if (required) Error("setting \"" + std::string(key) + "\" (a variable name) is missing");
    return;
  }
  int i = -1;
  if (v->is_string()) {
    i = variables_.IndexOf(v->get<std::string>());
    if (i < 0) {
      Error("setting \"" + std::string(key) + "\": unknown variable \"" + v->get<std::string>() + "\"");
      return;
    }
  } else if (!ReferencedVariable(key, *v, i)) {
    Error("setting \"" + std::string(key) + "\" must name a variable");
    return;
  }
  // ReferencedVariable has already reported why.
  if (i < 0) return;
  // A raw pointer into the blackboard: its slots must stay where they are for as long as the task
  // uses var.
  var.slot_ = &variables_.slot(i);
  var.kind_ = variables_.decl(i).kind;
  var.name_ = variables_.decl(i).name;
}

void Settings::Error(std::string message) { errors_.push_back(std::move(message)); }

// Meaningful only after Configure has run. Has does not count as reading a key; Take does.
std::vector<std::string> Settings::UnusedKeys() const {
  std::vector<std::string> out;
  if (!node_.is_object()) return out;
  for (auto it = node_.begin(); it != node_.end(); ++it) {
    const std::string& k = it.key();
    if (k == "type" || k == "name" || k == "children" || k == "comment" || (!k.empty() && k[0] == '_')) continue;
    if (std::find(used_.begin(), used_.end(), k) == used_.end()) out.push_back(k);
  }
  return out;
}

std::string Settings::KindNameFor(std::type_index t) {
  if (const Kind* k = Kinds::FindByType(t)) return k->name;
  return std::string("an unregistered kind (") + t.name() + ")";
}

// ---- General tasks --------------------------------------------------------------------------

namespace {

class WaitTask : public Task {
 public:
  void Configure(Settings& s) override {
    s.Bind("seconds", seconds_, true);
    s.Read("unscaled", unscaled_);
  }
  // Taken at each activation, so a repeated wait runs its full length again. With a start of 10.0
  // and 2.5 seconds, 12.4 is still Running and 12.5 succeeds; the length is read anew each tick.
  void OnStart() override { start_ = Now(); }
  Status OnUpdate() override { return Now() - start_ >= seconds_.Get() ? Status::Success : Status::Running; }

 private:
  double Now() const { return unscaled_ ? Time::unscaledTime() : Time::time(); }
  Var<float> seconds_;
  bool unscaled_ = false;
  double start_ = 0;
};

class LogTask : public Task {
 public:
  void Configure(Settings& s) override {
    s.Read("text", text_);
    std::string level = "info";
    s.Read("level", level);
    if (level == "info") level_ = log::Level::Info;
    else if (level == "warning") level_ = log::Level::Warning;
    else if (level == "error") level_ = log::Level::Error;
    else s.Error("setting \"level\" must be \"info\", \"warning\" or \"error\"");
  }
  Status OnUpdate() override {
    log::Write(level_, text_);
    return Status::Success;
  }

 private:
  std::string text_;
  log::Level level_ = log::Level::Info;
};

class IsSetTask : public Condition {
 public:
  explicit IsSetTask(bool wantSet) : wantSet_(wantSet) {}
  void Configure(Settings& s) override { s.BindAny("var", var_); }
  // With wantSet true, an empty variable gives true != true, hence Failure, and a filled one gives
  // Success; wantSet false turns both around.
  Status OnUpdate() override { return var_.IsNone() != wantSet_ ? Status::Success : Status::Failure; }

 private:
  AnyVar var_;
  bool wantSet_;
};

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

class CompareIntTask : public Condition {
 public:
  void Configure(Settings& s) override {
    s.BindAny("var", var_);
    // An unbound variable was already reported by BindAny and has no kind to compare.
    if (var_.bound() && var_.kind()->type != std::type_index(typeid(int)))
      s.Error("setting \"var\": variable \"" + var_.name() + "\" is " + var_.kind()->name + ", not int");
    std::string op = "==";
    s.Read("op", op);
    static const std::pair<const char*, Op> ops[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},
                                                     {"<=", Op::Le}, {">", Op::Gt}, {">=", Op::Ge}};
    bool known = false;
    for (auto& [text, o] : ops)
      if (op == text) {
        op_ = o;
        known = true;
      }
    if (!known) s.Error("setting \"op\" must be one of == != < <= > >=");
    s.Bind("value", value_, true);
  }
  Status OnUpdate() override {
    // The pointer form of any_cast gives null instead of throwing when the slot is empty or holds
    // another type. The check then fails whatever the operator, even for !=.
    const int* a = var_.slot() ? std::any_cast<int>(var_.slot()) : nullptr;
    if (!a) return Status::Failure;
    int b = value_.Get();
    bool r = false;
    switch (op_) {
      case Op::Eq: r = *a == b; break;
      case Op::Ne: r = *a != b; break;
      case Op::Lt: r = *a < b; break;
      case Op::Le: r = *a <= b; break;
      case Op::Gt: r = *a > b; break;
      case Op::Ge: r = *a >= b; break;
    }
    return r ? Status::Success : Status::Failure;
  }

 private:
  AnyVar var_;
  Op op_ = Op::Eq;
  Var<int> value_;
};

class CompareBoolTask : public Condition {
 public:
  void Configure(Settings& s) override {
    s.BindAny("var", var_);
    if (var_.bound() && var_.kind()->type != std::type_index(typeid(bool)))
      s.Error("setting \"var\": variable \"" + var_.name() + "\" is " + var_.kind()->name + ", not bool");
    s.Bind("value", value_, true);
  }
  Status OnUpdate() override {
    const bool* a = var_.slot() ? std::any_cast<bool>(var_.slot()) : nullptr;
    // An empty variable is a Failure even when compared with false.
    return a && *a == value_.Get() ? Status::Success : Status::Failure;
  }

 private:
  AnyVar var_;
  Var<bool> value_;
};

class SetVarTask : public Task {
 public:
  void Configure(Settings& s) override {
    s.BindAny("var", var_);
    if (!var_.bound()) return;
    // Equal means both are present or neither is; exactly one source is accepted.
    if (s.Has("value") == s.Has("from")) {
      s.Error("give either \"value\" or \"from\"");
      return;
    }
    // The literal is parsed once, by the target variable's own kind, so each tick only copies the
    // finished value.
    if (const nlohmann::json* raw = s.Raw("value")) {
      std::any v;
      if (!var_.kind()->parse(*raw, v)) {
        s.Error("setting \"value\" must be " + var_.kind()->form + " (variable \"" + var_.name() + "\" is " +
                var_.kind()->name + ")");
        return;
      }
      value_ = std::move(v);
    } else {
      s.BindAny("from", from_);
      if (from_.bound() && from_.kind()->type != var_.kind()->type)
        s.Error("setting \"from\": variable \"" + from_.name() + "\" is " + from_.kind()->name + ", \"" +
                var_.name() + "\" is " + var_.kind()->name);
    }
  }
  // Copies the whole std::any, so an empty source empties the target. Configure has matched the
  // two kinds, which keeps the slot's type as declared.
  Status OnUpdate() override {
    if (!var_.bound()) return Status::Failure;
    *var_.slot() = from_.bound() ? *from_.slot() : value_;
    return Status::Success;
  }

 private:
  AnyVar var_, from_;
  std::any value_;
};

}  // namespace

// ---- Registry -------------------------------------------------------------------------------

namespace {

// The class is kept beside the factory so that Add can tell a repeated registration from a name
// clash.
struct Entry {
  Registry::Factory make;
  std::type_index type;
};

// The map is built on first use, so registrations made during static initialisation find it ready.
// Every access comes through here, so the general tasks are in place before a game's own: a game
// class added as "Wait" replaces the general one. The flag fills them in only once, so a removed
// one stays removed.
std::unordered_map<std::string, Entry>& Factories() {
  static std::unordered_map<std::string, Entry> m;
  static bool builtins = false;
  if (!builtins) {
    builtins = true;
    m.emplace("Wait", Entry{[] { return std::unique_ptr<Task>(std::make_unique<WaitTask>()); }, typeid(WaitTask)});
    m.emplace("Log", Entry{[] { return std::unique_ptr<Task>(std::make_unique<LogTask>()); }, typeid(LogTask)});
    m.emplace("IsSet", Entry{[] { return std::unique_ptr<Task>(std::make_unique<IsSetTask>(true)); }, typeid(IsSetTask)});
    m.emplace("IsNone", Entry{[] { return std::unique_ptr<Task>(std::make_unique<IsSetTask>(false)); }, typeid(IsSetTask)});
    m.emplace("CompareInt", Entry{[] { return std::unique_ptr<Task>(std::make_unique<CompareIntTask>()); },
                                  typeid(CompareIntTask)});
    m.emplace("CompareBool", Entry{[] { return std::unique_ptr<Task>(std::make_unique<CompareBoolTask>()); },
                                   typeid(CompareBoolTask)});
    m.emplace("SetVar", Entry{[] { return std::unique_ptr<Task>(std::make_unique<SetVarTask>()); }, typeid(SetVarTask)});
  }
  return m;
}

}  // namespace

void Registry::Add(std::string typeName, Factory make, std::type_index type) {
  auto& m = Factories();
  auto it = m.find(typeName);
  if (it != m.end()) {
    if (it->second.type != type)
      log::Warning("Tree task type \"" + typeName + "\" registered again for another class; the new one wins");
    it->second = Entry{std::move(make), type};
    return;
  }
  m.emplace(std::move(typeName), Entry{std::move(make), type});
}

bool Registry::Has(std::string_view typeName) { return Factories().count(std::string(typeName)) > 0; }

// Returns a copy, so a later Add or Remove cannot pull the factory away from its holder.
Registry::Factory Registry::Find(std::string_view typeName) {
  auto& m = Factories();
  auto it = m.find(std::string(typeName));
  return it == m.end() ? Factory{} : it->second.make;
}

void Registry::Remove(std::string_view typeName) { Factories().erase(std::string(typeName)); }

}  // namespace engine::bt
