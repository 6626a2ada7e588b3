// The task framework: event-aware actions, the general tasks, and the shipped trees.
#include <gtest/gtest.h>

#include "AgentWorld.h"
#include "engine/bt/TreeAsset.h"
#include "engine/log/Log.h"
#include "game/agents/Action_Ex.h"
#include "game/agents/GeneralTasks.h"

namespace agents_test {
namespace {

// Records the events it hears; runs until told to stop.
class HearEvents : public Action_Ex {
 public:
  // The fields are static because the tree creates the task from its registered name and hands the
  // test no pointer to it. They outlive a test, so the test resets both before it builds its tree.
  static inline std::vector<int> heard;
  static inline bool finish = false;
  void DoEvent(int eventID, const EventArgs&) override { heard.push_back(eventID); }
  engine::bt::Status OnUpdate() override { return finish ? engine::bt::Status::Success : engine::bt::Status::Running; }
};

TEST(ActionEx, HearsEventsOnlyWhileItRunsAndItsAgentIsActive) {
  AgentWorld world;
  // Registration has to come before the tree is parsed, since Parse rejects a task type it doesn't
  // know.
  engine::bt::Registry::Register<HearEvents>("HearEvents");
  HearEvents::heard.clear();
  HearEvents::finish = false;
  EventManager* bus = EventManager::Instance();
  Customer* guest = world.TakeGuest(world.Node("前厅检测点"), nullptr,
                                    AgentWorld::Tree(R"({"root": {"type": "HearEvents"}})"));
  // The baseline is read before the first Step, while the new task has not yet started listening.
  // Afterwards it must be one higher while the task runs, and back at this number once it stops.
  const int before = bus->HandlerCount(EventID::Login);
  world.w.Step();
  bus->Send(EventID::Login);
  EXPECT_EQ(HearEvents::heard, std::vector<int>{static_cast<int>(EventID::Login)});
  EXPECT_EQ(bus->HandlerCount(EventID::Login), before + 1);

  // A deactivated agent: its tree stops, the task ends and hears nothing more.
  guest->gameObject()->SetActive(false);
  bus->Send(EventID::Login);
  EXPECT_EQ(HearEvents::heard.size(), 1u);
  EXPECT_EQ(bus->HandlerCount(EventID::Login), before);

  // Active again: the tree starts over and listens again, until the task is done.
  guest->gameObject()->SetActive(true);
  // SetActive alone does not restart the task. It takes a frame for the tree to run again, and the
  // Shower event sent below would otherwise find no listener.
  world.w.Step();
  bus->Send(EventID::Shower);
  EXPECT_EQ(HearEvents::heard.size(), 2u);
  // The flag is read in OnUpdate, so the task ends in the next Step and not here. The Shower event
  // sent after that Step must leave the list at two entries.
  HearEvents::finish = true;
  world.w.Step();
  bus->Send(EventID::Shower);
  EXPECT_EQ(HearEvents::heard.size(), 2u);
  EXPECT_EQ(bus->HandlerCount(EventID::Shower), before);
}

TEST(GeneralTasks, ShowStateIconSucceedsOnlyForTheFullCarPark) {
  AgentWorld world;
  struct Case {
    const char* icon;
    engine::bt::Status result;
  } cases[] = {{"停车位已满", engine::bt::Status::Success},
               {"排队已满", engine::bt::Status::Failure},
               {"餐位已满", engine::bt::Status::Failure}};
  for (const Case& c : cases) {
    Customer* guest = world.TakeGuest(world.Node("前厅检测点"), nullptr,
                                      AgentWorld::Tree(std::string(R"({"root": {"type": "ShowStateIcon", "Icon": ")") +
                                                       c.icon + "\"}}"));
    world.w.Step();
    EXPECT_EQ(guest->Behavior()->status(), c.result) << c.icon;
    // The icon frame is shown in the failing cases as well, so a Failure from this task does not
    // mean that nothing was displayed.
    EXPECT_TRUE(guest->Tips()->StateFrame()->activeSelf()) << c.icon;
  }
}

TEST(GeneralTasks, PlayAnimWaitsForTheClipOnlyWhenAsked) {
  AgentWorld world;
  // "Sleep" lasts 2 s on the guests; without NeedWait the task is done at once.
  Customer* quick = world.TakeGuest(world.Node("前厅检测点"), nullptr,
                                    AgentWorld::Tree(R"({"root": {"type": "PlayAnim", "ClipName": "Sleep"}})"));
  Customer* waits = world.TakeGuest(
      world.Node("前厅检测点"), nullptr,
      AgentWorld::Tree(R"({"root": {"type": "PlayAnim", "ClipName": "Sleep", "NeedWait": true}})"));
  // A clip that doesn't exist must not hang the tree: its length counts as zero, so even with
  // NeedWait the task ends.
  Customer* unknown = world.TakeGuest(
      world.Node("前厅检测点"), nullptr,
      AgentWorld::Tree(R"({"root": {"type": "PlayAnim", "ClipName": "NoSuchClip", "NeedWait": true}})"));
  world.w.Step();
  EXPECT_EQ(quick->Behavior()->status(), engine::bt::Status::Success);
  EXPECT_TRUE(quick->_anim->IsInState("Sleep"));
  EXPECT_EQ(waits->Behavior()->status(), engine::bt::Status::Running);
  world.Run(0.1);
  EXPECT_EQ(unknown->Behavior()->status(), engine::bt::Status::Success);  // a zero-length wait
  // Frames add up from the first Step: about 0.12 s after the short run above, 1.92 s after this
  // one and 2.12 s after the next. The 2 s clip therefore ends between the last two checks.
  world.Run(1.8);
  EXPECT_EQ(waits->Behavior()->status(), engine::bt::Status::Running);
  world.Run(0.2);
  EXPECT_EQ(waits->Behavior()->status(), engine::bt::Status::Success);
}

TEST(ShippedTrees, LoadCleanlyWithEveryTaskKnown) {
  // Parsing needs the task names but no running game, so this test does without an AgentWorld.
  RegisterAgents();
  EngineWorld engine;  // the shipped content folder
  // Trees loaded by an earlier test would otherwise come from the cache, and their files would not
  // be parsed here.
  engine::bt::Trees::ClearCache();
  for (const char* name : {"顾客", "土豪", "车辆", "土豪车", "theshiptree"}) {
    std::string error;
    auto tree = engine::bt::Trees::Load(name, &error);
    ASSERT_TRUE(tree) << error;
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(tree->warnings().empty()) << name << ": " << tree->warnings().front();
  }
}

TEST(ShippedTrees, AnUnknownTaskNamesFileAndNode) {
  RegisterAgents();
  std::string error;
  // The first child is a valid task and the second lacks a letter. The error has to point at the
  // second by its "name" and also give the path passed in.
  auto tree = engine::bt::TreeAsset::Parse(
      "bad", "Trees/bad.json",
      R"({"root": {"type": "Sequence", "children": [{"type": "Go2Shower"}, {"type": "Go2Showr", "name": "typo"}]}})",
      &error);
  EXPECT_FALSE(tree);
  EXPECT_NE(error.find("Trees/bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find("typo"), std::string::npos) << error;
}

}  // namespace
}  // namespace agents_test
