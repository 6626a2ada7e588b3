// Loading tree files: errors that name file and node, variables and their kinds, general tasks.
#include <gtest/gtest.h>

#include "TestTasks.h"
#include "engine/fs/Fs.h"
#include "support/EngineWorld.h"

using engine::SceneObject;
using engine::bt::BehaviorTree;
using engine::bt::Status;

namespace {

// The tree holds only a pointer to a Car, so the test owns the object and can read the result from
// it directly.
struct Car {
  int seats = 0;
};
// Starts with three entries, so a fresh copy can be told from a used one by its size alone.
struct Plan {
  std::vector<int> entries{1, 2, 3};
};

// A game-style task: reads typed settings and shares a variable with its tree.
class UseCar : public engine::bt::Task {
 public:
  // The third argument of Bind makes the setting required: a UseCar without "Car" fails to parse.
  // Count is optional, and Seats keeps its default of 1 when the file leaves it out.
  void Configure(engine::bt::Settings& s) override {
    s.Bind("Car", car_, true);
    s.Read("Seats", seats_);
    s.Bind("Count", count_);
  }
  Status OnUpdate() override {
    // A required binding only guarantees that a variable is named; its value can still be null, so
    // this is checked on every update.
    if (!car_.Get()) return Status::Failure;
    car_.Get()->seats = seats_;
    count_.Set(count_.Get() + 1);
    return Status::Success;
  }

 private:
  engine::bt::Var<Car*> car_;
  engine::bt::Var<int> count_;
  int seats_ = 1;
};

class UsePlan : public engine::bt::Task {
 public:
  void Configure(engine::bt::Settings& s) override { s.Bind("Plan", plan_, true); }
  Status OnUpdate() override {
    // Ref gives access to the value in place, so the entry is added to the tree's own Plan and not
    // to a copy.
    plan_.Ref().entries.push_back(9);
    return Status::Success;
  }

 private:
  engine::bt::Var<Plan> plan_;
};

// Every test that parses these kinds or tasks calls this first, because parsing looks both up by
// name. The flag makes repeated calls harmless, whichever test runs first.
void RegisterGameKinds() {
  static bool done = false;
  if (done) return;
  done = true;
  // Links the name used in a file's "kind" to a C++ type. The first kind stores a pointer to
  // something owned elsewhere; the second stores a whole Plan inside the tree's variables.
  engine::bt::Kinds::Register<Car*>("ShareCar");
  engine::bt::Kinds::Register<Plan>("SharePlan");
  engine::bt::Registry::Register<UseCar>("UseCar");
  engine::bt::Registry::Register<UsePlan>("UsePlan");
}

// Builds an agent with the parsed tree but does not tick it. The checks are EXPECT and not ASSERT,
// because a fatal assertion can only be used in a function that returns void.
BehaviorTree* RunTree(EngineWorld& world, const std::string& text) {
  auto asset = ParseTree(text);
  EXPECT_TRUE(asset);
  auto* t = world.scene().CreateObject("Agent")->AddComponent<BehaviorTree>();
  EXPECT_TRUE(t->SetTree(asset));
  return t;
}

}  // namespace

TEST(TreeLoad, BadFilesFailWithFileNodeAndReason) {
  RegisterGameKinds();
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"unknown task type", R"({"root":{"type":"Sequence","children":[{"type":"Nope","name":"Go"}]}})",
       // A JSON pointer into the tree file (its top key is "root"), built in two parts so it is
       // not mistaken for a folder.
       {"Trees/test.json", "\"Go\"", std::string("/") + "root/children/0", "unknown task type \"Nope\""}},
      {"undeclared variable", R"({"root":{"type":"UseCar","name":"Take","Car":{"var":"Bus"}}})",
       {"\"Take\"", "/root", "unknown variable \"Bus\""}},
      {"variable of the wrong kind",
       R"({"variables":[{"name":"Car","kind":"int"}],"root":{"type":"UseCar","Car":{"var":"Car"}}})",
       {"variable \"Car\" is int", "ShareCar"}},
      {"unknown kind", R"({"variables":[{"name":"X","kind":"ShareNothing"}],"root":{"type":"Probe"}})",
       {"variable \"X\"", "unknown kind \"ShareNothing\""}},
      {"default of the wrong form", R"({"variables":[{"name":"N","kind":"int","default":"three"}],"root":{"type":"Probe"}})",
       {"variable \"N\"", "whole number"}},
      {"setting of the wrong form", R"({"root":{"type":"Probe","name":"P","id":5}})", {"\"P\"", "\"id\"", "text"}},
      {"required variable missing", R"({"root":{"type":"UseCar","name":"U"}})", {"\"U\"", "\"Car\"", "missing"}},
      {"decorator with two children",
       R"({"root":{"type":"Inverter","children":[{"type":"Probe"},{"type":"Probe"}]}})", {"Inverter", "exactly one child"}},
      {"repeat without count", R"({"root":{"type":"Repeat","children":[{"type":"Probe"}]}})", {"needs \"count\""}},
      {"task with children", R"({"root":{"type":"Probe","children":[]}})", {"a task has no children"}},
      {"no root", R"({"variables":[]})", {"no \"root\""}},
      {"malformed JSON", "{\"root\": {\"type\": \"Probe\",\n }", {"Trees/test.json", "line 2"}},
      {"bad comparison", R"({"variables":[{"name":"B","kind":"bool"}],"root":{"type":"CompareInt","var":"B","value":1}})",
       {"variable \"B\" is bool, not int"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // A failed parse gives a null asset and its reason through the second argument; nothing is
    // thrown.
    EXPECT_FALSE(ParseTree(c.text, &error));
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << "missing " << m << " in: " << error;
  }
}

