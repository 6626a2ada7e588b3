// How trees run: composites, task hooks, and what happens when the agent changes under a tick.
#include <gtest/gtest.h>

#include "TestTasks.h"
#include "support/EngineWorld.h"

using engine::SceneObject;
using engine::bt::BehaviorTree;
using engine::bt::Status;

namespace {

// Wraps a root node into a whole tree document. Anything in extra lands before "root" and has to
// bring its own trailing comma, as in "restartWhenComplete": true, with the comma included.
std::string Tree(const std::string& root, const std::string& extra = "") {
  return R"({ )" + extra + R"( "root": )" + root + "}";
}

// One object with one tree in a world of its own. The tests drive it either by calling
// tree->Tick() directly or by stepping the world, which ticks it as a frame would.
struct Agent {
  EngineWorld world;
  SceneObject* obj = nullptr;
  BehaviorTree* tree = nullptr;

  explicit Agent(const std::string& text) {
    // The journal is shared by the whole process, so it is emptied before the tree can write to
    // it. A test must therefore not expect entries from before its Agent was made.
    TheJournal().clear();
    obj = world.scene().CreateObject("Agent");
    tree = obj->AddComponent<BehaviorTree>();
    std::string error;
    auto asset = ParseTree(text, &error);
    // A constructor cannot use the fatal ASSERT forms, so a bad tree is recorded here together
    // with its parse error.
    EXPECT_TRUE(asset) << error;
    EXPECT_TRUE(tree->SetTree(asset));
  }
};

struct CompositeCase {
  const char* what;
  const char* root;
  // The exact number of ticks to the final status: the loop also checks that the tree did not
  // finish sooner.
  int ticks;
  Status after;
  Journal journal;  // empty: not checked
};

}  // namespace

