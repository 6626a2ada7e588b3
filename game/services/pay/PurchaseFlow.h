#pragma once
// The purchase flow's start-up step (the price table download and the checkout set-up). The
// purchase issue provides the real one; until then start-up runs a flow that only logs.
#include <memory>

namespace ZorviGame {

class IPurchaseFlow {
 public:
  virtual ~IPurchaseFlow() = default;
  virtual void Init() = 0;
};

class NoPurchaseFlow : public IPurchaseFlow {
 public:
  void Init() override;
};

}  // namespace ZorviGame
