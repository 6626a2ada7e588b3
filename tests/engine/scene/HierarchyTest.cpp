/*
 * Checks the tree that scene objects form and the ways of looking things up in it. The tests build
 * small trees through a fresh EngineWorld, rearrange or deactivate parts of them, and compare the
 * resulting names, pointers and marker values. Sibling order matters throughout, because lookups
 * by name, by component type and by visiting follow it. Inactive branches are the other theme: a
 * search below an object by name sees them, while scene searches and component lookups skip them
 * unless told otherwise.
 */
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "Probe.h"
#include "engine/log/Log.h"

using engine::SceneObject;

namespace {

// Gives the names of the objects carrying the markers, in list order, so one comparison checks
// both membership and order.
std::vector<std::string> Names(const std::vector<Marker*>& v) {
  std::vector<std::string> out;
  for (auto* m : v) out.push_back(m->gameObject()->name());
  return out;
}

std::vector<std::string> ChildNames(const SceneObject* o) {
  std::vector<std::string> out;
  for (int i = 0; i < o->childCount(); ++i) out.push_back(o->GetChild(i)->name());
  return out;
}

}  // namespace

TEST(Hierarchy, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
  EngineWorld world;
  auto& scene = world.scene();
  auto* p = scene.CreateObject("P");
  for (const char* n : {"a", "b", "c", "d"}) scene.CreateObject(n, p);
  EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"a", "b", "c", "d"}));

  // From a b c d the three moves give b c d a, then d b c a, then d b a c.
  p->Find("a")->SetAsLastSibling();
  p->Find("d")->SetAsFirstSibling();
  p->Find("c")->SetSiblingIndex(99);  // clamped to the end
  EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"d", "b", "a", "c"}));
  EXPECT_EQ(p->Find("a")->GetSiblingIndex(), 2);

  // Reparenting appends at the end of the new parent.
  auto* q = scene.CreateObject("Q");
  scene.CreateObject("x", q);
  // The object leaves the old parent's list in the same step, and the siblings after it close the
  // gap.
  p->Find("b")->SetParent(q);
  EXPECT_EQ(ChildNames(q), (std::vector<std::string>{"x", "b"}));
  EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"d", "a", "c"}));
  p->SetParent(nullptr);  // already a root: nothing moves
  EXPECT_EQ(scene.rootCount(), 2);
}

TEST(Hierarchy, ACycleIsRefusedWithAWarning) {
  EngineWorld world;
  auto& scene = world.scene();
  auto* a = scene.CreateObject("A");
  auto* b = scene.CreateObject("B", a);
  auto* c = scene.CreateObject("C", b);
  engine::log::Capture cap;
  // C sits below A through B, so the first call would close a loop and the second is the shortest
  // loop there is. Both are refused with one warning apiece and the tree stays as built.
  a->SetParent(c);
  a->SetParent(a);
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 2);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(c->parent(), b);
  EXPECT_TRUE(c->IsChildOf(a));
  // An object counts as its own child here, which is why the self-parenting case can be caught by
  // the same question.
  EXPECT_TRUE(a->IsChildOf(a));
  EXPECT_FALSE(a->IsChildOf(c));
}

TEST(Hierarchy, FindByNameAndPathIncludesInactiveBelowAnObject) {
  EngineWorld world;
  auto& scene = world.scene();
  auto* map = scene.CreateObject("Map");
  auto* env1 = scene.CreateObject("Env", map);
  auto* env2 = scene.CreateObject("Env", map);
  auto* lv3 = scene.CreateObject("Lv3", env2);  // only the second "Env" has it
  auto* deep = scene.CreateObject("前厅排队点2", lv3);
  env2->SetActive(false);

  // With two children of the same name, the first in sibling order wins.
  EXPECT_EQ(map->Find("Env"), env1);
  // The first "Env" has no "Lv3", so the search has to go on to the second one instead of giving
  // up, and that one is inactive.
  EXPECT_EQ(map->Find("Env/Lv3"), lv3);
  EXPECT_EQ(map->Find("Env/Lv3/前厅排队点2"), deep);
  // A plain name reaches direct children only, so "Lv3" fails; empty path segments match nothing.
  for (const char* bad : {"", "Lv3", "Env/", "/Env", "Env//Lv3", "Env/Nope"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(map->Find(bad), nullptr);
  }

  // From the scene: active objects only, by plain name anywhere or by path from a root.
  EXPECT_EQ(scene.Find("Lv3"), nullptr);
  // Lv3's own flag was not touched; the inactive parent is enough to hide it.
  EXPECT_EQ(scene.Find("Map/Env/Lv3"), nullptr);
  env2->SetActive(true);
  EXPECT_EQ(scene.Find("Lv3"), lv3);
  EXPECT_EQ(scene.Find("Map/Env/Lv3"), lv3);
  EXPECT_EQ(scene.Find("/Map/Env/Lv3"), lv3);
  EXPECT_EQ(scene.Find("Env/Lv3"), nullptr);  // a path starts at a root
  EXPECT_EQ(scene.Find("Map"), map);
}

TEST(Hierarchy, ComponentLookupsFollowSceneOrderAndActivation) {
  EngineWorld world;
  auto& scene = world.scene();
  auto* root = scene.CreateObject("root");
  auto* a = scene.CreateObject("a", root);
  auto* a1 = scene.CreateObject("a1", a);
  auto* b = scene.CreateObject("b", root);
  auto* c = scene.CreateObject("c");
  // Markers are added to a1 before a, so results in order of adding would differ from the tree
  // order expected below.
  root->AddComponent<Marker>(0);
  a1->AddComponent<SpecialMarker>(1);
  a->AddComponent<Marker>(2);
  b->AddComponent<Marker>(3);
  c->AddComponent<Marker>(4);

  // Depth first, parents before children, children in order, roots in order.
  EXPECT_EQ(Names(scene.FindObjectsOfType<Marker>()), (std::vector<std::string>{"root", "a", "a1", "b", "c"}));
  EXPECT_EQ(Names(root->GetComponentsInChildren<Marker>()), (std::vector<std::string>{"root", "a", "a1", "b"}));
  EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>()->value, 1);
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->value, 1);  // its own counts first
  // A lookup by base type finds a derived component; the next line shows the reverse does not
  // hold.
  EXPECT_EQ(a1->GetComponent<SpecialMarker>(), a1->GetComponent<Marker>());
  EXPECT_EQ(b->GetComponent<SpecialMarker>(), nullptr);

  // Switching off a also takes a1 out of the active results.
  a->SetActive(false);
  EXPECT_EQ(Names(scene.FindObjectsOfType<Marker>()), (std::vector<std::string>{"root", "b", "c"}));
  EXPECT_EQ(Names(scene.FindObjectsOfType<Marker>(true)), (std::vector<std::string>{"root", "a", "a1", "b", "c"}));
  EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>(true)->value, 1);
  // An inactive object finds nothing below itself unless asked to look at inactive ones.
  EXPECT_TRUE(a->GetComponentsInChildren<Marker>().empty());
  EXPECT_EQ(a->GetComponentsInChildren<Marker>(true).size(), 2u);

  // Visit walks the same order and skips inactive branches.
  std::vector<std::string> seen;
  scene.Visit(false, [&](SceneObject* o) { seen.push_back(o->name()); });
  EXPECT_EQ(seen, (std::vector<std::string>{"root", "b", "c"}));
}
