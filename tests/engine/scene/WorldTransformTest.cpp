// Kept world transforms: whatever changed, a world position, rotation or scale read from an object
// is bit for bit what walking the parent chain afresh gives.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "support/EngineWorld.h"

using engine::Quat;
using engine::SameBits;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The world values worked out from the local ones, link by link, as nothing were kept.
Vec3 FreshPoint(const SceneObject* o, Vec3 local) {
  const Vec3 p = o->localPosition() + o->localRotation() * Vec3::Scale(o->localScale(), local);
  return o->parent() ? FreshPoint(o->parent(), p) : p;
}
Vec3 FreshPosition(const SceneObject* o) {
  return o->parent() ? FreshPoint(o->parent(), o->localPosition()) : o->localPosition();
}
Quat FreshRotation(const SceneObject* o) {
  return o->parent() ? FreshRotation(o->parent()) * o->localRotation() : o->localRotation();
}
Vec3 FreshScale(const SceneObject* o) {
  return o->parent() ? Vec3::Scale(FreshScale(o->parent()), o->localScale()) : o->localScale();
}

// Which world value a check reads (reading one may leave the others stale).
enum class Read { Position, Rotation, Scale, All };

::testing::AssertionResult MatchesFresh(const SceneObject* o, Read what = Read::All) {
  if ((what == Read::Position || what == Read::All) && !SameBits(o->position(), FreshPosition(o)))
    return ::testing::AssertionFailure() << o->name() << ": kept position differs";
  if ((what == Read::Rotation || what == Read::All) && !SameBits(o->rotation(), FreshRotation(o)))
    return ::testing::AssertionFailure() << o->name() << ": kept rotation differs";
  if ((what == Read::Scale || what == Read::All) && !SameBits(o->lossyScale(), FreshScale(o)))
    return ::testing::AssertionFailure() << o->name() << ": kept scale differs";
  return ::testing::AssertionSuccess();
}

// root > mid > leaf, with a sibling of mid and a second root.
struct Rig {
  EngineWorld world;
  SceneObject* root;
  SceneObject* mid;
  SceneObject* leaf;
  SceneObject* sibling;
  SceneObject* other;
  Rig() {
    auto& s = world.scene();
    root = s.CreateObject("root");
    mid = s.CreateObject("mid", root);
    leaf = s.CreateObject("leaf", mid);
    sibling = s.CreateObject("sibling", root);
    other = s.CreateObject("other");
    root->SetLocalPosition({3, 0, -2});
    root->SetLocalEulerAngles({0, 30, 0});
    mid->SetLocalPosition({0, 1.5f, 0.25f});
    mid->SetLocalEulerAngles({10, 0, 5});
    mid->SetLocalScale({0.5f, 0.5f, 0.5f});
    leaf->SetLocalPosition({1, 2, 3});
    sibling->SetLocalPosition({-1, 0, 0});
    other->SetLocalPosition({7, 7, 7});
    other->SetLocalEulerAngles({0, 90, 0});
  }
  std::vector<SceneObject*> all() const { return {root, mid, leaf, sibling, other}; }
};

TEST(WorldTransform, AChangeAboveMovesEveryObjectBelowAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> change;
    bool movesLeaf, turnsLeaf, scalesLeaf, movesSibling;
  } cases[] = {
      {"root moved", [](Rig& r) { r.root->SetLocalPosition({4, 1, 0}); }, true, false, false, true},
      {"root turned", [](Rig& r) { r.root->SetLocalRotation(Quat::Euler({0, 75, 0})); }, true, true, false, true},
      {"root turned by angles", [](Rig& r) { r.root->SetLocalEulerAngles({5, 0, 0}); }, true, true, false, true},
      {"root scaled", [](Rig& r) { r.root->SetLocalScale({2, 1, 3}); }, true, false, true, true},
      {"mid placed in the world", [](Rig& r) { r.mid->SetPosition({0, 9, 0}); }, true, false, false, false},
      {"mid turned in the world", [](Rig& r) { r.mid->SetRotation(Quat::Euler({0, 0, 40})); }, true, true, false, false},
      {"mid looks at a point", [](Rig& r) { r.mid->LookAt({20, 0, 20}); }, true, true, false, false},
      {"mid scaled", [](Rig& r) { r.mid->SetLocalScale({1, 1, 1}); }, true, false, true, false},
      {"leaf moved", [](Rig& r) { r.leaf->SetLocalPosition({0, 0, 0}); }, true, false, false, false},
      {"the other root turned", [](Rig& r) { r.other->SetEulerAngles({0, 0, 0}); }, false, false, false, false},
  };
  // Read before the change in one of three ways: everything kept, only the leaf's position kept
  // (its parents' other values were worked out on the way), or only the leaf's rotation kept.
  for (Read before : {Read::All, Read::Position, Read::Rotation}) {
    for (const Case& c : cases) {
      Rig r;
      if (before == Read::All)
        for (SceneObject* o : r.all()) EXPECT_TRUE(MatchesFresh(o));
      else
        EXPECT_TRUE(MatchesFresh(r.leaf, before));
      const Vec3 leafPos = r.leaf->position();
      const Quat leafRot = r.leaf->rotation();
      const Vec3 leafScale = r.leaf->lossyScale();
      const Vec3 siblingPos = r.sibling->position();
      c.change(r);
      // The deepest first, so its parents are still stale when it is read.
      EXPECT_TRUE(MatchesFresh(r.leaf)) << c.what;
      for (SceneObject* o : r.all()) EXPECT_TRUE(MatchesFresh(o)) << c.what;
      EXPECT_EQ(!SameBits(r.leaf->position(), leafPos), c.movesLeaf) << c.what;
      EXPECT_EQ(!SameBits(r.leaf->rotation(), leafRot), c.turnsLeaf) << c.what;
      EXPECT_EQ(!SameBits(r.leaf->lossyScale(), leafScale), c.scalesLeaf) << c.what;
      EXPECT_EQ(!SameBits(r.sibling->position(), siblingPos), c.movesSibling) << c.what;
    }
  }
}

