/*
 * Walks a loaded resort scene and gathers, as rule and message pairs, where it falls short of what
 * the tables and the world code ask for. CheckWorldContent loads tables and scene into a temporary
 * engine and hands both to CheckWorldScene, which drives one Checker through its passes. The
 * passes share the report, the point manager and the travel lists: fixed nodes, stations and
 * queues add marker names to travel, and the graph pass reads them last. A shortfall is recorded
 * and the walk goes on, so one run can list many.
 */
#include "game/world/WorldContentCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/anim/Animation.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/fs/Fs.h"
#include "engine/log/Log.h"
#include "engine/nav/NavGraph.h"
#include "game/core/PoolManager.h"
#include "game/data/DataManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/BuildingKinds.h"
#include "game/world/EquipmentBase.h"
#include "game/world/MapManager.h"
#include "game/world/ParkingBase.h"
#include "game/world/PointManager.h"
#include "game/world/UICdItem.h"
#include "game/world/WorldComponents.h"

namespace ZorviGame {

namespace {

std::string K(int k) { return std::to_string(k); }

// Queue points each queued building looks up.
int QueuePoints(BuildingID id) {
  switch (id) {
    case BuildingID::前厅: return 8;
    case BuildingID::淋浴室: return 5;
    case BuildingID::温泉: return 5;
    case BuildingID::按摩室: return 4;
    case BuildingID::火锅温泉: return 5;
    default: return 0;
  }
}

// Keeps the scene, tables and options by reference, so it must not outlive them. CheckWorldScene
// fills it by position, so adding or moving a field means changing that initialiser too.
struct Checker {
  const engine::Scene& scene;
  const DataManager& data;
  const WorldCheckOptions& opt;
  ContentReport report;
  PointManager* points = nullptr;
  // Markers each graph's agents travel between.
  std::map<PathRange, std::vector<std::string>> travel;

  // Reports the marker when it is not found, or when there is no point manager at all. Callers
  // ignore the result and still add the name to travel, because Graphs passes over names it cannot
  // find.
  PointNode* Node(const std::string& name, const char* why) {
    PointNode* n = points ? points->TryFindNode(name) : nullptr;
    if (!n) report.Add("nodes", "missing marker \"" + name + "\" (" + why + ")");
    return n;
  }

  void Buildings(MapManager* map) {
    std::vector<BuildingBase*> all = map->gameObject()->GetComponentsInChildren<BuildingBase>(true);
    for (const auto& row : data.GetAllBuildingData()) {
      auto id = EnumParse<BuildingID>(row->ID);
      // A row whose ID does not parse as a BuildingID has nothing to be compared with and is
      // skipped.
      if (!id) continue;
      const bool there = std::any_of(all.begin(), all.end(), [&](BuildingBase* b) { return b->ID == *id; });
      if (!there) report.Add("buildings", "no building on the map for the row " + row->ID);
    }
    std::set<BuildingID> seen;
    for (BuildingBase* b : all) {
      const std::string name = b->IDText();
      // insert(...).second is false for an ID met before. The pier is exempt, so it may repeat an
      // earlier building's ID.
      if (!seen.insert(b->ID).second && !dynamic_cast<TheShipParking*>(b))
        report.Add("buildings", "two buildings with the ID " + name + " (only the first is ever found)");
      Parts(b);
      Stations(b);
      Queue(b);
    }
  }

  void Parts(BuildingBase* b) {
    const std::string name = b->IDText() + " (" + b->gameObject()->name() + ")";
    engine::SceneObject* o = b->gameObject();
    if (o->layer() != 8) report.Add("buildings", name + ": not on layer 8, taps cannot reach it");
    engine::SceneObject* lock = o->Find("Lock");
    if (!lock || lock->childCount() < 2) report.Add("buildings", name + ": needs \"Lock\" with two mask children");
    const int envs = b->ID == BuildingID::金库 ? 10 : 5;
    for (int k = 1; k <= envs; ++k)
      if (!o->Find("Env/Lv" + K(k))) report.Add("buildings", name + ": missing \"Env/Lv" + K(k) + "\"");
    if (!o->GetComponentInChildren<UICdItem>(true)) report.Add("buildings", name + ": no countdown bubble (UICdItem)");
    engine::SceneObject* vfx = o->Find("VFX");
    // The child count is tested before GetChild(0), so an empty "VFX" is reported and not indexed.
    if (!vfx || vfx->childCount() == 0 ||
        !vfx->GetChild(0)->GetComponentInChildren<engine::anim::ParticleEffect>(true))
      report.Add("buildings", name + ": no effect under \"VFX\" child 0");
  }

