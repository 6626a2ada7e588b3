#include "game/ui/offers/Page_TheShip.h"

#include "game/agents/VipVisitors.h"
#include "game/core/EventManager.h"
#include "game/services/ads/SDKManager.h"
#include "game/world/CameraManager.h"

namespace ZorviGame {

void Page_TheShip::OnOpen(std::shared_ptr<IUIData> uiData) {
  OfferPanel::OnOpen(std::move(uiData));
  ShowOffer("旅行社合作", "与旅行社签订合作协议，招揽更多客人入住", "获得");
}

void Page_TheShip::AddCustomer() {
  SDKManager::Instance()->ShowRewardAds(AdsType::ji_2, WhileOpen([this](bool ok) {
    if (!ok) return;
    CameraManager::Instance()->LookAt(kHarbourCamera - CameraManager::kFollowOffset, kHarbourZoom);
    // One ship at a time: with one already at the pier the offer brings no second.
    if (!VipVisitors::Instance()->CallTheShip()) EventManager::Instance()->Send(EventID::RefreshDataUI);
    CloseUI();
  }));
}

}  // namespace ZorviGame
