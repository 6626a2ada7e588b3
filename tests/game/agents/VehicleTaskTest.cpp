// The vehicles: the car queue, parking spaces, letting passengers out, the dispenser, a whole visit.
#include <gtest/gtest.h>

#include "AgentWorld.h"
#include "game/agents/CarDispatcher.h"
#include "game/agents/tasks/CarTasks.h"

namespace agents_test {
namespace {

// Active vehicles only; those stored in the pool are left out.
std::vector<CarBase*> CarsOnMap() {
  return engine::Engine::Current().scene().FindObjectsOfType<CarBase>(false);
}

TEST(CarQueue, ThreeBusesMoveUpWhenTheFrontOneTakesASpace) {
  AgentWorld world;
  ParkingSpace* space = world.Lot1()->Spaces().front();
  // Taken without a vehicle, so no bus will come to free it. The test decides when the space
  // opens.
  space->DoUse(nullptr);  // the lot's only open space is taken
  std::vector<CarBase*> buses;
  for (const char* pool : {"Bus1", "Bus2", "Bus3"}) {
    buses.push_back(world.TakeCar(pool));
    // The second between the buses lets each join the queue before the next one appears, so places
    // 1 to 3 follow the order of creation.
    world.Run(1.0);
  }
  auto& queue = CarManager::Instance()->QueueDatas;
  ASSERT_TRUE(world.RunUntil([&] { return buses[2]->IsReach; }, 60));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(queue[i]->Obj, buses[i]->gameObject()) << "place " << i + 1;
  EXPECT_EQ(queue[3]->Obj, nullptr);
  world.Run(5);
  EXPECT_EQ(queue[0]->Obj, buses[0]->gameObject()) << "the front bus keeps its place while the lot is full";

  // Undoes the DoUse above. The test sends no event of its own here.
  space->DoLevel();
  ASSERT_TRUE(world.RunUntil([&] { return space->Car == buses[0]; }, 5));
  // No frame runs after the front bus has its space, so the buses behind must already be entered
  // one place further up, even though they have yet to drive there.
  EXPECT_EQ(queue[0]->Obj, buses[1]->gameObject());
  EXPECT_EQ(queue[1]->Obj, buses[2]->gameObject());
  EXPECT_EQ(queue[2]->Obj, nullptr);
  // As with the guests, IsReach has to go false when a bus is sent on, or the distances below
  // would be taken too early.
  ASSERT_TRUE(world.RunUntil([&] { return buses[1]->IsReach && buses[2]->IsReach; }, 30));
  EXPECT_LT(engine::Vec3::Distance(buses[1]->gameObject()->position(), queue[0]->Point->Position()), 0.5f);
  EXPECT_LT(engine::Vec3::Distance(buses[2]->gameObject()->position(), queue[1]->Point->Position()), 0.5f);
  EXPECT_EQ(ResortStats::Instance()->Conflicts(), 0);
}

TEST(CarQueue, ABusWithEveryPlaceTakenWaitsAndJoinsWhenOneFrees) {
  AgentWorld world;
  auto& queue = CarManager::Instance()->QueueDatas;
  engine::SceneObject* other = engine::Engine::Current().scene().CreateObject("Other");
  for (QueueData* q : queue) q->Obj = other;
  CarBase* bus = world.TakeCar("Bus1");
  world.Run(3);
  // A bus that finds no place must not overwrite somebody else's.
  for (QueueData* q : queue) EXPECT_EQ(q->Obj, other);
  // The place is cleared directly and no event is sent. The bus still joins within 0.1 s, so it
  // must keep looking by itself, unlike the guests, who wait for an event.
  queue[4]->Obj = nullptr;
  world.Run(0.1);
  EXPECT_EQ(queue[4]->Obj, bus->gameObject());
}

// GetParkingSpace writes the space it took to the variable, or null when there is none.
// CheckHasParkingSpace turns that null into a Failure, which ends the Sequence.
const char* kTakeSpace = R"({
  "variables": [{"name": "ParkingSpace", "kind": "ShareEquipment"}],
  "root": {"type": "Sequence", "children": [
    {"type": "GetParkingSpace", "ParkingSpace": {"var": "ParkingSpace"}},
    {"type": "CheckHasParkingSpace", "ParkingSpace": {"var": "ParkingSpace"}}]}})";

