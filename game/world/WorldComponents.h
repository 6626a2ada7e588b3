#pragma once
// The resort world as scene and prefab files describe it (content/Scenes/Resort.json,
// content/Prefabs/*.json). Every component below is registered with the engine's component
// factory under its class name by RegisterWorldComponents(). Field names are the names the
// world code uses; {"ref": path} is an object reference as engine/assets reads it.
//
// Scene layout the code expects
//   "Map"          MapManager. Every building hangs below it (scene order = AllBuilding order).
//   "Points"       PointManager. Every PointNode hangs below it (any depth). Nodes must be active
//                  to be found; names are the ones the world and the trees look up.
//   "PoolManager"  PoolManager with the presets.
//   doors, the barrier and navigation graphs may sit anywhere (under "Map" is fine).
//
// | type               | on                    | scene fields (all optional unless marked)                       |
// |--------------------|-----------------------|-----------------------------------------------------------------|
// | MapManager         | root "Map"            | -                                                               |
// | PointManager       | root "Points"         | -                                                               |
// | PointNode          | each marker           | -   (the object's name is the node name)                        |
// | PoolManager        | root "PoolManager"    | m_PoolDatas: [{"PoolName": "Bus1", "DefauleCount": 3}, ...]      |
// | PoolObj            | pool template root    | -   (plain pooled object; templates without one get one added)  |
// | Cash, Diamond      | fly-icon template root| -                                                               |
// | BuildingBase       | a building            | ID (number, BuildingID)                                         |
// | BusParking         | parking lot 1         | CarType (0 = Bus; default 0). ID fixed 10001                    |
// | BusParking2        | parking lot 2         | CarType (1 = Bus2; default 1). ID fixed 10002                   |
// | TheShipParking     | the pier              | ID (required). Use 10000 ("None": its table row has MaxLevel 1, |
// |                    |                       | BelongType 0, no stations -> all lookups succeed, income 0)     |
// | VestibuleRoom      | lobby (10003)         | - ; an Animator with a clip "Idle" on the building object       |
// | ShowerCubicle      | shower room (10004)   | -                                                               |
// | HotSpring          | hot spring (10005)    | -                                                               |
// | MassageRoom        | massage room (10006)  | -                                                               |
// | Treasury           | treasury (10007)      | -                                                               |
// | HotpotSpring       | hot-pot spring(10008) | -                                                               |
// | ChangeByLevel      | level-variant group   | -   (child k-1 shown at level k; hidden while unbuilt)          |
// | Vestibule          | lobby desk            | Index (required, from 1), IsUnlock (default false)              |
// | ShowerRoom         | shower cubicle        | Index, IsUnlock                                                 |
// | HotSpringPool      | hot spring seat       | Index, IsUnlock                                                 |
// | HotpotSpringPool   | hot-pot seat          | Index, IsUnlock, RunPoints: [{"ref": ...}, ...] (loop after bath)|
// | Bed                | massage bed           | Index, IsUnlock, Hammers: [{"ref": ...}, ...]                   |
// | ParkingSpace       | parking bay           | Index, IsUnlock, TurnPos, CarPos: child name or path below the  |
// |                    |                       | space (text, e.g. "TurnPos") or {"ref": ...}                    |
// | Door               | sliding door          | transDoorL, transDoorR ({"ref"}); needs a trigger collider      |
// | Gate               | car barrier           | transGate ({"ref"}); needs a trigger collider                   |
// | HeadTips           | under each agent      | _imgProgress, _txtMsg, _psMoney, _imgState ({"ref"}; defaults:  |
// |                    |                       | children "Bar/Progress", "Pop/Msg", "Money", "State/Icon")      |
// | UICdItem           | under each building   | _canvas, _imgProgress, _txtTimes ({"ref"}; defaults: itself,    |
// |                    |                       | children "Bar/Progress", "Times")                               |
// | UICdItem_Human     | (unused in the resort)| _imgProgress, txtMsg ({"ref"}; defaults "Bar/Progress", "Msg")  |
// | BuildTips          | under each building   | IsCarTips (true over a parking lot)                             |
//
// Children a building is read from (names are exact):
//   "Lock"                 the cover while unbuilt; its children 0 and 1 are the two construction masks
//   "Env/Lv1" … "Env/Lv5"  level environment sets ("Env/Lv6" … "Env/Lv10" too for the treasury)
//   "VFX"                  effects: child k holds the ParticleEffect played by PlayVFX(k)
//   a UICdItem, a BuildTips, ChangeByLevel groups and the stations, anywhere below the building
// Stations: every direct child of a station (other than a ParkingSpace) is one level's model
//   variant (child k-1 shown at level k); put a bed's LegacyAnimation players ("Idle", "chuibei",
//   "caibei") and hammers inside those variants. A ParkingSpace has children "Lock" and "Unlock"
//   and its TurnPos / CarPos points; it is never switched by level.
// Doors and barriers react to moving bodies (a Rigidbody on the agent's object) whose object
//   carries a component that is a WorldAgent (game/world/WorldAgent.h): guests for doors,
//   vehicles for the barrier.
// Node names (children of "Points"): see PointManager.h; station k of building B stands at
//   B + "交互点" + k, queues at B + "排队点" + k, check points B + "检测点", parking bays at
//   "停车场1停车点" + k / "停车场1下车点" + k (lot 2 alike), shower changing points "浴室更衣点" + k.
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace ZorviGame {

// Registers every world component type with the engine's component factory (idempotent).
void RegisterWorldComponents();

// Registers every component type the scene and the pool templates name: the engine's drawing
// and UI parts, the world, the game's UI pieces and the agents (idempotent).
void RegisterContentComponents();

// The resort map's scene.
inline constexpr const char* kWorldScene = "Resort";

// Registers the content types and loads content/Scenes/<name>.json into the current scene.
// Throws engine::assets::LoadError (file and position) when the scene cannot be built.
std::vector<engine::SceneObject*> LoadWorldScene(std::string_view name = kWorldScene);

// Sets the world up once the game's start-up has run (the store is settled and the tables are
// loaded): the map sets up every building, then the vehicle manager takes its nodes and lots.
// Order for a game:  LoadWorldScene(); GameEntry::Create(); StartWorld();
void StartWorld();

}  // namespace ZorviGame
