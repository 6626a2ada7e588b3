// Object pools: taking, returning, presets, and the failures that must not corrupt a pool.
#include <gtest/gtest.h>

#include "support/GameWorld.h"
#include "engine/assets/SceneLoader.h"
#include "engine/log/Log.h"
#include "game/core/PoolManager.h"
#include "game/world/WorldComponents.h"

using namespace ZorviGame;

namespace {

// Counts the pool's calls so a test can tell a reused object from a new one.
class CountingPoolObj : public PoolObj {
 public:
  // The counts stay with the object, so two creates on one pointer mean it was handed out twice.
  int creates = 0, recycles = 0, preloads = 0;
  // The call goes on to PoolObj first, so the counting type still behaves like an ordinary pooled
  // object.
  void OnCreate(const std::string& poolName) override {
    PoolObj::OnCreate(poolName);
    ++creates;
  }
  void OnRecycle() override { ++recycles; }
  void OnPreload() override {
    PoolObj::OnPreload();
    ++preloads;
  }
};

// Runs the pools on three small templates written to temporary content, so no shipped prefab is
// involved. MakePools adds the manager with optional presets. Tests then take and return objects
// and compare MadeCount, which counts copies ever made, with StoredCount, which counts those
// waiting to be taken.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The templates refer to component types by name, so both kinds must be registered before a
    // template is loaded.
    RegisterWorldComponents();
    engine::assets::ComponentRegistry::Register<CountingPoolObj>("CountingPoolObj");
    // The guest carries things a clean copy must not keep, a name suffix and a scale of 2. Its hat
    // is a second pooled part inside the same template.
    content.Write("Prefabs/Guest.json",
                  R"js({"name": "Guest(Clone)", "scale": [2, 2, 2], "components": [{"type": "CountingPoolObj"}],
                      "children": [{"name": "Hat", "components": [{"type": "CountingPoolObj"}]}]})js");
    content.Write("Prefabs/Coin.json", R"({"components": [{"type": "CountingPoolObj"}]})");
    content.Write("Prefabs/Plain.json", R"({"children": [{"name": "Body"}]})");
    content.Use();
    // Templates loaded by an earlier test would otherwise be served in place of the ones just
    // written.
    engine::assets::ClearCache();
  }
  // Cleared again so that these temporary templates do not reach later tests.
  void TearDown() override { engine::assets::ClearCache(); }

  PoolManager* MakePools(std::vector<PoolData> presets = {}) {
    auto* o = world.engine().scene().CreateObject("PoolManager");
    auto* pm = o->AddComponent<PoolManager>();
    // The presets are in place before Instance() is asked for, and so before a test takes its
    // first object.
    pm->m_PoolDatas = std::move(presets);
    return PoolManager::Instance();
  }

  GameWorld world;
  TempContent content;
};

TEST_F(PoolTest, TakingFromANewNameMakesThePoolAndACleanCopy) {
  PoolManager* pools = MakePools();
  auto* parent = world.engine().scene().CreateObject("Parent");
  EXPECT_FALSE(pools->HasPool("Guest"));

  auto* guest = pools->CreateObj<CountingPoolObj>("Guest", parent);
  ASSERT_NE(guest, nullptr);
  EXPECT_TRUE(pools->HasPool("Guest"));
  EXPECT_EQ(pools->MadeCount("Guest"), 1);
  engine::SceneObject* o = guest->gameObject();
  EXPECT_EQ(o->name(), "Guest");  // "(Clone)" removed
  EXPECT_EQ(o->parent(), parent);
  EXPECT_TRUE(o->activeInHierarchy());
  // The template's scale of 2 is replaced with 1 when the object is handed out.
  EXPECT_EQ(o->localScale().x, 1);
  EXPECT_EQ(guest->PoolName, "Guest");
  EXPECT_EQ(guest->creates, 1);
}

TEST_F(PoolTest, AReturnedObjectIsHandedOutAgainReset) {
  PoolManager* pools = MakePools();
  auto* guest = pools->CreateObj<CountingPoolObj>("Guest");
  guest->RecycleSelf();
  engine::SceneObject* o = guest->gameObject();
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(o->parent(), pools->Holder("Guest"));
  EXPECT_EQ(pools->StoredCount("Guest"), 1);
  EXPECT_EQ(guest->recycles, 1);

  // The scale is spoiled while the object is stored, which shows that the reset happens on taking
  // and not only on return.
  o->SetLocalScale({3, 3, 3});
  auto* again = pools->CreateObj<CountingPoolObj>("Guest");
  EXPECT_EQ(again, guest);
  EXPECT_EQ(pools->MadeCount("Guest"), 1);
  EXPECT_TRUE(o->activeSelf());
  EXPECT_EQ(o->localScale().y, 1);
  // The second take calls OnCreate again on the same object, although only one copy was ever made.
  EXPECT_EQ(guest->creates, 2);
}

