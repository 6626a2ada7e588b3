#pragma once
// Named object pools. Everything the game spawns again and again (guests, vehicles, fly-out
// icons, list rows) is taken from a pool and given back, never destroyed. A pool's name is
// also the name of its template (content/Prefabs/<name>.json).
//
//   auto* bus = GameEntry::Pool()->CreateObj("Bus1");           // a stored copy or a new one
//   auto* tips = GameEntry::Pool()->CreateObj<HeadTips>("Customer1", parent);
//   pooled->RecycleSelf();                                        // back to its pool
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/SceneObject_Ex.h"
#include "game/core/Singleton.h"

namespace ZorviGame {

// A preset of the pool manager (scene data): a pool made at start-up with objects in advance.
struct PoolData {
  std::string PoolName;
  int DefauleCount = 0;
};

class IPoolObj {
 public:
  virtual ~IPoolObj() = default;
  virtual void OnCreate(const std::string& poolName) = 0;
  virtual void OnRecycle() = 0;
};

// Base of every pooled object: remembers its pool and can return itself.
class PoolObj : public SceneObject_Ex, public IPoolObj {
 public:
  std::string PoolName;

  // Made in advance by a preset: starts stored, so it is switched off.
  virtual void OnPreload();
  // Taken from the pool. Subclasses reset themselves here (and call the base).
  void OnCreate(const std::string& poolName) override;
  void OnRecycle() override {}
  // Back to the pool; with includeChild also every pooled object below this one.
  virtual void RecycleSelf(bool includeChild = false);
  // Returns every pooled object among the active descendants (not this one) to its pool.
  void RecycleChilds();

 protected:
  void OnDestroy() override;  // a stored object destroyed by someone leaves its pool
};

class PoolManager : public SceneObject_Ex, public Singleton<PoolManager> {
 public:
  // Presets, in order (scene data).
  std::vector<PoolData> m_PoolDatas;

  void OnSingletonInit() override;

  // Makes the pool of poolName, with DefauleCount stored objects made at once. A name that
  // already has a pool keeps the pool it has (error logged).
  void CreateNewPool(const std::string& poolName, int DefauleCount = 0);
  // Takes an object from the pool of PoolName (made on the spot when there is none): active,
  // under parent when given, named after the pool, scale 1, OnCreate called. Null (with an error)
  // when the template cannot be built.
  engine::SceneObject* CreateObj(const std::string& PoolName, engine::SceneObject* parent = nullptr);
  template <class T>
  T* CreateObj(const std::string& PoolName, engine::SceneObject* parent = nullptr) {
    engine::SceneObject* o = CreateObj(PoolName, parent);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Returns obj to the pool of PoolName: switched off, under the pool's holder, OnRecycle called.
  void Recycle(const std::string& PoolName, PoolObj* obj);

  // For tests and diagnostics.
  bool HasPool(std::string_view poolName) const;
  int StoredCount(std::string_view poolName) const;
  // Copies of the template the pool has made so far.
  int MadeCount(std::string_view poolName) const;
  engine::SceneObject* Holder(std::string_view poolName) const;
  // Drops a destroyed object from whatever pool stores it.
  void Forget(PoolObj* obj);

 private:
  struct Pool {
    std::string name;
    std::vector<PoolObj*> stored;  // a stack: the last returned is taken first
    int made = 0;
  };
  Pool* FindPool(std::string_view name);
  const Pool* FindPool(std::string_view name) const;
  // A stored object, or a new copy of the template; null when the template cannot be built.
  PoolObj* Take(Pool& pool);
  PoolObj* MakeCopy(Pool& pool);

  void OnDestroy() override;

  std::unordered_map<std::string, std::unique_ptr<Pool>> m_Pools;
  std::unordered_map<std::string, engine::SceneObject*> m_RecycleNodes;
  bool _initialised = false;
};

}  // namespace ZorviGame
