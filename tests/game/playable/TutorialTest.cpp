// The first-run tutorial: the manager's queue, the dialogue panel, the guide steps one by one, and
// the whole tutorial played from an empty store through the widgets, as a new player would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "PlayableFixture.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/bt/TreeAsset.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/agents/AgentComponents.h"
#include "game/agents/CarDispatcher.h"
#include "game/agents/ResortStats.h"
#include "game/core/GameManager.h"
#include "game/core/LocalizationManager.h"
#include "game/data/DataManager.h"
#include "game/progression/GuideManager.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/guide/Guide2D.h"
#include "game/ui/guide/GuideTasks.h"
#include "game/ui/guide/Page_Guide.h"
#include "game/ui/guide/TutorialPlayer.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"
#include "game/world/PointManager.h"

using namespace ZorviGame;
using playable::EventLog;
using playable::PlayableTest;

namespace {

// There are two ways in. StartNewPlayer leaves the first tutorial pending and lets the manager
// start it; StartVeteran brings up the HUD of a player who is past it, on which RunTree plays
// single steps from small JSON trees. The steps talk to the game through the FinishOneGuide event,
// with or without a step number, and several of them change the global time scale. The long tests
// let a TutorialPlayer follow the prompts on screen as a person would.
struct TutorialTest : PlayableTest {
  // A signed-up player whose first tutorial is not done, with the resort and its agents; the
  // tutorial itself is left queued but not started unless `run` (its tree is our own).
  void StartNewPlayer() {
    // The agents are registered before the scene loads and started only after the world. The
    // stored e-mail address makes the player count as signed up, and since no tutorial flag is
    // stored the tutorial is queued.
    RegisterAgents();
    world.store().SetString("Email", "player@resort.com");
    LoadWorldScene();
    world.Start();
    StartWorld();
    StartAgents();
    MapTapHandler::Install(MapManager::Instance());
  }
  // The HUD of a player past the first tutorial (for steps run on their own).
  void StartVeteran() {
    RegisterAgents();
    StartSignedUp();
    StartAgents();
    Run(Page_Loading::kFillSeconds + 0.2);
  }
  // Runs a tree of guide steps on an object of its own.
  engine::bt::BehaviorTree* RunTree(const std::string& rootJson) {
    // The text wraps the given root and declares the variable Ui, which steps use to hand a panel
    // on to the next. The frame stepped at the end lets the first tasks start, so callers can
    // inspect them at once.
    const std::string text = R"({"variables": [{"name": "Ui", "kind": "ShareUI"}], "root": )" + rootJson + "}";
    std::string error;
    auto asset = engine::bt::TreeAsset::Parse("test", "test.json", text, &error);
    EXPECT_NE(asset, nullptr) << error;
    auto* o = world.engine().scene().CreateObject("TestGuide");
    auto* tree = o->AddComponent<engine::bt::BehaviorTree>();
    EXPECT_TRUE(tree->SetTree(asset));
    world.Step();
    return tree;
  }
  void Finish(int step) { EventManager::Instance()->Send(EventID::FinishOneGuide, {step}); }
  Page_Guide* Dialogue() { return UIManager::Instance()->GetUI<Page_Guide>(); }
};

// ---- The manager ----------------------------------------------------------------------------------

TEST_F(TutorialTest, WhatTheLauncherAndTheHUDQueue) {
  struct Case {
    const char* what;
    int storedFlag;  // -1: nothing stored
    size_t pending;
    LaunchDecision launch;
  };
  // The order matters, as the store is shared: the row with nothing stored must come first, before
  // the other rows write a flag.
  const Case cases[] = {
      {"fresh", -1, 1, LaunchDecision::Tutorial},
      {"done", 1, 0, LaunchDecision::DataUI},
      {"any other value is not done", 2, 1, LaunchDecision::Tutorial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.storedFlag >= 0) world.store().SetInt(kFirstGuideKey, c.storedFlag);
    world.store().SetString("Email", "player@resort.com");
    // A flag other than 1 wipes the store at start-up, as a first launch does.
    world.Relaunch();
    if (c.storedFlag >= 0 && c.storedFlag != 1) {
      EXPECT_FALSE(world.store().HasKey(kFirstGuideKey));
    }
    EXPECT_EQ(GameManager::Instance()->lastLaunch(), c.launch);
    auto* guides = GuideManager::Instance();
    EXPECT_EQ(guides->Pending().size(), c.pending);
    // The HUD asks again whenever it opens: still queued once.
    UIManager::Instance()->OpenUI(Page_DataUI::Name, UILevel::PopUI);
    // The check has already run at launch, so an unchanged count shows that asking again does not
    // queue the same tutorial twice.
    guides->CheckGuide();
    EXPECT_EQ(guides->Pending().size(), c.pending);
    EXPECT_EQ(UIManager::Instance()->IsOpen(Page_DataUI::Name), true);
  }
}

TEST_F(TutorialTest, StartsOnlyOnceTheLastPopUpHasClosed) {
  StartNewPlayer();
  auto* guides = GuideManager::Instance();
  ASSERT_EQ(guides->Pending().size(), 1u);
  EXPECT_TRUE(guides->IsInGuide());
  // An offer opens while the loading screen is still up; it closes a second after it.
  UIManager::Instance()->OpenUI("Page_RichMan", UILevel::PopUI);
  Run(Page_Loading::kFillSeconds + 0.2);
  EXPECT_EQ(UIManager::Instance()->GetUI<Page_Loading>(), nullptr);
  Run(1);
  // No runner yet and a runner without a tree both mean that the tutorial has not started, so
  // either is accepted.
  EXPECT_TRUE(guides->Runner() == nullptr || !guides->Runner()->hasTree());
  EXPECT_EQ(Dialogue(), nullptr);
  UIManager::Instance()->CloseUI("Page_RichMan");
  // The start follows the closing of the last pop-up within a few frames; no further timer has to
  // run out.
  world.Step(1.0f / 60, 3);
  ASSERT_NE(guides->Runner(), nullptr);
  EXPECT_TRUE(guides->Runner()->hasTree());
  EXPECT_NE(Dialogue(), nullptr) << "the welcome line";
}

TEST_F(TutorialTest, TheShippedTreeLoadsWithEveryStepKnownAndEverySettingRead) {
  StartVeteran();
  std::string error;
  auto tree = engine::bt::Trees::Load("新手引导", &error);
  ASSERT_NE(tree, nullptr) << error;
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(tree->warnings().empty()) << tree->warnings().front();
  // Every dialogue key has a text of its own in every language.
  for (const auto& node : tree->nodes()) {
    if (node.type != "NpcTalk") continue;
    const std::string key = node.settings.at("DialogeKey").get<std::string>();
    // A text equal to its key counts as missing, so each language is compared with the key itself.
    for (SystemLanguage lang : {SystemLanguage::English, SystemLanguage::Japanese, SystemLanguage::Korean,
                                SystemLanguage::Russian, SystemLanguage::Spanish})
      EXPECT_NE(LocalizationManager::Instance()->GetValue(key, lang), key) << key;
  }
}

// ---- The dialogue -------------------------------------------------------------------------------

TEST_F(TutorialTest, TheLineTypesWhilePausedAndTwoTapsMoveOn) {
  StartVeteran();
  EventLog events{EventID::FinishOneGuide};
  auto* page = UIManager::Instance()->OpenUI<Page_Guide>(UILevel::PopUI);
  ASSERT_NE(page, nullptr);
  const std::string line = "Welcome to your very own hot-spring resort!";  // 43 characters: 1.43 s
  page->ShowDialoge(line, {}, {});
  // With the world's time stopped, only a line that types on real time can advance. This matters
  // because the pointer steps pause the world.
  engine::Time::SetTimeScale(0);
  Run(0.5);
  const std::string typed = TextOf("Text_NpcDialoge");
  // 30 characters a second, on real time: about 15 after half a second of a paused world.
  EXPECT_NEAR(static_cast<double>(typed.size()), 15, 2) << typed;
  EXPECT_FALSE(Visible("Button_Skip"));

  // The first tap must not report: a report would end the step before the player has read the
  // line. It only completes the text, and the skip button appears with it.
  Tap("Button_Dialoge");  // while typing: the whole line, no report
  EXPECT_EQ(TextOf("Text_NpcDialoge"), line);
  EXPECT_EQ(page->Index, 1);
  EXPECT_TRUE(Visible("Button_Skip"));
  EXPECT_EQ(events[EventID::FinishOneGuide], 0);

  Tap("Button_Dialoge");  // a whole line: done, without a step number
  ASSERT_EQ(events[EventID::FinishOneGuide], 1);
  // The report carries no step number, so steps that wait for a numbered one do not take it for
  // theirs.
  EXPECT_TRUE(events.sent.back().second.empty());
  Tap("Button_Skip");
  EXPECT_EQ(events[EventID::FinishOneGuide], 2);
  // The time scale is global, so it has to be put back or everything after this would still run
  // paused.
  engine::Time::SetTimeScale(1);

  // The skip button while typing finishes at once, and typing on its own runs the action.
  bool typedAll = false;
  page->ShowDialoge("Short.", {}, [&] { typedAll = true; });
  page->Skip();
  EXPECT_EQ(events[EventID::FinishOneGuide], 3);
  // Six characters at 30 a second take 0.2 s, so the half second is ample. The action runs
  // although Skip has already sent its report: the two are independent.
  Run(0.5);
  EXPECT_TRUE(typedAll);
}

// ---- The steps ----------------------------------------------------------------------------------

TEST_F(TutorialTest, ANumberedReportFinishesOnlyTheStepWaitingForIt) {
  StartVeteran();
  // All three steps wait at the same time, which is what shows whether a report reaches only the
  // one it is meant for.
  auto* tree = RunTree(R"({"type": "Parallel", "children": [
      {"type": "Guide_ShowTip", "name": "17", "Bool2D": true, "SelectUi": 5, "ButtonName": "Button_Task", "Event": true, "EventIndex": 17},
      {"type": "Guide_ShowTip", "name": "18", "Bool2D": true, "SelectUi": 5, "ButtonName": "Button_Study", "Event": true, "EventIndex": 18},
      {"type": "NpcTalk", "DialogeKey": "引导对话8"}]})");
  auto tips = tree->FindTasks<Guide_ShowTip>();
  auto talks = tree->FindTasks<NpcTalk>();
  ASSERT_EQ(tips.size(), 2u);
  ASSERT_EQ(talks.size(), 1u);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "pointing pauses the world";
  ASSERT_NE(tips[0]->Guide2D, nullptr);
  // The pointer is placed beside its target, under the same parent, and not inside the button.
  EXPECT_EQ(tips[0]->Guide2D->gameObject()->parent(), tips[0]->TarGetButton->parent());

  EventManager::Instance()->Send(EventID::FinishOneGuide);  // no number: only the talk hears it
  EXPECT_FALSE(tips[0]->IsComplete);
  EXPECT_TRUE(talks[0]->IsFinish);
  EXPECT_EQ(Dialogue(), nullptr);

  Finish(17);
  EXPECT_TRUE(tips[0]->IsComplete);
  EXPECT_EQ(tips[0]->Guide2D, nullptr) << "the pointer went back to its pool";
  EXPECT_FALSE(tips[1]->IsComplete);
  world.Step();
  // The talk and step 17 are done, but the parallel node goes on until its last child, step 18,
  // has finished as well.
  EXPECT_EQ(tree->status(), engine::bt::Status::Running);
  Finish(18);
  world.Step();
  EXPECT_EQ(tree->status(), engine::bt::Status::Success);
  // Time runs again once the last pointer is gone. A step that failed to release its pause would
  // leave the world standing still.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(TutorialTest, ThePointerOnTheUnbuiltShowerRoomOpensItsUnlockPanel) {
  StartVeteran();
  EventLog events{EventID::FinishOneGuide};
  world.store().SetInt(kFirstGuideKey, 0);  // the reports are sent during the first tutorial only
  BuildingBase* shower = MapManager::Instance()->GetBuilding(BuildingID::淋浴室);
  ASSERT_EQ(shower->Level(), 0);
  auto* tree = RunTree(R"({"type": "Guide_ShowTip", "Bool3D": true, "BuildingID": "淋浴室", "Event": true, "EventIndex": 4})");
  auto* tip = tree->FindTasks<Guide_ShowTip>().front();
  ASSERT_NE(tip->Guide2D, nullptr);
  // The tip points at a building in the world, yet its panel is the HUD.
  EXPECT_EQ(tip->Ui, UIManager::Instance()->GetUI<Page_DataUI>());
  // Taps the pointer's own button, not the building. The press has to do both jobs: report step 4
  // and open the building's panel.
  Tap("MyButton");
  for (int i = 0; i < 600 && !UIManager::Instance()->IsOpen("Page_UnLockBuilding"); ++i) world.Step();
  EXPECT_TRUE(UIManager::Instance()->IsOpen("Page_UnLockBuilding"));
  // At level 0 the room must be built first, so the unlock panel is right and the level-up panel
  // would be wrong.
  EXPECT_FALSE(UIManager::Instance()->IsOpen("Page_LevelUp"));
  EXPECT_EQ(events.GuideSteps(), std::vector<int>{4});
  world.Step();
  EXPECT_EQ(tree->status(), engine::bt::Status::Success);
}

