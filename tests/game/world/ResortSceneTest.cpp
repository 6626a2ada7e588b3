// The shipped resort: the world as a new player meets it, and the content check on the shipped
// scene, tables and templates.
#include <filesystem>

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/physics/Physics.h"
#include "game/agents/AgentComponents.h"
#include "game/core/EventManager.h"
#include "game/core/PoolManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/ui/UIManager.h"
#include "game/world/BuildingKinds.h"
#include "game/world/CarManager.h"
#include "game/world/Door.h"
#include "game/world/EquipmentBase.h"
#include "game/world/HeadTips.h"
#include "game/world/MapManager.h"
#include "game/world/ParkingBase.h"
#include "game/world/WorldAgent.h"
#include "game/world/UICdItem.h"
#include "game/world/WorldContentCheck.h"
#include "game/core/Util.h"

using namespace ZorviGame;

namespace {

// Both the fixture and the content check ask this first, so that a missing scene skips the tests
// instead of failing them.
bool ShippedSceneExists() {
  return std::filesystem::exists(std::filesystem::path(RESORT_CONTENT_DIR) / "Scenes" / "Resort.json");
}

// The least a door needs to see a guest: a component that also answers as a WorldAgent of the
// Guest kind.
class Walker : public engine::Component, public WorldAgent {
 public:
  WorldAgentKind AgentKind() const override { return WorldAgentKind::Guest; }
};

// Plays the shipped scene from a first start. Launch loads it and starts the world; Relaunch
// repeats that with saved progress after a given time away. The tests then reach buildings by id
// through the map and advance the clock themselves. Since the shipped data can change, several of
// them first assert the condition they depend on.
class ResortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before Launch, and the test body is then not run, so no test
    // meets an empty world.
    if (!ShippedSceneExists()) GTEST_SKIP() << "content/Scenes/Resort.json is not there yet";
    Launch();
  }
  // The order counts: agent types must be known before a scene can name them, and the scene must
  // be loaded before the world starts on it.
  void Launch() {
    RegisterAgents();
    LoadWorldScene("Resort");
    world.Start();
    StartWorld();
  }
  // Progress has to be kept before the restart, or the new session would begin as a first start.
  // The argument is the time the game was closed, which running builds use up.
  void Relaunch(double closedSeconds) {
    worldtest::KeepProgress(world);
    world.Relaunch(closedSeconds);  // runs the start-up on an empty scene; the map comes next
    LoadWorldScene("Resort");
    StartWorld();
  }
  MapManager* map() { return MapManager::Instance(); }
  BuildingBase* B(BuildingID id) { return map()->GetBuilding(id); }
  int Count(CarType t) {
    int n = 0;
    for (CarType c : CarManager::Instance()->Ready2CreateList()) n += c == t;
    return n;
  }

  GameWorld world;
};

TEST_F(ResortTest, AFirstStartOpensWithTheLobbyTheFirstLotThePierAndTheTreasury) {
  for (BuildingID id : {BuildingID::前厅, BuildingID::停车场1, BuildingID::金库, BuildingID::None})
    EXPECT_EQ(B(id)->Level(), 1) << EnumName(id);
  for (BuildingID id : {BuildingID::停车场2, BuildingID::淋浴室, BuildingID::温泉, BuildingID::按摩室, BuildingID::火锅温泉})
    EXPECT_EQ(B(id)->Level(), 0) << EnumName(id);
  // The pier is the building filed under the id None, so that id is a real entry here and not a
  // missing one.
  EXPECT_NE(dynamic_cast<TheShipParking*>(B(BuildingID::None)), nullptr);

  for (BuildingBase* b : map()->AllBuilding) {
    if (b->Level() == 0) continue;
    for (EquipmentBase* e : b->Equipments()) {
      // The first station of a built building is open from the start; later ones open only if the
      // scene marks them so.
      const bool expected = e->Index == 1 || e->_sceneIsUnlock;
      EXPECT_EQ(e->IsUnlock, expected) << b->IDText() << " station " << e->Index;
      if (e->Index > 1) {
        // Stations opened by the scene leave no key in the store; a key would mean that a start
        // had been recorded as an unlock.
        EXPECT_FALSE(GameDataManager::Instance()->HasKey(e->UnlockKey()));
      }
    }
  }
  EXPECT_EQ(map()->HumanBuilding.size(), 5u);
  EXPECT_EQ(map()->CarBuilding.size(), 2u);
  // The pier adds nothing to the income rate.
  EXPECT_EQ(B(BuildingID::None)->UnlockEquipsNum(), 0);
}