TEST(TreeRun, CompositesAndDecorators) {
  // In the parallel rows where one child decides the result, b ends first because it finished by
  // itself; a, still running, is ended after it, so "a.end" comes last. In the row with
  // "failure":"all", a fails on tick 1 while b is running, and b's success on tick 2 settles the
  // result. Each round of a repeat takes a tick of its own, so three rounds need three ticks.
  const CompositeCase cases[] = {
      {"sequence runs children in order",
       R"({"type":"Sequence","children":[{"type":"Probe","id":"a"},{"type":"Probe","id":"b"}]})", 1, Status::Success,
       {"a.start", "a.update", "a.end", "b.start", "b.update", "b.end"}},
      {"sequence stops at a failure",
       R"({"type":"Sequence","children":[{"type":"Probe","id":"a","script":["F"]},{"type":"Probe","id":"b"}]})", 1,
       Status::Failure, {"a.start", "a.update", "a.end"}},
      {"selector stops at a success",
       R"({"type":"Selector","children":[{"type":"Probe","id":"a","script":["F"]},{"type":"Probe","id":"b"},{"type":"Probe","id":"c"}]})",
       1, Status::Success, {"a.start", "a.update", "a.end", "b.start", "b.update", "b.end"}},
      {"selector fails when all fail",
       R"({"type":"Selector","children":[{"type":"Probe","id":"a","script":["F"]},{"type":"Probe","id":"b","script":["F"]}]})",
       1, Status::Failure, {}},
      {"a running child resumes without a second start",
       R"({"type":"Sequence","children":[{"type":"Probe","id":"a","script":["R","S"]},{"type":"Probe","id":"b"}]})", 2,
       Status::Success, {"a.start", "a.update", "a.update", "a.end", "b.start", "b.update", "b.end"}},
      {"inverter", R"({"type":"Inverter","children":[{"type":"Probe","id":"a"}]})", 1, Status::Failure, {}},
      {"force success", R"({"type":"ForceSuccess","children":[{"type":"Probe","id":"a","script":["F"]}]})", 1,
       Status::Success, {}},
      {"force failure", R"({"type":"ForceFailure","children":[{"type":"Probe","id":"a"}]})", 1, Status::Failure, {}},
      {"parallel waits for all by default",
       R"({"type":"Parallel","children":[{"type":"Probe","id":"a","script":["R","R","S"]},{"type":"Probe","id":"b"}]})",
       3, Status::Success, {}},
      {"parallel fails at the first failure and ends the others",
       R"({"type":"Parallel","children":[{"type":"Probe","id":"a","script":["R"]},{"type":"Probe","id":"b","script":["F"]}]})",
       1, Status::Failure, {"a.start", "a.update", "b.start", "b.update", "b.end", "a.end"}},
      {"parallel with success one ends the others",
       R"({"type":"Parallel","success":"one","children":[{"type":"Probe","id":"a","script":["R"]},{"type":"Probe","id":"b"}]})",
       1, Status::Success, {"a.start", "a.update", "b.start", "b.update", "b.end", "a.end"}},
      {"parallel with failure all keeps going after one failure",
       R"({"type":"Parallel","failure":"all","success":"one","children":[{"type":"Probe","id":"a","script":["F"]},{"type":"Probe","id":"b","script":["R","S"]}]})",
       2, Status::Success, {}},
      {"repeat three times, one round per tick",
       R"({"type":"Repeat","count":3,"children":[{"type":"Probe","id":"a"}]})", 3, Status::Success,
       {"a.start", "a.update", "a.end", "a.start", "a.update", "a.end", "a.start", "a.update", "a.end"}},
      {"repeat ends on failure when asked",
       R"({"type":"Repeat","count":5,"endOnFailure":true,"children":[{"type":"Probe","id":"a","script":["F"]}]})", 1,
       Status::Failure, {}},
      {"repeat until failure", R"({"type":"RepeatUntilFailure","children":[{"type":"Probe","id":"a","script":["F"]}]})",
       1, Status::Success, {}},
      {"repeat forever never finishes", R"({"type":"RepeatForever","children":[{"type":"Probe","id":"a"}]})", 4,
       Status::Running, {"a.start", "a.update", "a.end", "a.start", "a.update", "a.end", "a.start", "a.update", "a.end",
                         "a.start", "a.update", "a.end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Agent agent(Tree(c.root));
    for (int i = 0; i < c.ticks; ++i) {
      // Before each tick the final status must not have been reached yet. For a tree that should
      // keep running, Running itself is fine from the first tick on, so there the check is that it
      // has not succeeded instead.
      EXPECT_NE(agent.tree->status(), c.after == Status::Running ? Status::Success : c.after)
          << "finished early, at tick " << i;
      agent.tree->Tick();
    }
    EXPECT_EQ(agent.tree->status(), c.after);
    if (!c.journal.empty()) {
      EXPECT_EQ(TheJournal(), c.journal);
    }
  }
}

TEST(TreeRun, TicksOncePerFrameOnlyWhileActive) {
  Agent agent(Tree(R"({"type":"Probe","id":"a","script":["R"]})"));
  // Three frames must give three updates, so one frame means one tick.
  agent.world.Step(1.0f / 60, 3);
  EXPECT_EQ(std::count(TheJournal().begin(), TheJournal().end(), "a.update"), 3);
  // Disables only the component while its object stays active; the count must then stay at 3.
  agent.tree->SetEnabled(false);
  agent.world.Step(1.0f / 60, 3);
  EXPECT_EQ(std::count(TheJournal().begin(), TheJournal().end(), "a.update"), 3);
}

TEST(TreeRun, DeactivationEndsRunningTasksAndActivationStartsOver) {
  Agent agent(Tree(R"({"type":"Sequence","children":[{"type":"Probe","id":"a"},{"type":"Probe","id":"b","script":["R"]}]})"));
  agent.world.Step();
  // Empties the journal so that the next check sees only what the deactivation itself writes.
  TheJournal().clear();

  agent.obj->SetActive(false);
  // Only b was running. a had already ended by itself, so it must not get a second end.
  EXPECT_EQ(TheJournal(), (Journal{"b.end"}));
  EXPECT_EQ(agent.tree->status(), Status::Inactive);
  agent.world.Step();  // nothing runs while inactive
  EXPECT_EQ(TheJournal(), (Journal{"b.end"}));

  TheJournal().clear();
  agent.obj->SetActive(true);
  agent.world.Step();
  // b was in the middle of its work before, but the tree starts again at a instead of resuming b.
  EXPECT_EQ(TheJournal(), (Journal{"a.start", "a.update", "a.end", "b.start", "b.update"}));
}

TEST(TreeRun, VariablesGoBackToDefaultsOnRestartUnlessTheTreeKeepsThem) {
  // Runs the same steps with both settings, so the only difference between 42 and 7 is the option
  // in the file.
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "reset");
    Agent agent(Tree(R"({"type":"Probe","id":"a","script":["R"]})",
                     std::string(R"("variables":[{"name":"N","kind":"int","default":7}],)") +
                         (keep ? R"("resetVariablesOnRestart": false,)" : "")));
    EXPECT_EQ(agent.tree->variables().Get<int>("N"), 7);
    EXPECT_TRUE(agent.tree->variables().Set<int>("N", 42));
    // Switching the object off and on counts as a restart. No frame runs in between, so the values
    // must be settled by the switching alone and not by a later tick.
    agent.obj->SetActive(false);
    agent.obj->SetActive(true);
    EXPECT_EQ(agent.tree->variables().Get<int>("N"), keep ? 42 : 7);
  }
}

