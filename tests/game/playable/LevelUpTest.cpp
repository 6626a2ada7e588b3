// The building upgrade panel: rows and their hold button, rank rewards, the rank upgrade with its
// countdown and finish-now price, requirements, the top rank, the staff view, the tutorial's
// reports and the close guard.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "PlayableFixture.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/bt/TreeAsset.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/core/LocalizationManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/progression/TipsManager.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_Loading.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/Cash.h"
#include "game/world/MapManager.h"

using namespace ZorviGame;
using playable::EventLog;
using playable::PlayableTest;

namespace {

// Two plain tests call the panel's static formatting and reward rules directly; the others share a
// fixture that starts the game, lets the camera glide to a building and opens the panel on
// arrival. From there a test taps widgets or calls a row's level-up, then reads the outcome from
// the player's data, the panel's fields, widget texts and sent events. Slides, glides and
// countdowns take game time, so checks that depend on them come after enough steps.
TEST(LevelUpRulesTest, DotHashFormat) {
  struct Case {
    double v;
    const char* text;
  };
  // At most two decimals, with trailing zeros and the zero before the point dropped, while a plain
  // zero stays "0". Halves round away from zero: 0.125 gives .13, not the .12 of
  // round-half-to-even. 1.005 is stored slightly below its written value, so rounding the raw
  // binary number would give 1 instead of 1.01.
  const Case cases[] = {{7.5, "7.5"},   {0.5, ".5"},      {10, "10"},     {12.345, "12.35"}, {0.125, ".13"},
                        {1.005, "1.01"}, {0.004, "0"},     {99.999, "100"}, {-0.5, "-.5"},    {6.666666, "6.67"},
                        {2.1, "2.1"},   {0.05, ".05"},    {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(Page_LevelUp::FormatDotHash(c.v), c.text) << c.v;
}

TEST(LevelUpRulesTest, MoneyRewardsPayTwiceWhenTheRankIsAMultipleOfThree) {
  // Progress values that pay, and which reward: 0 and 1 money, 2 diamonds. The window after each
  // third is 1.3 levels wide, so a third that is a whole level pays at it and one level later.
  struct Case {
    int total;
    std::map<int, int> paid;
  };
  // For T = 10 the thirds fall at 3.33 and 6.67, and the windows up to 4.63 and 7.97 hold one
  // whole level each, 4 and 7. Where windows overlap the later reward wins: with T = 1, progress 1
  // lies in all three and pays only the diamonds.
  const Case cases[] = {
      {12, {{4, 0}, {5, 0}, {8, 1}, {9, 1}, {12, 2}}},
      {10, {{4, 0}, {7, 1}, {10, 2}}},
      {9, {{3, 0}, {4, 0}, {6, 1}, {7, 1}, {9, 2}}},
      {3, {{1, 0}, {2, 1}, {3, 2}}},  // p = 2 is the second third before it is a second payment
      {1, {{1, 2}}},
  };
  for (const auto& c : cases) {
    std::map<int, int> paid;
    for (int p = 1; p <= c.total; ++p)
      if (int r = Page_LevelUp::RewardFor(static_cast<float>(p), c.total); r >= 0) paid[p] = r;
    EXPECT_EQ(paid, c.paid) << "T = " << c.total;
  }
  // A trailing number becomes 1, so the numbered workshops share one name; a name without a number
  // comes back unchanged.
  EXPECT_EQ(Page_LevelUp::ChangeName("改装车间3"), "改装车间1");
  EXPECT_EQ(Page_LevelUp::ChangeName("弹药补给车间4"), "弹药补给车间1");
  EXPECT_EQ(Page_LevelUp::ChangeName("前厅"), "前厅");
}

struct LevelUpTest : PlayableTest {
  // The levels go into the store before the game starts, so that start-up finds them. The run then
  // lasts just longer than the loading bar needs to fill.
  void Launch(std::map<std::string, int> levels = {}) {
    for (const auto& [key, level] : levels) world.store().SetInt(key, level);
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
  }
  BuildingBase* Building(BuildingID id) { return MapManager::Instance()->GetBuilding(id); }
  DataManager* dm() { return DataManager::Instance(); }
  // Opens the panel the way a tap does: the camera glides there, the panel opens on arrival.
  Page_LevelUp* Open(BuildingID id) {
    BuildingBase* b = Building(id);
    auto data = std::make_shared<Page_LevelUpData>();
    data->BuildingBase = b;
    // The callback shares ownership of the data, so the guid written after this call returns is
    // already in it when the camera arrives and the panel opens.
    data->guid = CameraManager::Instance()->Move2Building(b, CameraMoveType::LevelUp, [data] {
      UIManager::Instance()->OpenUI<Page_LevelUp>(UILevel::PopUI, data);
    });
    guid = data->guid;
    // Gives the glide up to 1200 steps. If the panel never opens the result is null, which is why
    // callers assert on it before using it.
    for (int i = 0; i < 60 * 20 && !Panel(); ++i) world.Step();
    Run(0.5);  // the sheet has slid up
    return Panel();
  }
  Page_LevelUp* Panel() { return UIManager::Instance()->GetUI<Page_LevelUp>(); }
  // Raises the items in the data directly, so no price is taken and no reward is paid. Tests call
  // it before Open, so the panel finds the items complete when it works out its state.
  void MaxItems(BuildingID id) {
    for (const auto& item : dm()->GetBuildingData(id)->CurItems()) {
      auto* d = dm()->GetBuildingItemData(std::string_view(item));
      d->SetLevel(d->MaxLevel());
    }
  }
  std::string TipText() {
    auto* tips = TipsManager::Instance();
    return tips->_txtMsg ? tips->_txtMsg->GetText() : std::string();
  }
  std::string guid;
};

TEST_F(LevelUpTest, ItemLevelUpsPayTheRankRewardsAndLeadToTheRankUpgrade) {
  Launch();
  dm()->SetMoney(4000);
  dm()->SetDiamond(0);
  Page_LevelUp* panel = Open(BuildingID::前厅);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->ItemList.size(), 3u);
  EXPECT_EQ(panel->TotalProgress, 9);  // 5 + 3 + 1 levels
  EXPECT_EQ(panel->pageState, PageState::NoUp);
  EXPECT_EQ(TextOf("Text_Line_RankNow"), "rank1");
  EXPECT_EQ(TextOf("Reward1"), "18");

  double expected = 4000;
  std::vector<double> rewards;
  for (Page_LevelUp_Item* row : panel->ItemList) {
    while (!row->BuildingItemData->IsMaxLevel()) {
      const int price = row->BuildingItemData->CurPrice();
      const double before = dm()->Money();
      row->LevelUp();
      expected -= price;
      // Adding the price back leaves the reward alone. The third level costs 16: money goes from
      // 3974 to 3976, and 3976 - (3974 - 16) = 18.
      rewards.push_back(dm()->Money() - (before - price));
      expected += rewards.back();
    }
  }
  // One entry per level in buying order. Nine levels put the thirds at 3 and 6, so levels 3 and 4
  // pay 18 each, and 6 and 7 pay 27 each. The ninth pays diamonds, hence its zero here.
  EXPECT_EQ(rewards, (std::vector<double>{0, 0, 18, 18, 0, 27, 27, 0, 0}));
  EXPECT_DOUBLE_EQ(dm()->Money(), expected);
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 3);
  EXPECT_FLOAT_EQ(panel->CurProgress, 9);
  world.Step();
  EXPECT_TRUE(Visible("Obj_ItemIsUp"));
  EXPECT_EQ(panel->pageState, PageState::CanUp);
  EXPECT_TRUE(Visible("Transform_RankCanUp"));
  EXPECT_FALSE(Visible("Transform_RankNoUp"));
  EXPECT_EQ(TextOf("Text_CanUpCostMoney"), Util::NumDispose(130));
}

TEST_F(LevelUpTest, HoldingTheButtonRepeatsFasterAndKeepsTryingWithoutMoney) {
  Launch();
  Page_LevelUp* panel = Open(BuildingID::前厅);
  ASSERT_NE(panel, nullptr);
  Page_LevelUp_Item* row = panel->ItemList.front();  // 12, 14, 16, then 19
  // Exactly three levels' worth: the fourth call finds no money left and a price of 19.
  dm()->SetMoney(12 + 14 + 16);
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});

  Page_LevelUpBtn* btn = row->HoldButton();
  ASSERT_NE(btn, nullptr);
  struct Call {
    double t;
    int levelAfter;
    std::string tip;
  };
  std::vector<Call> calls;
  auto levelUp = btn->_levelUp;
  // Wraps the button's own callback to record the time, level and tip of each call. The tip is
  // cleared first, or an old message would be counted for a later call.
  btn->_levelUp = [&, levelUp] {
    TipsManager::Instance()->_txtMsg->SetText("");
    levelUp();
    calls.push_back({engine::Time::time(), row->BuildingItemData->Level(), TipText()});
  };

  world.Step();
  auto* rt = row->HoldButton()->gameObject()->GetComponent<engine::ui::RectTransform>();
  const engine::Vec2 p = rt->ScreenBounds().center();
  ptr.Press(p);
  world.Step();
  // Times are measured from the first call, so the delay before the press is noticed does not
  // matter.
  const double t0 = calls.empty() ? 0 : calls.front().t;
  Run(2.0);
  ptr.Release(p);
  world.Step();
  const size_t atRelease = calls.size();
  Run(0.5);
  EXPECT_EQ(calls.size(), atRelease);  // the release ends the repeat

  // 0, 0.35, then every 0.15 s to the 11th at 1.70, then every 0.05 s.
  std::vector<double> want = {0, 0.35};
  for (int k = 3; k <= 11; ++k) want.push_back(0.35 + 0.15 * (k - 2));
  // The small slack keeps 2.00 in the list despite the rounding of repeated additions, which makes
  // 17 times. That last one coincides with the release, so 16 calls are enough below.
  for (double t = 1.75; t <= 2.0 + 1e-9; t += 0.05) want.push_back(t);
  ASSERT_GE(calls.size(), want.size() - 1);
  for (size_t i = 0; i < want.size() && i < calls.size(); ++i)
    EXPECT_NEAR(calls[i].t - t0, want[i], 1.0 / 60 + 1e-6) << "level-up " << i + 1;

  const std::string noMoney = LocalizationManager::Instance()->GetValue("钱不够了");
  for (size_t i = 0; i < calls.size(); ++i) {
    // The first three calls reach levels 1, 2 and 3; later ones leave it at 3 and show the
    // no-money tip, yet the repeat goes on.
    EXPECT_EQ(calls[i].levelAfter, std::min<int>(static_cast<int>(i) + 1, 3)) << i;
    EXPECT_EQ(calls[i].tip, i < 3 ? std::string() : noMoney) << i;
  }
  // The release puts both repeat fields back, so the next hold does not start at the fast pace.
  EXPECT_EQ(btn->SpeedTime, Page_LevelUpBtn::kSpeedTime);
  EXPECT_EQ(btn->LevelUpTime, 0);
}

