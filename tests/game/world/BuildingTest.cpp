// Buildings and the map on a small resort: first start, looks per level, queues, station
// unlocks, builds through builders, and lookups.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/anim/Animation.h"
#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingKinds.h"
#include "game/world/EquipmentBase.h"
#include "game/world/HumanBuilding.h"
#include "game/world/MapManager.h"
#include "game/world/UICdItem.h"

using namespace ZorviGame;
using namespace worldtest;

namespace {

// Drives the map and its buildings in a simulated world loaded from the small MiniResort scene.
// The tests change state through build calls, events or SetLevel, step the world's clock where
// time matters, and then read levels, builders, scene objects and logs. The helpers ask the
// singletons anew on each call instead of keeping pointers. A test that relaunches must keep the
// progress first, then register the components, load the scene and start the world again, in that
// order, and look its buildings up afresh.
class BuildingTest : public ::testing::Test {
 protected:
  void SetUp() override { worldtest::StartWorld(world, MiniResort()); }

  MapManager* map() { return MapManager::Instance(); }
  BuildingBase* B(BuildingID id) { return map()->GetBuilding(id); }
  DataManager* data() { return DataManager::Instance(); }
  engine::SceneObject* Find(const std::string& path) { return FindPath(world.engine().scene(), path); }
  // Sets a building's level as if it had been built that far.
  void SetLevel(BuildingID id, int level) {
    B(id)->Data()->SetLevel(level);
    // The checks that follow look at scene objects, so the model is refreshed as soon as the level
    // is written to the data.
    B(id)->RefreshModel();
  }
  // Steps in slices of 0.1 s and returns the level reached, which is still below the wanted one if
  // maxSeconds runs out, so the caller has to compare the result. A level already reached returns
  // at once without moving time. The level is read only between slices, so a finished build can be
  // noticed up to 0.1 s late.
  int RunUntilLevel(BuildingID id, int level, double maxSeconds) {
    double t = 0;
    while (B(id)->Level() < level && t < maxSeconds) {
      world.RunSeconds(0.1);
      t += 0.1;
    }
    return B(id)->Level();
  }

