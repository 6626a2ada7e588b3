/*
 * Pays a fixed diamond gift for a rewarded ad and gives the research pop-up its place back
 * afterwards. ShowOffer pops the body in at the open, and OnShow does so again on later shows. The
 * payment happens only in the ad's callback, which WhileOpen drops once the panel has closed.
 */
#include "game/ui/offers/Page_NoDiamon.h"

#include "game/core/GameManager.h"
#include "game/data/DataManager.h"
#include "game/services/ads/SDKManager.h"

namespace ZorviGame {

void Page_NoDiamon::OnOpen(std::shared_ptr<IUIData> uiData) {
  OfferPanel::OnOpen(std::move(uiData));
  UIManager* ui = UIManager::Instance();
  if (ui->IsOpen(kResearchPopUp)) ui->HideUI(kResearchPopUp);
  ShowOffer("钻石奖励", "钻石大亨想投资你的生意", "获得");
}

void Page_NoDiamon::OnShow() {
  OfferPanel::OnShow();
  // The first show belongs to the open, which has popped the body in already.
  if (IsInit() && Main && !engine::tween::IsTweening(Main)) PopIn();
}

void Page_NoDiamon::OnHide() {
  OfferPanel::OnHide();
  // With the pop-in killed here, OnShow finds no running tween on the next show and plays it
  // again.
  StopAnimations();
}

void Page_NoDiamon::AddDiamond() {
  SDKManager::Instance()->ShowRewardAds(AdsType::ji_3, WhileOpen([this](bool ok) {
    // A failed ad pays nothing and leaves the offer open for another try.
    if (!ok) return;
    DataManager::Instance()->AddDiamond(kGift);
    CloseUI();
  }));
}

void Page_NoDiamon::OnClose() {
  // The base close marks the panel as closed, so an ad answer arriving later is ignored.
  OfferPanel::OnClose();
  GameManager::Instance()->GetDiamond = false;
  EventManager::Instance()->Send(EventID::RefreshDataUI);
  UIManager* ui = UIManager::Instance();
  // Asked again because the pop-up may have been closed while it was hidden.
  if (ui->IsOpen(kResearchPopUp)) ui->ShowUI(kResearchPopUp);
}

void Page_NoMoney::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  widgets::OnClick(widgets::Find(gameObject(), "Btn_Close"), [this] { ClosePage_NoMoney(); });
}

void Page_NoMoney::ClosePage_NoMoney() {
  CloseUI([this] { UIManager::Instance()->CloseUI(this); });
}

}  // namespace ZorviGame