TEST(WorldTransform, AReparentedObjectFollowsItsNewParentOnly) {
  for (bool stays : {true, false}) {
    SCOPED_TRACE(stays ? "world placement kept" : "local placement kept");
    Rig r;
    for (SceneObject* o : r.all()) EXPECT_TRUE(MatchesFresh(o));
    const Vec3 was = r.leaf->position();
    r.mid->SetParent(r.other, stays);
    EXPECT_TRUE(MatchesFresh(r.leaf));
    EXPECT_EQ(Vec3::Distance(r.leaf->position(), was) < 1e-4f, stays);
    for (SceneObject* o : r.all()) EXPECT_TRUE(MatchesFresh(o));

    // The old parent no longer carries it; the new one does.
    const Vec3 settled = r.leaf->position();
    r.root->SetLocalPosition({-50, 0, 0});
    EXPECT_TRUE(SameBits(r.leaf->position(), settled));
    r.other->SetLocalEulerAngles({0, 180, 0});
    EXPECT_FALSE(SameBits(r.leaf->position(), settled));
    EXPECT_TRUE(MatchesFresh(r.leaf));

    // Made a root, then put back deeper than before.
    r.mid->SetParent(nullptr, stays);
    EXPECT_TRUE(MatchesFresh(r.leaf));
    r.other->SetLocalPosition({0, -3, 0});
    EXPECT_TRUE(MatchesFresh(r.leaf));
    r.mid->SetParent(r.sibling, stays);
    r.root->SetLocalScale({3, 3, 3});
    for (SceneObject* o : r.all()) EXPECT_TRUE(MatchesFresh(o));
  }
}

// Changes and reads in a long seeded mix, each read of a single value, so that objects sit in
// every mixture of kept and stale values when the next change comes.
TEST(WorldTransform, KeptValuesMatchWorkingThemOutAfreshThroughAnyMixOfChangesAndReads) {
  EngineWorld world;
  engine::log::Capture refusals;  // cycles are refused with a warning
  auto& scene = world.scene();
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 12; ++i)
    objects.push_back(scene.CreateObject("o" + std::to_string(i), i > 0 ? objects[(i - 1) / 2] : nullptr));
  std::mt19937 rng(20);
  std::uniform_real_distribution<float> coord(-5, 5), angle(0, 360), scale(0.25f, 2);
  auto pick = [&] { return objects[rng() % objects.size()]; };
  for (int step = 0; step < 4000; ++step) {
    SceneObject* o = pick();
    switch (rng() % 10) {
      case 0: o->SetLocalPosition({coord(rng), coord(rng), coord(rng)}); break;
      case 1: o->SetLocalRotation(Quat::Euler({angle(rng), angle(rng), angle(rng)})); break;
      case 2: o->SetLocalEulerAngles({angle(rng), angle(rng), 0}); break;
      case 3: o->SetLocalScale({scale(rng), scale(rng), scale(rng)}); break;
      case 4: o->SetPosition({coord(rng), coord(rng), coord(rng)}); break;
      case 5: o->SetRotation(Quat::Euler({0, angle(rng), 0})); break;
      case 6: {
        SceneObject* p = rng() % 4 == 0 ? nullptr : pick();
        o->SetParent(p, rng() % 2 == 0);  // refused (with a warning) when p is o or below it
        break;
      }
      default: {
        const Read what = static_cast<Read>(rng() % 3);
        ASSERT_TRUE(MatchesFresh(o, what)) << "step " << step;
      }
    }
  }
  for (SceneObject* o : objects) EXPECT_TRUE(MatchesFresh(o));
}

}  // namespace
