#pragma once
// The data records of the panels: each panel class has one, named after it with "Data", that the
// opener fills and passes to UIManager::OpenUI. Panels whose data has no fields still have their
// class, so opening code reads the same everywhere.
// (Page_UnLockBuilding_QueueIsFullData lives with the map, which opens that panel.)
#include <string>

#include "game/ui/UIBase.h"

namespace ZorviGame {

class BuildingBase;
class StudyUIData;
struct Dependy;

struct Page_LevelUpData : IUIData {
  ZorviGame::BuildingBase* BuildingBase = nullptr;  // the building shown
  std::string guid;  // the camera move's token, given back when the panel closes
};

struct Page_TreasuryData : IUIData {
  ZorviGame::BuildingBase* BuildingBase = nullptr;
  std::string guid;
};

struct Page_UnLockBuildingData : IUIData {
  BuildingBase* buildingBase = nullptr;
  std::string Guid;
};

struct Page_StudyTanChuangData : IUIData {
  ZorviGame::StudyUIData* StudyUIData = nullptr;  // the research group of one building
  const ZorviGame::Dependy* Dependy = nullptr;     // the requirement that led here; may be absent
};

struct Page_DataUIData : IUIData {};
struct Page_LevelupItemData : IUIData {};
struct Page_LoadingData : IUIData {};
struct Page_MaskPanelData : IUIData {};
struct Page_ShowTipData : IUIData {};
struct Page_StudyData : IUIData {};
struct Page_TaskData : IUIData {};

}  // namespace ZorviGame
