// Parking lots: arrival production, bay markers and unlocks, and the bays' curves.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "game/core/EventManager.h"
#include "game/data/DataManager.h"
#include "game/world/CarManager.h"
#include "game/world/MapManager.h"
#include "game/world/ParkingBase.h"
#include "game/world/PointManager.h"

using namespace ZorviGame;
using namespace worldtest;

namespace {

// Runs parking lots in a started MiniResort world. A lot produces arrivals on a timer and hands
// them to CarManager, which holds them in a waiting list, so the tests measure production by
// counting that list rather than by watching vehicles. Bays are reached through their lot, and
// their lane and drop points are compared with the PointManager nodes of the same name.
class ParkingTest : public ::testing::Test {
 protected:
  void SetUp() override { worldtest::StartWorld(world, MiniResort()); }
  // The cast gives null for a building that is not a lot, and callers use the result unchecked, so
  // pass only lot ids.
  ParkingBase* Lot(BuildingID id) { return dynamic_cast<ParkingBase*>(MapManager::Instance()->GetBuilding(id)); }
  // Each match adds 1, since the comparison converts to 0 or 1. Arrivals turned away by a full lot
  // are not in this list.
  int Count(CarType t) {
    int n = 0;
    for (CarType c : CarManager::Instance()->Ready2CreateList()) n += c == t;
    return n;
  }
  // Arrivals the lot produced: those waiting and those a full lot turned away.
  int Produced(CarType t) { return Count(t) + static_cast<int>(CarManager::Instance()->TurnedAway(t)); }
  GameWorld world;
};

TEST(BezierTest, TheQuadraticCurvePoint) {
  // At t = 0.5 the three weights are 0.25, 0.5 and 0.25, so x = 0.5 * 2 + 0.25 * 2 = 1.5 and z =
  // 0.25 * 2 = 0.5.
  const engine::Vec3 p = ParkingSpace::CalculateBezierPoint(0.5f, {0, 0, 0}, {2, 0, 0}, {2, 0, 2});
  EXPECT_FLOAT_EQ(p.x, 1.5f);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FLOAT_EQ(p.z, 0.5f);
  const engine::Vec3 a{1, 2, 3}, b{4, -5, 6}, c{7, 8, -9};
  // At both ends the other two weights are exactly 0, so the end points can be compared without a
  // tolerance.
  EXPECT_EQ(ParkingSpace::CalculateBezierPoint(0, a, b, c), a);
  EXPECT_EQ(ParkingSpace::CalculateBezierPoint(1, a, b, c), c);
}

TEST_F(ParkingTest, ABaysCurvesRunBetweenItsLanePointAndItsStand) {
  // Spaces() counts from 0 and the marker names from 1, so index 1 is the bay whose markers end in
  // 2.
  ParkingSpace* bay = Lot(BuildingID::停车场1)->Spaces()[1];
  ASSERT_NE(bay->ActionPos, nullptr);
  EXPECT_EQ(bay->ActionPos, PointManager::Instance()->FindNode("停车场1停车点2"));
  EXPECT_EQ(bay->DropPos, PointManager::Instance()->FindNode("停车场1下车点2"));
  ASSERT_EQ(bay->BackPath.size(), 100u);
  ASSERT_EQ(bay->GoPath.size(), 100u);
  // The two curves run in opposite directions: BackPath starts at the lane point, GoPath at the
  // stand.
  EXPECT_EQ(bay->BackPath[0], bay->ActionPos->Position());
  EXPECT_EQ(bay->GoPath[0], bay->CarPos->position());
  // The 100 samples are taken at t = i / 100, so the last one is t = 0.99 and the path stops just
  // short of the stand.
  const engine::Vec3 last =
      ParkingSpace::CalculateBezierPoint(0.99f, bay->ActionPos->Position(), bay->TurnPos->position(), bay->CarPos->position());
  EXPECT_EQ(bay->BackPath[99], last);
  // Bays are chained in order through NextPark, and the last of the three ends the chain with
  // null.
  EXPECT_EQ(Lot(BuildingID::停车场1)->Spaces()[0]->NextPark, bay);
  EXPECT_EQ(Lot(BuildingID::停车场1)->Spaces()[2]->NextPark, nullptr);
}

TEST_F(ParkingTest, TheFirstLotSendsItsFirstBusOneFrameAfterStartAndTheSecondOnlyOnceBuilt) {
  // Starting the world queues nothing by itself; the first arrival needs a frame to pass.
  EXPECT_TRUE(CarManager::Instance()->Ready2CreateList().empty());
  world.Step();
  EXPECT_EQ(Count(CarType::Bus), 1);
  EXPECT_EQ(Count(CarType::Bus2), 0);
  EXPECT_TRUE(Lot(BuildingID::停车场1)->IsProducing());
  EXPECT_FALSE(Lot(BuildingID::停车场2)->IsProducing());

  ParkingBase* lot2 = Lot(BuildingID::停车场2);
  ASSERT_TRUE(lot2->DoBuild(false));
  world.RunSeconds(lot2->Data()->CurBuildTime() - 1.0);
  EXPECT_EQ(Count(CarType::Bus2), 0);
  // Small steps stop the loop on the very frame the build completes. One long step could run past
  // both the completion and the first arrival. The limit of 50 rounds keeps a stuck build from
  // hanging the test.
  for (int i = 0; i < 50 && lot2->Level() == 0; ++i) world.RunSeconds(0.1, 0.1f);  // one frame each
  ASSERT_EQ(lot2->Level(), 1);
  // Completion and first arrival are separate frames: nothing is queued yet, and the next Step
  // brings exactly one bus.
  EXPECT_EQ(Count(CarType::Bus2), 0);
  world.Step();
  EXPECT_EQ(Count(CarType::Bus2), 1);
}

TEST_F(ParkingTest, ArrivalsFollowTheBaseTimeAndTheWorkSpeedBonus) {
  ParkingBase* lot = Lot(BuildingID::停车场1);
  // The base wait of 10 s times the 0.8 that a bonus of 20 gives makes a wait of 8 s.
  lot->Data()->BaseValue[0] = 10;
  BuildingItemData* speed = DataManager::Instance()->GetBuildingItemData("停车场1效率1");
  speed->Value = 20;
  speed->SetLevel(1);
  ASSERT_FLOAT_EQ(lot->Data()->TotalWorkSpeedBuff(), 0.8f);
  lot->Start2CreateCar();  // restarted, not doubled
  world.Step(0.1f);
  // Read after the restart has had its frame, so that an arrival it sends at once belongs to the
  // baseline.
  const int start = Produced(CarType::Bus);
  // Each round is the wait plus the frame the lot waits before telling the vehicle manager.
  world.RunSeconds(7.8, 0.1f);
  // A round lasts 8 s plus one 0.1 s frame, 8.1 s in all. Nothing may come by 7.8 s and one
  // arrival must be there at 8.1 s; the second round is bracketed the same way at 15.9 s and 16.2
  // s.
  EXPECT_EQ(Produced(CarType::Bus), start);
  world.RunSeconds(0.3, 0.1f);
  EXPECT_EQ(Produced(CarType::Bus), start + 1);
  world.RunSeconds(7.8, 0.1f);
  EXPECT_EQ(Produced(CarType::Bus), start + 1);
  world.RunSeconds(0.3, 0.1f);
  EXPECT_EQ(Produced(CarType::Bus), start + 2);
}

TEST_F(ParkingTest, BayMarkersFollowTheLotAndTheUnlocks) {
  std::vector<ParkingSpace*> bays = Lot(BuildingID::停车场1)->Spaces();
  // Both markers are checked, because a bay showing the open and the locked marker together would
  // be wrong too.
  auto shows = [](ParkingSpace* s) { return s->objUnlock->activeSelf() && !s->objLock->activeSelf(); };
  EXPECT_TRUE(shows(bays[0]));
  EXPECT_FALSE(shows(bays[1]));

  // The event names the lot, not a bay, and the lot opens its next locked one. It acts inside
  // Send, so no frame is needed before checking.
  EventManager::Instance()->Send(EventID::UnlockNewSpace, {std::string("停车场1")});
  EXPECT_TRUE(bays[1]->IsUnlock);
  EXPECT_TRUE(shows(bays[1]));
  EXPECT_FALSE(shows(bays[2]));
  EXPECT_TRUE(bays[2]->objLock->activeSelf());
  EXPECT_EQ(Lot(BuildingID::停车场1)->UnlockEquipsNum(), 2);

  // An unbuilt lot shows every bay locked, whatever is stored.
  for (ParkingSpace* s : Lot(BuildingID::停车场2)->Spaces()) {
    EXPECT_TRUE(s->objLock->activeSelf());
    EXPECT_FALSE(s->objUnlock->activeSelf());
    EXPECT_TRUE(s->gameObject()->activeSelf());  // bays are never hidden by level
  }
  // The bay's own flag is still set; only the display is overruled by the lot's level.
  EXPECT_TRUE(Lot(BuildingID::停车场2)->Spaces()[0]->IsUnlock);
}

TEST_F(ParkingTest, ABayIsTakenAndFreed) {
  ParkingSpace* bay = Lot(BuildingID::停车场1)->Spaces()[0];
  // No CarBase lies behind this pointer, so it may be stored and compared but never read through.
  auto* car = reinterpret_cast<CarBase*>(bay);  // any non-null marker stands for a bus here
  bay->DoUse(car);
  EXPECT_TRUE(bay->IsUsing());
  EXPECT_EQ(bay->Car, car);
  // Only the first bay is unlocked at the start, so one bus fills the lot.
  EXPECT_FALSE(Lot(BuildingID::停车场1)->IsCanUse());
  // DoLevel is the release: it clears Car and makes the bay available again.
  bay->DoLevel();
  EXPECT_FALSE(bay->IsUsing());
  EXPECT_EQ(bay->Car, nullptr);
  EXPECT_EQ(Lot(BuildingID::停车场1)->GetUnUsedEquipment(), bay);
}

TEST_F(ParkingTest, TheVehicleManagerKnowsItsLotsAndCarQueue) {
  CarManager* cars = CarManager::Instance();
  EXPECT_EQ(cars->GetParking(CarType::Bus), Lot(BuildingID::停车场1));
  EXPECT_EQ(cars->GetParking(CarType::Bus2), Lot(BuildingID::停车场2));
  // A vehicle type without a lot gives null, so callers have to check.
  EXPECT_EQ(cars->GetParking(CarType::TheShip), nullptr);
  ASSERT_EQ(cars->QueueDatas.size(), 5u);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(cars->QueueDatas[k - 1]->Index, k);
    EXPECT_EQ(cars->QueueDatas[k - 1]->Point, PointManager::Instance()->FindNode("停车场排队队列" + std::to_string(k)));
  }
  EXPECT_NE(cars->EnterPos, nullptr);
  EXPECT_NE(cars->ExitPos, nullptr);

  // The types are queued in the reverse of their usual order, to show that TakeNextCar goes by
  // arrival and not by type.
  cars->CreateCar(CarType::Bus2);
  cars->CreateCar(CarType::Bus);
  CarType t;
  ASSERT_TRUE(cars->TakeNextCar(t));
  EXPECT_EQ(t, CarType::Bus2);
  ASSERT_TRUE(cars->TakeNextCar(t));
  EXPECT_EQ(t, CarType::Bus);
  // An empty queue is reported through the return value, so t must not be relied on here.
  EXPECT_FALSE(cars->TakeNextCar(t));
}

}  // namespace