  void Stations(BuildingBase* b) {
    const BuildingData* row = data.GetBuildingData(b->ID);
    if (!row) return;
    const std::string name = b->IDText();
    // One station counts before any item is bought, and each type 3 item of the building adds its
    // MaxLevel. Two such items with MaxLevel 2 and 3 give 1 + 2 + 3 = 6.
    int needed = 1;
    bool any = false;
    for (const auto& item : data.GetAllBuildingItemData())
      if (item->BuildingID == row->ID && item->Type == 3) {
        needed += item->MaxLevel();
        any = true;
      }
    std::vector<EquipmentBase*> stations = b->gameObject()->GetComponentsInChildren<EquipmentBase>(true);
    if (stations.empty() && !any) return;  // the treasury and the pier serve nobody
    std::vector<int> indices;
    for (EquipmentBase* e : stations) indices.push_back(e->Index);
    std::sort(indices.begin(), indices.end());
    // After sorting, position i must hold i + 1. Both 1, 2, 4 and 1, 2, 2 fail at i = 2, where 3
    // is expected; the loop stops there, so a building gets one numbering issue.
    for (size_t i = 0; i < indices.size(); ++i)
      if (indices[i] != static_cast<int>(i) + 1) {
        report.Add("stations", name + ": stations must be numbered 1 to " + K(static_cast<int>(indices.size())) +
                                   " without gaps or repeats");
        break;
      }
    // Only a shortage is reported; stations beyond what the tables unlock pass.
    if (static_cast<int>(stations.size()) < needed)
      report.Add("stations", name + ": " + K(static_cast<int>(stations.size())) + " stations, the tables can unlock " +
                                 K(needed));

    auto* lot = dynamic_cast<ParkingBase*>(b);
    for (EquipmentBase* e : stations) {
      const std::string what = name + " station " + K(e->Index);
      if (auto* bay = dynamic_cast<ParkingSpace*>(e)) {
        engine::SceneObject* o = bay->gameObject();
        if (!o->Find("Lock") || !o->Find("Unlock")) report.Add("stations", what + ": needs \"Lock\" and \"Unlock\"");
        if (!bay->TurnPos && !o->Find(bay->_turnPosPath)) report.Add("stations", what + ": no TurnPos");
        if (!bay->CarPos && !o->Find(bay->_carPosPath)) report.Add("stations", what + ": no CarPos");
        // The marker prefix comes from the lot's CarType, so a bay without a bus lot has no names
        // to look up and ends here.
        if (!lot || (lot->CarType != CarType::Bus && lot->CarType != CarType::Bus2)) {
          report.Add("stations", what + ": a bay of a building that is not a bus lot");
          continue;
        }
        const std::string prefix = lot->CarType == CarType::Bus ? "停车场1" : "停车场2";
        Node(prefix + "停车点" + K(e->Index), "bay lane point");
        Node(prefix + "下车点" + K(e->Index), "bay drop-off point");
        // The lane point is travelled by vehicles and the drop-off point by people, so each joins
        // a different graph's list. Bay 2 of a Bus lot adds "停车场1停车点2" and "停车场1下车点2".
        travel[PathRange::车辆路径].push_back(prefix + "停车点" + K(e->Index));
        travel[PathRange::人物路径].push_back(prefix + "下车点" + K(e->Index));
        continue;
      }
      if (e->gameObject()->childCount() < row->MaxLevel)
        report.Add("stations", what + ": " + K(e->gameObject()->childCount()) + " model variants for " +
                                   K(row->MaxLevel) + " levels");
      const std::string action = name + "交互点" + K(e->Index);
      Node(action, "station action point");
      travel[PathRange::人物路径].push_back(action);
      if (b->ID == BuildingID::淋浴室) {
        Node("浴室更衣点" + K(e->Index), "changing point");
        travel[PathRange::人物路径].push_back("浴室更衣点" + K(e->Index));
      }
    }
  }