TEST(ParkingSpaces, TheFirstFreeOpenSpaceIsTakenAndAFullLotLeavesNone) {
  AgentWorld world;
  ParkingBase* lot = world.Lot1();
  auto spaces = lot->Spaces();
  ASSERT_GE(spaces.size(), 3u);
  spaces[1]->DoUnlock();  // two open spaces; the third stays locked
  spaces[0]->DoUse(nullptr);

  CarBase* first = world.TakeCar("Bus1", AgentWorld::Tree(kTakeSpace));
  world.w.Step();
  // With space 0 taken and space 1 open, the search passes over the first. The claim is recorded
  // in several places that have to agree: the tree's variable, the bus, and the space itself.
  EXPECT_EQ(first->Behavior()->status(), engine::bt::Status::Success);
  EXPECT_EQ(first->Behavior()->variables().Get<EquipmentBase*>("ParkingSpace"), spaces[1]);
  EXPECT_EQ(first->ParkingSpace, spaces[1]);
  EXPECT_EQ(spaces[1]->Car, first);
  EXPECT_TRUE(spaces[1]->IsUsing());
  EXPECT_TRUE(first->IsGuest);

  // Now spaces 0 and 1 are taken and the third is locked, so nothing is left to give out.
  CarBase* second = world.TakeCar("Bus2", AgentWorld::Tree(kTakeSpace));
  world.w.Step();
  EXPECT_EQ(second->Behavior()->status(), engine::bt::Status::Failure) << "CheckHasParkingSpace fails";
  EXPECT_EQ(second->Behavior()->variables().Get<EquipmentBase*>("ParkingSpace"), nullptr);
  EXPECT_EQ(second->ParkingSpace, nullptr);
  EXPECT_FALSE(spaces[2]->IsUsing()) << "a locked space is never given out";
  EXPECT_EQ(ResortStats::Instance()->ParkingFullEvents(), 1);
}

TEST(Passengers, NPlusOneGuestsAtZeroDTwoDAndTheTaskSucceedsAfterTheSecond) {
  AgentWorld world;
  // SpawnCustomerNumber 2 brings three guests, at 0, 0.5 and 1.0 s. The task itself succeeds at
  // 0.5 s, so the third guest appears while the tree is already in its next step.
  CarBase* bus = world.TakeCar("Bus1", AgentWorld::Tree(R"({"root": {"type": "Sequence", "children": [
      {"type": "DoReachAction", "SpawnCustomerNumber": 2, "SpawnInterval": 0.5},
      {"type": "Wait", "seconds": 100}]}})"));
  // Set by hand because this tree never parks. The guests are set down at the space, so it must be
  // there before the first frame.
  bus->ParkingSpace = world.Lot1()->Spaces().front();
  std::vector<double> created;
  double succeeded = -1;
  ASSERT_TRUE(world.RunUntil(
      [&] {
        while (created.size() < bus->Customers.size()) created.push_back(world.Now());
        // A task that has not started is not running either, so the end counts only once a guest
        // exists.
        if (succeeded < 0 && bus->Behavior()->FindTasks<DoReachAction>().front()->running() == false &&
            !created.empty())
          succeeded = world.Now();
        // Watching for 2 s after the first guest leaves time for a fourth, which would be due at
        // 1.5 s and would break the count below.
        return !created.empty() && world.Now() > created.front() + 2;
      },
      5));
  ASSERT_EQ(created.size(), 3u);
  // Times are sampled once per frame, so an interval can be off by one. The end of the task is
  // allowed two.
  const float frame = 1.0f / 60;
  EXPECT_NEAR(created[1] - created[0], 0.5, frame);
  EXPECT_NEAR(created[2] - created[0], 1.0, frame);
  EXPECT_NEAR(succeeded - created[0], 0.5, 2 * frame);
  for (Customer* g : bus->Customers) {
    EXPECT_EQ(g->Car, bus);
    // A prefix test: rfind limited to position 0 returns 0 only if the name begins with
    // "Customer".
    EXPECT_EQ(g->PoolName.rfind("Customer", 0), 0u);
  }
}

TEST(Vehicles, ReadinessCountsAndAFreshStartFromThePool) {
  AgentWorld world;
  struct Case {
    const char* pool;
    int ready;
  } cases[] = {{"Bus1", 3}, {"Bus21", 3}, {"TheShip", 8}, {"SuperCar", 1}};
  for (const Case& c : cases) {
    CarBase* car = world.TakeCar(c.pool, AgentWorld::Idle());
    // One short of the number must not be enough. The next return makes the vehicle ready.
    car->CustomerCount = c.ready - 1;
    EXPECT_FALSE(car->IsReady2Exit()) << c.pool;
    ++car->CustomerCount;
    EXPECT_TRUE(car->IsReady2Exit()) << c.pool;
  }
  CarBase* bus = world.TakeCar("Bus4", AgentWorld::Idle());
  bus->ParkingSpace = world.Lot1()->Spaces().front();
  // CreateCustomer leaves the new guest in the bus's Customer field, and the list is filled by
  // hand. Together with the count and the space, this is the state that must not survive the pool.
  bus->CreateCustomer(nullptr);
  bus->Customers.push_back(bus->Customer);
  bus->CustomerCount = 2;
  bus->RecycleSelf();
  // The pool hands out the stored bus again and not a new one, so whatever was not reset would
  // show below.
  CarBase* again = world.TakeCar("Bus4");
  EXPECT_EQ(again, bus);
  EXPECT_TRUE(again->Customers.empty());
  EXPECT_EQ(again->CustomerCount, 0);
  EXPECT_EQ(again->ParkingSpace, nullptr);
  EXPECT_LT(engine::Vec3::Distance(again->gameObject()->position(), CarManager::Instance()->EnterPos->Position()), 1e-3f);
}

