/*
 * Routes ad requests and analytics events from the game to the SDK object in _sdk. Reward requests
 * pass the test switch and then the network check before reaching it. Event IDs become names, and
 * each event is logged and then forwarded with or without parameters. Store keys mark funnel steps
 * and once-only events as sent, while a time sampled every frame picks the exit event on pause.
 */
#include "game/services/ads/SDKManager.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/core/ConfigManager.h"
#include "game/core/Util.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

namespace ZorviGame {

namespace {

// N comes from the array itself, so the bound follows the table when names are added. A value
// outside it yields its number as text: 99 becomes "99".
template <size_t N>
std::string NameIn(const char* const (&names)[N], int v) {
  if (v >= 0 && v < static_cast<int>(N)) return names[v];
  return std::to_string(v);
}

// What a designer sees of every event that leaves the game.
void LogEvent(const std::string& name, const std::optional<EventParams>& param) {
  std::string line = "上报事件:" + name;
  if (param)
    for (const auto& [k, v] : *param) line += " " + k + "=" + v;
  engine::log::Debug(line);
}

}  // namespace

std::string AdsTypeName(AdsType type) {
  // The position is the enum value: 0 gives JL_GoldTree01 and 6 gives JL_addMoney. The order must
  // match AdsType, as an insertion in the middle shifts all later names.
  static const char* const kNames[] = {
      "JL_GoldTree01", "JL_LevelUp01", "JL_Neko01",     "JL_Neko02",       "JL_PickMoney01", "JL_Vendor01",
      "JL_addMoney",   "JL_addGold",   "JL_VIP",        "JL_addMoney02",   "JL_addGold02",   "JL_dance",
      "JL_Gourmet",    "JL_Pearl",     "JL_SkipBBQGame", "JL_ReplayBBQGame", "JL_BBQDoubleGet", "JL_Slot",
      "JL_BBQEvent",   "JL_Mizhi",     "JL_TaskDouble", "JL_SaveCard",     "JL_Delivery",    "JL_Daily",
      "JL_Dance2",     "JL_FreeMoney", "JL_FreeGold",   "ji_1",            "ji_2",           "ji_3",
      "ji_4",          "fl_1",         "fl_2",          "fl_3"};
  return NameIn(kNames, static_cast<int>(type));
}

std::string SDKPostEventName(SDKPostEventID id) {
  // Indexed by enum value as well. SendOnceEvent builds its store key from these names, so a
  // renamed event no longer finds its old mark and is sent once more.
  static const char* const kNames[] = {
      "funnel", "guide", "exit_in1s", "exit_in5s", "exit_in20s", "exit_in60s", "taskcmp_x", "buyroom",
      "eventneko_trigger", "eventneko_clickbtn1", "eventneko_clickbtn2", "eventneko_clickbtn3", "eventneko_cmp",
      "eventwallet_trigger", "eventwallet_clickbtn1", "eventwallet_clickbtn2", "eventpedlar_trigger",
      "eventpedlar_clickbtn1", "eventpedlar_clickbtn2", "eventgourmet_trigger", "eventgourmet_clickbtn1",
      "eventgourmet_clickbtn2", "eventgourmet_cmp", "eventpearl_trigger", "eventpearl_clickbtn1",
      "eventpearl_clickbtn2", "eventpearl_fail", "eventpearl_cmp", "trigger_song", "go_bigworld",
      "moneytree_harvest", "moneytree_wait", "eventvip_trigger", "eventvip_clickbtn1", "eventvip_clickbtn2",
      "adspageshow", "adsclick", "adsshow", "adsreward", "adsfail", "eventmizhi_trigger", "eventmizhi_clickbtn1",
      "eventmizhi_clickbtn2"};
  return NameIn(kNames, static_cast<int>(id));
}

// ---- TestSDK --------------------------------------------------------------------------------

void TestSDK::Init(AdsCallback result) {
  if (result) result(true);
  engine::log::Info("测试SDK初始化完成,正式发布时请在SDKManager中替换为真实的SDK代理");
}

// This goes beyond player progress: the marks for funnel steps and once-only events live in the
// same store, so those events can go out again.
void TestSDK::ClearUserData() { GameDataManager::Instance()->DeleteAll(); }

void TestSDK::ShowRewardAds(AdsType, AdsCallback result) {
  if (result) result(true);
}

// SendOnceEvent passes a map even when it has no parameters, so its events end up here and log an
// error.
void TestSDK::SendEvent(const std::string& eventName, const EventParams&) {
  engine::log::Error("测试SDK不支持带参数的事件:" + eventName);
}

// ---- SDKManager -----------------------------------------------------------------------------

void SDKManager::OnSingletonInit() {
  // The methods below use this pointer without a null check, so initialisation has to come before
  // any ad or event call.
  _sdk = std::make_unique<TestSDK>();
  _onlineTime = static_cast<float>(engine::Time::unscaledTime());
}

void SDKManager::Update() { _onlineTime = static_cast<float>(engine::Time::unscaledTime()); }

void SDKManager::Init(AdsCallback result) { _sdk->Init(std::move(result)); }

void SDKManager::CloseUserData() { _sdk->ClearUserData(); }

void SDKManager::ShowRewardAds(AdsType adsType, AdsCallback result) {
  engine::log::Info("请求播放激励广告<color=yellow>" + AdsTypeName(adsType) + "</color>");
  // Read at every request: the developer panel may have flipped it.
  const TestConfig& test = ConfigManager::Instance()->GetConfigOrDefault<TestConfig>();
  // Tested before the network, so with ads switched off the reward is granted offline too. The
  // callback then runs before this call returns.
  if (!test.AdOpen) {
    engine::log::Info("测试模式,直接发放激励广告奖励");
    if (result) result(true);
    return;
  }
  if (!Util::IsNetworkReachability()) {
    engine::log::Info("没网络,无法播放激励广告");
    if (result) result(false);
    return;
  }
  _sdk->ShowRewardAds(adsType, std::move(result));
}

void SDKManager::ShowFullAds() {
  GameDataManager* store = GameDataManager::Instance();
  // A stored 2 lets two calls pass without an ad; the third finds 0 and requests one. The counter
  // is not written again after that.
  const int count = store->GetInt(UserData::FreeFullAdsCount, StoreDefault::FreeFullAdsCount);
  if (count <= 0) {
    engine::log::Info("请求播放插页广告");
    _sdk->ShowFullAds();
    return;
  }
  engine::log::Info(std::to_string(count) + "次后开始播放插页广告");
  store->SetInt(UserData::FreeFullAdsCount, count - 1);
}

void SDKManager::OnAdsPageShow(AdsType adsType) {
  SendEvent(SDKPostEventID::adspageshow, EventParams{{"AdsName", AdsTypeName(adsType)}});
}

void SDKManager::SendEvent(const std::string& eventName, const std::optional<EventParams>& param) {
  // Logged before forwarding, so the line appears even when the SDK does not accept the event.
  LogEvent(eventName, param);
  if (param)
    _sdk->SendEvent(eventName, *param);
  else
    _sdk->SendEvent(eventName);
}

void SDKManager::SendEvent(SDKPostEventID id, const std::optional<EventParams>& param) {
  SendEvent(SDKPostEventName(id), param);
}

void SDKManager::SendFunnelEvent() {
  GameDataManager* store = GameDataManager::Instance();
  const std::string key = StoreKey::FunnelPrefix + std::to_string(_funnelID);
  if (!store->HasKey(key)) {
    SendEvent(SDKPostEventID::funnel, EventParams{{"step", std::to_string(_funnelID)}});
    // Only the key's presence is tested. It is written after the send, so a stop between the two
    // repeats the step instead of losing it.
    store->SetBool(key, true);
  }
  // Advances even when the step was skipped as already sent, so later steps keep their numbers.
  ++_funnelID;
}

void SDKManager::SendGuideEvent(int stepID) {
  SendEvent(SDKPostEventID::guide, EventParams{{"id", std::to_string(stepID)}});
}

void SDKManager::SendOnceEvent(const std::string& eventName, const std::optional<EventParams>& param) {
  GameDataManager* store = GameDataManager::Instance();
  // The key holds the name only: the same event with different parameters counts as already sent.
  const std::string key = StoreKey::EventIDPrefix + eventName;
  if (store->HasKey(key)) return;
  // Always the parameterised call, with an empty map when none is given.
  SendEvent(eventName, param.value_or(EventParams{}));
  store->SetBool(key, true);
}

void SDKManager::SendOnceEvent(SDKPostEventID id, const std::optional<EventParams>& param) {
  SendOnceEvent(SDKPostEventName(id), param);
}

// Each limit belongs to the next band: 4.9 gives exit_in5s, 5 gives exit_in20s, and from 60 on
// there is no event.
std::optional<SDKPostEventID> SDKManager::ExitEventFor(float t) {
  if (t < 1) return SDKPostEventID::exit_in1s;
  if (t < 5) return SDKPostEventID::exit_in5s;
  if (t < 20) return SDKPostEventID::exit_in20s;
  if (t < 60) return SDKPostEventID::exit_in60s;
  return std::nullopt;
}

void SDKManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  // Uses the time of the last Update. No mark is stored, so another pause within the first minute
  // sends an event again.
  if (auto id = ExitEventFor(_onlineTime)) SendEvent(*id);
}

}  // namespace ZorviGame
