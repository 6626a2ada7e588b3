// Scenes and prefabs from files: objects, components with their fields, references, and errors.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/assets/SceneLoader.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/fs/Fs.h"
#include "engine/log/Log.h"
#include "engine/nav/Movers.h"
#include "engine/nav/NavGraph.h"
#include "engine/physics/Physics.h"
#include "support/EngineWorld.h"

using engine::SceneObject;
using engine::Vec3;
namespace assets = engine::assets;

namespace {

// A game-style component with references; remembers what it saw when it woke up.
class TestDoor : public engine::Behaviour {
 public:
  // These fields are public so that the loader's registered reader can fill them and the tests can
  // compare them directly.
  SceneObject* left = nullptr;
  SceneObject* right = nullptr;
  std::vector<engine::anim::ParticleEffect*> effects;
  float speed = 0;
  // Starts at -1 rather than 0, so a door that was never enabled differs from one enabled while
  // its speed was still 0.
  float speedAtEnable = -1;
  bool leftKnownAtEnable = false;
  int enables = 0;

 protected:
  // Takes a snapshot of the fields at the moment of waking. If the loader enabled the object
  // before filling it, speedAtEnable would be 0 and leftKnownAtEnable false, even though the
  // fields look right by the time a test reads them.
  void OnEnable() override {
    ++enables;
    speedAtEnable = speed;
    leftKnownAtEnable = left != nullptr;
  }
};

// Fixture for every test here: a world, the TestDoor type made known to the loader, the data root
// pointed at the test assets, and empty content caches at both ends of its life.
struct AssetWorld {
  EngineWorld world;
  AssetWorld() {
    // The component registry is reached through static calls and is not tied to one world, so the
    // flag lets only the first fixture in the process register TestDoor.
    static bool registered = false;
    if (!registered) {
      registered = true;
      // The strings are the JSON keys and the lambda copies each one into its field. ReadRef and
      // ReadRefs take references to objects or to their components; Read takes a plain value.
      assets::ComponentRegistry::Register<TestDoor>("TestDoor", [](TestDoor& d, assets::FieldReader& f) {
        f.ReadRef("left", d.left);
        f.ReadRef("right", d.right);
        f.ReadRefs("effects", d.effects);
        f.Read("speed", d.speed);
      });
    }
    // The root has to be set before anything loads. The caches are emptied after it, so content
    // parsed by an earlier test cannot stand in for the files under this root.
    engine::fs::SetDataRoot(RESORT_TEST_DATA "/assets");
    assets::ClearCache();
    engine::bt::Trees::ClearCache();
  }
  ~AssetWorld() {
    // A destructor's body runs before its members are destroyed, so the caches are emptied while
    // the world still exists.
    assets::ClearCache();
    engine::bt::Trees::ClearCache();
  }
  engine::Scene& scene() { return world.scene(); }
};

}  // namespace

