/*
 * Tests that a sent event reaches the handlers registered for its ID synchronously and in
 * registration order. Listeners append to a shared log, and each test registers them, sends, and
 * compares that log, so the order of calls is checked as well as their number. The numbers in the
 * expected text are the integer values of the event IDs, for example 32 for Spa, so renumbering
 * the enum breaks these tests. The later tests use scene components, which subscribe when added,
 * ignore events while inactive and unsubscribe when destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "game/core/EventManager.h"
#include "game/core/SceneObject_Ex.h"
#include "game/ui/ResLoader.h"

using namespace ZorviGame;

namespace {

// Records every delivery as "name:id".
struct Listener {
  std::string name;
  // Not owned. Listeners of one test point at the same vector, which makes the order between
  // different receivers visible.
  std::vector<std::string>* log;
  void OnEvent(int id, const EventArgs&) { log->push_back(name + ":" + std::to_string(id)); }
  // Has the same signature as OnEvent, so the two differ as handlers by the member pointer alone.
  void Other(int id, const EventArgs&) { log->push_back(name + "/other:" + std::to_string(id)); }
};

// GoogleTest builds a new fixture for each test, so registrations do not carry over. The world is
// declared before the bus because members are initialised in that order and Instance() looks in
// the current context.
class EventBus : public ::testing::Test {
 protected:
  GameWorld world;
  EventManager& bus = *EventManager::Instance();
  std::vector<std::string> log;
};

TEST_F(EventBus, DeliversInRegistrationOrderWithArguments) {
  Listener a{"a", &log}, b{"b", &log}, c{"c", &log};
  bus.Register(EventID::RefreshDataUI, &b, &Listener::OnEvent);
  bus.Register(EventID::RefreshDataUI, &a, &Listener::OnEvent);
  bus.Register(EventID::RefreshTaskUI, &c, &Listener::OnEvent);
  bus.Register(EventID::RefreshDataUI, &c, &Listener::OnEvent);

  std::vector<std::any> seen;
  // A lambda has no receiver or member to name, so the handler is built from an address and a
  // number besides the function. The arguments are copied out because they are examined after Send
  // has returned.
  bus.Register(EventID::UnlockNewSpace, EventHandler(&seen, 0, [&](int, const EventArgs& args) { seen = args; }));

  bus.Send(EventID::RefreshDataUI);
  // std::any keeps the exact type it is given. A bare literal would be held as const char*, and
  // the any_cast to std::string below would throw.
  bus.Send(EventID::UnlockNewSpace, {std::string("淋浴室"), 3, true});
  bus.Send(EventID::JeepSOS);  // nobody listens: nothing happens

  EXPECT_EQ(log, (std::vector<std::string>{"b:3", "a:3", "c:3"}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(std::any_cast<std::string>(seen[0]), "淋浴室");
  EXPECT_EQ(std::any_cast<int>(seen[1]), 3);
  EXPECT_TRUE(std::any_cast<bool>(seen[2]));
}

TEST_F(EventBus, ChangesDuringASendTakeEffectFromTheNextSend) {
  Listener a{"a", &log}, late{"late", &log}, gone{"gone", &log};
  bool added = false;
  // This handler is registered before "gone", so its UnRegister call runs while "gone" is still
  // waiting for its turn in the same send. The flag limits the changes to the first send, and the
  // second one shows their effect.
  bus.Register(EventID::Login, EventHandler(&a, 1, [&](int, const EventArgs&) {
    log.push_back("a");
    if (!added) {
      added = true;
      bus.Register(EventID::Login, &late, &Listener::OnEvent);
      bus.UnRegister(EventID::Login, &gone, &Listener::OnEvent);
    }
  }));
  bus.Register(EventID::Login, &gone, &Listener::OnEvent);

  bus.Send(EventID::Login);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "gone:30"}));  // the removal waits, the addition too
  log.clear();
  bus.Send(EventID::Login);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "late:30"}));
}

TEST_F(EventBus, NestedSendRunsToCompletionInsideTheHandler) {
  Listener after{"after", &log}, inner{"inner", &log};
  // Send returns after its handlers have run, so "inner" is logged between the two lines of this
  // handler, and "after" has to wait until the whole nested send is over.
  bus.Register(EventID::Purchasing, EventHandler(&log, 1, [&](int, const EventArgs&) {
    log.push_back("row");
    bus.Send(EventID::GetDiamond, {2});
    log.push_back("row done");
  }));
  bus.Register(EventID::Purchasing, &after, &Listener::OnEvent);
  bus.Register(EventID::GetDiamond, &inner, &Listener::OnEvent);

  bus.Send(EventID::Purchasing, {true});
  EXPECT_EQ(log, (std::vector<std::string>{"row", "inner:39", "row done", "after:38"}));
}

TEST_F(EventBus, HandlerIdentityIsReceiverAndMember) {
  Listener a{"a", &log}, b{"b", &log};
  // Twice the same handler: it runs twice; one UnRegister leaves one.
  bus.Register(EventID::Spa, &a, &Listener::OnEvent);
  bus.Register(EventID::Spa, &a, &Listener::OnEvent);
  bus.Send(EventID::Spa);
  EXPECT_EQ(log.size(), 2u);

  // Handlers are compared by value, so a caller can unregister without keeping the object it
  // registered.
  bus.UnRegister(EventID::Spa, EventHandler(&a, &Listener::OnEvent));  // a freshly built handler
  log.clear();
  bus.Send(EventID::Spa);
  EXPECT_EQ(log, (std::vector<std::string>{"a:32"}));

  // Other receiver or other member: not equal, so nothing is removed.
  bus.UnRegister(EventID::Spa, &b, &Listener::OnEvent);
  bus.UnRegister(EventID::Spa, &a, &Listener::Other);
  // The handler matches but the event does not: registrations are kept per event, so the one under
  // Spa stays.
  bus.UnRegister(EventID::Sleep, &a, &Listener::OnEvent);
  EXPECT_EQ(bus.HandlerCount(EventID::Spa), 1);
}

TEST_F(EventBus, UnRegisterRemovesTheLastEqualRegistration) {
  Listener a{"a", &log}, b{"b", &log};
  bus.Register(EventID::Shower, &a, &Listener::OnEvent);
  bus.Register(EventID::Shower, &b, &Listener::OnEvent);
  bus.Register(EventID::Shower, &a, &Listener::OnEvent);
  // The list is a, b, a. Dropping the last match leaves a, b; dropping the first would leave b, a,
  // which the log would show.
  bus.UnRegister(EventID::Shower, &a, &Listener::OnEvent);
  bus.Send(EventID::Shower);
  EXPECT_EQ(log, (std::vector<std::string>{"a:31", "b:31"}));
}

TEST_F(EventBus, UnRegisterByIdAndAll) {
  Listener a{"a", &log};
  bus.Register(EventID::Shower, &a, &Listener::OnEvent);
  bus.Register(EventID::Spa, &a, &Listener::OnEvent);
  bus.Register(EventID::Sleep, &a, &Listener::OnEvent);
  // With an ID and no handler, everything registered for that event goes, while Spa and Sleep keep
  // theirs.
  bus.UnRegister(EventID::Shower);
  bus.Send(EventID::Shower);
  bus.Send(EventID::Spa);
  EXPECT_EQ(log, (std::vector<std::string>{"a:32"}));
  bus.UnRegisterAll();
  bus.Send(EventID::Spa);
  bus.Send(EventID::Sleep);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventBus, RegistrationHandleUndoesItsRegistration) {
  Listener a{"a", &log};
  // Other tests discard this return value and their handlers still run, so losing the handle does
  // not end a registration; Undo has to be called.
  auto reg = bus.Register(EventID::Buses, &a, &Listener::OnEvent);
  reg.Undo();
  reg.Undo();  // a second undo removes nothing more
  bus.Send(EventID::Buses);
  EXPECT_TRUE(log.empty());
}

// ---- Scene objects ---------------------------------------------------------------------

// A member inherited from a base class, and a virtual one, identify the same handler whichever
// pointer they are built from.
struct BaseListener {
  std::vector<std::string>* log;
  virtual ~BaseListener() = default;
  virtual void Hear(int id, const EventArgs&) { log->push_back("base:" + std::to_string(id)); }
};
struct DerivedListener : BaseListener {
  void Hear(int id, const EventArgs&) override { log->push_back("derived:" + std::to_string(id)); }
};

TEST_F(EventBus, InheritedAndVirtualMembers) {
  DerivedListener d;
  d.log = &log;
  // The member pointer names a virtual function, so calling through it reaches the override and
  // logs "derived:33" even though it was taken from the base class.
  bus.Register(EventID::Sleep, &d, &BaseListener::Hear);
  bus.Send(EventID::Sleep);
  EXPECT_EQ(log, (std::vector<std::string>{"derived:33"}));
  bus.UnRegister(EventID::Sleep, static_cast<BaseListener*>(&d), &BaseListener::Hear);
  EXPECT_EQ(bus.HandlerCount(EventID::Sleep), 0);
}

// The pointer must be set before an event arrives, since DoEvent uses it without a check and the
// component is already subscribed when AddComponent returns.
struct Probe : SceneObject_Ex {
  std::vector<int>* seen = nullptr;
  void DoEvent(int id, const EventArgs&) override { seen->push_back(id); }
};

TEST_F(EventBus, SceneObjectHearsEveryEventOnlyWhileActive) {
  std::vector<int> seen;
  auto* obj = world.engine().scene().CreateObject("Probe");
  auto* probe = obj->AddComponent<Probe>();
  probe->seen = &seen;
  // Adding the component is enough to subscribe it to every ID; the count of 1 also shows that
  // nothing else in this world listens.
  for (EventID id : AllEventIDs()) EXPECT_EQ(bus.HandlerCount(id), 1) << EventIDName(id);

  bus.Send(EventID::RefreshDataUI);
  obj->SetActive(false);
  bus.Send(EventID::RefreshTaskUI);  // dropped, not queued
  obj->SetActive(true);
  bus.Send(EventID::GetDiamond);
  EXPECT_EQ(seen, (std::vector<int>{3, 39}));

  // An inactive parent makes the object inactive in the scene too.
  auto* parent = world.engine().scene().CreateObject("Parent");
  obj->SetParent(parent);
  parent->SetActive(false);
  bus.Send(EventID::Login);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EventBus, SceneObjectUnsubscribesWhenDestroyed) {
  std::vector<int> seen;
  auto& scene = world.engine().scene();
  auto* keep = scene.CreateObject("Keep")->AddComponent<Probe>();
  keep->seen = &seen;
  // Taken after "Keep" exists, so the later comparisons measure what "Gone" adds and gives back,
  // whatever was alive before.
  const int loaders = ResLoader::LiveCount();
  auto* goneObj = scene.CreateObject("Gone");
  auto* gone = goneObj->AddComponent<Probe>();
  gone->seen = &seen;
  EXPECT_NE(gone->resLoader(), nullptr);
  EXPECT_EQ(ResLoader::LiveCount(), loaders + 1);
  EXPECT_EQ(bus.HandlerCount(EventID::Spa), 2);
  // The counts are read right after this call with no frame in between, so unsubscribing and
  // returning the loader must happen during destruction itself.
  scene.DestroyImmediate(goneObj);
  EXPECT_EQ(bus.HandlerCount(EventID::Spa), 1);
  EXPECT_EQ(ResLoader::LiveCount(), loaders);  // the loader went back
  bus.Send(EventID::Spa);
  EXPECT_EQ(seen, (std::vector<int>{32}));
}

// An object destroyed by an earlier handler of the same send is skipped, not called.
TEST_F(EventBus, ObjectDestroyedDuringASendIsSkipped) {
  std::vector<int> seen;
  auto& scene = world.engine().scene();
  engine::SceneObject* victim = nullptr;
  // Registered before the victim exists so that it comes first in the Spa list. The lambda
  // captures the pointer by reference and therefore sees the object assigned on the next line, not
  // the null it holds here.
  bus.Register(EventID::Spa, EventHandler(&scene, 1, [&](int, const EventArgs&) { scene.DestroyImmediate(victim); }));
  victim = scene.CreateObject("Victim");
  victim->AddComponent<Probe>()->seen = &seen;
  bus.Send(EventID::Spa);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
