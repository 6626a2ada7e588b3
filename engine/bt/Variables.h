#pragma once
// Typed tree variables.
//
// A variable kind is a name ("ShareCar") bound to a C++ type (CarBase*). The game registers its
// kinds once at start-up:
//     bt::Kinds::Register<CarBase*>("ShareCar");
//     bt::Kinds::Register<HumanBuilding>("ShareUsingBuilding");   // a value the tree owns
// Built-in kinds: "bool", "int", "float", "string", "Vector3" and "Object" (SceneObject*).
//
// A tree declares its variables by name and kind; every agent's tree holds its own values in a
// Blackboard. Tasks reach them through Var<T> members bound to a variable by the file
// ({"var": "Car"}); an unbound Var<T> is the task's private variable.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonValue.h"

namespace engine::bt {

struct Kind {
  std::string name;
  std::type_index type = typeid(void);
  // A fresh value (the default of a declared variable without "default").
  std::function<std::any()> make;
  // Reads a literal of this kind from a file (null reads as none); false when the form is wrong.
  std::function<bool(const nlohmann::json&, std::any&)> parse;
  // "none": a null pointer, an empty list or text, or no value at all.
  std::function<bool(const std::any&)> isNone;
  std::string form;  // what a literal looks like, for messages
};

class Kinds {
 public:
  struct Options {
    std::function<std::any()> make;                                    // default: T{}
    std::function<bool(const nlohmann::json&, std::any&)> parse;       // default: by type
  };

  template <class T>
  static const Kind& Register(std::string name, Options opts = {});
  static const Kind* Find(std::string_view name);
  // The kind registered last for this type, or null.
  static const Kind* FindByType(std::type_index t);

 private:
  static const Kind& Add(Kind k);
};

// Storage for one tree's variables.
class Blackboard {
 public:
  struct Decl {
    std::string name;
    const Kind* kind = nullptr;
    std::optional<nlohmann::json> defaultValue;  // parsed with the kind
  };

  Blackboard() = default;
  explicit Blackboard(std::shared_ptr<const std::vector<Decl>> decls);
  Blackboard(const Blackboard&) = delete;
  Blackboard& operator=(const Blackboard&) = delete;
  Blackboard(Blackboard&&) = default;
  Blackboard& operator=(Blackboard&&) = default;

  // Back to the declared defaults.
  void Reset();
  int size() const { return static_cast<int>(values_.size()); }
  int IndexOf(std::string_view name) const;
  bool Has(std::string_view name) const { return IndexOf(name) >= 0; }
  const Decl& decl(int i) const { return (*decls_)[i]; }
  std::any& slot(int i) { return values_[i]; }
  const std::any& slot(int i) const { return values_[i]; }

  // The value of a variable, or T{} when it does not exist or has another kind.
  template <class T>
  T Get(std::string_view name) const {
    int i = IndexOf(name);
    if (i < 0) return T{};
    if (auto* p = std::any_cast<T>(&values_[i])) return *p;
    return T{};
  }
  // A pointer to the stored value (for values the tree owns), or null.
  template <class T>
  T* Find(std::string_view name) {
    int i = IndexOf(name);
    return i < 0 ? nullptr : std::any_cast<T>(&values_[i]);
  }
  // Sets a variable; false when it does not exist or has another kind.
  template <class T>
  bool Set(std::string_view name, T value) {
    int i = IndexOf(name);
    if (i < 0 || (*decls_)[i].kind->type != std::type_index(typeid(T))) return false;
    values_[i] = std::move(value);
    return true;
  }
  bool IsNone(std::string_view name) const;
  // Where the values are kept (for the frame loop's look-ahead, see Behaviour::Prefetch).
  const void* storage() const { return values_.data(); }
  size_t storageBytes() const { return values_.size() * sizeof(std::any); }

 private:
  std::shared_ptr<const std::vector<Decl>> decls_;
  std::vector<std::any> values_;
};

// A task's handle on a variable: bound to one of the tree's variables, or private to the task.
// Lives inside its task; not copyable.
template <class T>
class Var {
 public:
  Var() : local_(T{}) {}
  explicit Var(T initial) : local_(std::move(initial)) {}
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;

  T Get() const {
    if (auto* p = std::any_cast<T>(slot_)) return *p;
    return T{};
  }
  // The stored value itself (reset to T{} if the slot was emptied).
  T& Ref() {
    if (auto* p = std::any_cast<T>(slot_)) return *p;
    *slot_ = T{};
    return *std::any_cast<T>(slot_);
  }
  void Set(T v) { *slot_ = std::move(v); }
  bool IsNone() const {
    if (kind_) return kind_->isNone(*slot_);
    if constexpr (std::is_pointer_v<T>) return Get() == nullptr;
    return !slot_->has_value();
  }
  // Leaves the tree's variable as it is and makes this handle a new private variable holding v.
  void SetLocal(T v) {
    local_ = std::move(v);
    slot_ = &local_;
    name_.clear();
  }
  bool shared() const { return slot_ != &local_; }
  const std::string& name() const { return name_; }

 private:
  friend class Settings;
  std::any local_;
  std::any* slot_ = &local_;
  const Kind* kind_ = Kinds::FindByType(typeid(T));
  std::string name_;
};

// A handle on a variable of any kind (for general tasks that work on every kind).
class AnyVar {
 public:
  bool bound() const { return slot_ != nullptr; }
  const Kind* kind() const { return kind_; }
  std::any* slot() const { return slot_; }
  bool IsNone() const { return !slot_ || !kind_ || kind_->isNone(*slot_); }
  const std::string& name() const { return name_; }

 private:
  friend class Settings;
  std::any* slot_ = nullptr;
  const Kind* kind_ = nullptr;
  std::string name_;
};

// ---- Kinds::Register ------------------------------------------------------------------------

namespace detail {
template <class T>
concept HasEmpty = requires(const T& t) { { t.empty() } -> std::convertible_to<bool>; };
template <class T>
concept ReadableValue = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                        std::is_same_v<T, Vec3> || std::is_same_v<T, Vec2> || std::is_same_v<T, Color>;
}  // namespace detail

template <class T>
const Kind& Kinds::Register(std::string name, Options opts) {
  Kind k;
  k.name = std::move(name);
  k.type = typeid(T);
  if (opts.make) k.make = std::move(opts.make);
  else k.make = [] { return std::any(T{}); };
  k.isNone = [](const std::any& a) {
    const T* p = std::any_cast<T>(&a);
    if (!p) return true;
    if constexpr (std::is_pointer_v<T>) return *p == nullptr;
    else if constexpr (requires(const T& t) { static_cast<bool>(t); } && !std::is_arithmetic_v<T> &&
                       !std::is_enum_v<T>)
      return !static_cast<bool>(*p);
    else if constexpr (detail::HasEmpty<T>) return p->empty();
    else return false;
  };
  if (opts.parse) {
    k.parse = std::move(opts.parse);
    k.form = "a value of " + k.name;
  } else if constexpr (detail::ReadableValue<T>) {
    k.parse = [](const nlohmann::json& j, std::any& out) {
      T v{};
      if (!assets::ReadValue(j, v)) return false;
      out = std::move(v);
      return true;
    };
    k.form = assets::ValueFormName<T>();
  } else {
    // References and owned values have no literal form: only null (none) can be written.
    auto make = k.make;
    k.parse = [make](const nlohmann::json& j, std::any& out) {
      if (!j.is_null()) return false;
      out = make();
      return true;
    };
    k.form = "null";
  }
  return Add(std::move(k));
}

}  // namespace engine::bt