TEST(SceneLoader, BuildsTheSceneWithPrefabsFieldsAndReferences) {
  AssetWorld w;
  auto roots = assets::LoadScene(w.scene(), "Resort");
  // Fatal on a mismatch, because the test goes on to index roots 0, 2 and 3.
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(roots[0]->name(), "Map");
  EXPECT_EQ(roots[0]->tag(), "World");

  SceneObject* door1 = roots[0]->Find("Door1");
  SceneObject* door2 = roots[0]->Find("Door2");
  ASSERT_TRUE(door1 && door2);
  EXPECT_EQ(door1->layer(), 8);
  EXPECT_EQ(door1->position(), (Vec3{5, 0, 0}));
  EXPECT_TRUE(door1->activeInHierarchy());
  EXPECT_FALSE(door2->activeSelf());  // the scene's override of the template

  // Each instance's references lead into that instance.
  auto* d1 = door1->GetComponent<TestDoor>();
  auto* d2 = door2->GetComponent<TestDoor>();
  ASSERT_TRUE(d1 && d2);
  // Both doors come from one template. Had its references been resolved once and shared, d2 would
  // point at the first door's Left, so each door is compared with its own child.
  EXPECT_EQ(d1->left, door1->Find("Left"));
  EXPECT_EQ(d2->left, door2->Find("Left"));
  // Find takes a slash-separated path as well as a bare name; here it goes down through Frame to
  // Right.
  EXPECT_EQ(d1->right, door1->Find("Frame/Right"));
  ASSERT_EQ(d1->effects.size(), 1u);
  // The file refers to an object, but the field holds a component pointer, so the loader has to
  // look the component up on that object.
  EXPECT_EQ(d1->effects[0], door1->Find("Frame/Right")->GetComponent<engine::anim::ParticleEffect>());
  // Woken once, with its fields and references already in place; the inactive door not at all.
  EXPECT_EQ(d1->enables, 1);
  EXPECT_FLOAT_EQ(d1->speedAtEnable, 1.5f);
  EXPECT_TRUE(d1->leftKnownAtEnable);
  EXPECT_EQ(d2->enables, 0);

  auto* trigger = door1->GetComponent<engine::physics::BoxCollider>();
  ASSERT_TRUE(trigger);
  EXPECT_TRUE(trigger->isTrigger);
  EXPECT_EQ(trigger->triggerMask, 6u);
  EXPECT_EQ(trigger->size, (Vec3{2, 3, 1}));

  // A scene-level reference by path from a root; curve points from objects' positions.
  auto* runner = roots[2]->GetComponent<TestDoor>();
  EXPECT_EQ(runner->left, door1->Find("Left"));
  auto* mover = roots[2]->GetComponent<engine::nav::CurveMover>();
  // The mover keeps three points as plain positions, in the order they are listed: along x to 4,
  // then along z to 4.
  EXPECT_EQ(mover->points(), (std::vector<Vec3>{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}}));

  // The bus template: its tree runs, its follower finds the scene's road graph.
  SceneObject* bus = roots[3];
  EXPECT_EQ(bus->name(), "Bus");
  EXPECT_NEAR(bus->eulerAngles().y, 180, 1e-3);
  // Checked before the test runs a frame, so the Animator must already be in this state once
  // loading returns.
  EXPECT_TRUE(bus->GetComponent<engine::anim::Animator>()->IsInState("Walk"));
  EXPECT_EQ(bus->Find("Skin")->GetComponent<engine::anim::MaterialSlot>()->tint(), (engine::Color{1, 0, 0, 1}));
  EXPECT_FALSE(bus->Find("VFX")->activeSelf());
  auto* follower = bus->GetComponent<engine::nav::PathFollower>();
  EXPECT_EQ(follower->graphMask, 2u);
  follower->SetDestination({30, 0, 0});
  auto* tree = bus->GetComponent<engine::bt::BehaviorTree>();
  // Ten frames of 0.05 s. The bus gets to x = 2 of the 30 asked for, so Complete below describes
  // the path that was found, not an arrival.
  w.world.RunSeconds(0.5, 0.05f);
  EXPECT_EQ(tree->status(), engine::bt::Status::Success);
  EXPECT_EQ(tree->variables().Get<int>("Laps"), 1);
  EXPECT_EQ(follower->lastPathResult(), engine::nav::PathResult::Complete);
  EXPECT_NEAR(bus->position().x, 2, 1e-3);
}

TEST(SceneLoader, PrefabInstancesAreIndependent) {
  AssetWorld w;
  auto* parent = w.scene().CreateObject("Pool");
  SceneObject* a = assets::Instantiate("Door", parent);
  // With no parent given, the instance becomes a root, so its parent is null.
  SceneObject* b = assets::Instantiate("Door");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->parent(), parent);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(a->name(), "Door");  // named after the template
  EXPECT_NE(a->GetComponent<TestDoor>()->left, b->GetComponent<TestDoor>()->left);
  // Moves a child of the first instance only. The second must still show the template's -0.5,
  // which it would not if instances shared child objects.
  a->Find("Left")->SetLocalPosition({7, 7, 7});
  EXPECT_EQ(b->Find("Left")->localPosition(), (Vec3{-0.5f, 0, 0}));
  EXPECT_TRUE(assets::PrefabExists("Door"));
  EXPECT_FALSE(assets::PrefabExists("Nope"));
  // A name that climbs out of the prefab folder is simply reported as absent; the question neither
  // finds the scene nor throws.
  EXPECT_FALSE(assets::PrefabExists("../Scenes/Resort"));
}

