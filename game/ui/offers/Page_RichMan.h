#pragma once
// The rich investor's offer: 80 % of the treasury's capacity, for an ad or for 100 diamonds
// (with a coin flight). Closing it, whatever the choice, ends the rich man's dance.
#include <functional>
#include <string>

#include "game/ui/offers/OfferPanel.h"

namespace ZorviGame {

struct Page_RichManData : IUIData {};

class Page_RichMan : public OfferPanel<Page_RichManData> {
 public:
  static constexpr const char* Name = "Page_RichMan";
  static constexpr double kDiamondPrice = 100;
  static constexpr int kCoinCount = 13;
  // The share of the capacity, a single-precision constant widened (0.800000011920929).
  static constexpr double kShare = static_cast<double>(0.8f);

  double money = 0;       // fixed when the panel opens
  bool canClose = false;  // set once the diamond purchase has started
  engine::SceneObject* MoneyPos = nullptr;
  engine::SceneObject* MoneyFly = nullptr;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;

  // The ad button.
  void GetMoney();
  // The 100-diamond button: nothing (and no message) with fewer diamonds or once started.
  void GetMoney_Diamond();
  void CashGetAni(const std::string& PoolName, engine::SceneObject* spawnPos, engine::SceneObject* endPos,
                  int CreateNum, std::function<void()> onComplete);

 protected:
  std::string AmountText() const override;
  void OnGet() override { GetMoney(); }
};

}  // namespace ZorviGame
