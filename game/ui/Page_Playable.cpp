/*
 * Registers the staff row's layout component and the panel classes with UIManager, and installs
 * the money animation of Page_LevelUp, all in one pass guarded by a static flag.
 */
#include "game/ui/Page_Playable.h"

#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_Treasury.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/ui/Page_Task.h"
#include "game/ui/UIManager.h"
#include "game/ui/offers/Page_ACCOUNT.h"
#include "game/ui/offers/Page_NoDiamon.h"
#include "game/ui/offers/Page_RichMan.h"
#include "game/ui/offers/Page_SetUp.h"
#include "game/ui/offers/Page_TheShip.h"

namespace ZorviGame {

void RegisterPlayablePanels() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so a call made from inside one of them would return at once as
  // well.
  done = true;
  // Comes ahead of the panels, so the component type is known before a layout that names it can be
  // loaded.
  Page_LevelUp_Staff::RegisterLayoutType();
  UIManager::RegisterPanel<Page_Loading>();
  UIManager::RegisterPanel<Page_ACCOUNT>();
  UIManager::RegisterPanel<Page_SetUp>();
  UIManager::RegisterPanel<Page_DataUI>();
  UIManager::RegisterPanel<Page_LevelUp>();
  UIManager::RegisterPanel<Page_LevelupItem>();
  UIManager::RegisterPanel<Page_UnLockBuilding>();
  UIManager::RegisterPanel<Page_UnLockBuilding_QueueIsFull>();
  Page_LevelUp::InstallMoneyAnimation();
  UIManager::RegisterPanel<Page_Treasury>();
  UIManager::RegisterPanel<Page_RichMan>();
  UIManager::RegisterPanel<Page_TheShip>();
  UIManager::RegisterPanel<Page_NoDiamon>();
  UIManager::RegisterPanel<Page_NoDiamon2>();
  UIManager::RegisterPanel<Page_NoMoney>();
  UIManager::RegisterPanel<Page_Task>();
}

}  // namespace ZorviGame
