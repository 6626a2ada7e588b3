// The guests: choosing buildings, queues, the performances, and a whole visit.
#include <gtest/gtest.h>

#include "AgentWorld.h"
#include "game/agents/tasks/GuestTasks.h"
#include "game/world/EquipmentBase.h"

namespace agents_test {
namespace {

// Joins Building's queue and waits there for a station (the queue half of the guest's tree).
std::shared_ptr<const engine::bt::TreeAsset> QueueTree(const char* eventID) {
  // The variables carry the data from task to task: GetQueue2Go reads Building and fills
  // QueueData, Go2Queue walks to that place, and GetEquipment2Go puts the claimed station in
  // Equipment. Building is set from outside, so a restart must not reset it. The long Wait at the
  // end keeps the tree running after the claim, so that it doesn't start over and queue again.
  return AgentWorld::Tree(std::string(R"({
    "resetVariablesOnRestart": false,
    "variables": [{"name": "Building", "kind": "ShareBuilding"}, {"name": "Equipment", "kind": "ShareEquipment"},
                  {"name": "QueueData", "kind": "ShareQueueData"}],
    "root": {"type": "Sequence", "children": [
      {"type": "GetQueue2Go", "Building": {"var": "Building"}, "QueueData": {"var": "QueueData"}},
      {"type": "Go2Queue", "QueueData": {"var": "QueueData"}},
      {"type": "GetEquipment2Go", "Building": {"var": "Building"}, "Equipment": {"var": "Equipment"},
       "QueueData": {"var": "QueueData"}, "EventID": ")") + eventID + R"("},
      {"type": "Wait", "seconds": 1000}]}})");
}

// Building has to be in the tree's variables before the next Step, because the first task reads it
// there. Callers therefore get a guest that is ready but has not queued yet, and must step the
// world themselves.
Customer* Queued(AgentWorld& world, BuildingBase* b, const char* eventID) {
  Customer* g = world.TakeGuest(b->CheckPos(), nullptr, QueueTree(eventID));
  g->Behavior()->variables().Set<BuildingBase*>("Building", b);
  g->TargetBuilding = b;
  return g;
}

// Null as long as the guest has not claimed a station.
EquipmentBase* Equipment(Customer* g) { return g->Behavior()->variables().Get<EquipmentBase*>("Equipment"); }

TEST(Planning, LobbyThenShowerThenTheOtherBuiltBuildingsEachOnce) {
  AgentWorld world(WorldSetup{.levels = {{BuildingID::淋浴室, 1}, {BuildingID::温泉, 1}, {BuildingID::火锅温泉, 1}}});
  HumanBuilding plan;
  plan.Init();
  // Five entries: the lobby, the three buildings raised above, and the massage room, which is
  // still unbuilt.
  ASSERT_EQ(plan.Buildings.size(), 5u);
  EXPECT_EQ(GetBuilding2Go::Choose(plan, false, false), world.Building(BuildingID::前厅));
  // Choosing the lobby does not use up its entry. The same call gives the same answer until the
  // first flag, checked in, is true; the second flag does the same for the shower.
  EXPECT_EQ(GetBuilding2Go::Choose(plan, false, false), world.Building(BuildingID::前厅)) << "until checked in";
  EXPECT_EQ(GetBuilding2Go::Choose(plan, true, false), world.Building(BuildingID::淋浴室));
  // The order of the last two is left open, so they are collected in a set. Two calls that fill a
  // set of two also show that neither building came up twice.
  std::set<BuildingBase*> rest;
  for (int i = 0; i < 2; ++i) rest.insert(GetBuilding2Go::Choose(plan, true, true));
  EXPECT_EQ(rest, (std::set<BuildingBase*>{world.Building(BuildingID::温泉), world.Building(BuildingID::火锅温泉)}));
  // The massage room is never returned, yet its entry is settled by this call. Without that the
  // plan could not count as complete below.
  EXPECT_EQ(GetBuilding2Go::Choose(plan, true, true), nullptr) << "the unbuilt massage room is ruled out";
  EXPECT_TRUE(plan.IsAllComplete());
}

TEST(Queues, TheLobbyQueueIsFullAtCapacityThree) {
  AgentWorld world;
  BuildingBase* lobby = world.Building(BuildingID::前厅);
  ASSERT_EQ(lobby->Data()->QueueNum(), 3);
  // With the one free desk taken, nobody is served, and the guests stay in the queue.
  lobby->GetUnUsedEquipment()->SetIsUsing(true);
  std::vector<Customer*> queued;
  for (int i = 0; i < 3; ++i) {
    queued.push_back(Queued(world, lobby, "Login"));
    // One frame per guest makes each take its place before the next one arrives, which fixes the
    // order checked below.
    world.w.Step();
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lobby->QueueList()[i]->Obj, queued[i]->gameObject());
  Customer* fourth = Queued(world, lobby, "Login");
  world.w.Step();
  // GetQueue2Go finds no place and fails, and that fails the whole Sequence.
  EXPECT_EQ(fourth->Behavior()->status(), engine::bt::Status::Failure);
  // The list does have a fourth place, so it is QueueNum that limits the queue and not the length
  // of the list.
  EXPECT_EQ(lobby->QueueList()[3]->Obj, nullptr);
  EXPECT_EQ(ResortStats::Instance()->QueueFullEvents(), 1);
}

TEST(Queues, ThreeGuestsMoveUpOnTheBuildingsEvent) {
  AgentWorld world;
  BuildingBase* lobby = world.Building(BuildingID::前厅);
  EquipmentBase* desk = lobby->GetUnUsedEquipment();
  desk->SetIsUsing(true);
  std::vector<Customer*> g;
  for (int i = 0; i < 3; ++i) {
    g.push_back(Queued(world, lobby, "Login"));
    world.w.Step();
  }
  // Everybody must be standing in place first, so that the later walk is a move up and not the
  // first approach.
  ASSERT_TRUE(world.RunUntil([&] { return g[0]->IsReach && g[1]->IsReach && g[2]->IsReach; }, 30));

  // The desk frees without a word: nobody notices.
  desk->SetIsUsing(false);
  world.Run(1);
  // A waiting guest does not poll the desk. Whoever frees a station must also send the building's
  // event, or the queue stands still.
  EXPECT_EQ(Equipment(g[0]), nullptr);
  EXPECT_EQ(lobby->QueueList()[0]->Obj, g[0]->gameObject());

  // The lobby's event: the front guest looks again and takes the desk; the others move up.
  EventManager::Instance()->Send(EventID::Login);
  // A few frames are enough for the claims, though not for the walks. The front guest gives up
  // place 0, then the second guest is entered there and the third in place 1, which leaves place 2
  // empty.
  world.Run(0.1);
  EXPECT_EQ(Equipment(g[0]), desk);
  EXPECT_TRUE(desk->IsUsing());
  const auto& places = lobby->QueueList();
  EXPECT_EQ(places[0]->Obj, g[1]->gameObject());
  EXPECT_EQ(places[1]->Obj, g[2]->gameObject());
  EXPECT_EQ(places[2]->Obj, nullptr);
  // This relies on IsReach going false when a guest is sent on. If it stayed true, the wait would
  // end at once and the distances below would be measured on guests still walking.
  ASSERT_TRUE(world.RunUntil([&] { return g[1]->IsReach && g[2]->IsReach; }, 30));
  EXPECT_LT(engine::Vec3::Distance(g[1]->gameObject()->position(), places[0]->Point->Position()), 0.3f);
  EXPECT_LT(engine::Vec3::Distance(g[2]->gameObject()->position(), places[1]->Point->Position()), 0.3f);
  EXPECT_TRUE(g[1]->_anim->IsInState("Idle"));
  EXPECT_EQ(ResortStats::Instance()->Conflicts(), 0);
}

TEST(Queues, UnlockNewSpaceLetsTheWaitingGuestClaimTheNewSeat) {
  AgentWorld world(WorldSetup{.levels = {{BuildingID::温泉, 1}}});
  BuildingBase* spring = world.Building(BuildingID::温泉);
  // With a single open seat, taking it is enough to make the guest wait.
  ASSERT_EQ(spring->UnlockEquipsNum(), 1);
  EquipmentBase* seat1 = spring->GetUnUsedEquipment();
  seat1->SetIsUsing(true);
  Customer* g = Queued(world, spring, "HotSrping");
  ASSERT_TRUE(world.RunUntil([&] { return g->IsReach; }, 30));

  // The argument names the building that gained a space, and a waiting guest compares it with its
  // own. It is wrapped in std::string because the arguments are held as std::any: a bare literal
  // would be stored as a const char* and not be found as a string.
  EventManager::Instance()->Send(EventID::UnlockNewSpace, {std::string("按摩室")});
  world.Run(0.5);
  EXPECT_EQ(Equipment(g), nullptr) << "another building's new space is none of its business";

  // The guest's tree waits on "HotSrping", yet this event wakes it too, so the task listens to
  // both. The test opens no seat itself: sending the event is all that happens before the guest
  // holds seat 2.
  EventManager::Instance()->Send(EventID::UnlockNewSpace, {std::string("温泉")});
  world.Run(0.1);
  ASSERT_NE(Equipment(g), nullptr);
  EXPECT_EQ(Equipment(g)->Index, 2);
  EXPECT_TRUE(Equipment(g)->IsUsing());
  EXPECT_EQ(spring->QueueList()[0]->Obj, nullptr) << "its queue place is free again";
}

TEST(Back2Car, EachGuestBackCountsOnceAndGoesHome) {
  AgentWorld world;
  // The idle tree keeps the bus from driving off or changing the count while the guest walks.
  CarBase* bus = world.TakeCar("Bus1", AgentWorld::Idle());
  bus->ParkingSpace = world.Lot1()->Spaces().front();
  // Stands for three guests already back. One more must make exactly 4, so a guest counted in
  // several frames would show.
  bus->CustomerCount = 3;
  auto back = AgentWorld::Tree(R"({"root": {"type": "Back2Car"}})");
  Customer* fourth = world.TakeGuest(world.Node("前厅检测点"), bus, back);
  // Read after the guest has left the pool, so its return must raise the number by one.
  const int stored = PoolManager::Instance()->StoredCount("Customer1");
  // A guest that reaches its vehicle is put back in the pool and switched off, which makes the
  // inactive object the sign that the walk is over. Its position stays readable afterwards.
  ASSERT_TRUE(world.RunUntil([&] { return !fourth->gameObject()->activeSelf(); }, 60));
  EXPECT_EQ(bus->CustomerCount, 4);
  EXPECT_LT(engine::Vec3::Distance(fourth->gameObject()->position(), bus->ParkingSpace->DropPos->Position()), 0.3f);
  EXPECT_EQ(PoolManager::Instance()->StoredCount("Customer1"), stored + 1);

  // The ship's guests walk to the tree's pier point instead.
  CarBase* ship = world.TakeCar("TheShip", AgentWorld::Idle());
  // One short of the eight a ship waits for, so this guest's return is what makes it ready to
  // leave.
  ship->CustomerCount = 7;
  Customer* eighth = world.TakeGuest(world.Node("前厅检测点"), ship,
                                     AgentWorld::Tree(R"({"root": {"type": "Back2Car", "posName": "船泊人物下车点"}})"),
                                     "Customer6");
  ASSERT_TRUE(world.RunUntil([&] { return !eighth->gameObject()->activeSelf(); }, 120));
  EXPECT_TRUE(ship->IsReady2Exit());
  EXPECT_LT(engine::Vec3::Distance(eighth->gameObject()->position(), world.Node("船泊人物下车点")->Position()), 0.3f);
}

// ---- Performances -------------------------------------------------------------------------------

struct GuideSteps {
  // Pairs of game time and step number, in the order heard.
  std::vector<std::pair<double, int>> seen;
  // Its address serves as the handler's owner; the value is not used.
  int owner = 0;
  GuideSteps() {
    // The handler holds this object's own address, so the object must not be copied or moved and
    // has to live as long as steps may be sent. An event without arguments is skipped, since a[0]
    // would not exist.
    EventManager::Instance()->Register(EventID::FinishOneGuide, EventHandler(&owner, 0, [this](int, const EventArgs& a) {
                                         if (!a.empty()) seen.push_back({engine::Time::time(), std::any_cast<int>(a[0])});
                                       }));
  }
};

TEST(Performances, CheckInPaysAfterReleasingTheDeskAndReportsTutorialSteps) {
  for (bool tutorial : {true, false}) {
    SCOPED_TRACE(tutorial ? "during the first tutorial" : "after it");
    // A new world for each pass, so that money, steps and the tutorial state don't carry over.
    AgentWorld world(InTutorial(tutorial));
    BuildingBase* lobby = world.Building(BuildingID::前厅);
    Customer* g = world.TakeGuest(world.Node("前厅检测点"), nullptr, AgentWorld::Idle());
    g->TargetBuilding = lobby;
    EquipmentBase* desk = lobby->GetUnUsedEquipment();
    // Normally the queue task claims the desk before the performance begins. The test does it by
    // hand, so that the release can be seen.
    desk->SetIsUsing(true);
    GuideSteps steps;
    DataManager* money = DataManager::Instance();
    const double before = money->Money();
    const int revenue = lobby->Data()->Revenue();
    const int duration = lobby->Data()->Duration();
    double doneAt = -1;
    bool releasedFirst = false;
    const double start = world.Now();
    // The callback marks the end of the service. It notes the time and whether the desk is already
    // free while the money is still unchanged, an order that can't be told apart once the run is
    // over.
    g->DoLoginAction(desk, [&] {
      doneAt = world.Now();
      releasedFirst = !desk->IsUsing() && money->Money() == before;
    });
    // The second tutorial step comes 1.75 s after the service ends, so the run goes on 3 s beyond
    // the duration.
    world.Run(duration + 3);
    // Still -1 if the callback never ran.
    ASSERT_GT(doneAt, 0);
    EXPECT_NEAR(doneAt - start, duration, 0.05);
    EXPECT_TRUE(releasedFirst) << "the desk is free and the money not yet paid when the callback runs";
    EXPECT_EQ(money->Money() - before, revenue);
    if (tutorial) {
      ASSERT_EQ(steps.seen.size(), 2u);
      EXPECT_EQ(steps.seen[0].second, GuideStep::CheckInStarted);
      // The first step is reported 1.75 s into the service, not when it begins. The second follows
      // at the same distance from its end.
      EXPECT_NEAR(steps.seen[0].first - start, 1.75, 0.05);
      EXPECT_EQ(steps.seen[1].second, GuideStep::CheckInFinished);
      EXPECT_NEAR(steps.seen[1].first - doneAt, 1.75, 0.05);
    } else {
      EXPECT_TRUE(steps.seen.empty());
    }
  }
}

TEST(Performances, HotSpringSeatsFaceByTheirNumber) {
  AgentWorld world(WorldSetup{.levels = {{BuildingID::温泉, 1}}});
  BuildingBase* spring = world.Building(BuildingID::温泉);
  struct Case {
    int seat;
    float y;
  } cases[] = {{1, 90}, {3, 90}, {4, 0}, {5, 0}, {6, -90}};
  for (const Case& c : cases) {
    EquipmentBase* seat = nullptr;
    // The seat is looked up by Index, not by its position in the list. Seats still locked at level
    // 1 are used too, because the performance is called directly and nothing is claimed.
    for (EquipmentBase* e : spring->Equipments())
      if (e->Index == c.seat) seat = e;
    ASSERT_TRUE(seat) << c.seat;
    Customer* g = world.TakeGuest(spring->CheckPos(), nullptr, AgentWorld::Idle());
    g->TargetBuilding = spring;
    g->DoHotSpringAction(seat, [] {});
    // No frame runs in between, so the pose is set within the call. Seat 6 is compared with -90,
    // so the angle has to come back as it was set and not as 270.
    EXPECT_NEAR(g->objShowerMod->localEulerAngles().y, c.y, 0.01f) << "seat " << c.seat;
    EXPECT_NEAR(g->objShowerMod->localPosition().y, -0.7f, 1e-4f);
  }
}

TEST(Performances, HotPotGuestRunsFromHalfTheServiceTimeUntilTheBarIsFull) {
  AgentWorld world(WorldSetup{.levels = {{BuildingID::火锅温泉, 1}}});
  BuildingBase* hotpot = world.Building(BuildingID::火锅温泉);
  // Nine is odd on purpose of the check: half of it is 4 in whole seconds, and the run must begin
  // between 3.9 s and 4.1 s, not at 4.5 s.
  hotpot->Data()->BaseValue[0] = 9;
  ASSERT_EQ(hotpot->Data()->Duration(), 9);
  Customer* g = world.TakeGuest(hotpot->CheckPos(), nullptr, AgentWorld::Idle());
  g->TargetBuilding = hotpot;
  g->DoChangeCloth(false, {});
  // Gives the change of clothes its own second, outside the times counted from the start of the
  // service.
  world.Run(1);
  EquipmentBase* seat = hotpot->GetUnUsedEquipment();
  seat->SetIsUsing(true);
  bool done = false;
  g->DoHotPotSpringAction(seat, [&] { done = true; });
  world.Run(3.9);
  EXPECT_FALSE(g->_anim->IsInState("Run"));
  EXPECT_FALSE(g->BezierMover->enabled());
  world.Run(0.2);
  EXPECT_TRUE(g->_anim->IsInState("Run"));
  EXPECT_TRUE(g->BezierMover->enabled());
  EXPECT_TRUE(g->objVFX->activeSelf());
  EXPECT_EQ(g->SkinMesh->material(), g->Burning_Material);
  const engine::Vec3 at = g->gameObject()->position();
  world.Run(1);
  EXPECT_GT(engine::Vec3::Distance(at, g->gameObject()->position()), 1.0f) << "running round the loop";
  // The runs so far add up to 5.1 s. This one brings the service to 8.9 s, just short of its end,
  // and the next to 9.1 s, just past it.
  world.Run(3.8);
  EXPECT_FALSE(done);
  world.Run(0.2);
  EXPECT_TRUE(done);
  EXPECT_FALSE(seat->IsUsing());
  EXPECT_FALSE(g->BezierMover->enabled());
  // The mover must be off as soon as the service is done, while the material and the effect get
  // another 2.1 s to return to normal.
  world.Run(2.1);
  EXPECT_EQ(g->SkinMesh->material(), g->Normal_Material);
  EXPECT_FALSE(g->objVFX->activeSelf());
}

// ---- A whole visit ------------------------------------------------------------------------------

TEST(GuestVisit, NewGameWithLobbyAndShowerRoomOnly) {
  AgentWorld world(WorldSetup{.levels = {{BuildingID::淋浴室, 1}}});
  // An idle bus neither leaves nor pays for its space, so the money below comes from the guest
  // alone.
  CarBase* bus = world.TakeCar("Bus1", AgentWorld::Idle());
  bus->ParkingSpace = world.Lot1()->Spaces().front();
  Customer* g = world.TakeGuest(bus->ParkingSpace->DropPos, bus);  // the shipped tree "顾客"
  DataManager* money = DataManager::Instance();
  const double before = money->Money();
  double checkedIn = -1, showered = -1;
  // The condition is called before each frame, so it also serves as an observer: it notes the
  // first time each flag is seen, with -1 meaning not yet, and ends when the guest is back in the
  // pool.
  ASSERT_TRUE(world.RunUntil(
      [&] {
        if (checkedIn < 0 && g->CheckInState) checkedIn = world.Now();
        if (showered < 0 && g->ShowerState) showered = world.Now();
        return !g->gameObject()->activeSelf();
      },
      300));
  EXPECT_GT(checkedIn, 0);
  EXPECT_GT(showered, checkedIn);
  EXPECT_EQ(bus->CustomerCount, 1);
  EXPECT_TRUE(g->HumanObj->activeSelf()) << "dressed again";
  EXPECT_FALSE(g->objShowerMod->activeSelf());
  // The plan is read from the tree's variables, which are still there after the guest has been put
  // away. Find gives a pointer, so a missing variable fails the check below and is not read.
  const HumanBuilding* plan = g->Behavior()->variables().Find<HumanBuilding>("HumanBuildings");
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->IsAllComplete()) << "the three unbuilt buildings were ruled out";
  const int lobby = world.Building(BuildingID::前厅)->Data()->Revenue();
  const int shower = world.Building(BuildingID::淋浴室)->Data()->Revenue();
  // The exact sum rules out a second payment as well as a missing one.
  EXPECT_EQ(money->Money() - before, lobby + shower);
  const auto& income = ResortStats::Instance()->IncomeByBuilding();
  EXPECT_EQ(income.at(BuildingID::前厅).services, 1);
  EXPECT_EQ(income.at(BuildingID::淋浴室).services, 1);
  // A building that served nobody has no entry at all, so count is used; at would throw.
  EXPECT_EQ(income.count(BuildingID::温泉), 0u);
  for (BuildingBase* b : MapManager::Instance()->AllBuilding)
    for (EquipmentBase* e : b->Equipments()) {
      // Parking spaces are equipment too, but they are held by vehicles, not by guests.
      if (dynamic_cast<ParkingSpace*>(e)) continue;
      EXPECT_FALSE(e->IsUsing()) << b->IDText() << e->Index;
    }
}

}  // namespace
}  // namespace agents_test