  GameWorld world;
};

TEST_F(BuildingTest, AFirstStartHasTheOpeningBuildingsAndOneStationEach) {
  // Level 0 means present in the scene but not built yet. BuildingID::None is an ordinary building
  // here, at level 1, not a marker for a missing one.
  struct Case {
    BuildingID id;
    int level;
  } cases[] = {{BuildingID::前厅, 1},   {BuildingID::停车场1, 1}, {BuildingID::金库, 1}, {BuildingID::None, 1},
               {BuildingID::淋浴室, 0}, {BuildingID::温泉, 0},    {BuildingID::停车场2, 0}};
  for (const Case& c : cases) EXPECT_EQ(B(c.id)->Level(), c.level) << EnumName(c.id);

  BuildingBase* lobby = B(BuildingID::前厅);
  EXPECT_EQ(lobby->UnlockEquipsNum(), 1);
  EXPECT_TRUE(lobby->Equipments()[0]->gameObject()->activeSelf());
  EXPECT_FALSE(lobby->Equipments()[1]->gameObject()->activeSelf());
  // An unlocked station is stored under the building's name plus the station's number, counted
  // from 1, so a missing key means the second station was never opened.
  EXPECT_FALSE(GameDataManager::Instance()->HasKey("前厅2"));
  EXPECT_FALSE(lobby->LockObject()->activeSelf());
  EXPECT_TRUE(B(BuildingID::淋浴室)->LockObject()->activeSelf());
  for (auto* m : B(BuildingID::淋浴室)->ObjMask()) EXPECT_TRUE(m->activeSelf());

  // These are the seven buildings of the case list above, None included.
  EXPECT_EQ(map()->AllBuilding.size(), 7u);
  EXPECT_EQ(map()->HumanBuilding.size(), 3u);
  EXPECT_EQ(map()->CarBuilding.size(), 2u);
  EXPECT_EQ(map()->AllBuilding[0], lobby);  // scene order
  EXPECT_NE(lobby->CheckPos(), nullptr);
  EXPECT_EQ(lobby->QueueList().size(), 8u);
  // A building may have no queue at all, so code that walks queues has to cope with an empty list.
  EXPECT_TRUE(B(BuildingID::金库)->QueueList().empty());
}

TEST_F(BuildingTest, EachLevelShowsItsVariantsAndEnvironments) {
  SetLevel(BuildingID::温泉, 3);
  BuildingBase* spring = B(BuildingID::温泉);
  EquipmentBase* seat = spring->Equipments()[0];
  ASSERT_TRUE(seat->gameObject()->activeSelf());
  // Child i is the look for level i + 1, so level 3 shows child 2 and hides the other four. The
  // shared variants below follow the same rule.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(seat->gameObject()->GetChild(i)->activeSelf(), i == 2) << i;
  engine::SceneObject* variants = Find("Map/HotSpring/Variants");
  EXPECT_TRUE(variants->activeSelf());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(variants->GetChild(i)->activeSelf(), i == 2) << i;
  // Environments add up instead of replacing each other: at level 3, Lv1, Lv2 and Lv3 are all on.
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(Find("Map/HotSpring/Env/Lv" + std::to_string(k))->activeSelf(), k <= 3) << k;
  EXPECT_FALSE(spring->LockObject()->activeSelf());

  // Unbuilt: stations and variants hidden.
  EXPECT_FALSE(Find("Map/Shower/Variants")->activeSelf());
  EXPECT_FALSE(B(BuildingID::淋浴室)->Equipments()[0]->gameObject()->activeSelf());
}

TEST_F(BuildingTest, ArrivingGuestsGetThePlaceTheQueueRuleGives) {
  engine::SceneObject* guest = Find("Map");  // any object stands for a guest
  // Gives the place offered to the next guest, or 0 when the queue is full. Every place is cleared
  // first, because the cases share buildings and guests of an earlier case would otherwise still
  // stand there. The numbers in taken count from 1, like Index, hence k - 1.
  auto run = [&](BuildingID id, int level, std::vector<int> taken) {
    BuildingBase* b = B(id);
    SetLevel(id, level);
    for (QueueData* q : b->QueueList()) q->Obj = nullptr;
    for (int k : taken) b->QueueList()[k - 1]->Obj = guest;
    QueueData* q = b->GetLastQueueData();
    return q ? q->Index : 0;
  };
  // A new guest goes behind the last one standing within the usable places. With places 1 and 3
  // taken, the spring at level 5 gives 4. At level 2 only places 1 and 2 count, so the guest on 3
  // is ignored and 2 is given.
  struct Case {
    BuildingID id;
    int level;
    std::vector<int> taken;
    int expected;  // 0: full
  } cases[] = {
      {BuildingID::前厅, 1, {1, 2}, 3},          // lobby capacity is its queue length (3)
      {BuildingID::前厅, 1, {1, 2, 3}, 0},
      {BuildingID::前厅, 5, {1, 2, 3}, 0},       // the lobby ignores its level
      {BuildingID::温泉, 5, {1, 3}, 4},          // place 2 skipped: the one behind it is taken
      {BuildingID::温泉, 2, {1, 3}, 2},          // the last usable place
      {BuildingID::温泉, 5, {}, 1},
      {BuildingID::温泉, 5, {1, 2, 3, 4, 5}, 0},
      {BuildingID::温泉, 9, {1, 2, 3, 4}, 5},    // never beyond the scene's queue points
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.id, c.level, c.taken), c.expected) << EnumName(c.id) << " L" << c.level;

  engine::log::Capture log;
  // The lookup by index does not ask whether the place is free: the last lobby case left a guest
  // on place 3, and it is still returned.
  EXPECT_EQ(B(BuildingID::前厅)->GetNextQueueData(3)->Index, 3);
  // The lobby has eight queue points, so 9 is the first index past the end. It yields null and a
  // log line with the number.
  EXPECT_EQ(B(BuildingID::前厅)->GetNextQueueData(9), nullptr);
  EXPECT_TRUE(log.Contains("找不到排队点:9"));
}

