// The advertising service's own rules above the proxy: the test switch, the offline refusal, the
// free interstitials, once-only and funnel events, and the report of leaving soon after start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "game/core/ConfigManager.h"
#include "game/services/ads/SDKManager.h"

using namespace ZorviGame;
using engine::device::Reachability;

namespace {

// Writes down every call.
struct RecordingProxy : ISDKProxy {
  // Kept as text in call order. Tests compare the whole list, so an extra, missing or reordered
  // call fails them.
  std::vector<std::string> calls;
  // The answer given to rewarded requests; Init reports success regardless.
  bool grant = true;
  void Init(AdsCallback r) override {
    calls.push_back("Init");
    if (r) r(true);
  }
  void ClearUserData() override { calls.push_back("ClearUserData"); }
  void ShowRewardAds(AdsType t, AdsCallback r) override {
    calls.push_back("Reward " + AdsTypeName(t));
    if (r) r(grant);
  }
  void ShowFullAds() override { calls.push_back("Full"); }
  void SendEvent(const std::string& name) override { calls.push_back("Event " + name); }
  // Parameters are written as "name=value;" inside braces, so an event with an empty set ends in
  // "{}" and can be told from one sent without parameters.
  void SendEvent(const std::string& name, const EventParams& p) override {
    std::string c = "Event " + name + " {";
    for (const auto& [k, v] : p) c += k + "=" + v + ";";
    calls.push_back(c + "}");
  }
};

struct SDKTest : ::testing::Test {
  void SetUp() override {
    // Both values go in before Start, so they are already in the store when the game starts.
    world.store().SetString("Email", "a@b.cn");
    world.store().SetInt("GuideID新手引导", 1);
    ASSERT_TRUE(world.Start()->result().ok);
    sdk = SDKManager::Instance();
    // The recorder is installed after Start, so calls made while starting are not in its list. The
    // service takes ownership, and the raw pointer is good only while the service keeps this
    // proxy.
    auto p = std::make_unique<RecordingProxy>();
    proxy = p.get();
    sdk->SetProxy(std::move(p));
  }
  // The override is set outside the world object, so it is cleared here to keep it from reaching
  // the next test.
  void TearDown() override { engine::device::SetReachabilityOverride(std::nullopt); }
  GameWorld world;
  SDKManager* sdk = nullptr;
  RecordingProxy* proxy = nullptr;
};

// Each row gives the proxy the opposite answer where it should not be asked: with the switch off
// the reward comes although the proxy would refuse, and offline it is refused although the proxy
// would grant.
TEST_F(SDKTest, RewardedRequestsFollowTheTestSwitchBeforeTheNetwork) {
  struct Case {
    bool adOpen;
    Reachability net;
    bool proxyResult;
    int expected;  // 1 granted, 0 refused
    bool proxyCalled;
    const char* line;
  } cases[] = {
      {false, Reachability::NotReachable, false, 1, false, "测试模式,直接发放激励广告奖励"},
      {false, Reachability::ReachableViaLocalAreaNetwork, false, 1, false, "测试模式,直接发放激励广告奖励"},
      {true, Reachability::NotReachable, true, 0, false, "没网络,无法播放激励广告"},
      {true, Reachability::ReachableViaCarrierDataNetwork, true, 1, true, "请求播放激励广告<color=yellow>ji_2</color>"},
      {true, Reachability::ReachableViaLocalAreaNetwork, false, 0, true, "请求播放激励广告<color=yellow>ji_2</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "AdOpen " << c.adOpen << " network " << static_cast<int>(c.net));
    ConfigManager::Instance()->GetConfigOrDefault<TestConfig>().AdOpen = c.adOpen;
    engine::device::SetReachabilityOverride(c.net);
    proxy->calls.clear();
    proxy->grant = c.proxyResult;
    engine::log::Capture log;
    // Starting at -1 separates a callback that never ran from a refusal, which stores 0.
    int got = -1;
    sdk->ShowRewardAds(AdsType::ji_2, [&](bool ok) { got = ok; });
    EXPECT_EQ(got, c.expected);  // called back before the request returns
    EXPECT_EQ(!proxy->calls.empty(), c.proxyCalled);
    EXPECT_TRUE(log.Contains(c.line));
    sdk->ShowRewardAds(AdsType::ji_2, nullptr);  // no callback: nothing to call
  }
}

// The stored count goes to 1, then 0, without reaching the proxy. The next three calls all reach
// it, and the count stays at 0 instead of turning negative. The -1 default would expose a missing
// key.
TEST_F(SDKTest, TheFirstTwoInterstitialsAreFree) {
  engine::log::Capture log;
  sdk->ShowFullAds();
  EXPECT_EQ(world.store().GetInt("FreeFullAdsCount", -1), 1);
  EXPECT_TRUE(log.Contains("2次后开始播放插页广告"));
  sdk->ShowFullAds();
  EXPECT_EQ(world.store().GetInt("FreeFullAdsCount", -1), 0);
  EXPECT_TRUE(proxy->calls.empty());
  for (int i = 0; i < 3; ++i) sdk->ShowFullAds();
  EXPECT_EQ(proxy->calls, (std::vector<std::string>{"Full", "Full", "Full"}));
  EXPECT_EQ(world.store().GetInt("FreeFullAdsCount", -1), 0);
  EXPECT_TRUE(log.Contains("请求播放插页广告"));
}

// Step 2 is marked as sent beforehand, so three calls report only steps 1 and 3. The skipped step
// still uses up a call and moves the counter, which ends at 4.
TEST_F(SDKTest, FunnelStepsAreReportedOncePerInstallation) {
  world.store().SetInt("Funnel_2", 1);
  for (int i = 0; i < 3; ++i) sdk->SendFunnelEvent();
  EXPECT_EQ(proxy->calls, (std::vector<std::string>{"Event funnel {step=1;}", "Event funnel {step=3;}"}));
  EXPECT_EQ(sdk->FunnelID(), 4);
  EXPECT_EQ(world.store().GetInt("Funnel_3", 0), 1);
}

// Five calls give four events: the second buyroom is dropped although it comes as text and with
// other parameters, because the first one left its mark in the store.
TEST_F(SDKTest, OnceEventsGuideAndAdsPageEventsAndTheirLogLines) {
  engine::log::Capture log;
  sdk->SendOnceEvent(SDKPostEventID::buyroom);
  sdk->SendOnceEvent("buyroom", EventParams{{"a", "b"}});
  sdk->SendGuideEvent(7);
  sdk->OnAdsPageShow(AdsType::ji_3);
  sdk->SendEvent(SDKPostEventID::adsclick);
  EXPECT_EQ(proxy->calls, (std::vector<std::string>{"Event buyroom {}", "Event guide {id=7;}",
                                                    "Event adspageshow {AdsName=ji_3;}", "Event adsclick"}));
  EXPECT_EQ(world.store().GetInt("eventID_buyroom", 0), 1);
  EXPECT_EQ(log.Count(engine::log::Level::Debug), 4);  // every event a designer can follow
  EXPECT_TRUE(log.Contains("上报事件:guide id=7"));
}

TEST_F(SDKTest, LeavingSoonAfterStartIsReportedOnce) {
  struct Case {
    double at;
    const char* expected;  // null: nothing
  } cases[] = {{0.5, "Event exit_in1s"}, {5.0, "Event exit_in20s"}, {75, nullptr}};
  double now = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // Times in the table count from the start, so only the difference is run: 0.5, then 4.5, then
    // 70 seconds. The tolerance below is slightly more than one 0.05 step.
    world.RunSeconds(c.at - now, 0.05f);
    now = c.at;
    EXPECT_NEAR(sdk->OnlineTime(), c.at, 0.06);
    // Cleared after the run, so that only the two pause calls are judged.
    proxy->calls.clear();
    sdk->OnApplicationPause(false);  // coming back reports nothing
    sdk->OnApplicationPause(true);
    EXPECT_EQ(proxy->calls, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{});
  }
  // The limits are checked directly here: 4.99 still belongs to the 5 second event, while the run
  // to 5.0 above already gives the 20 second one.
  EXPECT_EQ(SDKManager::ExitEventFor(4.99f), SDKPostEventID::exit_in5s);
  EXPECT_EQ(SDKManager::ExitEventFor(59.9f), SDKPostEventID::exit_in60s);
}

TEST(TestSDKProxy, GrantsAtOnceAndRefusesEventsWithParametersWithALine) {
  GameWorld world;
  TestSDK test;
  engine::log::Capture log;
  bool got = false;
  test.ShowRewardAds(AdsType::ji_1, [&](bool ok) { got = ok; });
  EXPECT_TRUE(got);
  test.ShowRewardAds(AdsType::ji_1, nullptr);
  test.SendEvent("guide", {{"id", "1"}});
  EXPECT_TRUE(log.Contains("测试SDK不支持带参数的事件:guide"));
  // The callback stores the negated answer. got is true from the reward above, so it turns false
  // only if Init really calls back with success.
  test.Init([&](bool ok) { got = !ok; });
  EXPECT_FALSE(got);
  EXPECT_TRUE(log.Contains("测试SDK初始化完成"));
}

}  // namespace
