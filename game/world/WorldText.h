#pragma once
// Event arguments as text: the world compares building IDs sent on the bus with its own.
#include <any>
#include <string>

namespace ZorviGame {

// Text, a C string, an integer or a BuildingID as its text; "" for anything else.
std::string ArgText(const std::any& a);

}  // namespace ZorviGame
