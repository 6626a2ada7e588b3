#pragma once
// The behaviour trees the agents load by name (Trees/<name>.json); start-up requires each.
#include <string>
#include <vector>

namespace ZorviGame::AgentTree {

inline constexpr const char* Guest = "顾客";
inline constexpr const char* RichMan = "土豪";
inline constexpr const char* Vehicle = "车辆";
inline constexpr const char* RichMansCar = "土豪车";
inline constexpr const char* Ship = "theshiptree";

inline std::vector<std::string> All() { return {Guest, RichMan, Vehicle, RichMansCar, Ship}; }

}  // namespace ZorviGame::AgentTree
