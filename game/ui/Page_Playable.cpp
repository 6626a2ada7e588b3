#include "game/ui/Page_Playable.h"

#include "game/core/GameEntry.h"
#include "game/progression/GuideManager.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_SmallPanels.h"
#include "game/ui/SmallWidgets.h"
#include "game/ui/guide/GuideTasks.h"
#include "game/ui/guide/Page_Guide.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_Study.h"
#include "game/ui/Page_StudyTanChuang.h"
#include "game/ui/Page_Treasury.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/ui/Page_Task.h"
#include "game/ui/UIManager.h"
#include "game/ui/offers/Page_ACCOUNT.h"
#include "game/ui/offers/Page_LuckySpin.h"
#include "game/ui/offers/Page_NoDiamon.h"
#include "game/ui/offers/Page_RichMan.h"
#include "game/ui/offers/Page_SetUp.h"
#include "game/ui/offers/Page_TheShip.h"
#include "game/ui/offers/UIGM.h"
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
  Page_StudyItem::RegisterLayoutType();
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
  UIManager::RegisterPanel<Page_LuckySpin>();
  UIManager::RegisterResident([](UIManager& ui) { UIGM::Create(ui.GetLayer(UILevel::CanvasPanel)); });
  UIManager::RegisterPanel<Page_Task>();
  UIManager::RegisterPanel<Page_ShopUI>();
  UIManager::RegisterPanel<UIPayment>();
  UIManager::RegisterPanel<PayMethodDialog>();
  UIManager::RegisterPanel<Page_Guide>();
  UIManager::RegisterPanel<Page_MaskPanel>();
  UIManager::RegisterPanel<Page_ShowTip>();
  RegisterSmallWidgets();
  RegisterGuideTasks();
  // The tutorial waits for the pop-ups of the start, and the launcher asks it for due guides.
  GuideManager::SetOpenPopUpCount([] { return UIManager::Instance()->GetAllTopUICount(); });
  SetDefaultGuideCheck([] { GuideManager::Instance()->CheckGuide(); });
  UIManager::RegisterPanel<Page_Task>();
  UIManager::RegisterPanel<Page_Study>();
  UIManager::RegisterPanel<Page_StudyTanChuang>();
}

std::vector<std::string> PlayableLayoutNames() {
  // The panels above that are built from a layout of their own (not Page_LevelupItem, nor
  // Page_NoDiamon2), and the rows they fill their lists with.
  return {Page_Loading::Name,        Page_ACCOUNT::Name,   Page_SetUp::Name,
          Page_DataUI::Name,         Page_LevelUp::Name,   Page_UnLockBuilding::Name,
          Page_UnLockBuilding_QueueIsFull::Name,           Page_Treasury::Name,
          Page_RichMan::Name,        Page_TheShip::Name,   Page_NoDiamon::Name,
          Page_NoMoney::Name,        Page_Task::Name,      Page_ShopUI::Name,
          UIPayment::Name,           PayMethodDialog::Name, Page_Guide::Name,
          Page_MaskPanel::Name,      Page_ShowTip::Name,   Page_LevelUp_Item::kPoolName,
          Page_TaskItem::kPoolName};
}

}  // namespace ZorviGame