TEST_F(BuildingTest, EachUnlockEventOpensOneSeatOfItsBuilding) {
  SetLevel(BuildingID::温泉, 1);
  BuildingBase* spring = B(BuildingID::温泉);
  auto* bus = EventManager::Instance();
  // The event carries only a building's name, so an unlock meant for the shower must leave the
  // spring's count at 1.
  bus->Send(EventID::UnlockNewSpace, {std::string("淋浴室")});
  EXPECT_EQ(spring->UnlockEquipsNum(), 1);
  // Each event opens the next closed seat, so the same event sent twice takes the count from 1 to
  // 3.
  bus->Send(EventID::UnlockNewSpace, {std::string("温泉")});
  bus->Send(EventID::UnlockNewSpace, {std::string("温泉")});
  EXPECT_EQ(spring->UnlockEquipsNum(), 3);
  EXPECT_TRUE(spring->Equipments()[1]->gameObject()->activeSelf());
  EXPECT_TRUE(spring->Equipments()[2]->gameObject()->activeSelf());
  EXPECT_TRUE(GameDataManager::Instance()->GetBool("温泉2"));
  EXPECT_TRUE(GameDataManager::Instance()->GetBool("温泉3"));
  // The shower was sent an unlock too, but it is still at level 0 and nothing was stored for it.
  EXPECT_FALSE(GameDataManager::Instance()->HasKey("淋浴室2"));

  // Unlocks are for good: a relaunch keeps them.
  KeepProgress(world);
  world.Relaunch();
  ZorviGame::RegisterWorldComponents();
  engine::assets::LoadSceneText(world.engine().scene(), "Scenes/Test.json", MiniResort().dump());
  ZorviGame::StartWorld();
  // Looked up again, since spring was taken from the scene before the relaunch.
  EXPECT_EQ(MapManager::Instance()->GetBuilding(BuildingID::温泉)->UnlockEquipsNum(), 3);
}

TEST_F(BuildingTest, ABuildRunsThroughABuilderAndItsBubble) {
  BuildingBase* shower = B(BuildingID::淋浴室);
  auto* effect = Find("Map/Shower/VFX/Build")->GetComponent<engine::anim::ParticleEffect>();
  int refreshes = 0;
  EventManager::Instance()->Register(EventID::RefreshDataUI,
                                     EventHandler(this, 7, [&](int, const EventArgs&) { ++refreshes; }));

  ASSERT_TRUE(shower->DoBuild(false));
  EXPECT_TRUE(shower->Data()->InBuilding());
  // The list holds the builds that occupy a builder, so its size is the number of builders at
  // work.
  EXPECT_EQ(map()->BuildingList().size(), 1u);
  EXPECT_TRUE(shower->CdItem()->gameObject()->activeSelf());
  // The masks go when the build starts, not when it ends.
  for (auto* m : shower->ObjMask()) EXPECT_FALSE(m->activeSelf());
  EXPECT_FALSE(shower->DoBuild(false));  // already building: no second builder
  EXPECT_EQ(map()->BuildingList().size(), 1u);

  // Stops one second short to show that the level does not rise early. The two seconds allowed
  // next cover the rest.
  world.RunSeconds(shower->Data()->CurBuildTime() - 1.0);
  EXPECT_EQ(shower->Level(), 0);
  EXPECT_EQ(RunUntilLevel(BuildingID::淋浴室, 1, 2), 1);
  EXPECT_FALSE(shower->Data()->InBuilding());
  EXPECT_TRUE(map()->BuildingList().empty());
  EXPECT_FALSE(shower->CdItem()->gameObject()->activeSelf());
  EXPECT_FALSE(shower->LockObject()->activeSelf());
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_GE(refreshes, 1);
  // Finishing the first level also opens the first station, without an unlock event.
  EXPECT_EQ(shower->UnlockEquipsNum(), 1);
}

TEST_F(BuildingTest, TheTreasuryLevelsUpWithoutItsEffect) {
  BuildingBase* treasury = B(BuildingID::金库);
  auto* effect = Find("Map/Treasury/VFX/Build")->GetComponent<engine::anim::ParticleEffect>();
  ASSERT_TRUE(treasury->DoBuild(false));
  // The treasury starts at level 1, so one build brings it to 2. The 400 s are only an upper
  // limit, as the loop ends once the level is reached.
  EXPECT_EQ(RunUntilLevel(BuildingID::金库, 2, 400), 2);
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_TRUE(Find("Map/Treasury/Env/Lv2")->activeSelf());
}

TEST_F(BuildingTest, DiamondsFinishARunningBuildAndNothingElse) {
  BuildingBase* shower = B(BuildingID::淋浴室);
  const double diamonds = data()->Diamond();
  shower->CompleteByDiamond(1);
  EXPECT_EQ(data()->Diamond(), diamonds);  // nothing running: nothing spent

  ASSERT_TRUE(shower->DoBuild(false));
  // No time passes between this call and the checks, so the payment, the new level and the
  // builder's return all happen inside it.
  shower->CompleteByDiamond(1);
  EXPECT_EQ(data()->Diamond(), diamonds - 1);
  EXPECT_EQ(shower->Level(), 1);
  EXPECT_TRUE(map()->BuildingList().empty());
}

