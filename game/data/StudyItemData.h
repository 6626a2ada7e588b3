#pragma once
// A research item: a one-time improvement bought with money that takes real time and then
// raises the revenue or lowers the prices of its buildings for good.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/data/BaseData.h"

namespace ZorviGame {

// What a research panel shows for an item.
enum class StudyItemState : int32_t {
  NoDependy = 0,
  CanStudy = 1,
  Studying = 2,
  OverStudy = 3,
};

class StudyItemData : public BaseData {
 public:
  static constexpr const char* kClassName = "StudyItemData";

  int32_t StudyID = 0;  // research group number (StudyUIData.StudyID)
  std::string Name;
  std::string Des;
  std::string IconName;
  std::string BuildingName;  // not read by the game
  int32_t Price = 0;
  int32_t BuildTime = 0;  // seconds
  int32_t Index = 0;      // slot in the group's panel
  std::vector<::ZorviGame::Dependy> Dependy;
  int32_t StudyType = 0;  // 3 price discount, 4 revenue bonus
  std::vector<std::string> BuildingID;  // affected buildings; the first is the home building
  int32_t Value = 0;                    // percent added to each affected building

  // Set by the research manager when the research starts or is restored; never stored.
  std::function<void(StudyItemData&)> OnComplete;

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    BaseData::VisitFields(v, s);
    v("StudyID", s.StudyID);
    v("Name", s.Name);
    v("Des", s.Des);
    v("IconName", s.IconName);
    v("BuildingName", s.BuildingName);
    v("Price", s.Price);
    v("BuildTime", s.BuildTime);
    v("Index", s.Index);
    v("Dependy", s.Dependy);
    v("StudyType", s.StudyType);
    v("BuildingID", s.BuildingID);
    v("Value", s.Value);
  }

  bool IsStudied() const;
  void SetIsStudied(bool on);
  bool InBuilding() const;
  void SetInBuilding(bool on);
  double BuildDate() const;  // OLE date; now when absent
  void SetBuildDate(double oleDate);

  // truncated(BuildTime x home-building factor - elapsed + 1): 61 at the start of a 60 s research,
  // 1 during its last second and at exactly 60 s, 0 once the time is over.
  int32_t RemainingTime() const;
  bool BoolEnoughDependy() const;
  // The first requirement not yet met, or null.
  const ::ZorviGame::Dependy* NoEnoughDependy() const;
  // Money >= Price, not yet studied, and the home building is built.
  bool EnoughMoney() const;
  StudyItemState State() const;

  // Completes the research: flags, RefreshStudyBuildItemUI, and the bonus of its type added to
  // every listed building.
  void DoStudy();

  const std::string& HomeBuildingID() const;
};

}  // namespace ZorviGame
