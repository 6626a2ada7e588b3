#include "game/services/ads/SDKManager.h"

#include "engine/log/Log.h"
#include "game/core/ConfigManager.h"
#include "game/core/Util.h"
#include "game/data/GameDataManager.h"

namespace ZorviGame {

std::string AdsTypeName(AdsType type) {
  static const char* const kNames[] = {
      "JL_GoldTree01", "JL_LevelUp01", "JL_Neko01",     "JL_Neko02",       "JL_PickMoney01", "JL_Vendor01",
      "JL_addMoney",   "JL_addGold",   "JL_VIP",        "JL_addMoney02",   "JL_addGold02",   "JL_dance",
      "JL_Gourmet",    "JL_Pearl",     "JL_SkipBBQGame", "JL_ReplayBBQGame", "JL_BBQDoubleGet", "JL_Slot",
      "JL_BBQEvent",   "JL_Mizhi",     "JL_TaskDouble", "JL_SaveCard",     "JL_Delivery",    "JL_Daily",
      "JL_Dance2",     "JL_FreeMoney", "JL_FreeGold",   "ji_1",            "ji_2",           "ji_3",
      "ji_4",          "fl_1",         "fl_2",          "fl_3"};
  const int v = static_cast<int>(type);
  if (v >= 0 && v < static_cast<int>(std::size(kNames))) return kNames[v];
  return std::to_string(v);
}

void TestSDK::Init(AdsCallback result) {
  if (result) result(true);
  engine::log::Info("测试SDK初始化完成,正式发布时请在SDKManager中替换为真实的SDK代理");
}

void TestSDK::ClearUserData() { GameDataManager::Instance()->DeleteAll(); }

void TestSDK::ShowRewardAds(AdsType, AdsCallback result) {
  if (result) result(true);
}

void TestSDK::SendEvent(const std::string& eventName, const std::map<std::string, std::string>&) {
  // Not available in the test proxy; reported instead of failing the game.
  engine::log::Error("测试SDK不支持带参数的事件:" + eventName);
}

void SDKManager::OnSingletonInit() { _sdk = std::make_unique<TestSDK>(); }

void SDKManager::Init(AdsCallback result) { _sdk->Init(std::move(result)); }

void SDKManager::CloseUserData() { _sdk->ClearUserData(); }

void SDKManager::ShowRewardAds(AdsType adsType, AdsCallback result) {
  engine::log::Info("请求播放激励广告<color=yellow>" + AdsTypeName(adsType) + "</color>");
  const TestConfig& test = ConfigManager::Instance()->GetConfigOrDefault<TestConfig>();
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

}  // namespace ZorviGame
