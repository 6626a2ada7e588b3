/*
 * Finds walking routes over waypoint graphs: the scene-level search picks one enabled graph by its
 * distance to the starting point, that graph snaps both points to nodes, and an A* search or a
 * cached answer supplies the nodes between. Changes to nodes or edges empty the path cache, since
 * a stored path may no longer be the shortest. Searches are const yet write shared scratch
 * buffers, counters and the cache, so two threads must not search one graph at the same time.
 * Loading fills a graph from JSON, nodes before edges, and leaves it empty on failure. Components
 * enter a per-scene registry while enabled, which is where the scene-level search looks.
 */
#include "engine/nav/NavGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine::nav {

using nlohmann::json;

// Gives nodes_ and adj_ one new entry each, because both are indexed by the same node number.
// Nodes are never removed singly, so a returned index stays valid until Clear.
int NavGraph::AddNode(Vec3 pos, uint32_t mask, std::string id) {
  nodes_.push_back({pos, mask, std::move(id)});
  adj_.emplace_back();
  DropCache();
  return static_cast<int>(nodes_.size()) - 1;
}

// A bad index throws from at() before anything is stored. Cost is the straight distance between
// the ends, which the search's estimate relies on. With mask 0, nodes in graphs 3 (binary 011) and
// 6 (110) get an edge in 2 (010); if they share none, the edge is stored but no search can use it.
// A two-way edge is two entries, and a self-edge is stored once.
void NavGraph::AddEdge(int a, int b, bool oneWay, uint32_t mask) {
  const Node& na = nodes_.at(a);
  const Node& nb = nodes_.at(b);
  uint32_t m = mask ? mask : (na.mask & nb.mask);
  float cost = Vec3::Distance(na.pos, nb.pos);
  adj_[a].push_back({b, cost, m});
  if (!oneWay && a != b) adj_[b].push_back({a, cost, m});
  DropCache();
}

void NavGraph::Clear() {
  nodes_.clear();
  adj_.clear();
  DropCache();
}

// A linear scan in which the first match wins; Load calls it for each non-empty node id and each
// edge end given by name.
int NavGraph::FindNode(std::string_view id) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].id == id) return static_cast<int>(i);
  return -1;
}

void NavGraph::SetNodePosition(int i, Vec3 pos) {
  nodes_.at(i).pos = pos;
  // Looks through all the lists, not just node i's own, because a one-way edge into i is recorded
  // only at its other end.
  for (size_t a = 0; a < adj_.size(); ++a)
    for (auto& e : adj_[a])
      if (static_cast<int>(a) == i || e.to == i) e.cost = Vec3::Distance(nodes_[a].pos, nodes_[e.to].pos);
  DropCache();
}

