/*
 * Finds path markers by object name through an index built on demand. Markers bump a shared
 * counter when they awake or are destroyed, and a lookup rebuilds the index when its stored count
 * differs. Names and parents can change without touching the counter, so each candidate is checked
 * again before it is returned.
 */
#include "game/world/PointManager.h"

#include "engine/log/Log.h"

namespace ZorviGame {

namespace {
// Bumped whenever a marker is made or destroyed, so the name index knows to rebuild.
uint64_t g_nodeGeneration = 0;
}  // namespace

engine::Vec3 PointNode::Position() const { return gameObject()->position(); }
void PointNode::Awake() { ++g_nodeGeneration; }
void PointNode::OnDestroy() { ++g_nodeGeneration; }

std::vector<PointNode*> PointManager::Nodes() const {
  return gameObject()->GetComponentsInChildren<PointNode>(false);
}

void PointManager::Reindex() {
  _byName.clear();
  // Inactive markers are indexed too, so switching one on or off needs no rebuild; activity is
  // tested at lookup.
  for (PointNode* n : gameObject()->GetComponentsInChildren<PointNode>(true))
    _byName[n->gameObject()->name()].push_back(n);
  _indexedGeneration = g_nodeGeneration;
}

PointNode* PointManager::TryFindNode(std::string_view name) {
  if (_indexedGeneration != g_nodeGeneration) Reindex();
  auto it = _byName.find(std::string(name));
  if (it == _byName.end()) return nullptr;
  for (PointNode* n : it->second) {
    engine::SceneObject* o = n->gameObject();
    // A renamed or moved marker makes the index stale: look again from scratch.
    if (o->name() != name || !o->IsChildOf(gameObject())) {
      Reindex();
      // The retry ends because the fresh index holds only current names and children.
      return TryFindNode(name);
    }
    if (o->activeInHierarchy()) return n;
  }
  return nullptr;
}

PointNode* PointManager::FindNode(std::string_view name) {
  PointNode* n = TryFindNode(name);
  if (!n) engine::log::Error("找不到名为:<color=red>" + std::string(name) + "</color>的路径节点");
  return n;
}

void PointManager::OnDestroy() {
  _byName.clear();
  // Deregisters only itself, leaving another registered manager in place.
  if (GameContext::HasCurrent() && GameContext::Current().Peek<PointManager>() == this)
    GameContext::Current().Adopt<PointManager>(nullptr);
}

std::vector<engine::Vec3> PointNodeExtension::PointNode2Vector3(const std::vector<PointNode*>& nodes) {
  std::vector<engine::Vec3> out;
  out.reserve(nodes.size());
  // A null node becomes the origin, so positions keep the same indices as nodes.
  for (PointNode* n : nodes) out.push_back(n ? n->Position() : engine::Vec3{});
  return out;
}

}  // namespace ZorviGame
