#include "game/ui/offers/Page_RichMan.h"

#include "engine/time/Routine.h"
#include "game/agents/VipVisitors.h"
#include "game/core/GameManager.h"
#include "game/data/DataManager.h"
#include "game/services/ads/SDKManager.h"
#include "game/ui/FlyIcons.h"

namespace ZorviGame {

void Page_RichMan::OnInit(std::shared_ptr<IUIData> uiData) {
  OfferPanel::OnInit(std::move(uiData));
  MoneyPos = widgets::Find(gameObject(), "MoneyPos");
  MoneyFly = widgets::Find(gameObject(), "MoneyFly");
  widgets::OnClick(widgets::Find(gameObject(), "Btn_Diamond"), [this] { GetMoney_Diamond(); });
}

void Page_RichMan::OnOpen(std::shared_ptr<IUIData> uiData) {
  OfferPanel::OnOpen(std::move(uiData));
  canClose = false;
  money = DataManager::Instance()->CurCapacity() * kShare;
  ShowOffer("土豪投资", "钻石大亨想投资你的生意", "获得");
}

std::string Page_RichMan::AmountText() const { return Util::NumDispose(money); }

void Page_RichMan::GetMoney() {
  SDKManager::Instance()->ShowRewardAds(AdsType::ji_1, WhileOpen([this](bool ok) {
    if (!ok) return;
    DataManager::Instance()->AddMoney(money);
    CloseUI();
  }));
}

void Page_RichMan::GetMoney_Diamond() {
  DataManager* dm = DataManager::Instance();
  if (dm->Diamond() < kDiamondPrice || canClose) return;
  dm->UseDiamond(kDiamondPrice);
  dm->AddMoney(money);
  CashGetAni(widgets::kCoinPool, MoneyPos, MoneyFly, kCoinCount, [this] { CloseUI(); });
}

void Page_RichMan::CashGetAni(const std::string& PoolName, engine::SceneObject* spawnPos,
                              engine::SceneObject* endPos, int CreateNum, std::function<void()> onComplete) {
  canClose = true;
  engine::SceneObject* root = gameObject();
  // The coins fly on the pop-up layer, so they land even when the panel has closed under them.
  engine::SceneObject* canvas = UIManager::Instance()->GetLayer(UILevel::PopUI);
  for (int i = 1; i <= CreateNum; ++i)
    engine::Routines::Delay(root, 0.05f * static_cast<float>(i),
                            [=] { widgets::FlyIcon(PoolName, canvas, spawnPos, endPos, i); });
  // Nothing waits for the coins: the sound plays now and the panel goes 1.5 s later.
  widgets::PlaySound("yx_money");
  engine::Routines::Delay(root, 1.5f, std::move(onComplete));
}

void Page_RichMan::OnClose() {
  OfferPanel::OnClose();
  // Taken or refused, the rich man has had his answer (only while he is there to get it).
  if (GameManager::Instance()->RichManDance) VipVisitors::Instance()->DealWithRichMan();
}

void Page_RichMan::ClearUIComponents() {
  OfferPanel::ClearUIComponents();
  MoneyPos = MoneyFly = nullptr;
}

}  // namespace ZorviGame