TEST_F(TutorialTest, TheCameraFollowsUntilCloserThanTheReachDistance) {
  StartVeteran();
  PointNode* point = PointManager::Instance()->FindNode("土豪下车点");
  ASSERT_NE(point, nullptr);
  auto* target = world.engine().scene().CreateObject("FollowMe", MapManager::Instance()->gameObject());
  const engine::Vec3 at = point->Position();
  // Starts at exactly the reach distance. The comparison is strict, so 1.2 keeps the step running,
  // and 0.01 less, 1.19, ends it.
  target->SetPosition(at + engine::Vec3{Guide_CameraALong::kReachDistance, 0, 0});
  auto* tree = RunTree(R"({"type": "Guide_CameraALong", "TargetName": "FollowMe", "PointName": "土豪下车点", "TimeScale": 2})");
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
  EXPECT_TRUE(CameraManager::Instance()->IsGuideAlong);
  world.Step(1.0f / 60, 3);
  EXPECT_EQ(tree->status(), engine::bt::Status::Running) << "exactly 1.2 away is not there yet";
  target->SetPosition(at + engine::Vec3{Guide_CameraALong::kReachDistance - 0.01f, 0, 0});
  world.Step();
  EXPECT_EQ(tree->status(), engine::bt::Status::Success);
  // Ending the step must undo what it changed at the start: the camera stops following and the
  // time scale returns from 2 to 1.
  EXPECT_FALSE(CameraManager::Instance()->IsGuideAlong);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

  engine::log::Capture log;
  // Without a target of that name the step writes its message to the log, which the capture made
  // just before records.
  RunTree(R"({"type": "Guide_CameraALong", "TargetName": "Nobody", "PointName": "土豪下车点"})");
  EXPECT_TRUE(log.Contains("No Found Target"));
}

