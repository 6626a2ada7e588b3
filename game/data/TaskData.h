#pragma once
// A task: reach a level with a building or an upgrade item, for a money or diamond reward.
#include <cstdint>
#include <string>

#include "game/data/BaseData.h"

namespace ZorviGame {

class TaskData : public BaseData {
 public:
  static constexpr const char* kClassName = "TaskData";

  std::string Des;
  int32_t Type = 0;  // 1 build, 2 building level, 3 upgrade-item level
  std::string TargetID;
  int32_t NeedCount = 0;
  std::string BuildingID;  // where the go action leads
  int32_t RewardType = 0;  // 1 money, else diamonds
  int32_t Reward = 0;
  int32_t StateID = 0;  // stage, counting from 1

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    BaseData::VisitFields(v, s);
    v("Des", s.Des);
    v("Type", s.Type);
    v("TargetID", s.TargetID);
    v("NeedCount", s.NeedCount);
    v("BuildingID", s.BuildingID);
    v("RewardType", s.RewardType);
    v("Reward", s.Reward);
    v("StateID", s.StateID);
  }

  // The counted level: building TargetID for types 1 and 2, item TargetID for type 3, else 0.
  int32_t CurCount() const;
  bool IsReady2Complete() const { return CurCount() >= NeedCount; }
  bool IsCompleted() const;
  void SetIsCompleted(bool on);
  // Marks the task taken, then RefreshTaskUI.
  void OnTaskComplete();
};

}  // namespace ZorviGame