TEST_F(LevelUpTest, FinishingNowCostsOneDiamondPerStartedMinute) {
  Launch({{"BuildingLv停车场1", 1}});
  dm()->SetMoney(4000);
  dm()->SetDiamond(10);
  struct Case {
    BuildingID building;
    int remaining;
    int price;
  };
  // The two sides of the minute boundary: 61 seconds is a second minute just started and costs 2,
  // while exactly 60 still costs 1.
  for (const Case c : {Case{BuildingID::前厅, 61, 2}, Case{BuildingID::停车场1, 60, 1}}) {
    MaxItems(c.building);
    Page_LevelUp* panel = Open(c.building);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->pageState, PageState::CanUp) << EnumName(c.building);
    BuildingData* data = dm()->GetBuildingData(c.building);
    const double money = dm()->Money();
    Tap("Btn_RankCanUp");
    ASSERT_TRUE(data->InBuilding());
    // Each comparison counts as 1 or 0, so only the price of the building at hand is taken: for
    // the lobby, money - 0 - 130.
    EXPECT_DOUBLE_EQ(dm()->Money(), money - 110 * (c.building == BuildingID::停车场1) - 130 * (c.building == BuildingID::前厅));
    EXPECT_TRUE(Visible("Transform_CanUpWaitTime"));
    EXPECT_FALSE(Visible("Btn_RankCanUp"));
    EXPECT_EQ(TextOf("Text_CanUpCostTime"), Util::Second2Times(data->CurBuildTime()));

    // Moves the clock straight to the wanted remainder instead of stepping through the countdown.
    // With 300 seconds left and 61 wanted it would advance by 239.
    world.clock().Advance(data->RemainingTime() - c.remaining);
    ASSERT_EQ(data->RemainingTime(), c.remaining);
    const double diamonds = dm()->Diamond();
    Tap("Btn_FinishNow");
    EXPECT_DOUBLE_EQ(dm()->Diamond(), diamonds - c.price) << EnumName(c.building);
    EXPECT_EQ(data->Level(), 2);
    EXPECT_FALSE(data->InBuilding());
    EXPECT_EQ(TextOf("Text_Line_RankNow"), "rank2");
    EXPECT_FALSE(Visible("Transform_CanUpWaitTime"));
    // The old panel must be gone before the next round, because Open stops waiting at the first
    // panel it finds.
    panel->close();
    Run(1);
    ASSERT_EQ(Panel(), nullptr);
  }
}