TEST_F(TutorialTest, CompletingStartsVehiclesAndRefreshesTheHUD) {
  StartNewPlayer();
  Run(Page_Loading::kFillSeconds + 0.2);
  auto* guides = GuideManager::Instance();
  ASSERT_TRUE(guides->IsInGuide());
  EXPECT_FALSE(CarDispatcher::Instance()->IsDispensing());
  // The real tutorial is stopped and its dialogue closed, so that what follows comes only from the
  // single completing step run below.
  guides->Runner()->Stop();
  UIManager::Instance()->CloseUI(Page_Guide::Name);
  EventLog events{EventID::RefreshDataUI};
  RunTree(R"({"type": "CompleteGuide", "GuideID": "新手引导"})");
  EXPECT_TRUE(IsGuideClear(GuideID::新手引导));
  // Completing stores the flag and also takes the tutorial out of the queue. The vehicles, held
  // back until now, start with it.
  EXPECT_TRUE(guides->Pending().empty());
  EXPECT_FALSE(guides->IsInGuide());
  EXPECT_TRUE(CarDispatcher::Instance()->IsDispensing());
  EXPECT_GE(events[EventID::RefreshDataUI], 1);

  // The other tutorials are only marked.
  RunTree(R"({"type": "JustCompleteGuide", "GuideID": "车间区域引导"})");
  EXPECT_TRUE(IsGuideClear(GuideID::车间区域引导));
}

