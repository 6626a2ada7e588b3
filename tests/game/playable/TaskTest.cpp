// Tasks: the stage and its list, readiness, rewards, the go action with its camera token, the task
// panel with its rows and chest, the HUD's badge, the tutorial's reports, and the stand-in
// player of headless runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayableFixture.h"
#include "engine/anim/Animation.h"
#include "engine/render/Camera.h"
#include "game/core/Util.h"
#include "game/core/PoolManager.h"
#include "game/data/DataManager.h"
#include "game/data/TaskData.h"
#include "game/data/UserData.h"
#include "game/progression/TaskAutoPlayer.h"
#include "game/progression/TaskManager.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_Task.h"
#include "game/ui/TaskChest.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"

using namespace ZorviGame;
using playable::EventLog;
using playable::PlayableTest;

namespace {

// The tests drive the game's own singletons. Launch seeds the store and starts the game; a test
// then calls the task manager directly or taps widgets by name, and reads the result back from the
// store, the balances and the shown texts. Both routes share one state, so a level set through
// dm() is what the panel's rows and the HUD's badge reflect. Timed effects such as glides, slides
// and the chest need enough frames first: a check placed before its Run sees the earlier state.
struct TaskTest : PlayableTest {
  // The keys are written before StartSignedUp so that start-up already reads them:
  // Launch({{UserData::TaskStateID, 5}}) begins on stage 5. The run outlasts the loading screen's
  // fill, with 0.1 s to spare, before a test touches the HUD.
  void Launch(std::map<std::string, int> store = {}) {
    for (const auto& [key, value] : store) world.store().SetInt(key, value);
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
  }
  DataManager* dm() { return DataManager::Instance(); }
  TaskManager* tasks() { return TaskManager::Instance(); }
  // The table's tasks of a stage, in order.
  std::vector<std::string> StageIDs(int stage) {
    // Read from the table and not from the manager, so comparing the two checks the manager's own
    // filter. A stage without tasks gives an empty list.
    std::vector<std::string> ids;
    for (const auto& t : dm()->GetAllTaskData())
      if (t->StateID == stage) ids.push_back(t->ID);
    return ids;
  }
  static std::vector<std::string> IDs(const std::vector<TaskData*>& list) {
    std::vector<std::string> ids;
    for (const TaskData* t : list) ids.push_back(t->ID);
    return ids;
  }
  // The store key of a task's taken mark. Writing 1 there marks the task as taken without paying
  // its reward, which keeps balances still in tests that only need a finished stage.
  static std::string Done(const std::string& id) { return std::string(UserData::TaskID) + id; }
  Page_Task* Panel() { return UIManager::Instance()->GetUI<Page_Task>(); }
  // Empty both when the panel is closed and when it has no rows, so an empty result tells
  // something only after the panel is known to be open.
  std::vector<std::string> RowIDs() {
    std::vector<std::string> ids;
    if (Page_Task* p = Panel())
      for (Page_TaskItem* row : p->page_TaskItemsList) ids.push_back(row->Data()->ID);
    return ids;
  }
  // Opens the panel from the HUD and lets its sheet slide up.
  Page_Task* OpenFromHud() {
    // The half second covers the slide. If the panel did not open the result is null, which is why
    // callers assert on it before reading rows.
    Tap("Button_Task");
    Run(0.5);
    return Panel();
  }
  float Fill(std::string_view name) {
    // A missing image gives -1, which no expected fill equals, so a renamed widget fails the check
    // instead of passing as an empty bar.
    auto* img = widgets::Get<engine::ui::Image>(UIRoot(), name);
    return img ? img->fillAmount : -1;
  }
  // Steps until the panel of that name is open (a camera glide first).
  bool WaitFor(std::string_view panel, double seconds = 10) {
    // Counts 60 steps to a second, so the default allows up to 600 steps and stops at the first
    // one with the panel open. After a timeout the last line returns false, for the caller to
    // assert on.
    for (int i = 0; i < 60 * seconds && !UIManager::Instance()->IsOpen(panel); ++i) world.Step();
    return UIManager::Instance()->IsOpen(panel);
  }
  BuildingBase* Building(std::string_view id) { return MapManager::Instance()->GetBuilding(id); }
};

TaskData MakeTask(int type, const std::string& target, int need, const std::string& building, int rewardType = 1,
                  int reward = 0) {
  // A task outside the table, so a test can pick type, target and need freely. They all carry the
  // id task_test, so a test that collects several has to clear the completed mark before each one.
  TaskData t;
  t.ID = "task_test";
  t.Type = type;
  t.TargetID = target;
  t.NeedCount = need;
  t.BuildingID = building;
  t.RewardType = rewardType;
  t.Reward = reward;
  t.StateID = 1;
  return t;
}

// ---- The task manager --------------------------------------------------------------------------

TEST_F(TaskTest, AFreshStoreIsStageOneWithTheTablesStageOneTasks) {
  Launch();
  EXPECT_EQ(tasks()->CurStateID(), 1);
  const auto& list = tasks()->GetStateTaskDatas();
  EXPECT_EQ(IDs(list), StageIDs(1));
  EXPECT_EQ(IDs(list), (std::vector<std::string>{"task_1", "task_2", "task_3"}));
  // Compares addresses, not contents: whoever keeps this reference sees the tasks change under it
  // at the next call.
  EXPECT_EQ(&tasks()->GetStateTaskDatas(), &list) << "the same list is refilled";
}

TEST_F(TaskTest, AStoredStageOutsideWhatPlayReachesReadsAsStageOne) {
  Launch();
  // The accepted range is closed at both ends: 0 and -3 lie below it, 24 and 99 above. 23 is still
  // kept, as the check after the loop shows.
  for (int stored : {0, -3, 24, 99}) {
    SCOPED_TRACE(stored);
    world.store().SetInt(UserData::TaskStateID, stored);
    // Running the initialisation again makes the manager read the stage just written, without
    // relaunching the game for each value.
    tasks()->OnSingletonInit();
    EXPECT_EQ(tasks()->CurStateID(), 1);
  }
  world.store().SetInt(UserData::TaskStateID, 23);  // after the last stage: the line has ended
  tasks()->OnSingletonInit();
  EXPECT_EQ(tasks()->CurStateID(), 23);
}

TEST_F(TaskTest, ReadinessOfAStageFollowsLevelsAndTakenTasks) {
  Launch({{UserData::TaskStateID, 2}});
  ASSERT_EQ(IDs(tasks()->CurTaskDatas()), (std::vector<std::string>{"task_4", "task_5", "task_6"}));
  EXPECT_FALSE(tasks()->HasReady2CompleteTask());
  EXPECT_FALSE(tasks()->IsReady2CompleteStateTask());
  // A goal reached before its stage began is ready as soon as it is asked.
  dm()->GetBuildingItemData(std::string_view("前厅效率1"))->SetLevel(3);
  EXPECT_TRUE(tasks()->HasReady2CompleteTask());
  // Once taken, a task no longer counts as ready to collect. That is why the two questions part
  // here: the stage can be completed while no single task is left to take.
  for (TaskData* t : tasks()->CurTaskDatas()) t->SetIsCompleted(true);
  EXPECT_TRUE(tasks()->IsReady2CompleteStateTask());
  EXPECT_FALSE(tasks()->HasReady2CompleteTask());
  EXPECT_TRUE(tasks()->CanOpenStateChest());

  // Completing moves the stored stage from 2 to 3 but leaves the loaded list alone. CurTaskDatas
  // still returns stage 2's tasks until GetStateTaskDatas loads the new ones, so code that
  // completes a stage must ask for the list again.
  tasks()->CompleteStateTask();
  EXPECT_EQ(world.store().GetInt(UserData::TaskStateID, 0), 3);
  EXPECT_EQ(IDs(tasks()->CurTaskDatas()), (std::vector<std::string>{"task_4", "task_5", "task_6"}))
      << "the caller refills the list";
  EXPECT_EQ(IDs(tasks()->GetStateTaskDatas()), StageIDs(3));
}

TEST_F(TaskTest, AStageWithoutTasksIsCompleteButHasNoChest) {
  Launch({{UserData::TaskStateID, 23}});
  EXPECT_TRUE(tasks()->CurTaskDatas().empty());
  // With no tasks there is none left untaken, so the stage counts as complete. The chest therefore
  // needs the further condition that the stage has tasks; resting on completeness alone, it could
  // be opened at the end of the line.
  EXPECT_TRUE(tasks()->IsReady2CompleteStateTask());
  EXPECT_FALSE(tasks()->CanOpenStateChest());
  EXPECT_FALSE(tasks()->HasReady2CompleteTask());
}

TEST_F(TaskTest, CollectingPaysByRewardTypeThroughTheTreasuryCap) {
  Launch();
  struct Case {
    int rewardType, reward;
    double money;           // before
    double moneyGain, diamondGain;
  };
  // Taken from the running game, so the last two rows follow the treasury's real capacity: with
  // cap - 100 in hand a reward of 500 adds only 100, and with cap in hand it adds nothing.
  const double cap = dm()->CurCapacity();
  const Case cases[] = {
      {1, 69, 100, 69, 0},
      {0, 7, 100, 0, 7},     // any type but 1 pays diamonds
      {2, 10, 100, 0, 10},
      {1, 500, cap - 100, 100, 0},  // above the free capacity: capped
      {1, 500, cap, 0, 0},          // a full treasury takes nothing
  };
  EventLog events{EventID::RefreshDataUI, EventID::RefreshTaskUI};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.rewardType << " reward " << c.reward << " money " << c.money);
    // The treasury starts at level 1, so a need of 1 is met from the outset and the task can be
    // collected at once.
    TaskData t = MakeTask(2, "金库", 1, "金库", c.rewardType, c.reward);
    // The previous row left the shared id marked as completed; without this reset every row after
    // the first would be refused.
    t.SetIsCompleted(false);
    dm()->SetMoney(c.money);
    const double diamonds = dm()->Diamond();
    // The counts are noted after SetMoney, so a refresh sent by preparing the balance is not
    // mistaken for one sent by collecting.
    const int taskRefreshes = events[EventID::RefreshTaskUI], dataRefreshes = events[EventID::RefreshDataUI];
    // Collecting succeeds even when the cap cuts the reward to nothing. The task is used up all
    // the same and the part that did not fit is lost.
    EXPECT_TRUE(tasks()->CollectTask(t));
    EXPECT_DOUBLE_EQ(dm()->Money(), c.money + c.moneyGain);
    EXPECT_DOUBLE_EQ(dm()->Diamond(), diamonds + c.diamondGain);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(events[EventID::RefreshTaskUI], taskRefreshes + 1);
    // At least one refresh is asked for, not an exact number, while the task refresh above must
    // come exactly once. Both hold for the full treasury too, where the money does not change.
    EXPECT_GT(events[EventID::RefreshDataUI], dataRefreshes);
    EXPECT_FALSE(tasks()->CollectTask(t)) << "a task is taken once";
  }
  // Needs treasury level 5 while the treasury is at 1. The refusal must leave both the diamonds
  // and the completed mark untouched.
  TaskData notReady = MakeTask(2, "金库", 5, "金库", 2, 10);
  notReady.SetIsCompleted(false);
  const double diamonds = dm()->Diamond();
  EXPECT_FALSE(tasks()->CollectTask(notReady));
  EXPECT_EQ(dm()->Diamond(), diamonds);
  EXPECT_FALSE(notReady.IsCompleted());
}

