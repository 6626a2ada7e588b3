/*
 * Reads enum settings from JSON and lets agents claim queue places and stations. Events, path
 * ranges and icons go through one shared routine, building IDs through their own; a value that is
 * refused leaves the output untouched. A place records its holder in Obj, while a station gets an
 * in-use flag and ResortStats is told who claimed it.
 */
#include "game/agents/tasks/TaskUtil.h"

#include "game/agents/HumanBase.h"
#include "game/agents/ResortStats.h"
#include "game/world/BuildingBase.h"
#include "game/world/EquipmentBase.h"

namespace ZorviGame::tasks {

namespace {
// A number must lie in 0 to count - 1, and a string must equal one of the names exactly. For path
// ranges count is 6, so 5 and "前厅" both give 5 while 6 is refused. count must not exceed the name
// table, which is indexed unchecked.
template <class E>
bool ByNameOrNumber(const nlohmann::json& j, E& out, int count, std::string_view (*name)(int)) {
  if (j.is_number_integer()) {
    const int v = j.get<int>();
    if (v < 0 || v >= count) return false;
    out = static_cast<E>(v);
    return true;
  }
  if (!j.is_string()) return false;
  const std::string s = j.get<std::string>();
  for (int i = 0; i < count; ++i)
    if (name(i) == s) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

std::string_view EventName(int i) { return EventIDName(static_cast<EventID>(i)); }
std::string_view RangeName(int i) {
  static constexpr std::string_view names[] = {"人物路径", "车辆路径", "土豪车路径", "车辆离开路径", "初级温泉", "前厅"};
  return names[i];
}
std::string_view IconName(int i) {
  static constexpr std::string_view names[] = {"停车位已满", "餐位已满", "淋浴间已满", "武器店已满", "靶场已满", "排队已满"};
  return names[i];
}
}  // namespace

bool ParseEventID(const nlohmann::json& j, EventID& out) { return ByNameOrNumber(j, out, kEventIDCount, EventName); }
bool ParsePathRange(const nlohmann::json& j, int& out) { return ByNameOrNumber(j, out, 6, RangeName); }
bool ParseStateIcon(const nlohmann::json& j, StateIcon& out) { return ByNameOrNumber(j, out, 6, IconName); }

bool ParseBuildingID(const nlohmann::json& j, BuildingID& out) {
  if (j.is_number_integer()) {
    auto v = static_cast<BuildingID>(j.get<int>());
    // A number without a member is recognised by its name being empty or just the number's own
    // digits.
    if (EnumName(v).empty() || EnumName(v) == std::to_string(j.get<int>())) return false;
    out = v;
    return true;
  }
  if (!j.is_string()) return false;
  auto v = EnumParse<BuildingID>(j.get<std::string>());
  if (!v) return false;
  out = *v;
  return true;
}

bool ClaimPlace(QueueData* place, engine::SceneObject* agent) {
  if (!place) return false;
  // An agent that already holds the place may claim it again and gets true.
  if (place->Obj && place->Obj != agent) {
    ResortStats::Instance()->PlaceConflict(place, agent);
    return false;
  }
  place->Obj = agent;
  return true;
}

// The holder check keeps a late call by a former holder from emptying a place someone else has
// since taken.
void FreePlace(QueueData* place, engine::SceneObject* agent) {
  if (place && place->Obj == agent) place->Obj = nullptr;
}

void ClaimStation(EquipmentBase* station, engine::SceneObject* agent) {
  if (!station) return;
  station->SetIsUsing(true);
  ResortStats::Instance()->ClaimStation(station, agent);
}

PointNode* FindNode(const std::string& name) { return PointManager::Instance()->FindNode(name); }

HumanBase* HumanOf(const engine::bt::Node& n) { return AgentAs<HumanBase>(n); }

}  // namespace ZorviGame::tasks