// Compares squared distances, which order the same as real ones and need no root. On a tie the
// lower index wins. If p holds a NaN no comparison succeeds and the result is -1, as for a mask
// without nodes.
int NavGraph::Nearest(Vec3 p, uint32_t mask) const {
  int best = -1;
  float bestD = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (!(nodes_[i].mask & mask)) continue;
    float d = (nodes_[i].pos - p).SqrMagnitude();
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// A* with the straight distance to the goal as its estimate. As edge costs are straight distances
// too, the estimate never exceeds the real remaining cost, so a node's cost is final once it is
// closed. Bad indices or ends outside the mask give false with an empty out, and are not cached.
bool NavGraph::FindNodePath(int start, int goal, uint32_t mask, std::vector<int>& out) const {
  out.clear();
  const int n = nodeCount();
  if (start < 0 || goal < 0 || start >= n || goal >= n) return false;
  if (!(nodes_[start].mask & mask) || !(nodes_[goal].mask & mask)) return false;

  CacheKey key{start, goal, mask};
  // Failed searches are answered from here as well; they are the dearest to repeat, since they
  // visit everything reachable before giving up.
  if (auto it = cache_.find(key); it != cache_.end()) {
    ++cacheHits_;
    out.assign(it->second.path.begin(), it->second.path.end());
    return it->second.complete;
  }
  ++searches_;

  // The node count changed, so the buffers are resized. Zeroing visit_ together with stamp_ keeps
  // old marks from matching a coming stamp.
  if (g_.size() != nodes_.size()) {
    g_.assign(n, 0);
    parent_.assign(n, -1);
    visit_.assign(static_cast<size_t>(n) * 2, 0);
    stamp_ = 0;
  }
  // Each search takes a new stamp, and a mark counts only if it equals that stamp, so nothing is
  // cleared between searches: in search 3, a mark of 2 reads as unvisited. 0 is reserved for
  // "never marked".
  if (++stamp_ == 0) {  // wrapped: forget every old mark
    std::fill(visit_.begin(), visit_.end(), 0);
    stamp_ = 1;
  }
  auto seen = [&](int i) -> uint32_t& { return visit_[static_cast<size_t>(i) * 2]; };
  auto closed = [&](int i) -> uint32_t& { return visit_[static_cast<size_t>(i) * 2 + 1]; };
  const Vec3 goalPos = nodes_[goal].pos;
  auto h = [&](int i) { return Vec3::Distance(nodes_[i].pos, goalPos); };
  // The standard heap functions keep the largest element in front, so the comparison is reversed
  // to bring out the lowest total first.
  auto later = [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first > b.first; };

  open_.clear();
  g_[start] = 0;
  parent_[start] = -1;
  seen(start) = stamp_;
  open_.push_back({h(start), start});
  int closest = start;
  float closestH = h(start);
  bool found = false;

  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    int cur = open_.back().second;
    open_.pop_back();
    // A node is pushed again when a cheaper way to it is found, and the older entry stays in the
    // heap. The cheapest comes out first; the rest are dropped here.
    if (closed(cur) == stamp_) continue;
    closed(cur) = stamp_;
    float hc = h(cur);
    // Remembers the closed node nearest the goal in a straight line, for the partial path if the
    // goal is never reached.
    if (hc < closestH) {
      closestH = hc;
      closest = cur;
    }
    if (cur == goal) {
      found = true;
      break;
    }
    for (const Edge& e : adj_[cur]) {
      // The edge and the node it leads to must each share a graph with the mask; an edge may carry
      // graphs that its end node lacks.
      if (!(e.mask & mask) || !(nodes_[e.to].mask & mask)) continue;
      if (closed(e.to) == stamp_) continue;
      float ng = g_[cur] + e.cost;
      // g_ holds values left by earlier searches, so it may be compared only when the node was
      // seen in this one.
      if (seen(e.to) != stamp_ || ng < g_[e.to]) {
        seen(e.to) = stamp_;
        g_[e.to] = ng;
        parent_[e.to] = cur;
        open_.push_back({ng + h(e.to), e.to});
        std::push_heap(open_.begin(), open_.end(), later);
      }
    }
  }

  // Follows the parents back to the start, whose parent is -1, then reverses. The start is closed
  // first, so closest always has a valid chain and out is never empty here.
  int end = found ? goal : closest;
  for (int i = end; i != -1; i = parent_[i]) out.push_back(i);
  std::reverse(out.begin(), out.end());

  // The whole cache goes when full, which bounds memory without tracking the age of entries.
  if (cache_.size() >= kMaxCache) cache_.clear();
  cache_.emplace(key, CacheEntry{out, found});
  return found;
}

PathResult NavGraph::FindPath(Vec3 from, Vec3 to, uint32_t mask, std::vector<Vec3>& out) const {
  out.clear();
  int s = Nearest(from, mask);
  int t = Nearest(to, mask);
  if (s < 0 || t < 0) {
    out.push_back(to);
    return PathResult::NoGraph;
  }
  bool complete = FindNodePath(s, t, mask, scratchPath_);
  // Compared with squared distances, so points less than 0.01 units apart count as the same.
  constexpr float kSame = 1e-4f;
  for (size_t i = 0; i < scratchPath_.size(); ++i) {
    Vec3 p = nodes_[scratchPath_[i]].pos;
    if (i == 0 && (p - from).SqrMagnitude() < kSame) continue;  // already standing on it
    out.push_back(p);
  }
  // Without this, an object between its node and the target would first walk back to the node.
  if (s == t) out.clear();  // start and goal share their node: go straight
  if (out.empty() || (out.back() - to).SqrMagnitude() >= kSame) out.push_back(to);
  return complete ? PathResult::Complete : PathResult::Partial;
}