TEST_F(ResortTest, QueuesHandOutPlacesByTheRule) {
  // Any non-null object can stand for a waiting guest, and the map's own object is at hand.
  engine::SceneObject* guest = map()->gameObject();
  BuildingBase* lobby = B(BuildingID::前厅);
  BuildingBase* spring = B(BuildingID::温泉);
  ASSERT_EQ(lobby->QueueList().size(), 8u);
  ASSERT_EQ(spring->QueueList().size(), 5u);
  for (QueueData* q : lobby->QueueList()) ASSERT_NE(q->Point, nullptr);

  lobby->QueueList()[0]->Obj = guest;
  lobby->QueueList()[1]->Obj = guest;
  ASSERT_NE(lobby->GetLastQueueData(), nullptr);
  EXPECT_EQ(lobby->GetLastQueueData()->Index, 3);
  lobby->QueueList()[2]->Obj = guest;
  // Eight places exist, but at the lobby's first level the queue is full after three, and a full
  // queue gives null.
  EXPECT_EQ(lobby->GetLastQueueData(), nullptr);

  spring->Data()->SetLevel(5);
  spring->QueueList()[0]->Obj = guest;
  spring->QueueList()[2]->Obj = guest;
  // The next place is behind the last guest: with 1 and 3 taken it is 4, and the gap at 2 is left
  // open.
  EXPECT_EQ(spring->GetLastQueueData()->Index, 4);
  spring->Data()->SetLevel(2);
  // The same guests give a different answer at a lower level, because the level limits which
  // places count. Place 2 is now the next one.
  EXPECT_EQ(spring->GetLastQueueData()->Index, 2);
}

TEST_F(ResortTest, TwoUnlockEventsOpenTwoSeats) {
  BuildingBase* spring = B(BuildingID::温泉);
  spring->Data()->SetLevel(1);
  // Setting the level only changes the data; the stations follow when the model is refreshed.
  spring->RefreshModel();
  ASSERT_EQ(spring->UnlockEquipsNum(), 1);
  EventManager::Instance()->Send(EventID::UnlockNewSpace, {std::string("温泉")});
  // The second event must open the next seat and not repeat the first. One open seat plus two
  // events makes three.
  EventManager::Instance()->Send(EventID::UnlockNewSpace, {std::string("温泉")});
  EXPECT_EQ(spring->UnlockEquipsNum(), 3);
  EXPECT_TRUE(spring->Equipments()[1]->IsUnlock);
  EXPECT_TRUE(spring->Equipments()[2]->IsUnlock);
  EXPECT_FALSE(spring->Equipments()[3]->IsUnlock);
}

TEST_F(ResortTest, AResumedBuildThatRanOutCompletesOnItsBubblesFirstFrame) {
  ASSERT_TRUE(B(BuildingID::淋浴室)->DoBuild(false));
  // A day away is far longer than the build, so it has already run out when the map loads.
  Relaunch(24 * 3600);
  EXPECT_EQ(B(BuildingID::淋浴室)->Level(), 0);
  // The load itself does not finish the build. The two short steps bracket the moment: not yet at
  // 0.05 s, done by 0.11 s.
  world.Step(0.05f);
  EXPECT_EQ(B(BuildingID::淋浴室)->Level(), 0);
  world.Step(0.06f);
  EXPECT_EQ(B(BuildingID::淋浴室)->Level(), 1);
  EXPECT_TRUE(map()->BuildingList().empty());
}

