/*
 * Keeps the process-wide table of variable kinds and implements the Blackboard that stores one
 * tree's values. Each public entry to the table first makes sure the built-in kinds exist, so no
 * start-up call is needed. A Blackboard pairs values_[i] with declaration i and uses that
 * declaration's kind to create, parse and test the value.
 */
#include "engine/bt/Variables.h"

#include <deque>

#include "engine/scene/Scene.h"

namespace engine::bt {

namespace {

struct KindTable {
  std::deque<Kind> storage;  // never shrinks: loaded trees keep pointers to their kinds
  std::unordered_map<std::string, const Kind*> byName;
  std::unordered_map<std::type_index, const Kind*> byType;
  bool builtinsDone = false;
};

KindTable& Table() {
  static KindTable t;
  return t;
}

void EnsureBuiltins() {
  KindTable& t = Table();
  if (t.builtinsDone) return;
  // Set before registering: Register ends in Kinds::Add, which calls this function again and would
  // otherwise recurse without end.
  t.builtinsDone = true;
  Kinds::Register<bool>("bool");
  Kinds::Register<int>("int");
  Kinds::Register<float>("float");
  Kinds::Register<std::string>("string");
  Kinds::Register<Vec3>("Vector3");
  Kinds::Register<SceneObject*>("Object");
}

}  // namespace

const Kind& Kinds::Add(Kind k) {
  EnsureBuiltins();
  KindTable& t = Table();
  t.storage.push_back(std::move(k));
  const Kind* p = &t.storage.back();
  // A repeated name or type points to the newest kind; the older one stays in storage for its
  // holders.
  t.byName[p->name] = p;
  t.byType[p->type] = p;
  return *p;
}

const Kind* Kinds::Find(std::string_view name) {
  EnsureBuiltins();
  auto& m = Table().byName;
  auto it = m.find(std::string(name));
  return it == m.end() ? nullptr : it->second;
}

const Kind* Kinds::FindByType(std::type_index type) {
  EnsureBuiltins();
  auto& m = Table().byType;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}

Blackboard::Blackboard(std::shared_ptr<const std::vector<Decl>> decls) : decls_(std::move(decls)) {
  if (decls_) values_.resize(decls_->size());
  Reset();
}

void Blackboard::Reset() {
  if (!decls_) return;
  for (size_t i = 0; i < decls_->size(); ++i) {
    const Decl& d = (*decls_)[i];
    std::any v;
    // Without a default, or if it does not parse, the kind's fresh value is used.
    if (!(d.defaultValue && d.kind->parse(*d.defaultValue, v))) v = d.kind->make();
    values_[i] = std::move(v);
  }
}

int Blackboard::IndexOf(std::string_view name) const {
  if (!decls_) return -1;
  for (size_t i = 0; i < decls_->size(); ++i)
    if ((*decls_)[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Blackboard::IsNone(std::string_view name) const {
  int i = IndexOf(name);
  return i < 0 || (*decls_)[i].kind->isNone(values_[i]);
}

}  // namespace engine::bt
