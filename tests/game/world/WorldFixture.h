/*
 * Builds scene JSON from small nested helpers, from a bare object up to a whole resort, and hands
 * it to the scene loader as text. The building helpers nest station objects, level variants and
 * effects inside one another, and the marker names are composed from the same Chinese building
 * names the tables use. StartWorld then runs start-up, registers the components, loads the text
 * and sets the world up, in that order. The helpers return plain JSON values, so a test can change
 * a copy before loading it.
 */
#pragma once
// A small resort built in code for the world tests: a few buildings under "Map", their markers
// under "Points", loaded through the same component factory as the shipped scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/GameWorld.h"
#include "engine/assets/SceneLoader.h"
#include "game/world/WorldComponents.h"

namespace worldtest {

using nlohmann::json;

// Empty component and child lists and the default active state are left out of the JSON, so a test
// that edits a key must know whether the object was built with one. Obj("Lock") is just a name.
inline json Obj(const std::string& name, json components = json::array(), json children = json::array(),
                bool active = true) {
  json o = {{"name", name}};
  if (!active) o["active"] = false;
  if (!components.empty()) o["components"] = std::move(components);
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

inline json At(json o, float x, float y, float z) {
  o["position"] = {x, y, z};
  return o;
}

// json::array is spelled out because nested braces alone are ambiguous to the JSON library: a list
// of pairs that start with a string becomes an object, not an array.
inline json Node(const std::string& name, float x = 0, float y = 0, float z = 0) {
  return At(Obj(name, json::array({{{"type", "PointNode"}}})), x, y, z);
}

// One child per level: the model variants.
inline json Variants(int levels = 5) {
  json v = json::array();
  for (int k = 1; k <= levels; ++k) v.push_back(Obj("Lv" + std::to_string(k)));
  return v;
}

// The object is named after its type and index, so type "ShowerRoom" with index 2 gives
// "ShowerRoom2". The extra fields are merged last and therefore replace a field of the same name,
// even Index.
inline json Station(const std::string& type, int index, bool unlock = false, json extra = json::object(),
                    json children = Variants()) {
  json c = {{"type", type}, {"Index", index}};
  if (unlock) c["IsUnlock"] = true;
  for (auto& [k, v] : extra.items()) c[k] = v;
  return Obj(type + std::to_string(index), json::array({c}), std::move(children));
}

// TurnPos and CarPos are given as names, and they match two of the children built below; renaming
// one side alone breaks the pair. The positions sit on the children, relative to the bay.
inline json Bay(int index, bool unlock = false) {
  json c = {{"type", "ParkingSpace"}, {"Index", index}, {"TurnPos", "TurnPos"}, {"CarPos", "CarPos"}};
  if (unlock) c["IsUnlock"] = true;
  return Obj("Bay" + std::to_string(index), json::array({c}),
             json::array({Obj("Lock"), Obj("Unlock"), At(Obj("TurnPos"), 2, 0, 0), At(Obj("CarPos"), 2, 0, 2)}));
}

// A building with its cover, environments, effects, countdown bubble and hint.
inline json Building(const std::string& name, json component, json stations = json::array(), int envSets = 5,
                     bool carTips = false) {
  // One environment object per set, numbered from 1; MiniResort asks for 10 sets for the treasury
  // and keeps the default 5 elsewhere.
  json env = json::array();
  for (int k = 1; k <= envSets; ++k) env.push_back(Obj("Lv" + std::to_string(k)));
  json children = json::array({
      Obj("Lock", json::array(), json::array({Obj("Mask1"), Obj("Mask2")})),
      Obj("Env", json::array(), env),
      Obj("VFX", json::array(),
          json::array({Obj("Build", json::array({{{"type", "ParticleEffect"}, {"playOnAwake", false}}}))})),
      Obj("CdItem", json::array({{{"type", "UICdItem"}}})),
      Obj("Tips", json::array({{{"type", "BuildTips"}, {"IsCarTips", carTips}}}),
          json::array({Obj("Root", json::array(), json::array({Obj("Add"), Obj("Arrow")}))})),
      Obj("Variants", json::array({{{"type", "ChangeByLevel"}}}), Variants()),
  });
  // Stations become direct children, after the six fixed ones, not members of a separate group.
  for (auto& s : stations) children.push_back(s);
  json o = Obj(name, json::array({std::move(component)}), children);
  o["layer"] = 8;
  return o;
}

// The stations are numbered 1 to count and start without IsUnlock; a count of 0 gives an empty
// list.
inline json Stations(const std::string& type, int count, json extra = json::object()) {
  json list = json::array();
  for (int k = 1; k <= count; ++k) list.push_back(Station(type, k, false, extra));
  return list;
}

// Every marker the fixture's buildings and vehicles look up.
inline json Points() {
  json nodes = json::array();
  int i = 0;
  // Markers are spread on a grid ten wide so that no two share a place: the marker with i = 23
  // lands at x 3, z 2. Adding one in the middle moves those after it.
  auto add = [&](const std::string& n) {
    nodes.push_back(Node(n, static_cast<float>(i % 10), 0, static_cast<float>(i / 10)));
    ++i;
  };
  for (const char* n : {"车辆出现点", "车辆消失点", "船出生点", "土豪车生成点", "土豪车离开点", "土豪下车点", "船泊人物下车点"}) add(n);
  for (int k = 1; k <= 5; ++k) add("停车场排队队列" + std::to_string(k));
  // Adds one check point, then the numbered queue points and action points of a building. The
  // lobby's call with 8 and 2 makes 11 markers.
  auto queue = [&](const std::string& b, int places, int stations) {
    add(b + "检测点");
    for (int k = 1; k <= places; ++k) add(b + "排队点" + std::to_string(k));
    for (int k = 1; k <= stations; ++k) add(b + "交互点" + std::to_string(k));
  };
  queue("前厅", 8, 2);
  queue("淋浴室", 5, 3);
  queue("温泉", 5, 3);
  for (int k = 1; k <= 3; ++k) add("浴室更衣点" + std::to_string(k));
  // Each lot gets three pairs of parking and drop-off points, matching the three bays per lot in
  // MiniResort.
  for (const char* lot : {"停车场1", "停车场2"})
    for (int k = 1; k <= 3; ++k) {
      add(std::string(lot) + "停车点" + std::to_string(k));
      add(std::string(lot) + "下车点" + std::to_string(k));
    }
  return Obj("Points", json::array({{{"type", "PointManager"}}}), nodes);
}

// The small resort: lobby (2 desks), shower room (3), hot spring (3 seats), treasury, two lots.
inline json MiniResort() {
  json map = Obj("Map", json::array({{{"type", "MapManager"}}}),
                 json::array({
                     Building("Lobby", {{"type", "VestibuleRoom"}}, Stations("Vestibule", 2)),
                     Building("Shower", {{"type", "ShowerCubicle"}}, Stations("ShowerRoom", 3)),
                     Building("HotSpring", {{"type", "HotSpring"}}, Stations("HotSpringPool", 3)),
                     Building("Treasury", {{"type", "Treasury"}}, json::array(), 10),
                     Building("Lot1", {{"type", "BusParking"}, {"CarType", 0}},
                              json::array({Bay(1, true), Bay(2), Bay(3)}), 5, true),
                     Building("Lot2", {{"type", "BusParking2"}, {"CarType", 1}},
                              json::array({Bay(1, true), Bay(2), Bay(3)}), 5, true),
                     Building("Pier", {{"type", "TheShipParking"}, {"ID", 10000}}),
                 }));
  // The order is part of the contract with tests that index into "objects": 0 is the map, 1 the
  // markers, 2 the pool manager.
  return json{{"objects", json::array({map, Points(), Obj("PoolManager", json::array({{{"type", "PoolManager"}}}))})}};
}

// Runs the game's start-up, loads the scene and sets the world up.
inline void StartWorld(GameWorld& world, const json& scene) {
  // Start-up comes first because it creates the game entry the world set-up builds on, and the
  // component types must be registered before the loader meets their names in the text.
  world.Start();
  ZorviGame::RegisterWorldComponents();
  engine::assets::LoadSceneText(world.engine().scene(), "Scenes/Test.json", scene.dump());
  ZorviGame::StartWorld();
}

// An object by path from a root ("Map/Shower/Variants"), hidden ones included.
inline engine::SceneObject* FindPath(engine::Scene& scene, const std::string& path) {
  // Without a slash the whole path is the root's name. "Map/Shower/Variants" splits into root
  // "Map" and "Shower/Variants" for Find. The first root with the name decides: a failed Find is
  // not retried on a later root of the same name.
  const size_t slash = path.find('/');
  const std::string root = path.substr(0, slash);
  for (int i = 0; i < scene.rootCount(); ++i)
    if (scene.GetRoot(i)->name() == root)
      return slash == std::string::npos ? scene.GetRoot(i) : scene.GetRoot(i)->Find(path.substr(slash + 1));
  return nullptr;
}

// Marks the first tutorial done so that a relaunch keeps the store.
inline void KeepProgress(GameWorld& world) { world.store().SetInt(ZorviGame::kFirstGuideKey, 1); }

}  // namespace worldtest