TEST_F(LevelUpTest, AnUpgradeWithoutMoneyOrDiamondsSpendsNothing) {
  Launch();
  MaxItems(BuildingID::前厅);
  // One short of the price of 130. The second attempt below has exactly 130, which is enough, so
  // both sides of the limit are covered.
  dm()->SetMoney(129);
  Page_LevelUp* panel = Open(BuildingID::前厅);
  ASSERT_NE(panel, nullptr);
  Tap("Btn_RankCanUp");
  EXPECT_EQ(TipText(), LocalizationManager::Instance()->GetValue("钱不够了"));
  EXPECT_FALSE(dm()->GetBuildingData(BuildingID::前厅)->InBuilding());
  EXPECT_DOUBLE_EQ(dm()->Money(), 129);

  dm()->SetMoney(130);
  dm()->SetDiamond(0);
  Tap("Btn_RankCanUp");
  ASSERT_TRUE(dm()->GetBuildingData(BuildingID::前厅)->InBuilding());
  Tap("Btn_FinishNow");
  EXPECT_TRUE(Visible("Page_NoDiamon")) << "the diamond gift is offered";
  // The refused payment leaves the countdown running; the upgrade is neither finished nor
  // cancelled.
  EXPECT_TRUE(dm()->GetBuildingData(BuildingID::前厅)->InBuilding());
}

