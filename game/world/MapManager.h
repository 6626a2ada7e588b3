#pragma once
// The resort map: the scene object every building hangs under. At start-up it sets up every
// building, then looks buildings up by ID and hands out builders (one per running build).
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Math.h"
#include "game/core/SceneObject_Ex.h"
#include "game/core/Singleton.h"
#include "game/data/DataIDs.h"
#include "game/data/DataManager.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

class BuildingBase;
class BuildingData;
class StudyItemData;

// The builder-busy panel's data: the build that frees a builder first (or the research, when
// the research manager opens it).
struct Page_UnLockBuilding_QueueIsFullData : IUIData {
  ::ZorviGame::StudyItemData* StudyItemData = nullptr;
  BuildingBase* buildingBase = nullptr;
};

class MapManager : public SceneObject_Ex, public Singleton<MapManager>, public IBuildingIncomeSource {
 public:
  static constexpr const char* kBuilderBusyPanel = "Page_UnLockBuilding_QueueIsFull";

  // Every building under the map at start-up, in scene order (hidden ones included).
  std::vector<BuildingBase*> AllBuilding;
  // Guest buildings (table BelongType 1) and vehicle buildings (BelongType 2).
  std::vector<BuildingBase*> HumanBuilding;
  std::vector<BuildingBase*> CarBuilding;

  // Tap handling state (the per-frame tap handling lives with the input code).
  BuildingBase* CurSelectBuilding = nullptr;
  std::string _cameraMoveGuid;
  bool _isHitBuilding = false;
  engine::Vec3 _clickPos{};

  // Start-up: finds and sets up every building, installs the map as the economy's income source.
  void OnSingletonInit() override;

  // The first building with the ID; otherwise the error "找不到ID为<color=green>…</color>的建筑".
  BuildingBase* GetBuilding(BuildingID id) const;
  BuildingBase* GetBuilding(std::string_view id) const;

  // The buildings holding a builder, in the order they took it.
  const std::vector<BuildingData*>& BuildingList() const { return _workerInBuilding; }
  // Takes a builder for the build of `building`; when all are busy opens the builder-busy panel
  // naming the build that finishes first, and returns false.
  bool SetWorker(BuildingData* building);
  // Gives the builder of `building` back (nothing when it holds none).
  void RecycleWorker(BuildingData* building);
  // The building of the running build with the least time left (ties: the one started first).
  BuildingBase* GetMinTimerWorkdingBuilding() const;

  // Money per minute of the built buildings: income speed x unlocked stations.
  double AllBuildIncomeSpeed() const override;

 protected:
  void OnDestroy() override;

 private:
  std::vector<BuildingData*> _workerInBuilding;
  bool _initialised = false;
};

}  // namespace ZorviGame