TEST_F(TaskTest, TheGoActionGlidesToTheBuildingAndOpensItsPanelWithTheToken) {
  Launch();
  struct Case {
    TaskData task;
    CameraMoveType move;
    const char* panel;
  };
  // The panel depends on the building's state and on the task's type. The hot spring gets the
  // unlock panel for a type 2 task because it is not built, while 停车场1 gets the level-up panel for
  // type 3 and the unlock panel for type 1.
  const Case cases[] = {
      {MakeTask(2, "金库", 3, "金库"), CameraMoveType::LevelUp, "Page_Treasury"},
      {MakeTask(3, "停车场1单价1", 5, "停车场1"), CameraMoveType::Parking, "Page_LevelUp"},
      {MakeTask(3, "前厅单价1", 5, "前厅"), CameraMoveType::LevelUp, "Page_LevelUp"},
      {MakeTask(2, "温泉", 2, "温泉"), CameraMoveType::Unlock, "Page_UnLockBuilding"},  // not built
      {MakeTask(1, "停车场1", 1, "停车场1"), CameraMoveType::Unlock, "Page_UnLockBuilding"},
  };
  CameraManager* camera = CameraManager::Instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel + std::string(" for ") + c.task.BuildingID);
    // Neighbouring rows expect the same panel. Left open from the row before, it would satisfy
    // WaitFor at once and the glide would never be tested.
    UIManager::Instance()->CloseAllUI();
    const size_t calls = UIManager::Instance()->OpenCalls().size();
    tasks()->OnTaskGoAction(c.task);
    // Read before the camera arrives. The panel opened at the end must carry this same token,
    // which ties the arrival to the request that started it.
    const std::string token = tasks()->CameraGuid();
    EXPECT_FALSE(token.empty());
    ASSERT_TRUE(WaitFor(c.panel));
    BuildingBase* b = Building(c.task.BuildingID);
    const engine::Vec3 at = camera->MainCamera()->gameObject()->position();
    // The camera should stand at the building's position plus the offset of its kind of move, so a
    // wrong move type shows up as a wrong place. Height is not compared.
    const engine::Vec3 want = b->gameObject()->position() + camera->OffsetOf(c.move);
    EXPECT_NEAR(at.x, want.x, 1e-3);
    EXPECT_NEAR(at.z, want.z, 1e-3);
    const auto& open = UIManager::Instance()->OpenCalls();
    ASSERT_EQ(open.size(), calls + 1);
    EXPECT_EQ(open.back().name, c.panel);
    // Each panel has its own data class, with its own spelling of the building and token fields,
    // so the type is found by casting. Data of any other class, or none, ends in the failure
    // branch.
    const IUIData* data = open.back().data.get();
    if (auto* d = dynamic_cast<const Page_TreasuryData*>(data)) {
      EXPECT_EQ(d->BuildingBase, b);
      EXPECT_EQ(d->guid, token);
    } else if (auto* d = dynamic_cast<const Page_UnLockBuildingData*>(data)) {
      EXPECT_EQ(d->buildingBase, b);
      EXPECT_EQ(d->Guid, token);
    } else if (auto* d = dynamic_cast<const Page_LevelUpData*>(data)) {
      EXPECT_EQ(d->BuildingBase, b);
      EXPECT_EQ(d->guid, token);
    } else {
      ADD_FAILURE() << "no building panel data";
    }
  }
  // No move for a type that counts nothing.
  UIManager::Instance()->CloseAllUI();
  const size_t calls = UIManager::Instance()->OpenCalls().size();
  tasks()->OnTaskGoAction(MakeTask(4, "前厅", 1, "前厅"));
  // Nothing is expected to happen, so the test has to wait long enough for an unwanted glide to
  // arrive and open something.
  Run(5);
  EXPECT_EQ(UIManager::Instance()->OpenCalls().size(), calls);
}