TEST_F(LevelUpTest, TheTopRankShowsNoUpWithTheRewardsItsItemsPay) {
  // The massage room has four ranks, the lobby five: the table's top, not a fixed number. The
  // top rank's items still pay its rewards, so the panel shows them.
  Launch({{"BuildingLv前厅", 5}, {"BuildingLv按摩室", 4}, {"BuildingLv金库", 10}});
  for (BuildingID id : {BuildingID::前厅, BuildingID::按摩室}) {
    SCOPED_TRACE(EnumName(id));
    // With the balance filled to capacity, a lack of money cannot be what keeps the state at NoUp.
    dm()->SetMoney(dm()->CurCapacity());
    dm()->SetDiamond(0);
    Page_LevelUp* panel = Open(id);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pageState, PageState::NoUp);
    EXPECT_TRUE(Visible("Transform_RankNoUp"));
    const auto& reward = Building(id)->Data()->CurReward();
    ASSERT_EQ(reward.size(), 3u);
    const char* slots[] = {"Reward1", "Reward2", "Reward3"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TextOf(slots[i]), Util::NumDispose(reward[i].Reward)) << slots[i];

    std::set<double> paid;
    for (Page_LevelUp_Item* row : panel->ItemList)
      while (!row->BuildingItemData->IsMaxLevel()) {
        // With exactly the price in hand, whatever is left after the level-up is the reward: a
        // price of 12 and a reward of 18 leave 18. A level that pays nothing leaves 0 and is
        // skipped. The set merges a reward that is paid twice.
        dm()->SetMoney(row->BuildingItemData->CurPrice());
        row->LevelUp();
        if (dm()->Money() > 0) paid.insert(dm()->Money());
      }
    EXPECT_EQ(paid, (std::set<double>{static_cast<double>(reward[0].Reward), static_cast<double>(reward[1].Reward)}));
    EXPECT_DOUBLE_EQ(dm()->Diamond(), reward[2].Reward);
    EXPECT_EQ(panel->pageState, PageState::NoUp);
    UIManager::Instance()->CloseUI(Page_LevelUp::Name);
    Run(1);
  }
}

