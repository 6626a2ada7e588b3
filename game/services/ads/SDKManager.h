#pragma once
// The one entry point for advertisements: a rewarded ad is requested with a placement and a
// callback(bool), and the caller grants the reward only on true. The proxy behind it is the
// test proxy, which shows nothing and grants every reward at once; a real network plugs in by
// implementing ISDKProxy. (Interstitials, analytics events and the pause report come with the
// rest of the advertising service.)
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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

using AdsCallback = std::function<void(bool)>;

class ISDKProxy {
 public:
  virtual ~ISDKProxy() = default;
  virtual void Init(AdsCallback result) = 0;
  virtual void ClearUserData() = 0;
  virtual void ShowRewardAds(AdsType adsType, AdsCallback result) = 0;
  virtual void ShowFullAds() = 0;
  virtual void SendEvent(const std::string& eventName) = 0;
  virtual void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& param) = 0;
};

// Shows nothing; every rewarded request is granted at once.
class TestSDK : public ISDKProxy {
 public:
  void Init(AdsCallback result) override;
  void ClearUserData() override;
  void ShowRewardAds(AdsType adsType, AdsCallback result) override;
  void ShowFullAds() override {}
  void SendEvent(const std::string&) override {}
  void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& param) override;
};

class SDKManager : public Singleton<SDKManager> {
 public:
  void OnSingletonInit() override;

  void Init(AdsCallback result);
  void CloseUserData();
  // With the test switch (TestConfig.AdOpen false) the reward is granted without an ad; offline
  // the request fails; otherwise the proxy shows the ad. The callback may run before this returns.
  void ShowRewardAds(AdsType adsType, AdsCallback result);

  void SetProxy(std::unique_ptr<ISDKProxy> proxy) { _sdk = std::move(proxy); }
  ISDKProxy* Proxy() const { return _sdk.get(); }

 private:
  std::unique_ptr<ISDKProxy> _sdk;
};

}  // namespace ZorviGame