namespace {

bool ReadVec3(const json& j, Vec3& v) {
  if (!j.is_array() || j.size() != 3) return false;
  for (auto& e : j)
    if (!e.is_number()) return false;
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

// Leaves mask as the caller set it when neither field is present: 1 for a node, 0 (shared graphs)
// for an edge. "graphs" wins over "mask"; [0, 2] gives 1 | 4 = 5.
bool ReadMask(const json& o, uint32_t& mask, std::string& why) {
  if (auto it = o.find("graphs"); it != o.end()) {
    if (!it->is_array()) { why = "\"graphs\" must be a list of graph numbers"; return false; }
    mask = 0;
    for (auto& g : *it) {
      if (!g.is_number_integer() || g.get<int>() < 0 || g.get<int>() > 31) {
        why = "graph numbers are 0 to 31";
        return false;
      }
      mask |= GraphMask(g.get<int>());
    }
    return true;
  }
  if (auto it = o.find("mask"); it != o.end()) {
    if (!it->is_number_unsigned() && !it->is_number_integer()) { why = "\"mask\" must be a number"; return false; }
    // Read as 64 bits and then cut to 32, so -1 selects all graphs.
    mask = static_cast<uint32_t>(it->get<int64_t>());
    return true;
  }
  return true;
}

}  // namespace

// A missing list counts as empty, so {} loads as a graph without nodes. Errors carry the place in
// the data, such as "/edges/4".
bool NavGraph::Load(const json& j, std::string* error) {
  auto fail = [&](const std::string& where, const std::string& why) {
    if (error) *error = where + ": " + why;
    Clear();
    return false;
  };
  Clear();
  if (!j.is_object()) return fail("", "a navigation graph is an object with \"nodes\" and \"edges\"");
  const json empty = json::array();
  const json& nodes = j.contains("nodes") ? j["nodes"] : empty;
  const json& edges = j.contains("edges") ? j["edges"] : empty;
  if (!nodes.is_array()) return fail("/nodes", "must be a list");
  if (!edges.is_array()) return fail("/edges", "must be a list");
  for (size_t i = 0; i < nodes.size(); ++i) {
    const json& n = nodes[i];
    std::string where = "/nodes/" + std::to_string(i);
    if (!n.is_object()) return fail(where, "a node is an object");
    Vec3 p;
    if (!n.contains("pos") || !ReadVec3(n["pos"], p)) return fail(where, "\"pos\" must be [x, y, z]");
    uint32_t mask = 1;  // graph 0 unless told
    std::string why;
    if (!ReadMask(n, mask, why)) return fail(where, why);
    std::string id;
    if (n.contains("id")) {
      if (!n["id"].is_string()) return fail(where, "\"id\" must be text");
      id = n["id"].get<std::string>();
      if (!id.empty() && FindNode(id) >= 0) return fail(where, "node id \"" + id + "\" is used twice");
    }
    AddNode(p, mask, std::move(id));
  }
  // Accepts a node index or an id. Indices are checked against the nodes loaded so far, so the
  // edges must come after the whole node list.
  auto endpoint = [&](const json& e, int& out) {
    if (e.is_number_integer()) {
      out = e.get<int>();
      return out >= 0 && out < nodeCount();
    }
    if (e.is_string()) {
      out = FindNode(e.get<std::string>());
      return out >= 0;
    }
    return false;
  };
  for (size_t i = 0; i < edges.size(); ++i) {
    const json& e = edges[i];
    std::string where = "/edges/" + std::to_string(i);
    int a = -1, b = -1;
    bool oneWay = false;
    uint32_t mask = 0;
    if (e.is_array()) {
      if (e.size() != 2) return fail(where, "an edge list is [from, to]");
      if (!endpoint(e[0], a) || !endpoint(e[1], b)) return fail(where, "unknown node " + e.dump());
    } else if (e.is_object()) {
      if (!e.contains("from") || !e.contains("to")) return fail(where, "an edge needs \"from\" and \"to\"");
      if (!endpoint(e["from"], a)) return fail(where, "unknown node " + e["from"].dump());
      if (!endpoint(e["to"], b)) return fail(where, "unknown node " + e["to"].dump());
      if (e.contains("oneWay")) {
        if (!e["oneWay"].is_boolean()) return fail(where, "\"oneWay\" must be true or false");
        oneWay = e["oneWay"].get<bool>();
      }
      std::string why;
      if (!ReadMask(e, mask, why)) return fail(where, why);
    } else {
      return fail(where, "an edge is [from, to] or an object");
    }
    AddEdge(a, b, oneWay, mask);
  }
  return true;
}

// ---- Scene registry -------------------------------------------------------------------------

namespace {
// Holds plain pointers it doesn't own; OnDisable must run before a component dies, or searches
// would follow a dangling pointer.
std::unordered_map<const Scene*, std::vector<NavGraphComponent*>>& Graphs() {
  static std::unordered_map<const Scene*, std::vector<NavGraphComponent*>> all;
  return all;
}
}  // namespace

void NavGraphComponent::OnEnable() {
  auto& v = Graphs()[gameObject()->scene()];
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void NavGraphComponent::OnDisable() {
  auto& all = Graphs();
  auto it = all.find(gameObject()->scene());
  if (it == all.end()) return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // Drops the scene's entry with its last graph, so that a later scene at the same address doesn't
  // find a stale one.
  if (v.empty()) all.erase(it);
}

// The starting point alone decides which graph answers, even if another lies closer to the target;
// on a tie the one enabled first wins. The path never crosses from one component's graph to
// another's.
PathResult FindPath(const Scene& scene, Vec3 from, Vec3 to, uint32_t mask, std::vector<Vec3>& out) {
  auto& all = Graphs();
  auto it = all.find(&scene);
  const NavGraph* best = nullptr;
  if (it != all.end()) {
    float bestD = std::numeric_limits<float>::infinity();
    for (NavGraphComponent* c : it->second) {
      int n = c->graph.Nearest(from, mask);
      if (n < 0) continue;
      float d = (c->graph.node(n).pos - from).SqrMagnitude();
      if (d < bestD) {
        bestD = d;
        best = &c->graph;
      }
    }
  }
  if (!best) {
    out.clear();
    out.push_back(to);
    return PathResult::NoGraph;
  }
  return best->FindPath(from, to, mask, out);
}

}  // namespace engine::nav
