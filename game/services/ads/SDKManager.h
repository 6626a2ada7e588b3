#pragma once
// The one entry point for advertisements and analytics events. A rewarded ad is requested with a
// placement and a callback(bool), and the caller grants the reward only on true. The proxy behind
// it is the test proxy, which shows nothing and grants every reward at once; a real network plugs
// in by implementing ISDKProxy. On top of the proxy: the test switch, the offline refusal, the
// free interstitial allowance, once-only events, the start-up funnel and the report of how soon
// after start the player left the game.
//
//   SDKManager::Instance()->ShowRewardAds(AdsType::ji_1, [](bool ok) { if (ok) ...; });
//   SDKManager::Instance()->ShowFullAds();   // the task chest, before it pays
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Scene.h"
#include "game/core/Singleton.h"

namespace ZorviGame {

// Rewarded-ad placements; the value's name is the placement's name.
enum class AdsType : int32_t {
  JL_GoldTree01 = 0, JL_LevelUp01 = 1, JL_Neko01 = 2, JL_Neko02 = 3, JL_PickMoney01 = 4, JL_Vendor01 = 5,
  JL_addMoney = 6, JL_addGold = 7, JL_VIP = 8, JL_addMoney02 = 9, JL_addGold02 = 10, JL_dance = 11,
  JL_Gourmet = 12, JL_Pearl = 13, JL_SkipBBQGame = 14, JL_ReplayBBQGame = 15, JL_BBQDoubleGet = 16,
  JL_Slot = 17, JL_BBQEvent = 18, JL_Mizhi = 19, JL_TaskDouble = 20, JL_SaveCard = 21, JL_Delivery = 22,
  JL_Daily = 23, JL_Dance2 = 24, JL_FreeMoney = 25, JL_FreeGold = 26, ji_1 = 27, ji_2 = 28, ji_3 = 29,
  ji_4 = 30, fl_1 = 31, fl_2 = 32, fl_3 = 33,
};
// "ji_4"; the decimal number for a value outside the enumeration.
std::string AdsTypeName(AdsType type);

// The outcome vocabulary of an ad network; the calls here report only a bool.
enum class AdsResult : int32_t { NotReady = 0, Play = 1, Click = 2, Close = 3, Reward = 4, Fail = 5, Complete = 6 };

// Analytics events; the event name sent is the value's name.
enum class SDKPostEventID : int32_t {
  funnel = 0, guide = 1, exit_in1s = 2, exit_in5s = 3, exit_in20s = 4, exit_in60s = 5, taskcmp_x = 6,
  buyroom = 7, eventneko_trigger = 8, eventneko_clickbtn1 = 9, eventneko_clickbtn2 = 10,
  eventneko_clickbtn3 = 11, eventneko_cmp = 12, eventwallet_trigger = 13, eventwallet_clickbtn1 = 14,
  eventwallet_clickbtn2 = 15, eventpedlar_trigger = 16, eventpedlar_clickbtn1 = 17, eventpedlar_clickbtn2 = 18,
  eventgourmet_trigger = 19, eventgourmet_clickbtn1 = 20, eventgourmet_clickbtn2 = 21, eventgourmet_cmp = 22,
  eventpearl_trigger = 23, eventpearl_clickbtn1 = 24, eventpearl_clickbtn2 = 25, eventpearl_fail = 26,
  eventpearl_cmp = 27, trigger_song = 28, go_bigworld = 29, moneytree_harvest = 30, moneytree_wait = 31,
  eventvip_trigger = 32, eventvip_clickbtn1 = 33, eventvip_clickbtn2 = 34, adspageshow = 35, adsclick = 36,
  adsshow = 37, adsreward = 38, adsfail = 39, eventmizhi_trigger = 40, eventmizhi_clickbtn1 = 41,
  eventmizhi_clickbtn2 = 42,
};
// "exit_in5s"; the decimal number for a value outside the enumeration.
std::string SDKPostEventName(SDKPostEventID id);

using AdsCallback = std::function<void(bool)>;
using EventParams = std::map<std::string, std::string>;

class ISDKProxy {
 public:
  virtual ~ISDKProxy() = default;
  virtual void Init(AdsCallback result) = 0;
  virtual void ClearUserData() = 0;
  // Calls result (when given) with true once the reward is earned, false otherwise.
  virtual void ShowRewardAds(AdsType adsType, AdsCallback result) = 0;
  virtual void ShowFullAds() = 0;
  virtual void SendEvent(const std::string& eventName) = 0;
  virtual void SendEvent(const std::string& eventName, const EventParams& param) = 0;
};

// Shows nothing; every rewarded request is granted at once.
class TestSDK : public ISDKProxy {
 public:
  void Init(AdsCallback result) override;
  void ClearUserData() override;
  void ShowRewardAds(AdsType adsType, AdsCallback result) override;
  void ShowFullAds() override {}
  void SendEvent(const std::string&) override {}
  // Events with parameters have no place in the test proxy: one error line, nothing else.
  void SendEvent(const std::string& eventName, const EventParams& param) override;
};

class SDKManager : public engine::Behaviour, public Singleton<SDKManager> {
 public:
  void OnSingletonInit() override;
  // The run timing: OnlineTime follows the unscaled game time since start (on the real clock
  // in the window, where frames take real time), every frame.
  void Update() override;

  void Init(AdsCallback result);
  void CloseUserData();
  // With the test switch (TestConfig.AdOpen false) the reward is granted without an ad; offline
  // the request fails; otherwise the proxy shows the ad. The callback may run before this returns.
  void ShowRewardAds(AdsType adsType, AdsCallback result);
  // The first "FreeFullAdsCount" (2) requests of an installation show nothing; every later one
  // asks the proxy for an interstitial.
  void ShowFullAds();
  void OnAdsPageShow(AdsType adsType);

  // Each step number (counted per run from 1) is reported once per installation.
  void SendFunnelEvent();
  void SendGuideEvent(int stepID);
  // Reported once per installation (key "eventID_" + name), always with parameters.
  void SendOnceEvent(const std::string& eventName, const std::optional<EventParams>& param = std::nullopt);
  void SendOnceEvent(SDKPostEventID id, const std::optional<EventParams>& param = std::nullopt);
  // With parameters through the proxy's parameterised call, else the plain one.
  void SendEvent(const std::string& eventName, const std::optional<EventParams>& param = std::nullopt);
  void SendEvent(SDKPostEventID id, const std::optional<EventParams>& param = std::nullopt);

  // The game went to the background (paused true) or came back. On the desktop this is the
  // window losing or regaining the keyboard focus (minimising it loses the focus too). Going
  // away soon after start posts exit_in1s / 5s / 20s / 60s.
  void OnApplicationPause(bool paused);
  // The report for a pause t seconds after start; none from 60 s on.
  static std::optional<SDKPostEventID> ExitEventFor(float t);

  float OnlineTime() const { return _onlineTime; }
  int FunnelID() const { return _funnelID; }

  void SetProxy(std::unique_ptr<ISDKProxy> proxy) { _sdk = std::move(proxy); }
  ISDKProxy* Proxy() const { return _sdk.get(); }

 private:
  std::unique_ptr<ISDKProxy> _sdk;
  float _onlineTime = 0;
  int _funnelID = 1;
};

}  // namespace ZorviGame