  void Queue(BuildingBase* b) {
    const int places = QueuePoints(b->ID);
    // Zero places means the building has no queue, so not even a check point is asked of it.
    if (places == 0) return;
    const BuildingData* row = data.GetBuildingData(b->ID);
    const std::string name = b->IDText();
    Node(name + "检测点", "check point");
    travel[PathRange::人物路径].push_back(name + "检测点");
    for (int k = 1; k <= places; ++k) {
      Node(name + "排队点" + K(k), "queue point");
      travel[PathRange::人物路径].push_back(name + "排队点" + K(k));
    }
    if (!row) return;
    // The longest queue is taken as the building's MaxLevel, except in the lobby, which starts at
    // 3 and adds Value times MaxLevel for each type 5 item. One such item with Value 1 and
    // MaxLevel 5 gives 3 + 5 = 8, which just fits the lobby's 8 places.
    int longest = row->MaxLevel;
    if (b->ID == BuildingID::前厅) {
      longest = 3;
      for (const auto& item : data.GetAllBuildingItemData())
        if (item->BuildingID == row->ID && item->Type == 5) longest += item->Value * item->MaxLevel();
    }
    if (longest > places)
      report.Add("queue", name + ": the tables allow a queue of " + K(longest) + ", the scene has " + K(places) +
                              " places");
  }

  void FixedNodes() {
    for (const char* n : {"车辆出现点", "车辆消失点", "船出生点", "土豪车生成点", "土豪车离开点", "土豪下车点", "船泊人物下车点"})
      Node(n, "vehicle route");
    for (int k = 1; k <= 5; ++k) {
      Node("停车场排队队列" + K(k), "car queue");
      travel[PathRange::车辆路径].push_back("停车场排队队列" + K(k));
    }
    // These names need only exist; they do not join travel, so their distance to a graph is not
    // checked.
    for (const std::string& n : opt.extraNodes) Node(n, "named by a behaviour tree");
    auto& cars = travel[PathRange::车辆路径];
    // Goes to the front because Graphs searches from the first usable marker in the list, which
    // makes the vehicles' appearance point the start of those searches.
    cars.insert(cars.begin(), "车辆出现点");
    cars.push_back("车辆消失点");
    auto& people = travel[PathRange::人物路径];
    people.push_back("船泊人物下车点");
    people.push_back("土豪下车点");
    travel[PathRange::土豪车路径] = {"土豪车生成点", "土豪下车点", "土豪车离开点"};
  }

  void Pools(PoolManager* pools) {
    std::vector<std::string> names = opt.poolNames;
    if (pools)
      for (const PoolData& d : pools->m_PoolDatas) names.push_back(d.PoolName);
    // A name given both in the options and as a preset is looked up once.
    std::set<std::string> done;
    for (const std::string& n : names)
      if (done.insert(n).second && !engine::assets::PrefabExists(n))
        report.Add("pools", "no template Prefabs/" + n + ".json for the pool \"" + n + "\"");
  }

  // Distance from p to the nearest node of the mask over every active graph of the scene.
  float Reach(engine::Vec3 p, uint32_t mask) const {
    // Stays infinite when no graph offers a node for the mask, which lets Graphs tell "on no"
    // graph from "too far".
    float best = std::numeric_limits<float>::infinity();
    for (auto* g : scene.FindObjectsOfType<engine::nav::NavGraphComponent>(false)) {
      int n = g->graph.Nearest(p, mask);
      if (n >= 0) best = std::min(best, (g->graph.node(n).pos - p).Magnitude());
    }
    return best;
  }