TEST(Vehicles, DuringTheFirstTutorialBusesBringOnlyCustomer1PlacedUnderTheMap) {
  AgentWorld world(InTutorial(true));
  CarBase* bus = world.TakeCar("Bus1", AgentWorld::Idle());
  bus->ParkingSpace = world.Lot1()->Spaces().front();
  // Six draws, because one could be Customer1 by luck. With five equally likely kinds, six in a
  // row would come up once in 15625 runs.
  for (int i = 0; i < 6; ++i) {
    HumanBase* g = bus->CreateCustomer(nullptr);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->gameObject()->name(), "Customer1");
    EXPECT_EQ(g->gameObject()->parent(), MapManager::Instance()->gameObject());
  }
}

TEST(Vehicles, BusesOfBothLotsBringCustomer1To5Uniformly) {
  AgentWorld world;
  for (const char* pool : {"Bus1", "Bus21"}) {
    CarBase* bus = world.TakeCar(pool, AgentWorld::Idle());
    bus->ParkingSpace = world.Lot1()->Spaces().front();
    std::map<std::string, int> drawn;
    // 500 draws over five kinds give about 100 each, with a spread of roughly 9. The limit of 60
    // is far enough below that for chance not to fail the test.
    for (int i = 0; i < 500; ++i) {
      HumanBase* g = bus->CreateCustomer(nullptr);
      ASSERT_TRUE(g) << pool;
      ++drawn[g->PoolName];
      // Handing each guest back lets the pool reuse it, so 500 guests never stand on the map
      // together.
      g->RecycleSelf();
    }
    // Checked before the loop below, because looking up a missing name with [] would add it to the
    // map.
    ASSERT_EQ(drawn.size(), 5u) << pool;
    for (int k = 1; k <= 5; ++k) EXPECT_GT(drawn["Customer" + std::to_string(k)], 60) << pool << " Customer" << k;
  }
}

// ---- The dispenser ------------------------------------------------------------------------------

void DrainPending() {
  // Receives each entry and is thrown away; the loop ends when TakeNextCar finds nothing more.
  CarType t;
  while (CarManager::Instance()->TakeNextCar(t)) {
  }
}

TEST(Dispenser, OldestArrivalFirstOneEveryFourSecondsNeverMoreThanProduced) {
  AgentWorld world;
  // The step comes before the draining, so arrivals queued during the first frame are cleared too
  // and the list starts out empty.
  world.w.Step();
  DrainPending();
  CarDispatcher* d = CarDispatcher::Instance();
  EXPECT_EQ(d->CreateCar(), nullptr) << "nothing pending, nothing made";

  // Bus2 goes in first, so the order checked below is that of arrival.
  CarManager::Instance()->CreateCar(CarType::Bus2);
  CarManager::Instance()->CreateCar(CarType::Bus);
  d->StartCreatCar();
  d->StartCreatCar();  // a second call keeps the one repetition
  const double start = world.Now();
  std::vector<std::pair<double, CarType>> seen;
  // Notes when each kind is first seen. The dispenser acts at 1, 5 and 9 s, so watching for 12 s
  // includes one turn with nothing pending. The limit of 13 s is just a stop, and the result is
  // not needed.
  world.RunUntil(
      [&] {
        for (CarBase* c : CarsOnMap())
          if (std::none_of(seen.begin(), seen.end(), [&](auto& s) { return s.second == c->CarType; }))
            seen.push_back({world.Now() - start, c->CarType});
        return world.Now() - start > 12;
      },
      13);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].second, CarType::Bus2);
  EXPECT_NEAR(seen[0].first, 1.0, 0.05);
  EXPECT_EQ(seen[1].second, CarType::Bus);
  EXPECT_NEAR(seen[1].first, 5.0, 0.05);
  // The list above holds each kind once and would miss a second bus of the same kind, so the
  // vehicles themselves are counted too.
  EXPECT_EQ(CarsOnMap().size(), 2u);
}

