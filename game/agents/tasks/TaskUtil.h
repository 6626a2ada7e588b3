#pragma once
// Small helpers the agent tasks share: the agent a task runs on, settings of the game's enum
// kinds (by name or number), and claiming queue places and stations.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/bt/Task.h"
#include "game/core/EventManager.h"
#include "game/data/DataIDs.h"
#include "game/world/HeadTips.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

class AIBase;
class EquipmentBase;
class HumanBase;
struct QueueData;

namespace tasks {

template <class T>
T* AgentAs(const engine::bt::Node& n) {
  engine::SceneObject* o = n.gameObject();
  return o ? o->GetComponent<T>() : nullptr;
}
// The guest or staff member a task runs on.
HumanBase* HumanOf(const engine::bt::Node& n);
// The path range people walk on ("人物路径").
inline constexpr int kPeoplePath = 0;

// Enum settings: the member's name ("Login", "前厅", "人物路径", "排队已满") or its number.
bool ParseEventID(const nlohmann::json& j, EventID& out);
bool ParseBuildingID(const nlohmann::json& j, BuildingID& out);
bool ParsePathRange(const nlohmann::json& j, int& out);
bool ParseStateIcon(const nlohmann::json& j, StateIcon& out);

// Claims a queue place for `agent`. False, with nothing written, when another agent holds it
// (counted as a conflict: the callers look before they claim).
bool ClaimPlace(QueueData* place, engine::SceneObject* agent);
// Frees the place if `agent` still holds it.
void FreePlace(QueueData* place, engine::SceneObject* agent);
// Marks a station in use by `agent`.
void ClaimStation(EquipmentBase* station, engine::SceneObject* agent);

PointNode* FindNode(const std::string& name);

}  // namespace tasks
}  // namespace ZorviGame
