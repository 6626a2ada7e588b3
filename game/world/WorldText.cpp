/*
 * Turns a std::any event argument into text by trying each accepted type in turn; null C strings,
 * empty values and other types give empty text.
 */
#include "game/world/WorldText.h"

#include <string_view>

#include "game/data/DataIDs.h"

namespace ZorviGame {

std::string ArgText(const std::any& a) {
  if (auto* s = std::any_cast<std::string>(&a)) return *s;
  if (auto* s = std::any_cast<const char*>(&a)) return *s ? *s : "";
  if (auto* s = std::any_cast<std::string_view>(&a)) return std::string(*s);
  if (auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
  if (auto* id = std::any_cast<BuildingID>(&a)) return EnumName(*id);
  return "";
}

}  // namespace ZorviGame
