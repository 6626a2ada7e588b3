/*
 * Teaches the scene loader the world's component types: each registration ties a type name to a
 * class and, where the class has scene fields, to a function that reads them. The small readers at
 * the top check JSON values and return false for a bad one, while the station and bay readers
 * report problems through the FieldReader or a load error. RegisterContentComponents gathers all
 * registrations, and LoadWorldScene runs it before loading. StartWorld belongs after the load,
 * because the map collects the buildings below it when it starts.
 */
#include "game/world/WorldComponents.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderComponents.h"
#include "game/agents/AgentComponents.h"
#include "game/ui/GameUIComponents.h"
#include "game/core/PoolManager.h"
#include "game/world/BuildTips.h"
#include "game/world/BuildingKinds.h"
#include "game/world/Cash.h"
#include "game/world/Door.h"
#include "game/world/EquipmentBase.h"
#include "game/world/HeadTips.h"
#include "game/world/MapManager.h"
#include "game/world/ParkingBase.h"
#include "game/world/PointManager.h"
#include "game/world/UICdItem.h"

namespace ZorviGame {

namespace {

using engine::assets::ComponentRegistry;
using engine::assets::FieldReader;
using nlohmann::json;

// Takes either form of the ID. An unknown name or another JSON type returns false and leaves out
// untouched.
bool ReadBuildingID(const json& j, BuildingID& out) {
  if (j.is_number_integer()) {
    out = static_cast<BuildingID>(j.get<int32_t>());
    return true;
  }
  if (j.is_string()) {
    auto id = EnumParse<BuildingID>(j.get<std::string>());
    if (!id) return false;
    out = *id;
    return true;
  }
  return false;
}
constexpr const char* kBuildingIDForm = "a BuildingID number (10000 ... 10008) or its name";

bool ReadCarType(const json& j, CarType& out) {
  // A value such as 1.0 is refused too, since JSON floats do not count as integers here.
  if (!j.is_number_integer()) return false;
  int v = j.get<int>();
  if (v < 0 || v > 3) return false;
  out = static_cast<CarType>(v);
  return true;
}

bool ReadPoolDatas(const json& j, std::vector<PoolData>& out) {
  if (!j.is_array()) return false;
  // Filled separately and moved to out at the end, so one bad entry rejects the whole list without
  // leaving half of it behind.
  std::vector<PoolData> list;
  for (const json& e : j) {
    PoolData d;
    // The order matters: indexing a const JSON object by a missing key is undefined, and get
    // throws on a wrong type, so presence and type are tested first.
    if (!e.is_object() || !e.contains("PoolName") || !e["PoolName"].is_string()) return false;
    d.PoolName = e["PoolName"].get<std::string>();
    if (d.PoolName.empty()) return false;
    // The count is optional and keeps PoolData's own default when absent; 0 is accepted, -1 is
    // not.
    if (e.contains("DefauleCount") && (!e["DefauleCount"].is_number_integer() || e["DefauleCount"].get<int>() < 0))
      return false;
    if (e.contains("DefauleCount")) d.DefauleCount = e["DefauleCount"].get<int>();
    list.push_back(std::move(d));
  }
  out = std::move(list);
  return true;
}

// Shared registration for buildings. readID is false for types whose ID is not taken from the
// scene, as with BusParking, which sets its own. CarType is read under if constexpr because
// classes outside ParkingBase need not have that member.
template <class T>
void BuildingType(const char* name, bool readID) {
  ComponentRegistry::Register<T>(name, [readID](T& b, FieldReader& f) {
    if (readID) f.Read("ID", b.ID, ReadBuildingID, kBuildingIDForm);
    if constexpr (std::is_base_of_v<ParkingBase, T>)
      f.Read("CarType", b.CarType, ReadCarType, "a CarType number (0 Bus, 1 Bus2, 2 TheShip, 3 SuperCar)");
  });
}

void ReadStation(EquipmentBase& e, FieldReader& f) {
  f.Require("Index", e.Index);
  // Numbering starts at 1 because the index becomes part of marker names: bay 1 of the first lot
  // looks for 停车场1停车点1.
  if (e.Index < 1) f.Fail("field \"Index\" must be 1 or more");
  // The scene's value is also kept apart, since a bay's Init overwrites IsUnlock and needs the
  // scene value as an input each time.
  if (f.Read("IsUnlock", e.IsUnlock)) e._sceneIsUnlock = e.IsUnlock;
}

template <class T>
void StationType(const char* name) {
  ComponentRegistry::Register<T>(name, [](T& e, FieldReader& f) { ReadStation(e, f); });
}

// A bay's point: a path below the bay (text) or a reference.
void ReadPoint(FieldReader& f, const char* key, engine::SceneObject*& obj, std::string& path) {
  // Without the key, the component's default path stays in force.
  if (!f.Has(key)) return;
  const json& v = f.json()[key];
  if (v.is_string()) {
    f.Read(key, path);
    // The bay's children are built after its components: look once the whole file stands.
    engine::SceneObject* bay = &f.object();
    // The message is composed now and copied into the deferred check, which runs after this reader
    // has returned. The path is captured by reference, so it must be a member of the component and
    // not a local.
    std::string where = f.Where() + ": field \"" + key + "\": no object \"" + path + "\" below the bay";
    f.Defer([bay, &path, where] {
      if (!bay->Find(path)) throw engine::assets::LoadError(where);
    });
    return;
  }
  // Clears the default path so that ParkingSpace::Init cannot search by name in place of the
  // reference.
  path.clear();
  f.ReadRef(key, obj);
}

}  // namespace

void RegisterWorldComponents() {
  // Registration happens once per process; later calls, such as from a second scene load, return
  // at once.
  static bool done = false;
  if (done) return;
  done = true;

  ComponentRegistry::Register<MapManager>("MapManager");
  ComponentRegistry::Register<PointManager>("PointManager");
  ComponentRegistry::Register<PointNode>("PointNode");
  ComponentRegistry::Register<PoolManager>("PoolManager", [](PoolManager& p, FieldReader& f) {
    f.Read("m_PoolDatas", p.m_PoolDatas, ReadPoolDatas,
           "a list of {\"PoolName\": text, \"DefauleCount\": whole number >= 0}");
  });
  ComponentRegistry::Register<PoolObj>("PoolObj");
  ComponentRegistry::Register<Cash>("Cash");
  ComponentRegistry::Register<Diamond>("Diamond");

  BuildingType<BuildingBase>("BuildingBase", true);
  BuildingType<BusParking>("BusParking", false);
  BuildingType<BusParking2>("BusParking2", false);
  BuildingType<TheShipParking>("TheShipParking", true);
  BuildingType<VestibuleRoom>("VestibuleRoom", false);
  BuildingType<ShowerCubicle>("ShowerCubicle", false);
  BuildingType<HotSpring>("HotSpring", false);
  BuildingType<MassageRoom>("MassageRoom", false);
  BuildingType<Treasury>("Treasury", false);
  BuildingType<HotpotSpring>("HotpotSpring", false);
  ComponentRegistry::Register<ChangeByLevel>("ChangeByLevel");

  StationType<Vestibule>("Vestibule");
  StationType<ShowerRoom>("ShowerRoom");
  StationType<HotSpringPool>("HotSpringPool");
  // Stations with fields of their own need a separate reader, which still calls ReadStation first
  // for the common ones.
  ComponentRegistry::Register<HotpotSpringPool>("HotpotSpringPool", [](HotpotSpringPool& e, FieldReader& f) {
    ReadStation(e, f);
    f.ReadRefs("RunPoints", e.RunPoints);
  });
  ComponentRegistry::Register<Bed>("Bed", [](Bed& e, FieldReader& f) {
    ReadStation(e, f);
    f.ReadRefs("Hammers", e.Hammers);
  });
  ComponentRegistry::Register<ParkingSpace>("ParkingSpace", [](ParkingSpace& e, FieldReader& f) {
    ReadStation(e, f);
    ReadPoint(f, "TurnPos", e.TurnPos, e._turnPosPath);
    ReadPoint(f, "CarPos", e.CarPos, e._carPosPath);
  });

  ComponentRegistry::Register<Door>("Door", [](Door& d, FieldReader& f) {
    f.ReadRef("transDoorL", d.transDoorL);
    f.ReadRef("transDoorR", d.transDoorR);
  });
  ComponentRegistry::Register<Gate>("Gate", [](Gate& g, FieldReader& f) { f.ReadRef("transGate", g.transGate); });

  ComponentRegistry::Register<HeadTips>("HeadTips", [](HeadTips& h, FieldReader& f) {
    f.ReadRef("_imgProgress", h._imgProgressObj);
    f.ReadRef("_txtMsg", h._txtMsgObj);
    f.ReadRef("_psMoney", h._psMoneyObj);
    f.ReadRef("_imgState", h._imgStateObj);
  });
  // The scene keys name the widgets, but the references are stored as objects; Resolve fetches the
  // actual components from them later.
  ComponentRegistry::Register<UICdItem>("UICdItem", [](UICdItem& c, FieldReader& f) {
    f.ReadRef("_canvas", c._canvasObj);
    f.ReadRef("_imgProgress", c._imgProgressObj);
    f.ReadRef("_txtTimes", c._txtTimesObj);
  });
  ComponentRegistry::Register<UICdItem_Human>("UICdItem_Human", [](UICdItem_Human& c, FieldReader& f) {
    f.ReadRef("_imgProgress", c._imgProgressObj);
    f.ReadRef("txtMsg", c.txtMsgObj);
  });
  ComponentRegistry::Register<BuildTips>("BuildTips", [](BuildTips& b, FieldReader& f) { f.Read("IsCarTips", b.IsCarTips); });
}

void RegisterContentComponents() {
  engine::render::RegisterRenderComponents();
  RegisterWorldComponents();
  RegisterGameUIComponents();
  RegisterAgents();
}

std::vector<engine::SceneObject*> LoadWorldScene(std::string_view name) {
  // Has to precede the load, because the loader can build only types that are already registered
  // by name.
  RegisterContentComponents();
  return engine::assets::LoadScene(engine::Engine::Current().scene(), name);
}

void StartWorld() {
  // The returned pointers are dropped; the calls are made for the start-up work behind them, with
  // the map before the vehicles.
  MapManager::Instance();
  CarManager::Instance();
}

}  // namespace ZorviGame