TEST_F(LevelUpTest, RequirementsBlockTheUpgradeAndTheGoButtonLeadsToThem) {
  Launch({{"BuildingLv淋浴室", 1}, {"BuildingLv前厅", 2}});
  EventLog events{EventID::OpenDependyItem};
  // The shower room's next rank wants the treasury at level 2: the hint names the level, and
  // the go button glides to the treasury and opens its panel.
  MaxItems(BuildingID::淋浴室);
  auto* camera = CameraManager::Instance();
  engine::render::Camera* cam = camera->MainCamera();
  // The view before the first glide. Closing the treasury at the end of the chain must restore
  // this one, not the stop at the shower room.
  const engine::Vec3 was = cam->gameObject()->position();
  const float zoom = cam->orthographicSize;
  Page_LevelUp* panel = Open(BuildingID::淋浴室);
  ASSERT_NE(panel, nullptr);
  // A copy, because the next Open overwrites the fixture's guid.
  const std::string shower = guid;
  EXPECT_EQ(panel->pageState, PageState::CantUp);
  EXPECT_EQ(panel->curDependy.ID, "金库");
  EXPECT_EQ(panel->curDependy.Type, 3);
  EXPECT_TRUE(Visible("Transform_RankCantUp"));
  auto* loc = LocalizationManager::Instance();
  EXPECT_NE(TextOf("DependyNeedText").find(loc->GetValue("金库") + " " + loc->GetValue("等级") + " 2"), std::string::npos)
      << TextOf("DependyNeedText");
  {
    // The capture lives only in this block, so it holds the lines logged by this one tap.
    engine::log::Capture log;
    Tap("Btn_Unlock");
    EXPECT_EQ(Panel(), nullptr) << "the panel closes at once";
    EXPECT_TRUE(log.Contains("执行了镜头移向未解锁建筑"));
  }
  Run(8);
  // A building requirement is met by the camera glide alone. The event belongs to the research
  // route tested further down.
  EXPECT_EQ(events[EventID::OpenDependyItem], 0);
  const auto& call = UIManager::Instance()->OpenCalls().back();
  ASSERT_EQ(call.name, "Page_Treasury");
  auto* data = dynamic_cast<const Page_TreasuryData*>(call.data.get());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->BuildingBase, Building(BuildingID::金库));
  EXPECT_EQ(data->guid, shower) << "closing it brings the player back to where the first tap found him";
  UIManager::Instance()->CloseUI("Page_Treasury");
  Run(10);
  EXPECT_LT(engine::Vec3::Distance(cam->gameObject()->position(), was), 1e-3f);
  EXPECT_FLOAT_EQ(cam->orthographicSize, zoom);

  // The lobby's third rank wants a research: the go button leads to it.
  MaxItems(BuildingID::前厅);
  panel = Open(BuildingID::前厅);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->pageState, PageState::CantUp);
  EXPECT_EQ(panel->curDependy.Type, 1);
  engine::log::Capture log;
  Tap("Btn_Unlock");
  EXPECT_EQ(events[EventID::OpenDependyItem], 0);
  // The research route sends its event after a short delay: nothing is sent right after the tap,
  // and exactly one event has gone out by now.
  Run(0.35);
  ASSERT_EQ(events[EventID::OpenDependyItem], 1);
  EXPECT_EQ(std::any_cast<std::string>(events.sent.back().second.front()), "前厅Ⅰ");
  EXPECT_TRUE(log.Contains("界面尚未开放:Page_Study"));
}