TEST_F(PoolTest, APresetMakesItsObjectsInAdvance) {
  // A preset of 0 still creates the pool; it just starts with no copies in it.
  PoolManager* pools = MakePools({{"Coin", 3}, {"Guest", 0}});
  ASSERT_TRUE(pools->HasPool("Guest"));
  engine::SceneObject* holder = pools->Holder("Coin");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->parent(), pools->gameObject());
  ASSERT_EQ(holder->childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(holder->GetChild(i)->activeSelf());
    // Copies made in advance get OnPreload once each and wait inactive under their pool's holder.
    EXPECT_EQ(holder->GetChild(i)->GetComponent<CountingPoolObj>()->preloads, 1);
  }

  for (int i = 0; i < 3; ++i) ASSERT_NE(pools->CreateObj("Coin"), nullptr);
  EXPECT_EQ(pools->MadeCount("Coin"), 3);  // no new copies for the first three takes
  // The stock of three is used up, so this take makes a fourth copy instead of failing.
  pools->CreateObj("Coin");
  EXPECT_EQ(pools->MadeCount("Coin"), 4);
}

TEST_F(PoolTest, ReturningToAnUnknownPoolLeavesTheObjectAlone) {
  PoolManager* pools = MakePools();
  auto* guest = pools->CreateObj<CountingPoolObj>("Guest");
  engine::SceneObject* parentBefore = guest->gameObject()->parent();
  engine::log::Capture log;
  // An unknown name is refused before the object is touched: it stays active, keeps its parent and
  // gets no OnRecycle.
  pools->Recycle("Nowhere", guest);
  EXPECT_TRUE(log.Contains("不存在对象池:Nowhere"));
  EXPECT_TRUE(guest->gameObject()->activeSelf());
  EXPECT_EQ(guest->gameObject()->parent(), parentBefore);
  EXPECT_EQ(guest->recycles, 0);
}

TEST_F(PoolTest, ReturningTwiceStoresTheObjectOnce) {
  PoolManager* pools = MakePools();
  auto* guest = pools->CreateObj<CountingPoolObj>("Guest");
  guest->RecycleSelf();
  guest->RecycleSelf();
  EXPECT_EQ(pools->StoredCount("Guest"), 1);
  auto* a = pools->CreateObj<CountingPoolObj>("Guest");
  auto* b = pools->CreateObj<CountingPoolObj>("Guest");
  // If the second return had stored the object again, both takes would give the same guest to two
  // owners.
  EXPECT_NE(a, b);
}

TEST_F(PoolTest, RecyclingWithChildrenSendsPooledChildrenHome) {
  PoolManager* pools = MakePools();
  auto* guest = pools->CreateObj<CountingPoolObj>("Guest");
  auto* coin = pools->CreateObj<CountingPoolObj>("Coin", guest->gameObject());
  auto* hat = guest->gameObject()->Find("Hat")->GetComponent<CountingPoolObj>();
  // The hat was made as part of the guest, so its home pool is set by hand.
  hat->PoolName = "Coin";  // a pooled child taken from another pool

  // With true, pooled children go to their own pools first. Otherwise the coin would be stored
  // away inside the guest.
  guest->RecycleSelf(true);
  EXPECT_EQ(pools->StoredCount("Guest"), 1);
  // The two are the coin and the hat, each sent to the pool it names.
  EXPECT_EQ(pools->StoredCount("Coin"), 2);
  EXPECT_EQ(coin->gameObject()->parent(), pools->Holder("Coin"));
  EXPECT_EQ(coin->recycles, 1);
}

TEST_F(PoolTest, TemplatesWithoutAPooledPartStillPool) {
  PoolManager* pools = MakePools();
  engine::log::Capture log;
  engine::SceneObject* a = pools->CreateObj("Plain");
  ASSERT_NE(a, nullptr);
  // The template has no pooled part, so the pool adds a PoolObj itself; without one the object
  // could not be returned.
  ASSERT_NE(a->GetComponent<PoolObj>(), nullptr);
  a->GetComponent<PoolObj>()->RecycleSelf();
  EXPECT_EQ(pools->CreateObj("Plain"), a);
}

TEST_F(PoolTest, AMissingTemplateGivesNothingAndSaysSo) {
  PoolManager* pools = MakePools();
  engine::log::Capture log;
  EXPECT_EQ(pools->CreateObj("NoSuchThing"), nullptr);
  EXPECT_EQ(pools->CreateObj<CountingPoolObj>("NoSuchThing"), nullptr);
  // At least one error is required rather than an exact number, as two takes have failed by now.
  EXPECT_GE(log.Count(engine::log::Level::Error), 1);
  // Only copies that were really made are counted, so failed takes leave this at 0.
  EXPECT_EQ(pools->MadeCount("NoSuchThing"), 0);
}

TEST_F(PoolTest, AStoredObjectDestroyedElsewhereIsNeverHandedOut) {
  PoolManager* pools = MakePools();
  auto* guest = pools->CreateObj<CountingPoolObj>("Guest");
  guest->RecycleSelf();
  world.engine().scene().DestroyImmediate(guest->gameObject());
  // The pool still had this object in store, so dead entries have to be dropped from the count and
  // passed over on the next take.
  EXPECT_EQ(pools->StoredCount("Guest"), 0);
  auto* fresh = pools->CreateObj<CountingPoolObj>("Guest");
  ASSERT_NE(fresh, nullptr);
  // Destroying a copy does not lower MadeCount: the lost guest and the fresh one make 2.
  EXPECT_EQ(pools->MadeCount("Guest"), 2);
}

}  // namespace