TEST_F(ResortTest, ABuildsBubbleShowsItsTimeInTheScenesLabelAndFillsItsBar) {
  BuildingBase* spring = MapManager::Instance()->GetBuilding(BuildingID::温泉);
  UICdItem* bubble = spring->CdItem();
  engine::SceneObject* root = bubble->gameObject();
  ASSERT_TRUE(spring->DoBuild(false));
  world.RunSeconds(61);
  world.Step();
  // The bubble uses the label and bar its scene data gives it, and makes no copies of its own.
  int labels = 0;
  // Counts the children by name, since a bubble that made its own label would leave a second one
  // called Times.
  for (int i = 0; i < root->childCount(); ++i) labels += root->GetChild(i)->name() == "Times";
  EXPECT_EQ(labels, 1);
  EXPECT_EQ(bubble->_txtTimesObj, root->Find("Times"));
  // Checked first because the next line looks inside the bar.
  ASSERT_NE(root->Find("Bar"), nullptr);
  EXPECT_EQ(bubble->_imgProgressObj, root->Find("Bar")->Find("Progress"));
  // The text is compared with the live remaining time in the same format, so the test holds
  // whatever the shipped build time is.
  EXPECT_EQ(bubble->_txtTimes->GetText(), Util::Second2Times(spring->Data()->RemainingTime()));
  EXPECT_GT(bubble->_imgProgress->fillAmount, 0.2f);
}

TEST_F(ResortTest, WithBothBuildersBusyTheBusyPanelNamesTheBuildThatFinishesFirst) {
  // Two workers allow exactly two builds at once, so the third request below has to be refused.
  DataManager::Instance()->SetWorkerNum(2);
  ASSERT_TRUE(B(BuildingID::停车场2)->DoBuild(false));
  ASSERT_TRUE(B(BuildingID::淋浴室)->DoBuild(false));
  // The shower room is started second but ends first, so a panel that simply named the oldest
  // build would be caught.
  ASSERT_LT(B(BuildingID::淋浴室)->Data()->RemainingTime(), B(BuildingID::停车场2)->Data()->RemainingTime());
  EXPECT_FALSE(B(BuildingID::温泉)->DoBuild(false));
  auto* ui = UIManager::Instance();
  ASSERT_TRUE(ui->IsOpen(MapManager::kBuilderBusyPanel));
  // The panel just opened is the last in the list. The cast gives null if it was opened with
  // another kind of data.
  auto* busy = dynamic_cast<Page_UnLockBuilding_QueueIsFullData*>(ui->Panels().back().data.get());
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->buildingBase, B(BuildingID::淋浴室));
}

TEST_F(ResortTest, LotOneSendsItsFirstArrivalAFrameAfterStartAndLotTwoWaitsUntilBuilt) {
  EXPECT_EQ(Count(CarType::Bus), 0);
  world.Step();
  EXPECT_EQ(Count(CarType::Bus), 1);
  // Two minutes pass with lot two unbuilt, and it must still have sent nothing.
  world.RunSeconds(120);
  EXPECT_EQ(Count(CarType::Bus2), 0);
  auto* lot2 = dynamic_cast<ParkingBase*>(B(BuildingID::停车场2));
  ASSERT_NE(lot2, nullptr);
  EXPECT_EQ(lot2->Spaces().size(), 5u);
  EXPECT_EQ(dynamic_cast<ParkingBase*>(B(BuildingID::停车场1))->Spaces().size(), 5u);
}

