// What keeps a crowd's frame cheap without changing what runs: each hook's pass calls only the
// behaviours that have that hook, component lookups are remembered, and objects are packed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "Probe.h"
#include "engine/scene/ObjectArena.h"
#include "support/EngineWorld.h"

using engine::Behaviour;
using engine::SceneObject;

namespace {

// Behaviours with one hook each, as most of the game's are.
struct UpdateOnly : Behaviour {
  UpdateOnly(Journal* j, std::string t) : j_(j), tag_(std::move(t)) {}
  void Update() override { j_->push_back("Update " + tag_); }
  Journal* j_;
  std::string tag_;
};
struct LateOnly : Behaviour {
  LateOnly(Journal* j, std::string t) : j_(j), tag_(std::move(t)) {}
  void LateUpdate() override { j_->push_back("LateUpdate " + tag_); }
  Journal* j_;
  std::string tag_;
};
struct Silent : Behaviour {};
// Dozes off after each Update until woken.
struct Dozer : Behaviour {
  Dozer(Journal* j, std::string t) : j_(j), tag_(std::move(t)) {}
  void Update() override {
    j_->push_back("Update " + tag_);
    SetDozing(true);
  }
  void Wake() { SetDozing(false); }
  Journal* j_;
  std::string tag_;
};

}  // namespace

TEST(FramePass, EachHookCallsOnlyItsBehavioursInTheOrderTheyBecameActive) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  auto* a = scene.CreateObject("A");
  auto* b = scene.CreateObject("B");
  a->AddComponent<UpdateOnly>(&j, "u");
  a->AddComponent<Silent>();
  b->AddComponent<LateOnly>(&j, "l");
  b->AddComponent<Probe>(&j, "p");
  j.clear();

  world.Step(1.0f / 60, 3);  // frames of 1/60 s: the 0.02 s fixed steps fall in the 2nd and 3rd
  EXPECT_EQ(j, (Journal{"Update u", "Update p", "LateUpdate l", "LateUpdate p",                   //
                        "FixedUpdate p", "Update u", "Update p", "LateUpdate l", "LateUpdate p",  //
                        "FixedUpdate p", "Update u", "Update p", "LateUpdate l", "LateUpdate p"}));
  EXPECT_EQ(scene.behaviourCount(), 4);
  EXPECT_EQ(scene.hookCount(&Behaviour::Update), 2);
  EXPECT_EQ(scene.hookCount(&Behaviour::LateUpdate), 2);
  EXPECT_EQ(scene.hookCount(&Behaviour::FixedUpdate), 1);

  // Coming back after a pause puts a behaviour behind the others in every pass it has, and
  // never back into a pass it lacks.
  a->SetActive(false);
  a->SetActive(true);
  j.clear();
  world.Step(1.0f / 60);
  EXPECT_EQ(j, (Journal{"FixedUpdate p", "Update p", "Update u", "LateUpdate l", "LateUpdate p"}));
  EXPECT_EQ(scene.hookCount(&Behaviour::Update), 2);
  EXPECT_EQ(scene.hookCount(&Behaviour::LateUpdate), 2);

  // Made during a pass: waits for the next one, then joins each pass it has at the end.
  b->GetComponent<Probe>()->onUpdate = [&] {
    if (!scene.Find("C")) scene.CreateObject("C")->AddComponent<UpdateOnly>(&j, "c");
  };
  j.clear();
  world.Step(1.0f / 60, 2);
  EXPECT_EQ(j, (Journal{"FixedUpdate p", "Update p", "Update u", "LateUpdate l", "LateUpdate p",  //
                        "FixedUpdate p", "Update p", "Update u", "Update c", "LateUpdate l", "LateUpdate p"}));
}

TEST(FramePass, ADozingBehaviourIsPassedByAndKeepsItsTurn) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  scene.CreateObject("A")->AddComponent<UpdateOnly>(&j, "a");
  auto* dozer = scene.CreateObject("B")->AddComponent<Dozer>(&j, "b");
  auto* late = scene.CreateObject("C")->AddComponent<Probe>(&j, "c");
  j.clear();
  struct Step {
    const char* what;
    std::function<void()> before;
    Journal updates;
  } steps[] = {
      {"awake at first, then dozes", [] {}, {"Update a", "Update b", "Update c"}},
      {"dozing", [] {}, {"Update a", "Update c"}},
      {"woken: in its old place", [&] { dozer->Wake(); }, {"Update a", "Update b", "Update c"}},
      {"woken by a later behaviour: from the next pass on", [&] { late->onUpdate = [&] { dozer->Wake(); }; },
       {"Update a", "Update c"}},
      {"and then in its old place", [&] { late->onUpdate = nullptr; }, {"Update a", "Update b", "Update c"}},
  };
  for (const auto& step : steps) {
    step.before();
    j.clear();
    world.Step(1.0f / 60);
    std::erase_if(j, [](const std::string& e) { return e.rfind("Update ", 0) != 0; });
    EXPECT_EQ(j, step.updates) << step.what;
  }
  // Becoming active again wakes it, behind the others as any newly active behaviour.
  dozer->gameObject()->SetActive(false);
  dozer->gameObject()->SetActive(true);
  j.clear();
  world.Step(1.0f / 60);
  std::erase_if(j, [](const std::string& e) { return e.rfind("Update ", 0) != 0; });
  EXPECT_EQ(j, (Journal{"Update a", "Update c", "Update b"}));
  EXPECT_EQ(scene.hookCount(&Behaviour::Update), 3);
}

