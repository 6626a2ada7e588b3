#include "game/ui/Page_Playable.h"

#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/UIManager.h"
#include "game/ui/offers/Page_ACCOUNT.h"
#include "game/ui/offers/Page_SetUp.h"

namespace ZorviGame {

void RegisterPlayablePanels() {
  static bool done = false;
  if (done) return;
  done = true;
  Page_LevelUp_Staff::RegisterLayoutType();
  UIManager::RegisterPanel<Page_Loading>();
  UIManager::RegisterPanel<Page_ACCOUNT>();
  UIManager::RegisterPanel<Page_SetUp>();
  UIManager::RegisterPanel<Page_DataUI>();
  UIManager::RegisterPanel<Page_LevelUp>();
  UIManager::RegisterPanel<Page_LevelupItem>();
}

std::vector<std::string> PlayableLayoutNames() {
  return {Page_Loading::Name, Page_ACCOUNT::Name, Page_SetUp::Name,
          Page_DataUI::Name,  Page_LevelUp::Name, Page_LevelUp_Item::kPoolName};
}

}  // namespace ZorviGame