TEST_F(TaskTest, ASecondGoActionBeforeTheArrivalReplacesTheToken) {
  Launch();
  const size_t calls = UIManager::Instance()->OpenCalls().size();
  tasks()->OnTaskGoAction(MakeTask(3, "前厅单价1", 5, "前厅"));
  const std::string first = tasks()->CameraGuid();
  // One frame puts the first glide under way, so the second request interrupts a moving camera and
  // not one that has yet to start.
  world.Step();
  tasks()->OnTaskGoAction(MakeTask(2, "金库", 3, "金库"));
  const std::string second = tasks()->CameraGuid();
  EXPECT_NE(first, second);
  ASSERT_TRUE(WaitFor("Page_Treasury"));
  // Goes on past the treasury's opening so that a late arrival of the first glide would still be
  // counted below.
  Run(3);
  const auto& open = UIManager::Instance()->OpenCalls();
  ASSERT_EQ(open.size(), calls + 1) << "the first glide never arrives";
  auto* d = dynamic_cast<const Page_TreasuryData*>(open.back().data.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->guid, second);
  EXPECT_EQ(tasks()->CameraGuid(), second);
}

// ---- The task panel ----------------------------------------------------------------------------

TEST_F(TaskTest, AStageOfFiveWithTwoTakenShowsTheFirstThreeOpenTasks) {
  Launch({{UserData::TaskStateID, 5}});
  const std::vector<std::string> stage = StageIDs(5);
  ASSERT_EQ(stage.size(), 5u);
  // Taking the first and third of five leaves exactly three rows, in table order with the gaps
  // closed. The tip reads 2/5 and the bar stands at 2 / 5 = 0.4.
  world.store().SetInt(Done(stage[0]), 1);
  world.store().SetInt(Done(stage[2]), 1);
  ASSERT_NE(OpenFromHud(), nullptr);
  EXPECT_EQ(TextOf("Text_SmallTip"), "2/5");
  EXPECT_FLOAT_EQ(Fill("Image_ProgressFn"), 0.4f);
  EXPECT_EQ(RowIDs(), (std::vector<std::string>{stage[1], stage[3], stage[4]}));
  EXPECT_TRUE(Visible("Button_NoReady"));
  EXPECT_FALSE(Visible("BaoXiang"));
  // Each row: its text, progress and reward.
  Page_TaskItem* row = Panel()->page_TaskItemsList[0];
  TaskData* t = row->Data();
  EXPECT_EQ(widgets::GetText(widgets::Find(row->gameObject(), "Text_ItemDes")), widgets::Localized(t->Des));
  EXPECT_EQ(widgets::GetText(widgets::Find(row->gameObject(), "Text_Progress")),
            std::to_string(t->CurCount()) + "/" + std::to_string(t->NeedCount));
  EXPECT_EQ(widgets::GetText(widgets::Find(row->gameObject(), "Text_RewardNumber")), std::to_string(t->Reward));
}

