#pragma once
// The scene's entry object and the game's service registry.
//
// Creating the entry object runs the start-up: keep or wipe the stored progress (everything
// but the e-mail goes until the first tutorial has been completed once), 60 frames per second,
// the core services in their fixed order, then the game start (log switch, launcher,
// attribution, purchase flow).
//
//   auto result = GameEntry::Create();          // default plan; result.ok / result.error
//   GameEntry::Data()->AddMoney(10);            // registry, once DataManager exists
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/Singleton.h"

namespace ZorviGame {

class Util;
class ConfigManager;
class GameManager;
class GameDataManager;
class EventManager;
class UIManager;
class LocalizationManager;
class PoolManager;
class AudioManager;
class DataManager;
class CarManager;
class IAPManager;
class SDKManager;
class GuideManager;
class MapManager;
class CameraManager;
class TipsManager;
class StudyManager;
class TaskManager;
class PointManager;
class IAttributionSdk;
class IPurchaseFlow;

// Creates one registry service (running its one-time initialisation). Returns an empty text on
// success, or the message that stops start-up (a data table that cannot be read).
struct ServiceStarter {
  std::string name;  // the registry property: "Util", "Config", "GM", ...
  std::function<std::string()> start;
};

struct StartupPlan {
  std::vector<ServiceStarter> services;  // in the fixed order of creation
  std::function<void()> checkGuide;      // the tutorial manager's guide check (launcher)
  std::shared_ptr<IAttributionSdk> attribution;
  std::shared_ptr<IPurchaseFlow> purchase;
};

// The plan of the full game: every service that exists, in the fixed order.
StartupPlan DefaultStartupPlan();
// The tutorial manager's guide check that DefaultStartupPlan hands the launcher; the panels that
// run the tutorial provide it when they are registered.
void SetDefaultGuideCheck(std::function<void()> check);

struct StartupResult {
  bool ok = false;
  std::string error;             // why start-up stopped
  std::vector<std::string> started;  // registry names in creation order
  bool wiped = false;            // the first-run reset cleared the store
};

class GameEntry : public engine::Behaviour {
 public:
  explicit GameEntry(StartupPlan plan);

  // Makes the scene object "GameEntry" with this component, which runs the start-up.
  static GameEntry* Create(StartupPlan plan = DefaultStartupPlan());
  const StartupResult& result() const { return result_; }

  // The sign-up e-mail read before the first-run reset and written back after it.
  std::string email;

  // ---- Registry ------------------------------------------------------------------------
  static ZorviGame::Util* Util();
  static ConfigManager* Config();
  static GameManager* GM();
  static GameDataManager* GameData();
  static EventManager* Event();
  static UIManager* UI();
  // Services of later parts of the game: these compile wherever the service's header is
  // included (T defaults to the service's class).
  template <class T = LocalizationManager> static T* Localization() { return T::Instance(); }
  template <class T = PoolManager> static T* Pool() { return T::Instance(); }
  template <class T = AudioManager> static T* Audio() { return T::Instance(); }
  template <class T = DataManager> static T* Data() { return T::Instance(); }
  template <class T = CarManager> static T* Car() { return T::Instance(); }
  // Pass-through: created on first access.
  template <class T = IAPManager> static T* IAP() { return T::Instance(); }
  template <class T = SDKManager> static T* SDK() { return T::Instance(); }
  template <class T = GuideManager> static T* Guide() { return T::Instance(); }
  template <class T = MapManager> static T* Map() { return T::Instance(); }
  template <class T = CameraManager> static T* Camera() { return T::Instance(); }
  template <class T = TipsManager> static T* Tips() { return T::Instance(); }
  template <class T = StudyManager> static T* Study() { return T::Instance(); }
  template <class T = TaskManager> static T* Task() { return T::Instance(); }
  template <class T = PointManager> static T* Point() { return T::Instance(); }

 protected:
  void Awake() override;

 private:
  void RunStartup();
  void GameStart();

  StartupPlan plan_;
  StartupResult result_;
};

// The store key of the first tutorial's completion flag.
inline constexpr const char* kFirstGuideKey = "GuideID新手引导";

}  // namespace ZorviGame
