#pragma once
// The diamond gift: 20 diamonds for an ad. Panels that lack diamonds open it; opened over the
// research pop-up it hides that pop-up and shows it again when it closes. Also the two panels
// with no content of their own.
#include <string>

#include "game/ui/offers/OfferPanel.h"

namespace ZorviGame {

struct Page_NoDiamonData : IUIData {};

class Page_NoDiamon : public OfferPanel<Page_NoDiamonData> {
 public:
  static constexpr const char* Name = "Page_NoDiamon";
  static constexpr double kGift = 20;
  static constexpr const char* kResearchPopUp = "Page_StudyTanChuang";

  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnShow() override;
  void OnHide() override;
  void OnClose() override;
  // The ad button.
  void AddDiamond();

 protected:
  std::string AmountText() const override { return "20"; }
  void OnGet() override { AddDiamond(); }
};

struct Page_NoDiamon2Data : IUIData {};
class Page_NoDiamon2 : public UIPanel<Page_NoDiamon2Data> {
 public:
  static constexpr const char* Name = "Page_NoDiamon2";
};

struct Page_NoMoneyData : IUIData {};
class Page_NoMoney : public UIPanel<Page_NoMoneyData> {
 public:
  static constexpr const char* Name = "Page_NoMoney";
  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void ClosePage_NoMoney();
};

}  // namespace ZorviGame