TEST(TreeLoad, ByNameFromTheTreesFolderOnceAndSafely) {
  EngineWorld world;
  RegisterTestTasks();
  engine::fs::SetDataRoot(RESORT_TEST_DATA "/bt");
  // Without this, a tree cached by an earlier test could be returned and the file under the new
  // root would not be read.
  engine::bt::Trees::ClearCache();
  engine::log::Capture cap;

  auto a = engine::bt::Trees::Load("顾客_test");
  ASSERT_TRUE(a);
  // Comparing addresses shows that the second Load returns the same asset from the cache, not an
  // equal one parsed again.
  EXPECT_EQ(a.get(), engine::bt::Trees::Load("顾客_test").get());  // parsed once
  EXPECT_TRUE(cap.Contains("setting \"Speling\" is not used by Probe"));  // leftovers are reported

  std::string error;
  EXPECT_FALSE(engine::bt::Trees::Load("missing", &error));
  EXPECT_NE(error.find("Trees/missing.json"), std::string::npos);
  // Four ways to leave the folder or name nothing: climbing at the start, an absolute path,
  // climbing from the middle, and an empty name. All are refused for the name itself, with a
  // different message from that of a missing file.
  for (const char* bad : {"../Configs/GameConfig", "/etc/passwd", "a/../../b", ""}) {
    EXPECT_FALSE(engine::bt::Trees::Load(bad, &error)) << bad;
    EXPECT_NE(error.find("not a valid content name"), std::string::npos) << bad;
  }
  // One error for the missing file and one for each of the four bad names. The unused setting
  // reported earlier does not count as an error.
  EXPECT_EQ(cap.Count(engine::log::Level::Error), 5);

  auto* t = world.scene().CreateObject("Guest")->AddComponent<BehaviorTree>();
  EXPECT_TRUE(t->Load("顾客_test"));
  world.Step(1.0f / 60, 2);
  EXPECT_EQ(t->status(), Status::Success);
  // The cache outlives this world, so it is emptied to keep these trees out of later tests.
  engine::bt::Trees::ClearCache();
}

TEST(TreeLoad, TasksShareTypedVariablesWithTheTree) {
  RegisterGameKinds();
  EngineWorld world;
  // The first two tasks bind Count to the tree's variable. The third gives the literal 40, so it
  // counts from 40 in a value of its own and leaves the tree's Count alone.
  auto* t = RunTree(world, R"({"variables":[{"name":"Car","kind":"ShareCar"},{"name":"Count","kind":"int"}],
      "root":{"type":"Sequence","children":[
        {"type":"UseCar","Car":{"var":"Car"},"Seats":3,"Count":{"var":"Count"}},
        {"type":"UseCar","Car":{"var":"Car"},"Seats":5,"Count":{"var":"Count"}},
        {"type":"UseCar","Car":{"var":"Car"},"Count":40}]}})");
  Car car;
  EXPECT_TRUE(t->variables().IsNone("Car"));
  EXPECT_TRUE(t->variables().Set<Car*>("Car", &car));
  // Set returns false for a type other than the declared one and leaves the old value in place;
  // the tick below succeeds only because the car is still there.
  EXPECT_FALSE(t->variables().Set<int>("Car", 1));  // a kind is a type
  // One tick is enough, as each task succeeds at once and the sequence moves straight on. Seats is
  // written as 3, then 5, then 1.
  t->Tick();
  EXPECT_EQ(t->status(), Status::Success);
  EXPECT_EQ(car.seats, 1);                             // the last task's default
  EXPECT_EQ(t->variables().Get<int>("Count"), 2);      // the third task counted privately
  auto tasks = t->FindTasks<UseCar>();
  ASSERT_EQ(tasks.size(), 3u);
}

TEST(TreeLoad, OwnedValuesAreFreshForEveryRun) {
  RegisterGameKinds();
  EngineWorld world;
  auto* t = RunTree(world, R"({"variables":[{"name":"Plan","kind":"SharePlan"}],
      "root":{"type":"UsePlan","Plan":{"var":"Plan"}}})");
  // The task adds one entry to the default three, so the tree's Plan now holds 4.
  t->Tick();
  ASSERT_NE(t->variables().Find<Plan>("Plan"), nullptr);
  EXPECT_EQ(t->variables().Find<Plan>("Plan")->entries.size(), 4u);
  // Restart puts the default value back but does not run the task yet; had it done so, the count
  // below would be 4 again.
  t->Restart();
  EXPECT_EQ(t->variables().Find<Plan>("Plan")->entries.size(), 3u);
}

