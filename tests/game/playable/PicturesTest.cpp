// Pictures of the HUD and the upgrade panel over the resort, for a person to look at:
//   test_game_playable --gtest_also_run_disabled_tests --gtest_filter='*Pictures*'
// writes playable_hud.png, playable_levelup.png and the others into the build folder.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "game/core/GameManager.h"
#include "game/core/LocalizationManager.h"
#include "game/data/DataManager.h"
#include "game/ui/Page_LevelUp.h"
#include "game/ui/Page_Loading.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"

using namespace ZorviGame;

namespace {

using PicturesTest = playable::PlayableTest;

TEST_F(PicturesTest, DISABLED_HudAndUpgradePanel) {
  StartSignedUp();
  BuildingBase* lobby = MapManager::Instance()->GetBuilding(BuildingID::前厅);
  CameraManager::Instance()->LookAt(lobby->gameObject()->position(), 17);
  Run(Page_Loading::kFillSeconds + 2);
  DataManager::Instance()->SetMoney(3450);
  DataManager::Instance()->GetBuildingItemData(std::string_view("前厅单价1"))->SetLevel(2);
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  Shoot("playable_hud.png");

  auto data = std::make_shared<Page_LevelUpData>();
  data->BuildingBase = lobby;
  data->guid = CameraManager::Instance()->Move2Building(lobby, CameraMoveType::LevelUp, [data] {
    UIManager::Instance()->OpenUI<Page_LevelUp>(UILevel::PopUI, data);
  });
  Run(8);
  Shoot("playable_levelup.png");

  UIManager::Instance()->GetUI<Page_LevelUp>()->exEquipOrStall(true);
  Shoot("playable_levelup_staff.png");

  // The rank complete, its upgrade running.
  for (const auto& id : lobby->Data()->CurItems()) {
    auto* item = DataManager::Instance()->GetBuildingItemData(std::string_view(id));
    item->SetLevel(item->MaxLevel());
  }
  auto* panel = UIManager::Instance()->GetUI<Page_LevelUp>();
  panel->exEquipOrStall(false);
  panel->UpdateInfo(true);
  panel->BuildUpgrade();
  Run(1);
  Shoot("playable_levelup_upgrading.png");
}

// The HUD with the rich man's button and the upgrade panel's two views in each of the five
// languages: playable_<view>_<language>.png, to look for cut or overlapping text.
TEST_F(PicturesTest, DISABLED_EveryLanguage) {
  StartSignedUp();
  BuildingBase* lot = MapManager::Instance()->GetBuilding(BuildingID::停车场1);
  CameraManager::Instance()->LookAt(lot->gameObject()->position(), 17);
  Run(Page_Loading::kFillSeconds + 2);
  // The garden plaza with the unbuilt shower room's building site beside the fountain.
  CameraManager::Instance()->LookAt({11.5f, 0, -31}, 16);
  Shoot("playable_plaza.png");
  CameraManager::Instance()->LookAt(lot->gameObject()->position(), 17);
  const std::pair<SystemLanguage, const char*> languages[] = {{SystemLanguage::English, "en"},
                                                              {SystemLanguage::Japanese, "ja"},
                                                              {SystemLanguage::Korean, "ko"},
                                                              {SystemLanguage::Russian, "ru"},
                                                              {SystemLanguage::Spanish, "es"}};
  for (const auto& [language, tag] : languages) {
    LocalizationManager::Instance()->ChangeLanguage(language);
    GameManager::Instance()->RichManDance = true;
    EventManager::Instance()->Send(EventID::RefreshDataUI, {});
    Shoot(std::string("playable_hud_") + tag + ".png");
    auto data = std::make_shared<Page_LevelUpData>();
    data->BuildingBase = lot;
    UIManager::Instance()->OpenUI<Page_LevelUp>(UILevel::PopUI, data);
    Run(1);
    Shoot(std::string("playable_levelup_") + tag + ".png");
    UIManager::Instance()->GetUI<Page_LevelUp>()->exEquipOrStall(true);
    Shoot(std::string("playable_staff_") + tag + ".png");
    UIManager::Instance()->CloseUI(Page_LevelUp::Name);
    Run(0.5);
    for (const char* page : {"Page_SetUp", "Page_ACCOUNT"}) {
      UIManager::Instance()->OpenUI(page, UILevel::PopUI);
      Run(1);
      Shoot(std::string("playable_") + page + "_" + tag + ".png");
      UIManager::Instance()->CloseUI(page);
      Run(0.5);
    }
  }
}

}  // namespace
