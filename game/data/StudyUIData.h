#pragma once
// A research group (one per building); its items carry the same StudyID.
#include <cstdint>
#include <string>

#include "game/data/BaseData.h"

namespace ZorviGame {

class StudyUIData : public BaseData {
 public:
  static constexpr const char* kClassName = "StudyUIData";

  int32_t StudyID = 0;
  std::string Name;
  std::string Des;
  std::string IconName;

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    BaseData::VisitFields(v, s);
    v("StudyID", s.StudyID);
    v("Name", s.Name);
    v("Des", s.Des);
    v("IconName", s.IconName);
  }
};

}  // namespace ZorviGame
