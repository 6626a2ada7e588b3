// The player bot can only do what a player can: its hands refuse widgets that are hidden,
// disabled or covered, and its code writes no game state. Its stall watch names the cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../playable/PlayableFixture.h"
#include "engine/ui/Selectable.h"
#include "game/autoplay/PlayerHands.h"
#include "game/autoplay/StallWatch.h"
#include "game/data/DataManager.h"
#include "game/ui/Page_Loading.h"

using namespace ZorviGame;

namespace {

// The hands receive a callback that advances the world by one step, so game time can pass while
// they work. The world belongs to the base fixture and is built before them.
struct HandsTest : playable::PlayableTest {
  autoplay::PlayerHands hands{[this] { world.Step(); }};
};

TEST_F(HandsTest, AWidgetAPlayerCannotTapIsRefusedAndNothingHappens) {
  StartSignedUp();
  // The loading page needs its full fill time before the HUD can be tapped; the half second is
  // margin.
  Run(Page_Loading::kFillSeconds + 0.5);
  // This establishes that the button can be tapped at first, so each refusal below comes from the
  // one thing the test has just changed.
  ASSERT_TRUE(hands.CanTap("Button_Task"));

  engine::SceneObject* task = hands.Find("Button_Task");
  auto* button = task->GetComponent<engine::ui::Button>();
  ASSERT_NE(button, nullptr);
  button->interactable = false;
  EXPECT_FALSE(hands.Tap(task));
  EXPECT_NE(hands.LastRefusal().find("disabled"), std::string::npos) << hands.LastRefusal();
  // Every obstacle is removed before the next is set up, so that each refusal has a single cause.
  button->interactable = true;

  task->SetActive(false);
  // Looked up by name this time: a hidden widget must still be refused as not shown.
  EXPECT_FALSE(hands.Tap("Button_Task"));
  EXPECT_NE(hands.LastRefusal().find("not shown"), std::string::npos) << hands.LastRefusal();
  task->SetActive(true);

  // A panel on top covers the HUD.
  widgets::OpenPanel("Page_Study");
  Run(1);
  EXPECT_FALSE(hands.Tap(task));
  EXPECT_NE(hands.LastRefusal().find("covered"), std::string::npos) << hands.LastRefusal();
  EXPECT_FALSE(UIManager::Instance()->IsOpen("Page_Task"));
  // Refused taps are not counted, so this stays at zero after three attempts.
  EXPECT_EQ(hands.Taps(), 0);
}

// Everything the bot changes goes through a tap: none of its code calls what writes levels,
// money, diamonds, flags or the store, clicks a button from code or opens a panel by itself.
TEST(AutoplaySource, TheBotWritesNoGameStateDirectly) {
  // The match is on plain text, so a name also hits inside a longer one or in a comment. "SetInt("
  // catches a call through any object, while "Click()" catches only the form with no arguments.
  const char* const forbidden[] = {"SetLevel(", "SetMoney(", "AddMoney(", "UseMoney(", "SetDiamond(",
                                   "AddDiamond(", "UseDiamond(", "SetInt(", "SetString(", "SetFloat(",
                                   "DoLevelUp(", "DoBuild(", "RaiseBuilding(", "SetIsStudied(", "SetInBuilding(",
                                   "AddWorkerNum(", "AddStudyerNum(", "SetWorkerNum(", "Click()", "OpenUI(",
                                   "OpenPanel(", "CloseUI(", "CollectTask(", "CompleteStateTask(", "DoStudy(",
                                   "OnTaskGoAction(", "->Tap(building", "SetReachabilityOverride("};
  // These paths are relative, so the test has to run from the root of the source tree.
  std::vector<std::filesystem::path> files{"app/Autoplay.cpp"};
  // Only the folder itself is listed, without its subfolders, and each entry is then opened as a
  // text file.
  for (const auto& f : std::filesystem::directory_iterator("game/autoplay")) files.push_back(f.path());
  // Guards against a scan that finds next to nothing and passes for that reason: the app file plus
  // at least four from the folder.
  ASSERT_GE(files.size(), 5u);
  for (const auto& path : files) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    for (const char* call : forbidden) EXPECT_EQ(text.str().find(call), std::string::npos) << path << " calls " << call;
  }
}

TEST(StallWatch, NamesWhyThePlayerIsStuck) {
  struct Case {
    const char* what;
    autoplay::StallInputs in;
    // The play second at which money last came in, on the same clock as in.play.
    double lastIncome;
    const char* cause;  // "" = not stuck
  };
  // A player an hour in with 500 of the 1000 needed and a treasury that holds 5000: short of
  // money, but able to save up. Each case takes a fresh copy and changes only what it is about.
  auto base = [] {
    autoplay::StallInputs in;
    in.play = 3600;
    in.money = 500;
    in.capacity = 5000;
    in.cheapest = 1000;
    in.cheapestWhat = "build 温泉";
    return in;
  };
  std::vector<Case> cases;
  cases.push_back({"saving up, income coming in", base(), 3590, ""});
  {
    auto in = base();
    // Work under way outweighs the rest: the last income was 60 minutes ago and there is nothing
    // to buy, yet this is not a stall.
    in.underWay = true;
    // A negative price stands for no purchase being on offer.
    in.cheapest = -1;
    cases.push_back({"waiting for a build", in, 0, ""});
  }
  {
    auto in = base();
    in.cheapest = -1;
    in.stage = 4;
    in.openTasks = {"Raise the Treasury to level 11"};
    cases.push_back({"a task that cannot be reached", in, 3590, "task stage 4 cannot be finished"});
  }
  {
    auto in = base();
    in.cheapest = -1;
    cases.push_back({"nothing left", in, 3590, "nothing is left"});
  }
  {
    auto in = base();
    // 9000 is more than the 5000 the treasury can hold, so saving would never get there.
    in.cheapest = 9000;
    cases.push_back({"beyond the treasury", in, 3590, "cannot hold the cheapest purchase (build 温泉)"});
  }
  {
    auto in = base();
    in.cheapest = 9000;
    // The same gap is no stall as long as raising the treasury is still wanted.
    in.treasuryWanted = true;
    cases.push_back({"beyond it, but it can be raised", in, 3590, ""});
  }
  // 3600 - 960 = 2640, so the last income lies 16 minutes back.
  cases.push_back({"no income", base(), 3600 - 16 * 60, "no income for 16 min"});
  {
    auto in = base();
    // With money equal to capacity, a lack of income is judged by a longer limit. 20 minutes pass
    // here although 16 were too many above, and 31 are reported as a full treasury.
    in.money = 5000;
    cases.push_back({"full for a while", in, 3600 - 20 * 60, ""});
    cases.push_back({"full for too long", in, 3600 - 31 * 60, "the treasury has been full for 31 min"});
  }
  {
    auto in = base();
    // A finished game is never stuck, even with nothing to buy and no income for the whole hour.
    in.everythingAtMax = true;
    in.cheapest = -1;
    cases.push_back({"done", in, 0, ""});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    autoplay::StallWatch watch;
    // Starting the session with the time of the last income sets up the history, so one Check is
    // enough for each case.
    watch.SessionStarted(c.lastIncome);
    const std::string cause = watch.Check(c.in);
    // Every string contains the empty string, so the not-stuck cases need an exact comparison; a
    // search would pass for any cause.
    if (std::string(c.cause).empty())
      EXPECT_EQ(cause, "");
    else
      EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
  }
}

}  // namespace
