#pragma once
// A diamond price row, shipped and also downloaded as the current price list.
#include <cstdint>
#include <string>

#include "game/data/BaseData.h"

namespace ZorviGame {

class KivPayData : public BaseData {
 public:
  static constexpr const char* kClassName = "KivPayData";

  float Price = 0;    // shown after "$", charged through the checkout
  std::string Index;  // not read by the game
  int32_t Diamond = 0;  // not read: a shop row credits its own configured amount

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    BaseData::VisitFields(v, s);
    v("Price", s.Price);
    v("Index", s.Index);
    v("Diamond", s.Diamond);
  }
};

}  // namespace ZorviGame