TEST(SceneLoader, BadContentFailsWithFileAndPositionAndLeavesNothing) {
  AssetWorld w;
  // One object that was there before. After a failed load the root count must still be 1: 2 would
  // mean a half-built scene was left behind, 0 that the clean-up took too much.
  w.scene().CreateObject("Existing");
  struct Case {
    const char* what;
    const char* text;
    // Fragments that must each occur somewhere in the message, so its exact wording can change
    // around them.
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"unknown component", R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Spaceship"}]}]}]})",
       {"Scenes/Test.json", "/objects/0/children/0/components/0", "unknown component type \"Spaceship\""}},
      {"field of the wrong form", R"({"objects":[{"components":[{"type":"BoxCollider","size":[1,2]}]}]})",
       {"/objects/0/components/0", "\"size\" must be [x, y, z]"}},
      {"reference to nothing", R"({"objects":[{"name":"A","components":[{"type":"TestDoor","left":{"ref":"A/Nope"}}]}]})",
       {"/objects/0/components/0", "no object at \"A/Nope\""}},
      {"reference without the needed component",
       R"({"objects":[{"name":"A","components":[{"type":"TestDoor","effects":[{"ref":"A"}]}]}]})",
       {"lacks the needed component"}},
      {"prefab that contains itself", R"({"objects":[{"name":"A"},{"prefab":"LoopA"}]})",
       {"Prefabs/LoopB.json", "contains itself (LoopA > LoopB > LoopA)"}},
      {"malformed prefab", R"({"objects":[{"prefab":"Broken"}]})", {"Scenes/Test.json at /objects/0", "Prefabs/Broken.json", "line 2"}},
      {"missing prefab", R"({"objects":[{"prefab":"Nope"}]})", {"Prefabs/Nope.json", "cannot be read"}},
      {"prefab name leaving its folder", R"({"objects":[{"prefab":"../Scenes/Resort"}]})", {"not a valid content name"}},
      {"bad layer", R"({"objects":[{"layer":40}]})", {"\"layer\" must be a whole number from 0 to 31"}},
      {"bad tree", R"({"objects":[{"components":[{"type":"BehaviorTree","tree":"nope"}]}]})", {"Trees/nope.json"}},
      {"malformed scene", "{\"objects\": [\n\n  {,}]}", {"Scenes/Test.json", "line 3"}},
      {"no object list", R"({"things": []})", {"\"objects\" list"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::log::Capture quiet;
    try {
      // The text is passed in directly; the second argument is the file name that error messages
      // quote.
      assets::LoadSceneText(w.scene(), "Scenes/Test.json", c.text);
      // Reached only if nothing was thrown. It records a failure without leaving the test, so the
      // remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const assets::LoadError& e) {
      std::string msg = e.what();
      for (const auto& m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << "missing " << m << " in: " << msg;
    }
    // Checked after every case, so whatever a failed load left behind is pinned to the case that
    // caused it.
    EXPECT_EQ(w.scene().rootCount(), 1);
  }
  // Outside start-up, a failed template gives null and one error line.
  engine::log::Capture cap;
  EXPECT_EQ(assets::TryInstantiate("Broken"), nullptr);
  // This capture was opened after the loop, so the count covers the single TryInstantiate call and
  // none of the cases above.
  EXPECT_EQ(cap.Count(engine::log::Level::Error), 1);
  EXPECT_EQ(w.scene().rootCount(), 1);
  // LoadScene reports a missing file by throwing, where TryInstantiate above turned the failure
  // into a null result.
  EXPECT_THROW(assets::LoadScene(w.scene(), "Missing"), assets::LoadError);
}

TEST(SceneLoader, UnusedKeysAreWarnedOncePerFile) {
  AssetWorld w;
  engine::log::Capture cap;
  assets::Instantiate("Leftovers");
  assets::Instantiate("Leftovers");
  // The file holds two unused entries, one key and one component field. Two instances still give 2
  // warnings, not 4, because the second one adds none.
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 2);
  EXPECT_TRUE(cap.Contains("key \"colour\" is not used"));
  EXPECT_TRUE(cap.Contains("field \"mass\" is not used by Rigidbody"));
}