  // For each path range, drops repeated, unfound and out-of-reach markers, then searches from the
  // first one left to each of the others. With A, B and C left it tests A to B and A to C, but not
  // B to C or the way back.
  void Graphs() {
    static const std::map<PathRange, const char*> kNames = {
        {PathRange::人物路径, "people's path"}, {PathRange::车辆路径, "vehicle path"}, {PathRange::土豪车路径, "rich man's lane"}};
    for (auto& [range, names] : travel) {
      const uint32_t mask = PathRangeMask(range);
      const std::string graph = std::string(kNames.at(range)) + " (graph " + K(static_cast<int>(range)) + ")";
      std::vector<std::pair<std::string, engine::Vec3>> pts;
      std::set<std::string> seen;
      for (const std::string& n : names) {
        if (!seen.insert(n).second) continue;
        PointNode* node = points ? points->TryFindNode(n) : nullptr;
        if (!node) continue;  // reported under nodes
        const float d = Reach(node->Position(), mask);
        // With a reach of 3, a marker 3 away passes and one 3.5 away is reported. Out-of-reach
        // markers are left out of pts, so they do not raise a second issue in the path search.
        if (!(d <= opt.graphReach)) {
          report.Add("graphs", "\"" + n + "\" is " + (std::isinf(d) ? std::string("on no") : "too far from the") + " " + graph);
          continue;
        }
        pts.push_back({n, node->Position()});
      }
      std::vector<engine::Vec3> path;
      // Starts at 1 because entry 0 is the origin; with fewer than two markers nothing is
      // searched. Any result other than Complete counts as unreachable.
      for (size_t i = 1; i < pts.size(); ++i)
        if (engine::nav::FindPath(scene, pts[0].second, pts[i].second, mask, path) != engine::nav::PathResult::Complete)
          report.Add("graphs", "\"" + pts[i].first + "\" cannot be reached from \"" + pts[0].first + "\" on the " + graph);
    }
    // The ship's marker is not in travel, so only its distance to the vehicle path is tested, not
    // a route. FixedNodes has already reported it if absent.
    PointNode* sea = points ? points->TryFindNode("船出生点") : nullptr;
    if (sea && !(Reach(sea->Position(), PathRangeMask(PathRange::车辆路径)) <= opt.graphReach))
      report.Add("graphs", "\"船出生点\" is not on the vehicle path (graph 1) the ship sails on");
  }
};

}  // namespace

std::vector<std::string> WorldCheckOptions::DefaultPoolNames() {
  std::vector<std::string> names;
  for (int k = 1; k <= 10; ++k) names.push_back("Customer" + K(k));
  for (int k = 1; k <= 5; ++k) names.push_back("Bus" + K(k));
  // The number follows "Bus2", giving "Bus21" to "Bus25", which stay distinct from "Bus1" to
  // "Bus5" above.
  for (int k = 1; k <= 5; ++k) names.push_back("Bus2" + K(k));
  for (const char* n : {"RichMan", "TheShip", "SuperCar", "tx_pr_qian01", "tx_pr_cp", "tx_pr_zs", "page_levelupitem",
                        "page_studybuilditem", "page_taskitem", "page_guidetip"})
    names.push_back(n);
  return names;
}

ContentReport CheckWorldScene(const engine::Scene& scene, const DataManager& data, const WorldCheckOptions& options) {
  Checker c{scene, data, options, {}, nullptr, {}};
  MapManager* map = scene.FindObjectOfType<MapManager>(true);
  c.points = scene.FindObjectOfType<PointManager>(true);
  PoolManager* pools = scene.FindObjectOfType<PoolManager>(true);
  if (!map) c.report.Add("scene", "no MapManager in the scene");
  if (!c.points) c.report.Add("scene", "no PointManager in the scene");
  if (!pools) c.report.Add("scene", "no PoolManager in the scene");
  c.FixedNodes();
  // Without a map the building passes are skipped, while Pools accepts null and still checks the
  // names from the options.
  if (map) c.Buildings(map);
  c.Pools(pools);
  // Must come after FixedNodes and Buildings, which fill the travel lists it reads.
  c.Graphs();
  // The report is a member of c, so a plain return would copy it.
  return std::move(c.report);
}

ContentReport CheckWorldContent(const std::string& contentDir, const std::string& sceneName,
                                const WorldCheckOptions& options, std::function<void()> registerTypes) {
  ContentReport report;
  // Kept so the caller's data root can be put back at the end, after failures caught below too.
  const std::string previousRoot = engine::fs::DataRoot();
  engine::EngineOptions eo;
  eo.dataRoot = contentDir;
  try {
    engine::Engine engine(std::move(eo));
    GameContext game;
    engine::assets::ClearCache();
    // Types are registered before the scene loads, since its components are created by class name.
    RegisterContentComponents();
    if (registerTypes) registerTypes();
    DataManager* data = DataManager::Instance();
    if (data->LoadError()) {
      report.Add("load", data->LoadError()->Message());
    } else {
      // Caught inside the outer try so that a failed scene load still reaches the loop that
      // empties the scene while the engine and game exist.
      try {
        engine::assets::LoadScene(engine.scene(), sceneName);
        report = CheckWorldScene(engine.scene(), *data, options);
      } catch (const engine::assets::LoadError& e) {
        report.Add("scene", e.what());
      }
    }
    while (engine.scene().rootCount() > 0) engine.scene().DestroyImmediate(engine.scene().GetRoot(0));
  } catch (const std::exception& e) {
    report.Add("scene", e.what());
  }
  // Drops what was cached from contentDir, so later loads under the restored root do not pick it
  // up.
  engine::assets::ClearCache();
  engine::fs::SetDataRoot(previousRoot);
  return report;
}

}  // namespace ZorviGame
