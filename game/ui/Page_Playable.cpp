#include "game/ui/Page_Playable.h"

#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_Study.h"
#include "game/ui/Page_StudyTanChuang.h"
#include "game/ui/Page_Treasury.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/ui/UIManager.h"
#include "game/ui/offers/Page_ACCOUNT.h"
#include "game/ui/offers/Page_SetUp.h"

namespace ZorviGame {

void RegisterPlayablePanels() {
  static bool done = false;
  if (done) return;
  done = true;
  Page_LevelUp_Staff::RegisterLayoutType();
  Page_StudyItem::RegisterLayoutType();
  UIManager::RegisterPanel<Page_Loading>();
  UIManager::RegisterPanel<Page_ACCOUNT>();
  UIManager::RegisterPanel<Page_SetUp>();
  UIManager::RegisterPanel<Page_DataUI>();
  UIManager::RegisterPanel<Page_LevelUp>();
  UIManager::RegisterPanel<Page_LevelupItem>();
  UIManager::RegisterPanel<Page_UnLockBuilding>();
  UIManager::RegisterPanel<Page_UnLockBuilding_QueueIsFull>();
  UIManager::RegisterPanel<Page_Treasury>();
  UIManager::RegisterPanel<Page_Study>();
  UIManager::RegisterPanel<Page_StudyTanChuang>();
}

}  // namespace ZorviGame
