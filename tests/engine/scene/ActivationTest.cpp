#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "Probe.h"

using engine::SceneObject;

TEST(Activation, HierarchyGatesActivityAndHooksFireOnRealChangesOnly) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  auto* p = scene.CreateObject("P");
  auto* c = scene.CreateObject("C", p);
  auto* pc = p->AddComponent<Probe>(&j, "p");
  auto* cc = c->AddComponent<Probe>(&j, "c");
  EXPECT_EQ(j, (Journal{"Awake p", "OnEnable p", "Awake c", "OnEnable c"}));
  j.clear();

  c->SetActive(false);
  p->SetActive(false);  // c is already off: only p hears it
  EXPECT_EQ(j, (Journal{"OnDisable c", "OnDisable p"}));
  j.clear();

  p->SetActive(true);  // c stays off by itself
  EXPECT_TRUE(p->activeInHierarchy());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_FALSE(c->activeSelf());
  c->SetActive(true);
  EXPECT_EQ(j, (Journal{"OnEnable p", "OnEnable c"}));
  j.clear();

  // A disabled component stays quiet while its object toggles.
  cc->SetEnabled(false);
  p->SetActive(false);
  p->SetActive(true);
  EXPECT_EQ(j, (Journal{"OnDisable c", "OnDisable p", "OnEnable p"}));
  EXPECT_FALSE(cc->isActiveAndEnabled());
  EXPECT_TRUE(pc->isActiveAndEnabled());
  j.clear();

  // Moving under an inactive parent deactivates; moving out reactivates.
  cc->SetEnabled(true);
  auto* off = scene.CreateObject("Off");
  off->SetActive(false);
  c->SetParent(off);
  c->SetParent(nullptr);
  EXPECT_EQ(j, (Journal{"OnEnable c", "OnDisable c", "OnEnable c"}));

  // A component added to an inactive object wakes but is not enabled.
  j.clear();
  off->AddComponent<Probe>(&j, "late");
  EXPECT_EQ(j, (Journal{"Awake late"}));
}

TEST(Activation, OnlyActiveEnabledBehavioursRunInTheOrderTheyBecameActive) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  auto* a = scene.CreateObject("A");
  auto* b = scene.CreateObject("B");
  auto* pa = a->AddComponent<Probe>(&j, "a");
  auto* pb = b->AddComponent<Probe>(&j, "b");
  a->AddComponent<Marker>();  // not a behaviour: never in the loop
  EXPECT_EQ(scene.behaviourCount(), 2);

  a->SetActive(false);
  a->SetActive(true);  // a re-joins behind b
  j.clear();
  world.Step();
  EXPECT_EQ(j, (Journal{"Update b", "Update a", "LateUpdate b", "LateUpdate a"}));

  pb->SetEnabled(false);
  a->SetActive(false);
  world.Step(1.0f / 60, 10);
  EXPECT_EQ(pa->updates, 1);
  EXPECT_EQ(pb->updates, 1);
  EXPECT_EQ(scene.behaviourCount(), 0);

  // Deactivated by another behaviour during the pass: it does not run after that.
  a->SetActive(true);
  pb->SetEnabled(true);
  pa->onUpdate = [&] { b->SetActive(false); };
  world.Step();
  EXPECT_EQ(pa->updates, 2);
  EXPECT_EQ(pb->updates, 1);
}

TEST(Activation, HookThatTogglesOrDestroysDuringPropagationLeavesAConsistentTree) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  auto* p = scene.CreateObject("P");
  auto* c1 = scene.CreateObject("C1", p);
  auto* c2 = scene.CreateObject("C2", p);
  auto* c3 = scene.CreateObject("C3", c2);
  auto* probe1 = c1->AddComponent<Probe>(&j, "c1");
  c2->AddComponent<Probe>(&j, "c2");
  c3->AddComponent<Probe>(&j, "c3");
  // While P goes dark, C1 destroys its sibling's subtree (at once: we are outside a frame).
  probe1->onDisable = [&] { scene.Destroy(c2); };
  j.clear();
  p->SetActive(false);
  EXPECT_EQ(p->childCount(), 1);
  EXPECT_EQ(j, (Journal{"OnDisable c1", "OnDisable c2", "OnDisable c3", "OnDestroy c2", "OnDestroy c3"}));

  // Re-activating from inside a deactivation hook wins; everything ends up active and enabled.
  probe1->onDisable = [&] { p->SetActive(true); };
  p->SetActive(true);
  j.clear();
  p->SetActive(false);
  EXPECT_TRUE(p->activeInHierarchy());
  EXPECT_TRUE(c1->activeInHierarchy());
  EXPECT_TRUE(probe1->isActiveAndEnabled());
  EXPECT_EQ(j, (Journal{"OnDisable c1", "OnEnable c1"}));
  EXPECT_EQ(scene.behaviourCount(), 1);
  probe1->onDisable = nullptr;  // the hook refers to locals that die before the world's teardown
}

TEST(Activation, ListenersHearDeactivationOfEveryObjectThatGoesDark) {
  EngineWorld world;
  auto& scene = world.scene();
  auto* p = scene.CreateObject("P");
  auto* c = scene.CreateObject("C", p);
  auto* off = scene.CreateObject("Off", p);
  off->SetActive(false);
  std::vector<std::pair<std::string, engine::Scene::ObjectEvent>> heard;
  int h = scene.AddObjectListener([&](SceneObject* o, engine::Scene::ObjectEvent e) { heard.push_back({o->name(), e}); });
  using E = engine::Scene::ObjectEvent;
  p->SetActive(false);
  p->SetActive(true);
  scene.Destroy(c);
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, E>>{{"P", E::Deactivated},
                                                           {"C", E::Deactivated},
                                                           {"P", E::Activated},
                                                           {"C", E::Activated},
                                                           {"C", E::Deactivated},
                                                           {"C", E::Destroyed}}));
  scene.RemoveObjectListener(h);
  heard.clear();
  p->SetActive(false);
  EXPECT_TRUE(heard.empty());
}