TEST(FramePass, ABehaviourLeavingItsPassDoesNotMakeTheNextOneMissItsTurn) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  // Many behaviours that lack Update, between ones that have it: each drops out during the
  // first pass; none of the others may be skipped or called twice.
  std::vector<Probe*> probes;
  for (int i = 0; i < 100; ++i) {
    auto* o = scene.CreateObject("O" + std::to_string(i));
    if (i % 3 == 0) probes.push_back(o->AddComponent<Probe>(&j, std::to_string(i)));
    else o->AddComponent<LateOnly>(&j, std::to_string(i));
  }
  world.Step(1.0f / 60, 2);
  for (auto* p : probes) EXPECT_EQ(p->updates, 2);
  EXPECT_EQ(scene.hookCount(&Behaviour::Update), static_cast<int>(probes.size()));
  EXPECT_EQ(scene.hookCount(&Behaviour::LateUpdate), 100);

  // Destroyed while the pass is under way: not called after that, the rest still are.
  probes[5]->onUpdate = [&] { scene.DestroyImmediate(probes[6]->gameObject()); };
  const int before = probes[7]->updates;
  world.Step(1.0f / 60);
  EXPECT_EQ(probes[7]->updates, before + 1);
  EXPECT_EQ(scene.hookCount(&Behaviour::Update), static_cast<int>(probes.size()) - 1);
}

TEST(ComponentLookup, AnswersStayRightWhileComponentsComeAndGo) {
  EngineWorld world;
  auto* o = world.scene().CreateObject("O");
  EXPECT_EQ(o->GetComponent<Marker>(), nullptr);  // an empty answer is remembered too
  auto* special = o->AddComponent<SpecialMarker>(1);
  EXPECT_EQ(o->GetComponent<Marker>(), special);
  auto* plain = o->AddComponent<Marker>(2);
  // Several kinds asked in turn (more than are remembered at once).
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o->GetComponent<Marker>(), special);  // the first that is one
    EXPECT_EQ(o->GetComponent<SpecialMarker>(), special);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o->GetComponent<engine::Component>(), special);
  }
  o->RemoveComponent(special);
  EXPECT_EQ(o->GetComponent<Marker>(), plain);
  EXPECT_EQ(o->GetComponent<SpecialMarker>(), nullptr);
  o->RemoveComponent(plain);
  EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
}

TEST(ObjectArena, AnAgentsPartsLieTogetherAndATornDownSceneGivesItsMemoryBack) {
  if (!engine::arena::Pooling()) GTEST_SKIP() << "the pool steps aside for AddressSanitizer";
  const size_t liveBefore = engine::arena::LiveObjects();
  {
    Journal j;
    EngineWorld world;
    auto& scene = world.scene();
    std::vector<SceneObject*> objects;
    std::vector<Behaviour*> behaviours;
    for (int i = 0; i < 50; ++i) {
      objects.push_back(scene.CreateObject("O"));
      behaviours.push_back(objects.back()->AddComponent<Probe>(&j, "p"));
    }
    EXPECT_GE(engine::arena::LiveObjects(), liveBefore + 100);
    // Made one after another: side by side (but where a block of the pool ends), each on a
    // cache line of its own.
    int far = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(objects[i]) % 64, 0u);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(behaviours[i]) % 64, 0u);
      if (i == 0) continue;
      const auto prev = reinterpret_cast<uintptr_t>(behaviours[i - 1]);
      const auto at = reinterpret_cast<uintptr_t>(objects[i]);
      if (at < prev || at - prev > 1024) ++far;
    }
    EXPECT_LE(far, 1);
  }
  EXPECT_EQ(engine::arena::LiveObjects(), liveBefore);
  if (liveBefore == 0) {
    EXPECT_EQ(engine::arena::ReservedBytes(), 0u);
  }
}