TEST_F(BuildingTest, WithEveryBuilderBusyTheBusyPanelNamesTheBuildDoneFirst) {
  data()->SetWorkerNum(2);
  auto* ui = UIManager::Instance();
  ASSERT_TRUE(B(BuildingID::温泉)->DoBuild(false));   // 180 s
  ASSERT_TRUE(B(BuildingID::淋浴室)->DoBuild(false));  // 60 s
  EXPECT_FALSE(ui->IsOpen(MapManager::kBuilderBusyPanel));

  // Both builders are taken, so the build is refused and the car park stays untouched. The panel
  // names the shower, whose 60 s end before the spring's 180 s, although the spring started first.
  EXPECT_FALSE(B(BuildingID::停车场2)->DoBuild(false));
  EXPECT_FALSE(B(BuildingID::停车场2)->Data()->InBuilding());
  EXPECT_EQ(map()->BuildingList().size(), 2u);
  ASSERT_TRUE(ui->IsOpen(MapManager::kBuilderBusyPanel));
  const auto& panel = ui->Panels().back();
  EXPECT_EQ(panel.level, UILevel::PopUI);
  auto* busy = dynamic_cast<Page_UnLockBuilding_QueueIsFullData*>(panel.data.get());
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->buildingBase, B(BuildingID::淋浴室));

  // Equal time left: the build that took its builder first.
  map()->RecycleWorker(B(BuildingID::淋浴室)->Data());
  // Both builders have to be given back, or the SetWorker calls below would find none free.
  map()->RecycleWorker(B(BuildingID::温泉)->Data());
  // Equal times of 100 leave only the order of the SetWorker calls to decide, and the car park
  // comes first.
  B(BuildingID::停车场2)->Data()->BuildTime[0] = 100;
  B(BuildingID::淋浴室)->Data()->BuildTime[0] = 100;
  ASSERT_TRUE(map()->SetWorker(B(BuildingID::停车场2)->Data()));
  ASSERT_TRUE(map()->SetWorker(B(BuildingID::淋浴室)->Data()));
  EXPECT_EQ(map()->GetMinTimerWorkdingBuilding(), B(BuildingID::停车场2));
}

TEST_F(BuildingTest, NoBuilderAtAllOpensTheBusyPanelWithoutABuilding) {
  data()->SetWorkerNum(0);
  EXPECT_FALSE(B(BuildingID::淋浴室)->DoBuild(false));
  auto* busy = dynamic_cast<Page_UnLockBuilding_QueueIsFullData*>(UIManager::Instance()->Panels().back().data.get());
  ASSERT_NE(busy, nullptr);
  // With no builders there is no running build to name, so whoever reads the panel's data must
  // expect a null building.
  EXPECT_EQ(busy->buildingBase, nullptr);
}

TEST_F(BuildingTest, ABuildWhoseTimeRanOutWhileClosedCompletesOnTheBubblesFirstFrame) {
  ASSERT_TRUE(B(BuildingID::淋浴室)->DoBuild(false));
  B(BuildingID::温泉)->Data()->SetLevel(0);
  KeepProgress(world);
  // An hour away is far more than the shower's 60 s build.
  world.Relaunch(3600);
  ZorviGame::RegisterWorldComponents();
  engine::assets::LoadSceneText(world.engine().scene(), "Scenes/Test.json", MiniResort().dump());
  ZorviGame::StartWorld();
  BuildingBase* shower = MapManager::Instance()->GetBuilding(BuildingID::淋浴室);
  // Starting the world does not complete the overdue build by itself; that waits for the resume.
  EXPECT_EQ(shower->Level(), 0);
  EXPECT_TRUE(MapManager::Instance()->BuildingList().empty());  // the builder comes back 0.1 s later

  // The resume is due at 0.1 s: 0.05 s is too early, while 0.05 + 0.06 = 0.11 s is past it.
  world.Step(0.05f);
  EXPECT_EQ(shower->Level(), 0);
  world.Step(0.06f);  // the resume fires, the bubble starts and completes in this frame
  EXPECT_EQ(shower->Level(), 1);
  EXPECT_FALSE(shower->Data()->InBuilding());
  EXPECT_TRUE(MapManager::Instance()->BuildingList().empty());
}

