#pragma once
// One building of the resort: its record, its looks per level (lock cover, environment sets,
// level variants), its stations, its check point and guest queue, and its builds, which run
// through a builder of the map with a countdown bubble.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/SceneObject_Ex.h"
#include "game/data/BuildingData.h"
#include "game/data/DataIDs.h"

namespace ZorviGame {

class EquipmentBase;
class PointNode;
class UICdItem;
class BuildingBase;

// One place of a queue. Agents claim it by writing themselves into Obj and free it by clearing Obj.
struct QueueData {
  PointNode* Point = nullptr;
  engine::SceneObject* Obj = nullptr;
  int Index = 0;  // 1 = the front place
};

// A group of model variants, one child per level: child Level - 1 is shown; hidden while unbuilt.
class ChangeByLevel : public engine::Component {
 public:
  void Init(BuildingBase* building);
};

class BuildingBase : public SceneObject_Ex {
 public:
  // Scene data, or fixed by the kind.
  BuildingID ID = BuildingID::None;

  // ---- Virtual operations --------------------------------------------------------------
  // Unlocks the first locked station in Equipments order (every kind, despite the name).
  virtual void UnlockParkingSpace();
  // The common set-up; kinds add their own around it.
  virtual void Init();
  virtual void RefreshModel();
  // Starts a build or upgrade through a free builder; false (nothing changed) when refused or
  // when the store could not write it. `pay` spends the price in the same transaction.
  virtual bool DoBuild(bool fromInit, const std::function<void()>& pay = {});
  // Spends the diamonds and finishes the running build at once. Nothing happens (and nothing is
  // spent) when no build is running.
  virtual void CompleteByDiamond(int diamond);
  virtual bool IsCanUse() const;
  virtual EquipmentBase* GetUnUsedEquipment() const;
  virtual EquipmentBase* GetRandomUnUsedEquipment() const;
  // The place a newly arriving guest takes; null when the queue is full.
  virtual QueueData* GetLastQueueData() const;
  virtual QueueData* GetQueueData() const;
  virtual void DoBuildAction() {}
  // What the scene shows once a build has finished (the new level is stored by then).
  virtual void OnBuildComplete();
  virtual void PlayVFX(int num);

  void DoEvent(int eventID, const EventArgs& args) override;

  // ---- Members -------------------------------------------------------------------------
  BuildingData* Data() const { return _data; }
  const std::vector<EquipmentBase*>& Equipments() const { return _equipments; }
  PointNode* CheckPos() const { return _checkPos; }
  const std::vector<QueueData*>& QueueList() const { return _queueList; }
  int UnlockEquipsNum() const;
  QueueData* GetNextQueueData(int index) const;
  // The building's level (0 without a record).
  int Level() const { return _data ? _data->Level() : 0; }
  // The ID's enumeration name ("前厅").
  std::string IDText() const { return EnumName(ID); }

  engine::SceneObject* LockObject() const { return _objLock; }
  const std::vector<engine::SceneObject*>& ObjMask() const { return _objMask; }
  const std::vector<engine::SceneObject*>& EnvObjects() const { return _objEnvs; }
  UICdItem* CdItem() const { return _cdItem; }
  // A build is running and its countdown bubble is counting.
  bool IsBuilding() const;

  std::string _cameraMoveGuid;  // not used by the building itself

 protected:
  // Data = the record of ID (the kinds that raise their level need it before the common set-up).
  void FetchData();

  BuildingData* _data = nullptr;
  std::vector<EquipmentBase*> _equipments;
  engine::SceneObject* _objLock = nullptr;
  std::vector<ChangeByLevel*> _changeObjs;
  std::vector<engine::SceneObject*> _objMask;
  PointNode* _checkPos = nullptr;
  std::vector<QueueData*> _queueList;
  std::vector<std::unique_ptr<QueueData>> _queueStore;
  std::vector<engine::SceneObject*> _objEnvs;  // set k at index k - 1; null where the scene has none
  // Counts the running build down to FinishBuild.
  void CountBuild();
  // Stores the new level (with `pay`, in one transaction), then shows it; false when it could
  // not be written.
  bool FinishBuild(const std::function<void()>& pay);
  UICdItem* _cdItem = nullptr;
};

}  // namespace ZorviGame