namespace {

// Does something to its own agent from inside its update.
class SelfTask : public engine::bt::Task {
 public:
  void Configure(engine::bt::Settings& s) override { s.Read("action", action_); }
  void OnStart() override { TheJournal().push_back("self.start"); }
  Status OnUpdate() override {
    TheJournal().push_back("self.update");
    SceneObject* o = gameObject();
    // Each action changes the agent while the tree's own tick is still in this call. "reuse" is
    // the hardest to notice from outside: the object is active again by the time the update
    // returns, yet the old run must not continue.
    if (action_ == "recycle") o->SetActive(false);
    else if (action_ == "reuse") { o->SetActive(false); o->SetActive(true); }
    else if (action_ == "destroy") o->scene()->Destroy(o);
    else if (action_ == "retree") tree()->SetTree(ParseTree(R"({"root":{"type":"Probe","id":"new"}})"));
    // Success would normally move the sequence on to "after"; the tests check that it does not
    // once the agent has changed.
    return Status::Success;
  }
  void OnEnd() override { TheJournal().push_back("self.end"); }

 private:
  std::string action_;
};

// ACTION is a placeholder for SelfTree to fill in. The probe in front shows whether a later run
// starts from the beginning, and the one behind shows whether an interrupted tick carried on.
const char* kSelfTree = R"({"root":{"type":"Sequence","children":[
    {"type":"Probe","id":"a"},{"type":"Self","action":"ACTION"},{"type":"Probe","id":"after"}]}})";

std::string SelfTree(const std::string& action) {
  std::string t = kSelfTree;
  // 6 is the length of "ACTION". If the placeholder were gone from the text, find would return
  // npos and replace would throw.
  t.replace(t.find("ACTION"), 6, action);
  return t;
}

}  // namespace

