#pragma once
// The purchase flow's start-up step (the price table download). Start-up runs IAPPurchaseFlow
// (IAPManager.h); tests give a double.
namespace ZorviGame {

class IPurchaseFlow {
 public:
  virtual ~IPurchaseFlow() = default;
  virtual void Init() = 0;
};

}  // namespace ZorviGame