TEST_F(TutorialTest, TheCameraFliesToTheTreasuryAndItsPanelShowsTheUnlockButton) {
  StartVeteran();
  // Noted before the flight, because the step flies at a speed of its own, 40, and has to restore
  // this one.
  const float speed = CameraManager::Instance()->_moveSpeed;
  auto* tree = RunTree(R"({"type": "Sequence", "children": [
      {"type": "CameraFocus", "BuildingID": "金库", "Speed": 40},
      {"type": "ShowUnlockButton", "Ui": {"var": "Ui"}}]})");
  for (int i = 0; i < 600 && tree->status() == engine::bt::Status::Running; ++i) world.Step();
  EXPECT_EQ(tree->status(), engine::bt::Status::Success);
  UIBase* treasury = UIManager::Instance()->GetUI("Page_Treasury");
  ASSERT_NE(treasury, nullptr);
  // The step stores the opened panel in the tree's variable, so that later steps can find it
  // there.
  EXPECT_EQ(tree->variables().Get<UIBase*>("Ui"), treasury);
  EXPECT_TRUE(widgets::FindActive(treasury->gameObject(), "Btn_Unlock") != nullptr);
  EXPECT_FLOAT_EQ(CameraManager::Instance()->_moveSpeed, speed) << "the director's speed comes back after the flight";
}