TEST_F(LevelUpTest, TheStaffViewSellsTheBuildingsOwnStaffMember) {
  Launch();
  dm()->SetDiamond(100);
  Page_LevelUp* panel = Open(BuildingID::前厅);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->_staffData, nullptr);
  EXPECT_EQ(panel->_staffData->ID, "前厅员工");
  EXPECT_TRUE(Visible("Equip"));
  EXPECT_FALSE(Visible("Staff"));
  Tap("Btn_TabStaff");
  EXPECT_TRUE(Visible("Staff"));
  EXPECT_TRUE(Visible("Toggle_WorkerBackground"));
  EXPECT_FALSE(Visible("Equip"));
  // The second > is a literal character in the text, marking the next level's value after the
  // current one.
  EXPECT_EQ(TextOf("Text_StaffImprove"), "<color=#7d6f5a>0%</color><color=#1bb136>>5%</color>");

  // The price doubles with each level. After these four, 25 diamonds remain and the fifth level
  // costs 80, so the next tap must be refused.
  for (int price : {5, 10, 20, 40}) {  // 75 of the 100 diamonds
    const double before = dm()->Diamond();
    Tap("Btn_StaffUpgrade");
    EXPECT_DOUBLE_EQ(dm()->Diamond(), before - price);
  }
  EXPECT_EQ(panel->_staffData->Level(), 4);
  EXPECT_EQ(TextOf("Text_StaffImprove"), "<color=#7d6f5a>20%</color><color=#1bb136>>30%</color>");
  Tap("Btn_StaffUpgrade");  // 80 needed
  EXPECT_TRUE(Visible("Page_NoDiamon")) << "the diamond gift is offered";
  Run(1);  // it has popped in
  Tap("Page_NoDiamon/Btn_Close");
  Run(1);
  EXPECT_FALSE(Visible("Page_NoDiamon"));
  dm()->SetDiamond(80);
  Tap("Btn_StaffUpgrade");
  EXPECT_TRUE(panel->_staffData->IsMaxLevel());
  EXPECT_TRUE(Visible("Btn_StaffLevelMax"));
  EXPECT_EQ(TextOf("Text_StaffImprove"), "<color=#7d6f5a>30%</color>");
}

TEST_F(LevelUpTest, FlyingCoinsHoldTheCloseThenTheCameraGoesBack) {
  Launch();
  dm()->SetMoney(4000);
  Page_LevelUp* panel = Open(BuildingID::前厅);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(CameraManager::Instance()->HasSaved(guid));
  Page_LevelUp_Item* row = panel->ItemList.front();
  for (int i = 0; i < 3; ++i) row->LevelUp();  // p = 3: the first money reward flies
  // The flag works the other way round from its name: while it is true the close button is
  // ignored, and once it turns false the panel can close. Here it is true as soon as the reward is
  // paid.
  EXPECT_TRUE(panel->canClose);
  Run(0.5);
  Tap("Btn_Close");
  Run(0.3);
  EXPECT_NE(Panel(), nullptr);  // ignored while the coins fly
  Run(0.3);
  EXPECT_FALSE(panel->canClose);
  Tap("Btn_Close");
  Tap("Btn_Close");  // a second press during the slide does nothing more
  Run(0.5);
  EXPECT_EQ(Panel(), nullptr);
  // Coins still in the air when the panel closed are back in their pool, none lost.
  auto* pool = PoolManager::Instance();
  // Without this check the comparison below would also pass if no coin had ever been made, as 0
  // equals 0.
  EXPECT_GT(pool->MadeCount("tx_pr_qian01"), 0);
  EXPECT_EQ(pool->StoredCount("tx_pr_qian01"), pool->MadeCount("tx_pr_qian01"));
  Run(5);  // the glide back
  EXPECT_FALSE(CameraManager::Instance()->HasSaved(guid));
  int flying = 0;
  world.engine().scene().Visit(false, [&](engine::SceneObject* o) { flying += o->GetComponent<Cash>() != nullptr; });
  EXPECT_EQ(flying, 0);
}

