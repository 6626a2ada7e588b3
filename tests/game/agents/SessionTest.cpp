// The resort running by itself on the shipped content, for half an hour of game time.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/agents/CarBase.h"
#include "game/agents/ResortSession.h"
#include "game/data/DataManager.h"
#include "game/agents/ResortStats.h"
#include "game/agents/SessionReport.h"
#include "game/ui/Page_Playable.h"
#include "game/world/CarManager.h"
#include "support/GameWorld.h"

namespace agents_test {
namespace {

using namespace ZorviGame;

// Holds copies, because the world and the session are gone when Play returns. That also lets two
// runs be compared side by side.
struct Outcome {
  std::string summary;
  SessionChecks checks;
  // Indexed by CarType.
  std::array<int64_t, 4> arrived{}, served{};
  // busesOnMapUnloaded counts guests, not buses: those let out by buses that have not left yet.
  int64_t guestsByBus = 0, guestsServed = 0, busesOnMapUnloaded = 0;
  std::map<BuildingID, ResortStats::Income> income;
  double money = 0;
  int64_t offersTaken = 0;
  std::vector<std::string> errors;
};

Outcome Play(uint64_t seed, double seconds, SessionOptions options) {
  // Created before the world, so errors logged while it is being set up are caught as well.
  engine::log::Capture log;
  GameWorld w(EngineWorld::kDefaultUnixTime, 0, seed);
  RegisterPlayablePanels();  // the offers the stand-in player takes
  ResortSession s;
  // Start answers with an error text, and an empty one means that it worked.
  EXPECT_EQ(s.Start(w.TestPlan(), options), "");
  s.RunFor(seconds);
  Outcome r;
  r.summary = SessionSummary(s, "seed " + std::to_string(seed));
  r.checks = s.Checks();
  ResortStats* stats = ResortStats::Instance();
  r.arrived = stats->VehiclesArrived();
  r.served = stats->VehiclesServed();
  r.guestsByBus = stats->GuestsArrivedBy(CarType::Bus) + stats->GuestsArrivedBy(CarType::Bus2);
  r.guestsServed = stats->GuestsServed();
  r.income = stats->IncomeByBuilding();
  r.money = s.Sample().money;
  r.offersTaken = s.OffersTaken();
  // Passing false leaves out inactive objects. Buses back in the pool are skipped, and the ones
  // still on the map add the guests they have let out.
  for (CarBase* c : engine::Engine::Current().scene().FindObjectsOfType<CarBase>(false))
    if (c->CarType == CarType::Bus || c->CarType == CarType::Bus2) r.busesOnMapUnloaded += static_cast<int64_t>(c->Customers.size());
  for (const auto& line : log.lines())
    if (line.level == engine::log::Level::Error) r.errors.push_back(line.text);
  return r;
}

// One problem per line, for the failure message; empty when there are none.
std::string Problems(const SessionChecks& c) {
  std::string s;
  for (const auto& p : c.problems) s += p + "\n";
  return s;
}

TEST(Session, HalfAnHourOfANewGameRunsByItselfAndEveryCheckHolds) {
  const Outcome r = Play(42, 30 * 60, {});
  EXPECT_TRUE(r.checks.ok()) << r.summary << Problems(r.checks);
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  const int bus = static_cast<int>(CarType::Bus);
  EXPECT_GT(r.arrived[bus], 5) << r.summary;
  EXPECT_GT(r.served[bus], 5) << "buses park, wait for their guests and leave\n" << r.summary;
  // Three guests a bus: the buses that left brought three each; those still here what they let out.
  EXPECT_EQ(r.guestsByBus, 3 * r.served[bus] + r.busesOnMapUnloaded) << r.summary;
  // The outcome is const, so at is used. A building without income has no entry, and the test then
  // stops with an exception.
  EXPECT_EQ(r.income.at(BuildingID::停车场1).services, r.served[bus]) << "each bus pays its lot once";
  EXPECT_GT(r.income.at(BuildingID::前厅).services, 10);
  EXPECT_GT(r.income.at(BuildingID::淋浴室).services, 10);
  EXPECT_GT(r.guestsServed, 10);
  EXPECT_GT(r.served[static_cast<int>(CarType::SuperCar)], 0) << "the rich man comes, dances, is dealt with, goes";
  // Greater than served minus one means at least as many offers as served cars: with 3 served, 3
  // offers or more. A car whose offer was taken but which has not left yet may add one.
  EXPECT_GT(r.offersTaken, r.served[static_cast<int>(CarType::SuperCar)] - 1) << "each through his offer";
  EXPECT_GT(r.money, DataManager::kDefaultMoney);
}

TEST(Session, TheSameSeedGivesTheSameSummary) {
  SessionOptions o;
  // With ships coming as well, their traffic is also part of what the seed has to reproduce.
  o.shipEvery = 120;
  const Outcome a = Play(7, 10 * 60, o);
  const Outcome b = Play(7, 10 * 60, o);
  // The summary is compared as text, so a difference in any figure it prints fails the test.
  EXPECT_EQ(a.summary, b.summary);
  const Outcome c = Play(8, 10 * 60, o);
  EXPECT_NE(a.summary, c.summary) << "another seed, another day";
}

TEST(Session, TheStressPresetRunsHalfAnHourWithEveryCheckHolding) {
  SessionOptions o;
  o.maxPreset = true;
  o.shipEvery = 300;
  const Outcome r = Play(3, 30 * 60, o);
  EXPECT_TRUE(r.checks.ok()) << r.summary << Problems(r.checks);
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_GT(r.served[static_cast<int>(CarType::Bus2)], 5) << "lot 2 is built and busy\n" << r.summary;
  EXPECT_GT(r.served[static_cast<int>(CarType::TheShip)], 0) << r.summary;
  // These are the buildings a new game lacks. Their income shows that the preset really built them
  // and that guests get that far.
  for (BuildingID id : {BuildingID::温泉, BuildingID::火锅温泉, BuildingID::按摩室})
    EXPECT_GT(r.income.at(id).services, 10) << EnumName(id) << "\n" << r.summary;
}

}  // namespace
}  // namespace agents_test