TEST(TreeRun, AgentChangedByItsOwnTaskStopsTheTickCleanly) {
  // Has to come before the first Agent, whose constructor parses a tree that names this type.
  engine::bt::Registry::Register<SelfTask>("Self");
  {
    SCOPED_TRACE("returned to the pool");
    Agent agent(SelfTree("recycle"));
    agent.world.Step();
    // self.end comes exactly once although the object was switched off inside the update, and
    // nothing of "after" appears.
    EXPECT_EQ(TheJournal(), (Journal{"a.start", "a.update", "a.end", "self.start", "self.update", "self.end"}));
    EXPECT_EQ(agent.tree->status(), Status::Inactive);
  }
  {
    SCOPED_TRACE("returned and taken again at once");
    Agent agent(SelfTree("reuse"));
    agent.world.Step();
    // Going off and on again within one update must end the task once, not once for the switch and
    // again when the update returns.
    EXPECT_EQ(std::count(TheJournal().begin(), TheJournal().end(), "self.end"), 1);
    EXPECT_EQ(std::count(TheJournal().begin(), TheJournal().end(), "after.start"), 0);
    TheJournal().clear();
    agent.world.Step();  // starts over from the first task
    ASSERT_FALSE(TheJournal().empty());
    EXPECT_EQ(TheJournal().front(), "a.start");
  }
  {
    SCOPED_TRACE("destroyed");
    Agent agent(SelfTree("destroy"));
    agent.world.Step();
    // The second frame would show a tree that is still being ticked after its object is gone. From
    // here on the test reads only the journal and the scene, not the agent's obj or tree.
    agent.world.Step();
    EXPECT_EQ(std::count(TheJournal().begin(), TheJournal().end(), "self.end"), 1);
    EXPECT_EQ(agent.world.scene().rootCount(), 0);
  }
  {
    SCOPED_TRACE("given another tree");
    Agent agent(SelfTree("retree"));
    agent.world.Step();
    // The rest of the old sequence must not run, even though its task returned Success after the
    // swap.
    EXPECT_EQ(std::count(TheJournal().begin(), TheJournal().end(), "after.start"), 0);
    // Gives the new tree a frame to run in. Its single probe succeeds on its first update, so the
    // journal ends with its end hook.
    agent.world.Step();
    EXPECT_EQ(TheJournal().back(), "new.end");
    EXPECT_EQ(agent.tree->status(), Status::Success);
  }
}

TEST(TreeRun, FinishedTreeRestartsOnlyWhenAsked) {
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "restarts" : "stays finished");
    Agent agent(Tree(R"({"type":"Probe","id":"a"})", restart ? R"("restartWhenComplete": true,)" : ""));
    int finished = 0;
    agent.tree->onFinished = [&](Status s) {
      EXPECT_EQ(s, Status::Success);
      ++finished;
    };
    // The probe succeeds on its first update, so each run takes one frame. Three frames give three
    // finishes with the option and one without it, when the later frames leave the finished tree
    // alone.
    agent.world.Step(1.0f / 60, 3);
    EXPECT_EQ(finished, restart ? 3 : 1);
    EXPECT_EQ(std::count(TheJournal().begin(), TheJournal().end(), "a.start"), restart ? 3 : 1);
  }
}

TEST(TreeRun, TreeSetOnAnInactiveAgentWaitsForActivation) {
  EngineWorld world;
  TheJournal().clear();
  auto* o = world.scene().CreateObject("Agent");
  o->SetActive(false);
  auto* t = o->AddComponent<BehaviorTree>();
  // Setting the tree succeeds on an inactive object, but no task may start yet.
  ASSERT_TRUE(t->SetTree(ParseTree(R"({"root":{"type":"Probe","id":"a","script":["R"]}})")));
  // Even a direct Tick does nothing while the object is inactive; it is not only the frame loop
  // that skips it.
  t->Tick();
  world.Step();
  EXPECT_TRUE(TheJournal().empty());
  o->SetActive(true);
  world.Step();
  EXPECT_EQ(TheJournal(), (Journal{"a.start", "a.update"}));
  // Removing the component ends what runs.
  o->RemoveComponent(t);
  // Read from the journal, since t is no longer used once the component has been removed.
  EXPECT_EQ(TheJournal().back(), "a.end");
}

