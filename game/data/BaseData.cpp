#include "game/data/BaseData.h"

#include "game/data/DataManager.h"

namespace ZorviGame {

bool Dependy::IsAchieved() const {
  auto* dm = DataManager::Instance();
  switch (Type) {
    case 1: {
      const StudyItemData* item = dm->GetStudyItemData(ID);
      return item && item->IsStudied();
    }
    // The map's buildings hold these same records, so their levels are read here directly.
    case 2: {
      const BuildingData* b = dm->GetBuildingData(ID);
      return b && b->Level() > 0;
    }
    case 3: {
      const BuildingData* b = dm->GetBuildingData(ID);
      return b && b->Level() >= Target;
    }
    case 4:
      return dm->MapLevel() >= Target;
    default:
      return false;
  }
}

}  // namespace ZorviGame