TEST_F(TutorialTest, AStepWithNothingToPointAtIsSkippedWithAWarning) {
  StartVeteran();
  engine::log::Capture log;
  auto* tree = RunTree(R"({"type": "Guide_ShowTip", "Bool2D": true, "SelectUi": "Page_Task", "ButtonName": "Button_Collect", "Event": true, "EventIndex": 18})");
  world.Step();
  // The step ends as a success so that the tree moves on. Left running, it would wait for a tap on
  // a button that does not exist and the player would be stuck.
  EXPECT_EQ(tree->status(), engine::bt::Status::Success);
  EXPECT_TRUE(log.Contains("引导找不到目标:Page_Task"));
}

// ---- The whole tutorial -------------------------------------------------------------------------

// The player closes a panel under the pointer (or waits until the build finishes by itself).
struct Disruption {
  const char* what;
  const char* target;  // the pointer shows on this widget (none: the first pointer) ...
  const char* panel;   // ... and the player closes this panel instead (none: waits 70 s) ...
  const char* open = nullptr;  // ... having opened it with this HUD button first
};
// Takes its fixture from TutorialTest and adds the parameter, so every disruption plays the
// tutorial from a fresh start.
struct TutorialDisruptionTest : TutorialTest, ::testing::WithParamInterface<Disruption> {};

TEST_P(TutorialDisruptionTest, APanelClosedUnderThePointerLeadsThePlayerBackToIt) {
  const Disruption& c = GetParam();
  StartNewPlayer();
  TutorialPlayer player;
  bool disrupted = false;
  // 60 * 60 * 10 frames are ten minutes of play, a limit that turns a stuck tutorial into a
  // failure and not an endless loop.
  for (int frame = 0; !player.Finished() && frame < 60 * 60 * 10; ++frame) {
    world.Step();
    // Disrupts only once, and only while the pointer is up and on the wanted widget. With no
    // target given, the first pointer serves.
    if (!disrupted && player.Look() == TutorialPlayer::Prompt::Pointer && (!c.target || Visible(c.target))) {
      disrupted = true;
      if (c.open) Tap(c.open);
      if (c.panel) {
        Run(1);  // the panel has finished opening
        UIBase* panel = UIManager::Instance()->GetUI(c.panel);
        ASSERT_NE(panel, nullptr);
        engine::SceneObject* close = widgets::FindActive(panel->gameObject(), "Btn_Close");
        ASSERT_NE(close, nullptr);
        // Taps the middle of the close button found inside this panel, since other panels may have
        // a button of the same name. A frame between press and release lets the press be noticed.
        const auto box = close->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
        const engine::Vec2 p{box.x + box.width / 2, box.y + box.height / 2};
        ptr.Press(p);
        world.Step();
        ptr.Release(p);
        Run(1);
        EXPECT_FALSE(UIManager::Instance()->IsOpen(c.panel));
      } else {
        Run(70);
      }
      // The screen has just changed, so the player does not act in this frame. The next one begins
      // with a fresh step and a new look.
      continue;
    }
    player.Step();
  }
  // Without this a case whose widget never appeared would pass as an ordinary run.
  EXPECT_TRUE(disrupted);
  ASSERT_TRUE(player.Finished()) << "stuck after " << player.Taps() << " taps, last on " << player.LastTarget();
  EXPECT_EQ(MapManager::Instance()->GetBuilding(BuildingID::淋浴室)->Level(), 1);
  EXPECT_FALSE(UIManager::Instance()->IsOpen("Page_LevelUp"));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

// The first field names each test, so it may hold only letters, digits and underscores.
// BuildFinishesByItself and UnlockWhileBuilding share a target and differ only in waiting or
// closing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialDisruptionTest,
    ::testing::Values(Disruption{"UnlockBeforeBuilding", "Button_BuildingUnLock", "Page_UnLockBuilding"},
                      Disruption{"UnlockWhileBuilding", "Button_BuildingSkip", "Page_UnLockBuilding"},
                      Disruption{"BuildFinishesByItself", "Button_BuildingSkip", nullptr},
                      Disruption{"LevelUpPanel", "Button_LevelUp", "Page_LevelUp"},
                      Disruption{"TaskPanel", "Btn_Collect", "Page_Task"},
                      Disruption{"SettingsOpenedAndClosed", nullptr, "Page_SetUp", "Btn_SetUp"}),
    [](const ::testing::TestParamInfo<Disruption>& i) { return std::string(i.param.what); });