TEST_F(ResortTest, PayingAddsExactlyTheServicePriceAndThePopUpGoes) {
  auto* agent = world.engine().scene().CreateObject("Agent");
  auto* tips = world.engine().scene().CreateObject("HeadTips", agent)->AddComponent<HeadTips>();
  const double before = DataManager::Instance()->Money();
  tips->ShowPay(27);
  EXPECT_DOUBLE_EQ(DataManager::Instance()->Money(), before + 27);
  // 1.65 s and 1.75 s lie on either side of the 1.7 s at which the pop-up goes.
  world.RunSeconds(1.65);
  EXPECT_TRUE(tips->Pop()->activeSelf());
  world.RunSeconds(0.1);
  EXPECT_FALSE(tips->Pop()->activeSelf());
}

TEST_F(ResortTest, ADoorStaysOpenWhileOneOfTwoGuestsIsInside) {
  // The argument includes inactive doors, so the loop below has to pick one that is active in the
  // scene; if there are several, the last is used.
  std::vector<Door*> doors = world.engine().scene().FindObjectsOfType<Door>(true);
  ASSERT_FALSE(doors.empty());
  Door* door = nullptr;
  for (Door* d : doors)
    if (d->gameObject()->activeInHierarchy()) door = d;
  ASSERT_NE(door, nullptr);
  auto* box = door->gameObject()->GetComponent<engine::physics::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The box centre is local to the door, so it is converted to a world position wherever the scene
  // has put the door.
  const engine::Vec3 inside = box->gameObject()->TransformPoint(box->center);
  auto guest = [&](const char* name) {
    auto* o = world.engine().scene().CreateObject(name);
    // The body lets physics report the guest to the trigger, and Walker tells the door what has
    // entered.
    o->AddComponent<engine::physics::Rigidbody>();
    o->AddComponent<Walker>();
    o->SetPosition(inside);
    return o;
  };
  auto* a = guest("A");
  auto* b = guest("B");
  // Three short frames give physics time to notice the overlap and the door time to react.
  world.Step(1.0f / 60, 3);
  EXPECT_TRUE(door->IsOpen());
  a->SetPosition(inside + engine::Vec3{500, 0, 500});
  world.Step(1.0f / 60, 3);
  EXPECT_TRUE(door->IsOpen());
  b->SetPosition(inside + engine::Vec3{500, 0, 500});
  world.Step(1.0f / 60, 3);
  EXPECT_FALSE(door->IsOpen());
}

TEST_F(ResortTest, APresetOfThreeMakesNoNewCopiesForTheFirstThreeTakes) {
  PoolManager* pools = PoolManager::Instance();
  // The preset has already run during start-up: all three copies exist and none has been taken.
  ASSERT_EQ(pools->MadeCount("Customer1"), 3);
  ASSERT_EQ(pools->StoredCount("Customer1"), 3);
  for (int i = 0; i < 3; ++i) ASSERT_NE(pools->CreateObj("Customer1"), nullptr);
  EXPECT_EQ(pools->MadeCount("Customer1"), 3);
  ASSERT_NE(pools->CreateObj("Customer1"), nullptr);
  EXPECT_EQ(pools->MadeCount("Customer1"), 4);
}

TEST(ResortContentTest, TheShippedSceneHasEverythingTheWorldAsksFor) {
  if (!ShippedSceneExists()) GTEST_SKIP() << "content/Scenes/Resort.json is not there yet";
  const ContentReport report = CheckWorldContent(RESORT_CONTENT_DIR, "Resort");
  EXPECT_TRUE(report.ok()) << report.ToString();

  // The same check with one marker more than the scene has: it did look.
  WorldCheckOptions more;
  more.extraNodes = {"没有这个点"};
  const ContentReport missing = CheckWorldContent(RESORT_CONTENT_DIR, "Resort", more);
  // Exactly one issue shows that the added name was the only thing not found. The size is asserted
  // first because the next line reads the entry.
  ASSERT_EQ(missing.issues.size(), 1u) << missing.ToString();
  EXPECT_EQ(missing.issues[0].rule, "nodes");
}

}  // namespace
