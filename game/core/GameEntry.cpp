#include "game/core/GameEntry.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/core/AudioManager.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameManager.h"
#include "game/core/LocalizationManager.h"
#include "game/core/PoolManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"
#include "game/services/ads/AttributionSdk.h"
#include "game/services/pay/PurchaseFlow.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

namespace {
template <class T>
ServiceStarter Starter(const char* name) {
  return {name, [] {
            T::Instance();
            return std::string();
          }};
}
// A registry place whose service a later part of the game provides.
ServiceStarter NotYetBuilt(const char* name) { return {name, {}}; }
}  // namespace

StartupPlan DefaultStartupPlan() {
  StartupPlan plan;
  // The fixed order of creation, which is also the order of initialisation: configuration
  // before GameManager, localization before the panels, the data tables last.
  plan.services = {
      Starter<ZorviGame::Util>("Util"),
      Starter<ConfigManager>("Config"),
      Starter<GameManager>("GM"),
      Starter<GameDataManager>("GameData"),
      Starter<EventManager>("Event"),
      {"Localization", [] { return LocalizationManager::Instance()->LoadError(); }},
      Starter<UIManager>("UI"),
      Starter<PoolManager>("Pool"),
      Starter<AudioManager>("Audio"),
      {"Data",
       [] {
         auto* data = DataManager::Instance();
         return data->LoadError() ? data->LoadError()->Message() : std::string();
       }},
      // The vehicle manager needs the loaded map; StartWorld() creates it right after start-up.
      NotYetBuilt("Car"),
  };
  plan.checkGuide = {};  // the tutorial manager's CheckGuide, once it exists
  plan.attribution = std::make_shared<DesktopAttributionSdk>();
  plan.purchase = std::make_shared<NoPurchaseFlow>();
  return plan;
}

GameEntry::GameEntry(StartupPlan plan) : plan_(std::move(plan)) {}

GameEntry* GameEntry::Create(StartupPlan plan) {
  auto* object = engine::Engine::Current().scene().CreateObject("GameEntry");
  return object->AddComponent<GameEntry>(std::move(plan));
}

void GameEntry::Awake() { RunStartup(); }

void GameEntry::RunStartup() {
  auto& store = engine::Engine::Current().store();

  // Until the first tutorial has been completed once, every launch starts from nothing;
  // only the sign-up e-mail survives.
  // One transaction: a kill between the wipe and the write-back would lose the e-mail.
  email = store.GetString(StoreKey::Email, "");
  {
    engine::Store::Group group(store);
    if (store.GetInt(kFirstGuideKey, 0) != 1) {
      store.DeleteAll();
      result_.wiped = true;
    }
    if (!email.empty()) store.SetString(StoreKey::Email, email);
    if (!group.Commit()) result_.wiped = false;
  }

  // The entry object lives for the whole run; this engine has no scene changes to survive.
  engine::Time::SetTargetFrameRate(60);

  for (const auto& service : plan_.services) {
    if (!service.start) continue;
    if (std::string error = service.start(); !error.empty()) {
      engine::log::Error(error);
      result_.error = std::move(error);
      return;
    }
    result_.started.push_back(service.name);
  }

  GameStart();
  result_.ok = true;
}

void GameEntry::GameStart() {
  // Without a test configuration the log stays on, so the failure that caused it is seen.
  const TestConfig* test = ConfigManager::Instance()->GetConfig<TestConfig>();
  engine::log::SetEnabled(test ? test->ShowLog : true);

  auto* gm = GameManager::Instance();
  gm->SetGuideCheck(plan_.checkGuide);
  gm->Launcher();

  if (plan_.attribution) StartAttribution(*plan_.attribution);
  if (plan_.purchase) plan_.purchase->Init();
}

ZorviGame::Util* GameEntry::Util() { return ZorviGame::Util::Instance(); }
ConfigManager* GameEntry::Config() { return ConfigManager::Instance(); }
GameManager* GameEntry::GM() { return GameManager::Instance(); }
GameDataManager* GameEntry::GameData() { return GameDataManager::Instance(); }
EventManager* GameEntry::Event() { return EventManager::Instance(); }
UIManager* GameEntry::UI() { return UIManager::Instance(); }

}  // namespace ZorviGame