TEST_F(TutorialTest, ANewPlayerPlaysItThroughAndKeepsEverything) {
  // The same start as StartNewPlayer but without a stored e-mail address, so the sign-up form has
  // to be filled in first.
  RegisterAgents();
  LoadWorldScene();
  world.Start();
  StartWorld();
  StartAgents();
  MapTapHandler::Install(MapManager::Instance());
  // Measured in unscaled time, because the tutorial pauses the world and speeds it up on the way.
  const double start = engine::Time::unscaledTime();

  Run(Page_Loading::kFillSeconds + 0.2);
  Type("InputField_Email", "new.player@resort.com");
  Type("InputField_Password", "hot-springs");
  Type("InputField_ConfirmPassword", "hot-springs");
  Tap("Btn_Confirm");
  EXPECT_FALSE(Visible("Text_MoneyNumber")) << "the tutorial opens the HUD itself";

  EventLog events{EventID::FinishOneGuide};
  TutorialPlayer player;
  int64_t frames = 0;
  bool tasksHiddenAtFirst = false;  // the HUD shows up before its task button is revealed
  while (!player.Finished() && frames < 60 * 60 * 10) {
    world.Step();
    player.Step();
    // Looks every 30 frames until it has once seen the HUD's money without its task button. That
    // state passes, so it has to be caught during play; at the end the button is visible.
    if (!tasksHiddenAtFirst && frames % 30 == 0 && Visible("Text_MoneyNumber") && !Visible("Button_Task"))
      tasksHiddenAtFirst = true;
    ++frames;
  }
  const double seconds = engine::Time::unscaledTime() - start;
  std::printf("[ tutorial ] a prompt new player needs %.1f s (%d taps) from the loading screen to the end\n", seconds,
              player.Taps());
  ASSERT_TRUE(player.Finished()) << "stuck after " << player.Taps() << " taps, last on " << player.LastTarget();
  EXPECT_LT(seconds, 4 * 60);
  EXPECT_EQ(world.store().GetInt(kFirstGuideKey, 0), 1);
  // Every report the tree waits for came from the game.
  const std::vector<int> steps = events.GuideSteps();
  // Each number has to have been reported at least once; order and repeats do not matter here.
  for (int step : {1, 2, 3, 4, 5, 6, 7, 10, 11, 17, 18})
    EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << "step " << step;
  EXPECT_EQ(MapManager::Instance()->GetBuilding(BuildingID::淋浴室)->Level(), 1);
  EXPECT_TRUE(tasksHiddenAtFirst);
  EXPECT_TRUE(Visible("Button_Task"));
  EXPECT_TRUE(Visible("Button_Study"));
  EXPECT_FALSE(Visible("Text_NpcDialoge"));
  // The tutorial must hand everything back: the camera answers to touch again and time runs at its
  // normal speed.
  EXPECT_TRUE(CameraManager::Instance()->IsEnableCameraTouch());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

  // Buses come within a minute.
  auto arrived = [] {
    int64_t n = 0;
    for (int64_t v : ResortStats::Instance()->VehiclesArrived()) n += v;
    return n;
  };
  // Counted from here, so vehicles that arrived earlier do not help, and only the last minute has
  // to bring a new one.
  const int64_t before = arrived();
  Run(60);
  EXPECT_GT(arrived(), before);

  // A restart keeps it all.
  const double money = DataManager::Instance()->Money();
  // Read before the relaunch to compare with afterwards. The check that it is at least 1 keeps the
  // comparison from passing as 0 against 0.
  const int lobbyItem = world.store().GetInt("BuildingItemLv前厅单价1", 0);
  world.Relaunch();
  EXPECT_EQ(GameManager::Instance()->lastLaunch(), LaunchDecision::DataUI);
  EXPECT_TRUE(GuideManager::Instance()->Pending().empty());
  EXPECT_NEAR(DataManager::Instance()->Money(), money, 1e-6);
  EXPECT_EQ(world.store().GetInt("BuildingItemLv前厅单价1", 0), lobbyItem);
  EXPECT_GE(lobbyItem, 1);
  EXPECT_EQ(world.store().GetString("Email", ""), "new.player@resort.com");
}

}  // namespace