TEST(TreeRun, EachAgentHasItsOwnTasksAndVariables) {
  EngineWorld world;
  TheJournal().clear();
  auto asset = ParseTree(R"({"variables":[{"name":"N","kind":"int"}],
      "root":{"type":"Probe","id":"a","script":["R","S"]}})");
  auto* t1 = world.scene().CreateObject("A")->AddComponent<BehaviorTree>();
  auto* t2 = world.scene().CreateObject("B")->AddComponent<BehaviorTree>();
  // Both agents get the same asset. It describes the tree, while tasks and variables are created
  // for each agent.
  t1->SetTree(asset);
  t2->SetTree(asset);
  t1->variables().Set<int>("N", 1);
  // N has no default in the file, so it starts at 0, and the 1 set on the first agent must not
  // show here.
  EXPECT_EQ(t2->variables().Get<int>("N"), 0);
  t1->Tick();
  t1->Tick();
  // The script is R, S. Two ticks finish the first agent's probe, while the second agent's first
  // tick must return R. If the position in the script were shared, it would have returned Success
  // here.
  t2->Tick();
  EXPECT_EQ(t1->status(), Status::Success);
  EXPECT_EQ(t2->status(), Status::Running);
  EXPECT_EQ(t1->FindTasks<ProbeTask>().size(), 1u);
  EXPECT_NE(t1->FindTasks<ProbeTask>()[0], t2->FindTasks<ProbeTask>()[0]);
}

// A running task is ticked without walking down to it again; when it finishes, its parents carry
// on exactly as a walk from the root would.
TEST(TreeRun, LongRunningTasksInDeepTreesFinishAsIfWalkedFromTheRoot) {
  // The inverter turns b's F into success, so the inner sequence succeeds and a round of the
  // repeat is complete. Later c fails, the selector moves on to d, and ForceSuccess turns d's F
  // into success. The last probe never finishes, so the whole tree stays Running throughout.
  Agent agent(Tree(R"({"type":"Sequence","children":[
      {"type":"Repeat","count":2,"children":[{"type":"Sequence","children":[
          {"type":"Probe","id":"a","script":["R","S"]},
          {"type":"Inverter","children":[{"type":"Probe","id":"b","script":["R","F"]}]}]}]},
      {"type":"Selector","children":[
          {"type":"Probe","id":"c","script":["R","F"]},
          {"type":"ForceSuccess","children":[{"type":"Probe","id":"d","script":["R","R","F"]}]}]},
      {"type":"Probe","id":"e","script":["R"]}]})"));
  // One row per tick. When a task finishes, the next one starts in the same tick, as with a.end
  // and b.start; only a new round of the repeat waits for the next tick. Each new start rewinds
  // the probe's script, so the second round takes as many ticks as the first.
  const Journal ticks[] = {
      {"a.start", "a.update"},
      {"a.update", "a.end", "b.start", "b.update"},
      {"b.update", "b.end"},  // the first round is done; the repeat asks for another
      {"a.start", "a.update"},
      {"a.update", "a.end", "b.start", "b.update"},
      {"b.update", "b.end", "c.start", "c.update"},
      {"c.update", "c.end", "d.start", "d.update"},
      {"d.update"},
      {"d.update", "d.end", "e.start", "e.update"},
      {"e.update"},
  };
  for (size_t i = 0; i < std::size(ticks); ++i) {
    SCOPED_TRACE("tick " + std::to_string(i + 1));
    // Cleared before every tick, so a mismatch is reported for the tick in which it happened.
    TheJournal().clear();
    agent.tree->Tick();
    EXPECT_EQ(TheJournal(), ticks[i]);
    EXPECT_EQ(agent.tree->status(), Status::Running);
  }
  // Stopping ends the task that runs; a restart walks from the root again.
  TheJournal().clear();
  agent.obj->SetActive(false);
  // Of all the nested nodes only the running leaf has an end to report; tasks that finished
  // earlier are not ended again.
  EXPECT_EQ(TheJournal(), (Journal{"e.end"}));
  agent.obj->SetActive(true);
  agent.tree->Tick();
  agent.tree->Tick();
  // The first tick after activation leaves a running, and the second finishes it and leaves b
  // running. Restart therefore has to end b, and the tick after it begins again at a, not at the
  // task that was running.
  agent.tree->Restart();
  agent.tree->Tick();
  EXPECT_EQ(TheJournal(), (Journal{"e.end", "a.start", "a.update", "a.update", "a.end", "b.start", "b.update", "b.end",
                                   "a.start", "a.update"}));
}
