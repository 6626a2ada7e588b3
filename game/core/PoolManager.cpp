/*
 * Lends out copies of named templates and takes them back through one stack per name. CreateObj
 * takes the top stored object or has MakeCopy build one; Recycle switches it off, hangs it under
 * the pool's holder and pushes it back. An object in use is in no list, so the PoolName set by
 * OnCreate is what leads it home. The lists hold plain pointers, which is why PoolObj::OnDestroy
 * has the manager forget the object.
 */
#include "game/core/PoolManager.h"

#include <algorithm>

#include "engine/assets/SceneLoader.h"
#include "engine/log/Log.h"

namespace ZorviGame {

namespace {
constexpr std::string_view kCloneSuffix = "(Clone)";

// Removes every occurrence, so "Bus1(Clone)(Clone)" becomes "Bus1". SetName is called only when
// something was cut.
void StripClone(engine::SceneObject* o) {
  std::string name = o->name();
  for (size_t at = name.find(kCloneSuffix); at != std::string::npos; at = name.find(kCloneSuffix))
    name.erase(at, kCloneSuffix.size());
  if (name != o->name()) o->SetName(std::move(name));
}
}  // namespace

// ---- PoolObj --------------------------------------------------------------------------------

void PoolObj::OnPreload() { gameObject()->SetActive(false); }

void PoolObj::OnCreate(const std::string& poolName) { PoolName = poolName; }

void PoolObj::RecycleSelf(bool includeChild) {
  // The pooled objects below are gathered first: once this object is switched off none of them
  // is active any more, and they would stay stuck under it instead of going home.
  std::vector<PoolObj*> children;
  if (includeChild) {
    for (PoolObj* p : gameObject()->GetComponentsInChildren<PoolObj>(false))
      if (p != this) children.push_back(p);
  }
  PoolManager::Instance()->Recycle(PoolName, this);
  // Each child goes back under its own PoolName, which may differ from this object's pool.
  for (PoolObj* p : children) PoolManager::Instance()->Recycle(p->PoolName, p);
}

void PoolObj::RecycleChilds() {
  for (PoolObj* p : gameObject()->GetComponentsInChildren<PoolObj>(false))
    if (p != this) PoolManager::Instance()->Recycle(p->PoolName, p);
}

void PoolObj::OnDestroy() {
  SceneObject_Ex::OnDestroy();
  // Peek rather than Instance: a teardown must not create a new manager just to forget an object.
  if (GameContext::HasCurrent())
    if (auto* pools = GameContext::Current().Peek<PoolManager>()) pools->Forget(this);
}

// ---- PoolManager ----------------------------------------------------------------------------

void PoolManager::OnSingletonInit() {
  // A second init would clear the lists and lose track of objects already stored or handed out.
  if (_initialised) return;
  _initialised = true;
  m_Pools.clear();
  m_RecycleNodes.clear();
  for (const PoolData& preset : m_PoolDatas) CreateNewPool(preset.PoolName, preset.DefauleCount);
}

PoolManager::Pool* PoolManager::FindPool(std::string_view name) {
  auto it = m_Pools.find(std::string(name));
  return it == m_Pools.end() ? nullptr : it->second.get();
}
const PoolManager::Pool* PoolManager::FindPool(std::string_view name) const {
  auto it = m_Pools.find(std::string(name));
  return it == m_Pools.end() ? nullptr : it->second.get();
}

void PoolManager::CreateNewPool(const std::string& poolName, int DefauleCount) {
  if (FindPool(poolName)) {
    engine::log::Error("对象池已存在:" + poolName);
    return;
  }
  auto pool = std::make_unique<Pool>();
  pool->name = poolName;
  // The reference stays valid when the map grows, because the map owns the Pool through a pointer
  // and never moves the Pool itself.
  Pool& p = *pool;
  m_Pools.emplace(poolName, std::move(pool));

  engine::SceneObject* holder = gameObject()->scene()->CreateObject(poolName, gameObject());
  // The holder is entered before any copy is made, since MakeCopy looks it up by pool name.
  m_RecycleNodes[poolName] = holder;

  if (DefauleCount <= 0) return;
  // New objects wait here instead of going straight into stored: the next Take would pop the one
  // just made. With a count of 3 that would give one copy stored repeatedly, not three.
  std::vector<PoolObj*> made;
  for (int i = 0; i < DefauleCount; ++i) {
    PoolObj* obj = Take(p);
    if (!obj) break;  // no template: reported once by MakeCopy
    obj->gameObject()->SetParent(holder, false);
    obj->OnPreload();
    made.push_back(obj);
  }
  for (PoolObj* obj : made) {
    obj->gameObject()->SetParent(holder, false);
    p.stored.push_back(obj);
  }
}

PoolObj* PoolManager::MakeCopy(Pool& pool) {
  engine::SceneObject* holder = Holder(pool.name);
  engine::SceneObject* copy = engine::assets::TryInstantiate(pool.name, holder);
  if (!copy) {
    engine::log::Error("对象池模板无法创建:" + pool.name);
    return nullptr;
  }
  // Counts only copies that were really built; reused objects leave it unchanged.
  ++pool.made;
  auto* obj = copy->GetComponent<PoolObj>();
  if (!obj) {
    // A template without the pooled-object part still pools; it simply resets nothing.
    engine::log::Warning("对象池模板缺少PoolObj:" + pool.name);
    obj = copy->AddComponent<PoolObj>();
  }
  return obj;
}

PoolObj* PoolManager::Take(Pool& pool) {
  // Objects already marked as destroyed are popped and dropped for good, so a new copy is made
  // only when no usable one is left.
  while (!pool.stored.empty()) {
    PoolObj* obj = pool.stored.back();
    pool.stored.pop_back();
    if (!obj->gameObject()->destroyed()) return obj;
  }
  return MakeCopy(pool);
}

engine::SceneObject* PoolManager::CreateObj(const std::string& PoolName, engine::SceneObject* parent) {
  Pool* pool = FindPool(PoolName);
  if (!pool) {
    CreateNewPool(PoolName, 0);
    pool = FindPool(PoolName);
  }
  PoolObj* obj = Take(*pool);
  if (!obj) return nullptr;
  engine::SceneObject* o = obj->gameObject();
  o->SetActive(true);
  // Without a parent, a reused object stays under the pool's holder, where Recycle put it.
  if (parent) o->SetParent(parent, false);
  StripClone(o);
  o->SetLocalScale({1, 1, 1});
  // Comes last, so a subclass resets itself when activity, parent, name and scale are already set
  // and can override them.
  obj->OnCreate(PoolName);
  return o;
}

void PoolManager::Recycle(const std::string& PoolName, PoolObj* obj) {
  Pool* pool = FindPool(PoolName);
  if (!pool) {
    engine::log::Error("不存在对象池:" + PoolName);
    return;
  }
  if (!obj) return;
  // A second return of an object already stored would hand it out twice later.
  if (std::find(pool->stored.begin(), pool->stored.end(), obj) != pool->stored.end()) {
    engine::log::Warning("对象已在对象池中:" + PoolName);
    return;
  }
  engine::SceneObject* o = obj->gameObject();
  o->SetActive(false);
  o->SetParent(Holder(PoolName), false);
  pool->stored.push_back(obj);
  // The object is already stored at this point, so an OnRecycle that returns it again meets the
  // duplicate check above and is not stored twice.
  obj->OnRecycle();
}

void PoolManager::OnDestroy() {
  SceneObject_Ex::OnDestroy();
  m_Pools.clear();
  m_RecycleNodes.clear();
  // The registry must not hand out a manager that is gone.
  if (GameContext::HasCurrent() && GameContext::Current().Peek<PoolManager>() == this)
    GameContext::Current().Adopt<PoolManager>(nullptr);
}

bool PoolManager::HasPool(std::string_view poolName) const { return FindPool(poolName) != nullptr; }

int PoolManager::StoredCount(std::string_view poolName) const {
  const Pool* p = FindPool(poolName);
  return p ? static_cast<int>(p->stored.size()) : 0;
}

int PoolManager::MadeCount(std::string_view poolName) const {
  const Pool* p = FindPool(poolName);
  return p ? p->made : 0;
}

// Searches every pool instead of using PoolName: an object made in advance is given that name only
// by OnCreate, when it is first taken.
void PoolManager::Forget(PoolObj* obj) {
  for (auto& [name, pool] : m_Pools) std::erase(pool->stored, obj);
}

engine::SceneObject* PoolManager::Holder(std::string_view poolName) const {
  auto it = m_RecycleNodes.find(std::string(poolName));
  return it == m_RecycleNodes.end() ? nullptr : it->second;
}

}  // namespace ZorviGame