TEST_F(TaskTest, RowsShowGoOrCollectAndTheirRewardIcon) {
  Launch();
  dm()->GetBuildingData(std::string_view("淋浴室"))->SetLevel(1);  // task_1 (10 diamonds) is ready
  ASSERT_NE(OpenFromHud(), nullptr);
  ASSERT_EQ(RowIDs(), (std::vector<std::string>{"task_1", "task_2", "task_3"}));
  struct Case {
    int row;
    int button;
    bool check;
    const char* icon;  // the reward icon showing
  };
  // Only the row whose goal is reached offers Collect and shows the check mark. The icon follows
  // the reward type and not the readiness: task_1 and task_2 pay diamonds, task_3 pays money.
  const Case cases[] = {
      {0, Page_TaskItem::kCollect, true, "Image_RewardDiamond"},
      {1, Page_TaskItem::kGo, false, "Image_RewardDiamond"},
      {2, Page_TaskItem::kGo, false, "Image_RewardMoney"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    Page_TaskItem* row = Panel()->page_TaskItemsList[c.row];
    EXPECT_EQ(row->ShownButton(), c.button);
    // Looks inside this row only, because every row has widgets of the same names and a search
    // from the root could answer for another row.
    auto shows = [row](const char* name) { return widgets::FindActive(row->gameObject(), name) != nullptr; };
    EXPECT_EQ(shows("Btn_Collect"), c.button == Page_TaskItem::kCollect);
    EXPECT_EQ(shows("Btn_Go"), c.button == Page_TaskItem::kGo);
    EXPECT_FALSE(shows("Btn_Done"));
    EXPECT_EQ(shows("Image_Corret"), c.check);
    EXPECT_TRUE(shows(c.icon));
    EXPECT_FALSE(shows(std::string(c.icon) == "Image_RewardMoney" ? "Image_RewardDiamond" : "Image_RewardMoney"));
  }
}

TEST_F(TaskTest, TheBadgeShowsWhileATaskCanBeCollected) {
  Launch();
  // Lets one frame pass before looking, so that an event just sent has had its effect on the HUD.
  auto badge = [this] { world.Step(); return Visible("Image_TaskTip"); };
  EXPECT_FALSE(badge());
  // Levels rising make tasks ready; the HUD hears the level events.
  dm()->GetBuildingData(std::string_view("淋浴室"))->DoLevelUp();
  EXPECT_TRUE(badge());
  ASSERT_NE(OpenFromHud(), nullptr);
  const double diamonds = dm()->Diamond();
  // Only task_1 is ready, so there is a single Collect button to hit. Taking it also turns the
  // badge off, since no other goal is reached yet.
  Tap("Btn_Collect");
  EXPECT_DOUBLE_EQ(dm()->Diamond(), diamonds + 10);
  EXPECT_EQ(RowIDs(), (std::vector<std::string>{"task_2", "task_3"}));
  EXPECT_EQ(TextOf("Text_SmallTip"), "1/3");
  EXPECT_FALSE(badge());
  EXPECT_EQ(TextOf("Text_DiamonNumber"), Util::NumDispose(diamonds + 10)) << "the reward lands on the counter";
  dm()->GetBuildingItemData(std::string_view("停车场1单价1"))->DoLevelUp();
  EXPECT_FALSE(badge());  // 1 of 5
  // Four more levels after the first make 5 of 5, which is the need of task_3.
  for (int i = 0; i < 4; ++i) dm()->GetBuildingItemData(std::string_view("停车场1单价1"))->DoLevelUp();
  EXPECT_TRUE(badge());
}

TEST_F(TaskTest, TheChestBeforeTheStageIsDoneOnlyTogglesItsHint) {
  Launch();
  ASSERT_NE(OpenFromHud(), nullptr);
  const double diamonds = dm()->Diamond();
  EXPECT_FALSE(Visible("Image_BaoXiangQiPao"));
  // The hint can be closed in two ways, by pressing the button again or by tapping the bubble
  // itself, and both are tried. Neither may touch the stage or the diamonds.
  Tap("Button_NoReady");
  EXPECT_TRUE(Visible("Image_BaoXiangQiPao"));
  Tap("Button_NoReady");
  EXPECT_FALSE(Visible("Image_BaoXiangQiPao"));
  Tap("Button_NoReady");
  Tap("Image_BaoXiangQiPao");
  EXPECT_FALSE(Visible("Image_BaoXiangQiPao"));
  EXPECT_EQ(tasks()->CurStateID(), 1);
  EXPECT_EQ(dm()->Diamond(), diamonds);
}

TEST_F(TaskTest, OpeningTheChestCompletesTheStageAndListsTheNext) {
  Launch();
  // Marks the tasks as taken straight in the store, so no task reward is paid and the diamonds
  // gained below come from the chest alone.
  for (const std::string& id : StageIDs(1)) world.store().SetInt(Done(id), 1);
  Page_Task* panel = OpenFromHud();
  ASSERT_NE(panel, nullptr);
  // The chest asks the advertising service for an interstitial; the first ones are free.
  auto freeAds = [this] { return world.store().GetInt(UserData::FreeFullAdsCount, StoreDefault::FreeFullAdsCount); };
  ASSERT_EQ(freeAds(), 2);
  EXPECT_TRUE(RowIDs().empty());
  EXPECT_EQ(TextOf("Text_SmallTip"), "3/3");
  EXPECT_FLOAT_EQ(Fill("Image_ProgressFn"), 1.0f);
  EXPECT_FALSE(Visible("Button_NoReady"));
  ASSERT_TRUE(Visible("BaoXiang"));
  EXPECT_TRUE(panel->Chest()->Animator()->IsInState("stan01"));
  EXPECT_FALSE(Visible("Btn_Go"));

  const double diamonds = dm()->Diamond();
  Tap("BaoXiang");  // two frames pass
  EXPECT_EQ(freeAds(), 1);
  EXPECT_EQ(world.store().GetInt(UserData::TaskStateID, 0), 2);
  // The flag works against its name: while it is true the close button does nothing, as the tap
  // during the opening shows, and once it is false again at the end of the test the same tap
  // closes the panel.
  EXPECT_TRUE(panel->canClose);
  // Stored with the stage in one transaction (a kill in between would lose them); the chest
  // opens 0.1 s later and shows them flying in.
  EXPECT_DOUBLE_EQ(dm()->Diamond(), diamonds + TaskManager::kChestDiamonds);
  Run(0.1);
  EXPECT_TRUE(panel->Chest()->Animator()->IsInState("open"));
  Tap("Btn_Close");
  EXPECT_EQ(Panel(), panel) << "the close button waits while the chest opens";
  Run(TaskChest::kOpenLength);
  EXPECT_TRUE(panel->Chest()->Animator()->IsInState("stand2"));
  Run(0.6);  // the diamonds fly
  // The pool's count of objects made tells that the diamonds were spawned even if some have
  // already landed. It is a lower bound, since the pool may hold more.
  EXPECT_GE(PoolManager::Instance()->MadeCount(Page_Task::kDiamondPool), Page_Task::kFlyCount);
  Run(0.45);  // 1.6 s after the press the next stage comes in while the chest shrinks away
  EXPECT_TRUE(panel->Chest()->Animator()->IsInState("stop"));
  EXPECT_EQ(RowIDs(), StageIDs(2));
  // Waits out the shrinking animation. Until it ends the chest is still on screen beside the new
  // rows, so its absence can only be checked here.
  Run(TaskChest::kStopLength + 0.3);
  EXPECT_FALSE(Visible("BaoXiang"));
  EXPECT_TRUE(Visible("Button_NoReady"));
  EXPECT_EQ(RowIDs(), StageIDs(2));
  EXPECT_EQ(TextOf("Text_SmallTip"), "0/3");
  Tap("Button_NoReady");  // the new stage's chest is not ready
  EXPECT_TRUE(Visible("Image_BaoXiangQiPao"));
  EXPECT_EQ(tasks()->CurStateID(), 2);
  // Pressing the hint button asked for no further interstitial: only the opened chest used one up.
  EXPECT_EQ(freeAds(), 1);
  Run(2);
  EXPECT_FALSE(panel->canClose);
  Tap("Btn_Close");
  Run(1);
  EXPECT_EQ(Panel(), nullptr);
}

TEST_F(TaskTest, AStageWithoutTasksShowsNoRowsAndNoChest) {
  Launch({{UserData::TaskStateID, 23}});
  Page_Task* panel = OpenFromHud();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(RowIDs().empty());
  EXPECT_FALSE(Visible("BaoXiang"));
  EXPECT_FALSE(Visible("Button_NoReady"));
  EXPECT_TRUE(Visible("Text_StageHint"));
  EXPECT_EQ(TextOf("Text_StageHint"), widgets::Localized("所有任务已完成"));
  const double diamonds = dm()->Diamond();
  // The chest is hidden and cannot be tapped, so its handler is called directly. It must refuse by
  // itself, or a stray call would pay diamonds and move the stage past 23.
  panel->OnClickBaoxiang();
  EXPECT_EQ(tasks()->CurStateID(), 23);
  EXPECT_EQ(dm()->Diamond(), diamonds);
}

TEST_F(TaskTest, DuringTheFirstTutorialARowReportsStep18AndClosesThePanel) {
  Launch();
  dm()->GetBuildingData(std::string_view("淋浴室"))->SetLevel(1);
  // Written after start-up on purpose: starting with a stored value other than 1 wipes the store.
  // From here on the game behaves as it does during the first tutorial.
  world.store().SetInt(kFirstGuideKey, 0);
  EventLog events{EventID::FinishOneGuide, EventID::StartSpecialReward};
  ASSERT_NE(OpenFromHud(), nullptr);
  Tap("Btn_Collect");
  // Step 17 comes from the HUD's task button and step 18 from the Collect tap. Nothing taps the
  // close button, so the panel gone below was closed by the collecting itself.
  EXPECT_EQ(events.GuideSteps(), (std::vector<int>{17, 18}));
  EXPECT_EQ(events[EventID::StartSpecialReward], 1);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_TRUE(dm()->GetTaskData(std::string_view("task_1"))->IsCompleted());
}

// A whole stage through the widgets: go to the hot spring and build it, go to the car park and
// level its item there, come back, collect each reward, open the chest.
TEST_F(TaskTest, AStagePlayedThroughTheWidgets) {
  Launch();
  dm()->GetBuildingData(std::string_view("淋浴室"))->SetLevel(1);
  dm()->SetMoney(3500);
  ASSERT_NE(OpenFromHud(), nullptr);
  const double diamonds = dm()->Diamond();
  Tap("Btn_Collect");  // the shower room's 10 diamonds
  EXPECT_DOUBLE_EQ(dm()->Diamond(), diamonds + 10);

  // task_1 has left the list, so the first Go button now belongs to task_2, the hot spring.
  Tap("Btn_Go");  // build the hot spring
  EXPECT_EQ(Panel(), nullptr) << "the task panel closes at once";
  ASSERT_TRUE(WaitFor("Page_UnLockBuilding"));
  Run(0.5);
  Tap("Button_BuildingUnLock");
  Run(0.5);
  Tap("Btn_Close");
  Run(125);  // the build takes two minutes
  EXPECT_EQ(Building("温泉")->Data()->Level(), 1);

  ASSERT_NE(OpenFromHud(), nullptr);
  // The hot spring is built by now and its row shows Collect, which leaves task_3 as the only row
  // with a Go button.
  Tap("Btn_Go");  // parking fee to level 5
  ASSERT_TRUE(WaitFor("Page_LevelUp"));
  Run(0.5);
  auto* levelUp = UIManager::Instance()->GetUI<Page_LevelUp>();
  ASSERT_EQ(levelUp->Building(), Building("停车场1"));
  // The item starts at level 0, so five presses bring it to exactly the 5 the task needs.
  for (int i = 0; i < 5; ++i) Tap("Button_LevelUp");
  EXPECT_EQ(dm()->GetBuildingItemData(std::string_view("停车场1单价1"))->Level(), 5);
  Run(2);
  Tap("Btn_Close");
  Run(2);
  EXPECT_FALSE(UIManager::Instance()->IsOpen("Page_LevelUp"));

  ASSERT_NE(OpenFromHud(), nullptr);
  EXPECT_EQ(RowIDs(), (std::vector<std::string>{"task_2", "task_3"}));
  const double money = dm()->Money();
  Tap("Btn_Collect");  // the hot spring's 10 diamonds
  // The first collect removed its row, so the same name now finds task_3, which pays 69 money. The
  // check on money is a lower bound and leaves room for other income.
  Tap("Btn_Collect");
  EXPECT_GE(dm()->Money(), money + 69);
  EXPECT_TRUE(RowIDs().empty());
  EXPECT_EQ(TextOf("Text_SmallTip"), "3/3");
  Tap("BaoXiang");
  Run(3);
  // 10 for the shower room, 10 for the hot spring and 10 from the chest, counted from before the
  // first collect.
  EXPECT_DOUBLE_EQ(dm()->Diamond(), diamonds + 30);
  EXPECT_EQ(RowIDs(), StageIDs(2));
  EXPECT_EQ(tasks()->CurStateID(), 2);
}

// ---- The stand-in player of headless runs ----------------------------------------------------

TEST_F(TaskTest, TheStandInPlayerTakesReadyTasksAndOpensChestsAndSaysWhen) {
  Launch();
  TaskAutoPlayer player;
  // The first look finds nothing to take, but it sets the time from which the next look is
  // measured.
  player.Step(10);
  EXPECT_TRUE(player.Finished().empty());
  EXPECT_EQ(player.TasksTaken(), 0);
  // Every goal of stages 1 and 2 reached at once (the generator orders the goals).
  for (const auto& task : dm()->GetAllTaskData()) {
    if (task->StateID > 2) continue;
    // Type 3 names an item of a building, the other types name a building, so the level has to be
    // set on different data.
    if (task->Type == 3)
      dm()->GetBuildingItemData(std::string_view(task->TargetID))->SetLevel(task->NeedCount);
    else
      dm()->GetBuildingData(std::string_view(task->TargetID))->SetLevel(task->NeedCount);
  }
  // The expected balance is worked out before the player acts: what is held now plus the rewards
  // that are not money. The two chests are added in the check below.
  double diamonds = dm()->Diamond();
  for (const auto& task : dm()->GetAllTaskData())
    if (task->StateID <= 2 && task->RewardType != 1) diamonds += task->Reward;
  // All goals are reached by now, so the unchanged count shows that the player really waits
  // between looks: half a second is not enough.
  player.Step(10.5);  // too soon after the last look
  EXPECT_EQ(player.TasksTaken(), 0);
  // A single look clears both stages, three tasks and a chest each, so both carry the time 75,
  // which the summary prints as 1 min 15 s.
  player.Step(75);
  ASSERT_EQ(player.Finished().size(), 2u);
  EXPECT_EQ(player.Finished()[0].stage, 1);
  EXPECT_EQ(player.Finished()[1].stage, 2);
  EXPECT_EQ(player.Finished()[1].at, 75);
  EXPECT_EQ(player.TasksTaken(), 6);
  EXPECT_EQ(tasks()->CurStateID(), 3);
  EXPECT_EQ(world.store().GetInt(UserData::TaskStateID, 0), 3);
  EXPECT_DOUBLE_EQ(dm()->Diamond(), diamonds + 2 * TaskManager::kChestDiamonds);
  const std::string summary = player.Summary();
  // The searches include the padding between the columns, so a change to the summary's layout
  // fails here too.
  EXPECT_NE(summary.find("stage reached      3, 6 tasks taken, 2 chests opened"), std::string::npos) << summary;
  EXPECT_NE(summary.find("stage 1  finished  at 1 min 15 s"), std::string::npos) << summary;
  EXPECT_NE(summary.find("stage 3            0 of 4 tasks taken"), std::string::npos) << summary;
}

}  // namespace
