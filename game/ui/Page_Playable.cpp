#include "game/ui/Page_Playable.h"

#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/UIManager.h"
#include "game/ui/offers/Page_ACCOUNT.h"
#include "game/ui/offers/Page_SetUp.h"
#include "game/ui/offers/Page_ShopUI.h"
#include "game/services/pay/PayMethodDialog.h"
#include "game/services/pay/UIPayment.h"

namespace ZorviGame {

void RegisterPlayablePanels() {
  static bool done = false;
  if (done) return;
  done = true;
  Page_LevelUp_Staff::RegisterLayoutType();
  Page_ShopUI_Item::RegisterLayoutType();
  UIManager::RegisterPanel<Page_Loading>();
  UIManager::RegisterPanel<Page_ACCOUNT>();
  UIManager::RegisterPanel<Page_SetUp>();
  UIManager::RegisterPanel<Page_DataUI>();
  UIManager::RegisterPanel<Page_LevelUp>();
  UIManager::RegisterPanel<Page_LevelupItem>();
  UIManager::RegisterPanel<Page_ShopUI>();
  UIManager::RegisterPanel<UIPayment>();
  UIManager::RegisterPanel<PayMethodDialog>();
}

}  // namespace ZorviGame