TEST_F(BuildingTest, ABuildStillRunningAfterARelaunchKeepsItsBuilderAndTime) {
  ASSERT_TRUE(B(BuildingID::停车场2)->DoBuild(false));  // 360 s
  KeepProgress(world);
  world.Relaunch(300);
  ZorviGame::RegisterWorldComponents();
  engine::assets::LoadSceneText(world.engine().scene(), "Scenes/Test.json", MiniResort().dump());
  ZorviGame::StartWorld();
  // Long enough to pass the 0.1 s after which the builder is taken again.
  world.Step(0.2f);
  MapManager* m = MapManager::Instance();
  BuildingBase* lot = m->GetBuilding(BuildingID::停车场2);
  ASSERT_EQ(m->BuildingList().size(), 1u);
  EXPECT_TRUE(lot->IsBuilding());
  // 360 s less the 300 s away leaves 60. The tolerance of 1 covers the 0.2 s just stepped.
  EXPECT_NEAR(lot->Data()->RemainingTime(), 60, 1);
  world.RunSeconds(61);
  EXPECT_EQ(lot->Level(), 1);
}

TEST_F(BuildingTest, LookupsByIDReportWhatIsMissing) {
  // Names must match exactly, so a trailing space is a miss, while "None" finds a real building.
  struct Case {
    std::string text;
    bool found;
  } cases[] = {{"温泉", true}, {"温泉 ", false}, {"None", true}, {"", false}};
  for (const Case& c : cases) {
    // A new capture for each case keeps an earlier miss from counting for a later one.
    engine::log::Capture log;
    EXPECT_EQ(map()->GetBuilding(std::string_view(c.text)) != nullptr, c.found) << c.text;
    EXPECT_EQ(log.Contains("找不到ID为<color=green>" + c.text + "</color>的建筑"), !c.found) << c.text;
  }
  engine::log::Capture log;
  EXPECT_EQ(map()->GetBuilding(BuildingID::按摩室), nullptr);
  // An ID without a name is reported by its number, whereas 按摩室 has a name but no building in this
  // scene.
  EXPECT_EQ(map()->GetBuilding(static_cast<BuildingID>(12345)), nullptr);
  EXPECT_TRUE(log.Contains("找不到ID为<color=green>按摩室</color>的建筑"));
  EXPECT_TRUE(log.Contains("找不到ID为<color=green>12345</color>的建筑"));
}

TEST_F(BuildingTest, TheIncomeRateSumsBuiltBuildingsByUnlockedStations) {
  auto rate = [&](BuildingID id) {
    return B(id)->Data()->ProperyIncomeSpeed() * B(id)->UnlockEquipsNum();
  };
  // The treasury and None are at level 1 as well, yet they add nothing to the sum.
  double expected = rate(BuildingID::前厅) + rate(BuildingID::停车场1);
  EXPECT_GT(expected, 0);
  EXPECT_DOUBLE_EQ(data()->AllBuildIncomeSpeed(), expected);

  SetLevel(BuildingID::温泉, 1);
  EventManager::Instance()->Send(EventID::UnlockNewSpace, {std::string("温泉")});
  // Level 1 opens one station and the event a second, so the spring counts twice.
  expected += 2 * B(BuildingID::温泉)->Data()->ProperyIncomeSpeed();
  EXPECT_DOUBLE_EQ(data()->AllBuildIncomeSpeed(), expected);
}

TEST_F(BuildingTest, AVisitPlanListsTheGuestBuildingsInItsOrder) {
  engine::log::Capture log;  // the mini resort has no massage room or hot-pot spring
  HumanBuilding plan;
  plan.Init();
  ASSERT_EQ(plan.Buildings.size(), 5u);
  EXPECT_EQ(plan.Buildings[0]->Building, B(BuildingID::前厅));
  EXPECT_EQ(plan.Buildings[1]->Building, B(BuildingID::淋浴室));
  // A building the resort lacks keeps its slot with a null Building, so the later slots do not
  // shift.
  EXPECT_EQ(plan.Buildings[2]->Building, nullptr);
  EXPECT_TRUE(plan.HasBuilding());
  EXPECT_FALSE(plan.IsAllComplete());
  for (auto& u : plan.Buildings) u->IsUsed = true;
  EXPECT_TRUE(plan.IsAllComplete());
  plan.Buildings[3]->IsUsed = false;
  EXPECT_FALSE(plan.IsAllComplete());
  // A plan that was never initialised has no slots, and so nothing left to visit: it counts as
  // complete.
  EXPECT_TRUE(HumanBuilding().IsAllComplete());
}

}  // namespace
