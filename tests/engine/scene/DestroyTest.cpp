/*
 * Checks when a destroyed object really goes and which component hooks it gets on the way. Destroy
 * called during a frame is held until the frame's end, while outside a frame it finishes before
 * returning. Probes write each hook call into a Journal, which most tests clear after setup so
 * that the exact order can be compared. The Journal is declared before the world, so it outlives
 * hooks that run while the world is torn down.
 */
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "Probe.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

using engine::SceneObject;

TEST(Destroy, InsideAFrameItWaitsForTheEndOutsideItIsImmediate) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  auto* keeper = scene.CreateObject("Keeper");
  auto* victim = scene.CreateObject("Victim");
  auto* child = scene.CreateObject("Child", victim);
  auto* pk = keeper->AddComponent<Probe>(&j, "keeper");
  victim->AddComponent<Probe>(&j, "victim");
  child->AddComponent<Probe>(&j, "child");

  bool seenInLate = false;
  pk->onUpdate = [&] { scene.Destroy(victim); scene.Destroy(victim); };
  // Runs after the Update that asked for the destruction, so it records whether the victim can
  // still be found later in that frame.
  world.loop().Add(engine::FrameLoop::Phase::Late, [&] { seenInLate = scene.Find("Victim") != nullptr; });
  j.clear();
  world.Step();
  EXPECT_TRUE(seenInLate);  // still there for the rest of the frame
  EXPECT_EQ(scene.Find("Victim"), nullptr);
  EXPECT_EQ(scene.rootCount(), 1);
  // Every OnDisable before any OnDestroy; the pair only once although asked twice.
  EXPECT_EQ(j, (Journal{"Update keeper", "Update victim", "Update child", "LateUpdate keeper", "LateUpdate victim",
                        "LateUpdate child", "OnDisable victim", "OnDisable child", "OnDestroy victim",
                        "OnDestroy child"}));

  // The hook still points at the victim, which is gone, so it must not run again.
  pk->onUpdate = nullptr;
  j.clear();
  scene.Destroy(keeper);  // outside a frame: at once
  EXPECT_EQ(scene.rootCount(), 0);
  EXPECT_EQ(j, (Journal{"OnDisable keeper", "OnDestroy keeper"}));
}

TEST(Destroy, InactiveObjectsGetOnDestroyWithoutOnDisable) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  auto* o = scene.CreateObject("O");
  o->AddComponent<Probe>(&j, "o");
  o->SetActive(false);
  // Drops the OnDisable that SetActive(false) has already caused; destroying must not send a
  // second one.
  j.clear();
  scene.Destroy(o);
  EXPECT_EQ(j, (Journal{"OnDestroy o"}));
}

TEST(Destroy, HooksThatDestroyMoreAreSafe) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  auto* parent = scene.CreateObject("Parent");
  auto* child = scene.CreateObject("Child", parent);
  auto* other = scene.CreateObject("Other");
  auto* pc = child->AddComponent<Probe>(&j, "child");
  other->AddComponent<Probe>(&j, "other");
  // A child that takes its own parent and an unrelated object with it, immediately.
  pc->onDestroy = [&] {
    scene.DestroyImmediate(parent);
    scene.DestroyImmediate(other);
    scene.CreateObject("Orphan", child);  // made under a dying object: goes with it
  };
  j.clear();
  // The parent's destruction reaches this child again while it is dying, yet its hooks appear
  // once. The other object's hooks run nested inside the child's OnDestroy, and a root count of 0
  // shows that the orphan did not survive either.
  scene.DestroyImmediate(child);
  EXPECT_EQ(scene.rootCount(), 0);
  EXPECT_EQ(j, (Journal{"OnDisable child", "OnDestroy child", "OnDisable other", "OnDestroy other"}));

  // Destroying during the end-of-frame flush is flushed in the same frame.
  auto* a = scene.CreateObject("A");
  auto* b = scene.CreateObject("B");
  auto* pa = a->AddComponent<Probe>(&j, "a");
  // This request comes while the flush is already running, so the flush must go on until nothing
  // is waiting; a single pass over the first requests would leave B alive after the Step.
  pa->onDestroy = [&] { scene.Destroy(b); };
  pa->onUpdate = [&] { scene.Destroy(a); };
  world.Step();
  EXPECT_EQ(scene.rootCount(), 0);
}

TEST(Destroy, RemovingAComponentRunsItsHooksAndForgetsIt) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  auto* o = scene.CreateObject("O");
  auto* p = o->AddComponent<Probe>(&j, "p");
  o->AddComponent<Marker>(7);
  j.clear();
  o->RemoveComponent(p);
  EXPECT_EQ(j, (Journal{"OnDisable p", "OnDestroy p"}));
  EXPECT_EQ(o->components().size(), 1u);
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  // The Marker that remains is a component but not a behaviour, so it is not counted.
  EXPECT_EQ(scene.behaviourCount(), 0);
  world.Step();  // nothing left to update

  // A component that removes itself while waking is never enabled.
  struct SelfRemover : engine::Component {
    // A local struct cannot use the test's own variables, so the journal is handed in as a
    // pointer.
    Journal* j;
    explicit SelfRemover(Journal* jj) : j(jj) {}
    // Awake runs inside AddComponent, which must therefore notice that the component has gone
    // before it goes on to OnEnable.
    void Awake() override { gameObject()->RemoveComponent(this); }
    void OnEnable() override { j->push_back("enabled"); }
  };
  j.clear();
  o->AddComponent<SelfRemover>(&j);
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(o->components().size(), 1u);
}

TEST(Destroy, AThrowingHookIsReportedAndTheRestStillRun) {
  Journal j;
  EngineWorld world;
  auto& scene = world.scene();
  auto* o = scene.CreateObject("Bad");
  auto* p = o->AddComponent<Probe>(&j, "bad");
  auto* q = o->AddComponent<Probe>(&j, "good");
  p->onDisable = [] { throw std::runtime_error("boom"); };
  p->onUpdate = [] { throw std::runtime_error("update boom"); };
  // Has to be in place before the Step, or the Update failure would be logged unseen.
  engine::log::Capture cap;
  world.Step();
  // The throwing probe was added first, so this count shows that the pass went on after the
  // exception.
  EXPECT_EQ(q->updates, 1);
  j.clear();
  scene.Destroy(o);
  // A failed OnDisable neither stops the good probe's hooks nor costs the bad one its own
  // OnDestroy.
  EXPECT_EQ(j, (Journal{"OnDisable bad", "OnDisable good", "OnDestroy bad", "OnDestroy good"}));
  EXPECT_TRUE(cap.Contains("update boom"));
  // The message names the object, "Bad", not the probe's tag "bad", and ends with the exception's
  // text.
  EXPECT_TRUE(cap.Contains("OnDisable on \"Bad\" failed: boom"));
}
