#pragma once
// Waypoint navigation graphs with A* search.
//
// One NavGraph holds the nodes of several numbered graphs at once: every node carries a mask of the
// graphs it belongs to (bit r for graph r), and an edge belongs to the graphs both of its ends share
// (or to the graphs given for it). A search with a mask only uses nodes and edges in that mask; an
// agent restricted to graph r searches with mask 1 << r.
//
// JSON form (the fields of the scene component "NavGraph"):
//   {
//     "nodes": [ {"id": "gate", "pos": [0, 0, 0], "graphs": [0, 1]}, ... ],   // "mask": 3 also works
//     "edges": [ ["gate", "lobby"],                                            // two-way, shared graphs
//                {"from": "a", "to": "b", "oneWay": true, "graphs": [1]} ]
//   }
// Node ids are optional text names (edges may use node indices instead). Positions are world coordinates.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Math.h"
#include "engine/scene/Scene.h"

namespace engine::nav {

constexpr uint32_t GraphMask(int range) { return (range >= 0 && range < 32) ? (1u << range) : 0u; }
constexpr uint32_t kAllGraphs = 0xFFFFFFFFu;

// How a world path came out.
enum class PathResult {
  Complete,  // reaches the goal's node through the graph
  Partial,   // the goal's node is unreachable: leads to the closest reachable node, then straight on
  NoGraph,   // no node in the mask: straight to the goal
};

class NavGraph {
 public:
  struct Node {
    Vec3 pos;
    uint32_t mask = 0;
    std::string id;
  };
  struct Edge {
    int to;
    float cost;
    uint32_t mask;
  };

  int AddNode(Vec3 pos, uint32_t mask, std::string id = {});
  // Connects a and b (both ways unless oneWay). mask 0 means the graphs both nodes share.
  void AddEdge(int a, int b, bool oneWay = false, uint32_t mask = 0);
  void Clear();

  int nodeCount() const { return static_cast<int>(nodes_.size()); }
  const Node& node(int i) const { return nodes_.at(i); }
  const std::vector<Edge>& edgesOf(int i) const { return adj_.at(i); }
  int FindNode(std::string_view id) const;
  // Moves a node; cached paths are dropped.
  void SetNodePosition(int i, Vec3 pos);

  // The node of the mask closest to p, or -1 when the mask has none.
  int Nearest(Vec3 p, uint32_t mask) const;

  // Node path from start to goal inside the mask (both included), or false when goal cannot be
  // reached; then `out` holds the path to the reachable node closest to the goal.
  bool FindNodePath(int start, int goal, uint32_t mask, std::vector<int>& out) const;

  // World path from a point to a point: the nearest node of the mask to `from`, the nodes between,
  // the nearest node to `to`, then `to` itself. The path always ends at `to` (see PathResult).
  // When both points share their nearest node the path is just `to`.
  PathResult FindPath(Vec3 from, Vec3 to, uint32_t mask, std::vector<Vec3>& out) const;

  // Reads the JSON form above; on failure returns false and says why (with the position in the data).
  bool Load(const nlohmann::json& j, std::string* error);

  // Searches done and answered from the cache, for tests and benchmarks.
  int searches() const { return searches_; }
  int cacheHits() const { return cacheHits_; }

 private:
  struct CacheKey {
    int start, goal;
    uint32_t mask;
    bool operator==(const CacheKey&) const = default;
  };
  struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const {
      return (static_cast<size_t>(k.start) * 73856093u) ^ (static_cast<size_t>(k.goal) * 19349663u) ^ k.mask;
    }
  };
  struct CacheEntry {
    std::vector<int> path;
    bool complete;
  };
  void DropCache() const { cache_.clear(); }

  std::vector<Node> nodes_;
  std::vector<std::vector<Edge>> adj_;

  // Search scratch, reused between searches so planning does not allocate once warmed up.
  mutable std::vector<float> g_;
  mutable std::vector<int> parent_;
  mutable std::vector<uint32_t> visit_;
  mutable std::vector<std::pair<float, int>> open_;
  mutable uint32_t stamp_ = 0;
  mutable std::unordered_map<CacheKey, CacheEntry, CacheKeyHash> cache_;
  mutable std::vector<int> scratchPath_;
  mutable int searches_ = 0;
  mutable int cacheHits_ = 0;
  static constexpr size_t kMaxCache = 4096;
};

// A scene's graph data ("NavGraph" in scene files). Path followers of the scene search in the
// active ones.
class NavGraphComponent : public Component {
 public:
  NavGraph graph;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Path through the active graphs of a scene: the graph whose nearest node in the mask lies closest to
// `from` answers. Same rules as NavGraph::FindPath; with no graph at all, out is just `to`.
PathResult FindPath(const Scene& scene, Vec3 from, Vec3 to, uint32_t mask, std::vector<Vec3>& out);

}  // namespace engine::nav
