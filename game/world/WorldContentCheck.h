#pragma once
// The world's half of the content check: what the world code and the tables can ask of the
// resort scene. Rules (ContentIssue::rule):
//   scene      the scene file loads; it has a map, a point manager and a pool manager
//   buildings  every building row of the tables stands on the map (the pier too), each with its
//              lock cover and two masks, its environment sets, a countdown bubble and effect 0
//   stations   every station the tables can unlock exists (1 + the levels of the building's station
//              items), numbered 1, 2, ... without gaps, with a model variant for every level;
//              parking bays have their markers and curve points
//   queue      the longest queue the tables allow fits the building's queue points
//   nodes      every marker the world looks up exists and is active (fixed names, car queue, bays,
//              check and queue points, action points, changing points)
//   pools      a template exists for every pool name and every preset
//   graphs     every marker an agent travels to lies on its graph (within reach of a graph node),
//              and the markers of each graph are connected
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/data/ContentCheck.h"

namespace ZorviGame {

class DataManager;

struct WorldCheckOptions {
  // How far a marker may lie from the nearest node of the graph its agents use.
  float graphReach = 3.0f;
  // Further markers to require (those the behaviour trees name).
  std::vector<std::string> extraNodes;
  // Pool names the game takes objects by.
  std::vector<std::string> poolNames = DefaultPoolNames();

  static std::vector<std::string> DefaultPoolNames();
};

// Checks a loaded scene against the loaded tables.
ContentReport CheckWorldScene(const engine::Scene& scene, const DataManager& data, const WorldCheckOptions& options = {});

// Loads content/Scenes/<sceneName>.json and the tables of contentDir in a throw-away engine and
// game, and checks them. Every content component type is registered first; registerTypes may
// add more.
ContentReport CheckWorldContent(const std::string& contentDir, const std::string& sceneName = "Resort",
                                const WorldCheckOptions& options = {}, std::function<void()> registerTypes = {});

}  // namespace ZorviGame