TEST(Dispenser, HoldsAnArrivalBackWhileTheCarQueueIsFull) {
  AgentWorld world;
  world.w.Step();
  DrainPending();
  auto& queue = CarManager::Instance()->QueueDatas;
  engine::SceneObject* other = engine::Engine::Current().scene().CreateObject("Other");
  for (QueueData* q : queue) q->Obj = other;
  CarManager::Instance()->CreateCar(CarType::Bus);
  EXPECT_EQ(CarDispatcher::Instance()->CreateCar(), nullptr);
  // The arrival stays in the list while it is held back. If it were removed first, the bus would
  // be lost.
  EXPECT_EQ(CarManager::Instance()->Ready2CreateList().size(), 1u);
  // One free place anywhere is enough, even with the places before it taken.
  queue[2]->Obj = nullptr;
  EXPECT_NE(CarDispatcher::Instance()->CreateCar(), nullptr);
  EXPECT_TRUE(CarManager::Instance()->Ready2CreateList().empty());
}

TEST(Dispenser, EntriesOfOtherKindsAreDropped) {
  AgentWorld world;
  world.w.Step();
  DrainPending();
  CarManager::Instance()->CreateCar(CarType::TheShip);
  EXPECT_EQ(CarDispatcher::Instance()->CreateCar(), nullptr);
  // No vehicle is made, yet the entry is gone. Left in the list, it would stay at the front and
  // hold up the arrivals behind it.
  EXPECT_TRUE(CarManager::Instance()->Ready2CreateList().empty());
}

// ---- A whole visit ------------------------------------------------------------------------------

TEST(BusVisit, ParksLetsThreeGuestsOutWaitsForThemPaysOnceAndLeaves) {
  AgentWorld world(WorldSetup{.levels = {{BuildingID::淋浴室, 1}}});
  ParkingSpace* space = world.Lot1()->Spaces().front();
  CarBase* bus = world.TakeCar("Bus1");
  // Three guests on the list means that the bus has queued, parked and let everybody out.
  ASSERT_TRUE(world.RunUntil([&] { return bus->Customers.size() == 3; }, 90));
  EXPECT_EQ(space->Car, bus);
  // Reversed in along the space's curve: it stands at the curve's end.
  EXPECT_LT(engine::Vec3::Distance(bus->gameObject()->position(), space->BackPath.back()), 0.1f);
  EXPECT_FALSE(bus->objVFX->activeSelf());

  DataManager* money = DataManager::Instance();
  const int revenue = world.Lot1()->Data()->Revenue();
  double before = money->Money();
  bool paid = false;
  ASSERT_TRUE(world.RunUntil(
      [&] {
        // Taken again when the third guest is back, so what is added afterwards is the bus's own
        // payment. This needs the bus to pay in a later frame than the one in which that guest is
        // counted.
        if (!paid && bus->CustomerCount == 3) {
          before = money->Money();  // the guests' payments are all in by now
          paid = true;
        }
        return !bus->gameObject()->activeSelf();
      },
      600));
  EXPECT_EQ(money->Money() - before, revenue);
  const auto& income = ResortStats::Instance()->IncomeByBuilding();
  EXPECT_EQ(income.at(BuildingID::停车场1).services, 1);
  EXPECT_FALSE(space->IsUsing()) << "the space is free again";
  EXPECT_EQ(space->Car, nullptr);
  // Index 0 is the entry for CarType::Bus.
  EXPECT_EQ(ResortStats::Instance()->VehiclesServed()[0], 1);
  EXPECT_EQ(PoolManager::Instance()->StoredCount("Bus1"), 1);
  for (QueueData* q : CarManager::Instance()->QueueDatas) EXPECT_EQ(q->Obj, nullptr);
}

TEST(BusVisit, DuringTheFirstTutorialParkingReportsStepOne) {
  AgentWorld world(InTutorial(true));
  std::vector<int> steps;
  int owner = 0;
  // The handler keeps references to steps and owner, so both must live as long as events may be
  // sent. The address of owner identifies the handler.
  EventManager::Instance()->Register(EventID::FinishOneGuide, EventHandler(&owner, 0, [&](int, const EventArgs& a) {
                                       if (!a.empty()) steps.push_back(std::any_cast<int>(a[0]));
                                     }));
  CarBase* bus = world.TakeCar("Bus1");
  // Guests are let out after parking, so the first of them shows that the parking step must
  // already have been reported.
  ASSERT_TRUE(world.RunUntil([&] { return !bus->Customers.empty(); }, 90));
  // Stops the test here, because front() on an empty list is undefined.
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), GuideStep::CarParked);
}

}  // namespace
}  // namespace agents_test