TEST(TreeLoad, GeneralTasks) {
  RegisterGameKinds();
  struct Case {
    const char* what;
    const char* root;
    Status expected;
  };
  // A fragment, not a whole document: it has no opening brace and ends in a comma, because the
  // loop joins it between "{" and the root. Car, Who and T have no default, which the none and set
  // cases depend on.
  const char* vars = R"("variables":[{"name":"N","kind":"int","default":3},{"name":"M","kind":"int","default":5},
      {"name":"B","kind":"bool","default":true},{"name":"Car","kind":"ShareCar"},{"name":"Who","kind":"Object"},
      {"name":"T","kind":"string"}],)";
  // Leaving out "op" means equality, as the first row shows. The rows at the boundary separate
  // strict from inclusive comparison: 3 < 3 fails, 3 <= 3 succeeds. The SetVar rows read the
  // variable back in the same tick, so a write must be visible to the next task at once.
  const Case cases[] = {
      {"int equal", R"({"type":"CompareInt","var":"N","value":3})", Status::Success},
      {"int less", R"({"type":"CompareInt","var":"N","op":"<","value":3})", Status::Failure},
      {"int at most", R"({"type":"CompareInt","var":"N","op":"<=","value":3})", Status::Success},
      {"int against a variable", R"({"type":"CompareInt","var":"N","op":"<","value":{"var":"M"}})", Status::Success},
      {"int not equal", R"({"type":"CompareInt","var":"N","op":"!=","value":3})", Status::Failure},
      {"int greater", R"({"type":"CompareInt","var":"M","op":">","value":3})", Status::Success},
      {"int at least", R"({"type":"CompareInt","var":"M","op":">=","value":6})", Status::Failure},
      {"bool", R"({"type":"CompareBool","var":"B","value":true})", Status::Success},
      {"bool false", R"({"type":"CompareBool","var":"B","value":false})", Status::Failure},
      {"empty reference is none", R"({"type":"IsNone","var":"Car"})", Status::Success},
      {"empty reference is not set", R"({"type":"IsSet","var":"Car"})", Status::Failure},
      {"empty text is none", R"({"type":"IsNone","var":"T"})", Status::Success},
      {"a number is always set", R"({"type":"IsSet","var":{"var":"N"}})", Status::Success},
      {"set then compare", R"({"type":"Sequence","children":[{"type":"SetVar","var":"N","value":9},
          {"type":"CompareInt","var":"N","value":9}]})", Status::Success},
      {"copy then compare", R"({"type":"Sequence","children":[{"type":"SetVar","var":"N","from":"M"},
          {"type":"CompareInt","var":"N","value":5}]})", Status::Success},
      {"clear a reference", R"({"type":"Sequence","children":[{"type":"SetVar","var":"Who","value":null},
          {"type":"IsNone","var":"Who"}]})", Status::Success},
      {"log", R"({"type":"Log","text":"hello from the tree","level":"warning"})", Status::Success},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world and tree for each row, so a value written by SetVar cannot reach the next one.
    EngineWorld world;
    engine::log::Capture cap;
    auto* t = RunTree(world, std::string("{") + vars + R"("root":)" + c.root + "}");
    t->Tick();
    EXPECT_EQ(t->status(), c.expected);
    // c.what is a plain pointer, so it is turned into a string to compare the text and not the
    // addresses. The check depends on the row keeping this name.
    if (std::string(c.what) == "log") {
      EXPECT_EQ(cap.Count(engine::log::Level::Warning), 1);
    }
  }
}

TEST(TreeLoad, WaitCountsGameTime) {
  EngineWorld world;
  auto* t = RunTree(world, R"({"variables":[{"name":"S","kind":"float","default":0.5}],
      "root":{"type":"Sequence","children":[{"type":"Wait","seconds":1},{"type":"Wait","seconds":{"var":"S"}}]}})");
  // Nine frames of 0.1 s, one short of the end of the first wait.
  world.RunSeconds(0.9, 0.1f);
  EXPECT_EQ(t->status(), Status::Running);
  world.RunSeconds(0.7, 0.1f);  // the first wait ends at 1.0 s, the second at 1.5 s
  EXPECT_EQ(t->status(), Status::Success);

  // Slowed time stretches the wait.
  auto* slow = RunTree(world, R"({"root":{"type":"Wait","seconds":1}})");
  // At half speed a 1 s wait needs 2 s of frames. The first 1.5 s count as 0.75 s, so the task is
  // still running; another 0.6 s brings it to 1.05 s.
  engine::Time::SetTimeScale(0.5f);
  world.RunSeconds(1.5, 0.1f);
  EXPECT_EQ(slow->status(), Status::Running);
  world.RunSeconds(0.6, 0.1f);
  EXPECT_EQ(slow->status(), Status::Success);
  // The time scale is set through a static call and not on this world, so it is put back for the
  // tests that follow.
  engine::Time::SetTimeScale(1);
}
