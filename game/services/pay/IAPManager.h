#pragma once
// One diamond purchase from start to report: the payment methods from the payment server in the
// payment panel, the checkout link of the chosen method in the in-app web view, the page's
// messages turned into a success or failure report on the bus (`Purchasing`). At start-up it also
// downloads the current price table once the network is there.
//
//   IAPManager::Instance()->Purchase(row);   // a shop pack; listeners of Purchasing credit it
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "game/core/Singleton.h"
#include "game/services/pay/PayRecords.h"
#include "game/services/pay/PurchaseFlow.h"

namespace ZorviGame {

class KivPayData;

class IAPManager : public engine::Behaviour, public Singleton<IAPManager> {
 public:
  static constexpr const char* kTablePath = "/wzconfig/lumarest.json";

  std::string orderType = "RECHARGE";
  double amount = 0;
  Pay::PayConfigResp configResp;
  int payStatue = 0;  // 0 none, 1 success, 2 failure
  KivPayData* curData = nullptr;
  std::string jsonUrl;  // empty while no file host is set

  void OnSingletonInit() override;
  // Starts the price table download (it waits for the network).
  void Init();
  void Purchase(KivPayData* data);
  void OnPaymethodClick(const std::string& channelName) { GetLink(channelName); }
  void GetLink(const std::string& chooseChannel);
  void H5PayBack(const std::string& result);

  // The amount as the payment server gets it: up to 15 significant digits (0.99f -> 0.990000009536743).
  static std::string AmountText(double amount);
  bool WaitingForNetwork() const { return _waitNetwork; }
  bool Downloading() const { return _downloading; }

 protected:
  void Update() override;

 private:
  void LoadKivPayData();
  bool _waitNetwork = false;
  bool _downloading = false;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

// The start-up step that runs IAPManager::Init.
class IAPPurchaseFlow : public IPurchaseFlow {
 public:
  void Init() override;
};

}  // namespace ZorviGame