TEST_F(LevelUpTest, TheGuestTaskAdd1DiamondRunsTheDiamondShowerAndEndsWithIt) {
  Launch();
  Page_LevelUp* panel = Open(BuildingID::前厅);
  ASSERT_NE(panel, nullptr);
  std::string error;
  auto tree = engine::bt::TreeAsset::Parse("t", "Trees/t.json", R"({"root": {"type": "Add1Diamond"}})", &error);
  ASSERT_TRUE(tree);
  // The runner sits on an object of its own, not on the panel, so it can be restarted after the
  // panel has closed.
  auto* runner = world.engine().scene().CreateObject("Add1DiamondRunner")->AddComponent<engine::bt::BehaviorTree>();
  runner->SetTree(tree);
  const double start = engine::Time::time();
  int mostInFlight = 0;
  while (runner->status() != engine::bt::Status::Success && engine::Time::time() - start < 10) {
    world.Step();
    int inFlight = 0;
    for (int i = 0; i < panel->gameObject()->childCount(); ++i) {
      engine::SceneObject* c = panel->gameObject()->GetChild(i);
      inFlight += c->activeSelf() && c->name() == "tx_pr_zs";
    }
    mostInFlight = std::max(mostInFlight, inFlight);
  }
  ASSERT_EQ(runner->status(), engine::bt::Status::Success);
  // 17 diamonds fly (the last leaves after 0.85 s and lands 0.75 s later); the task ends 1.5 s on.
  EXPECT_EQ(mostInFlight, Page_LevelUp::kTutorialFlyCount);
  // The times add up to 0.85 + 0.75 + 1.5 = 3.1 seconds. The limit leaves some room but still
  // fails a task that ends with the last landing at 1.6.
  EXPECT_GT(engine::Time::time() - start, 2.5);

  // Without the panel there is nothing to show: the task is done at once, never stuck.
  panel->close();
  Run(1);
  ASSERT_EQ(Panel(), nullptr);
  runner->Restart();
  world.Step();
  world.Step();
  EXPECT_EQ(runner->status(), engine::bt::Status::Success);
}

TEST_F(LevelUpTest, AReusedRowStartsWithoutTheLastLevelUpsFlash) {
  Launch();
  dm()->SetMoney(100000);
  Page_LevelUp* panel = Open(BuildingID::前厅);
  ASSERT_NE(panel, nullptr);
  for (Page_LevelUp_Item* row : panel->ItemList) row->LevelUp();
  // Closed while the flashes still play: the rows go back to the pool mid-flash.
  UIManager::Instance()->CloseUI(Page_LevelUp::Name);
  Run(1);
  // A different building, so the pooled rows are filled with other items than those they flashed
  // for.
  panel = Open(BuildingID::停车场1);
  ASSERT_NE(panel, nullptr);
  for (Page_LevelUp_Item* row : panel->ItemList)
    for (const char* flash : {"LevelUpBtn_P", "Progress_P"}) {
      engine::SceneObject* o = widgets::Find(row->gameObject(), flash);
      ASSERT_NE(o, nullptr) << flash;
      EXPECT_FALSE(o->activeSelf()) << flash;
    }
}

TEST_F(LevelUpTest, TheFirstTutorialHearsOpenLevelUpAndClose) {
  Launch();
  world.store().SetInt(kFirstGuideKey, 0);  // the first tutorial is running
  // Listening starts before Open, because the panel reports step 10 as it opens.
  EventLog events{EventID::FinishOneGuide};
  dm()->SetMoney(100);
  Page_LevelUp* panel = Open(BuildingID::前厅);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(events.GuideSteps(), std::vector<int>{10});
  panel->ItemList.front()->LevelUp();  // the tutorial's level-up closes the panel
  // Step 11 reports the level-up and 31 the close. Both arrive within the LevelUp call, with no
  // step of the world in between.
  EXPECT_EQ(events.GuideSteps(), (std::vector<int>{10, 11, 31}));
  EXPECT_EQ(Panel(), nullptr);
}

}  // namespace
