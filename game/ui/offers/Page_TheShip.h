#pragma once
// The travel agency's offer: watch an ad and a ship brings eight guests; the camera shows the
// harbour as it comes in.
#include <string>

#include "game/ui/offers/OfferPanel.h"

namespace ZorviGame {

struct Page_TheShipData : IUIData {};

class Page_TheShip : public OfferPanel<Page_TheShipData> {
 public:
  static constexpr const char* Name = "Page_TheShip";
  // Where the camera rig goes for the harbour view, and its zoom.
  static constexpr engine::Vec3 kHarbourCamera{-37, 90, 88};
  static constexpr float kHarbourZoom = 25;

  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  // The ad button.
  void AddCustomer();

 protected:
  std::string AmountText() const override { return "8"; }
  void OnGet() override { AddCustomer(); }
};

}  // namespace ZorviGame
