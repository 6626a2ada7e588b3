// The per-scene lists renderers read instead of walking the scene: members stay in the order they
// joined through any number of leavings, and a member that left is never handed out again.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/SceneRegistry.h"

namespace {

struct Member {
  int id = 0;
  size_t slot = 0;
};

std::vector<int> Ids(const engine::Scene* scene) {
  std::vector<int> out;
  for (Member* m : engine::SceneRegistry<Member>::All(scene))
    if (m) out.push_back(m->id);
  return out;
}

TEST(SceneRegistryTest, LeavingKeepsTheOrderOfTheRestThroughCompactions) {
  using Registry = engine::SceneRegistry<Member>;
  const auto* scene = reinterpret_cast<const engine::Scene*>(&Ids);  // any address names a scene
  std::vector<Member> members(500);
  std::vector<int> expected;
  for (int i = 0; i < 500; ++i) {
    members[i].id = i;
    Registry::Add(scene, &members[i], &members[i].slot);
    expected.push_back(i);
  }
  // Every member but each seventh leaves, in an order unlike the joining one (several
  // compactions happen on the way); one comes back and joins at the end.
  for (int i = 499; i >= 0; --i)
    if (i % 7 != 0) Registry::Remove(scene, &members[i], &members[i].slot);
  std::erase_if(expected, [](int i) { return i % 7 != 0; });
  EXPECT_EQ(Ids(scene), expected);
  Registry::Remove(scene, &members[3], &members[3].slot);  // not a member: nothing happens
  EXPECT_EQ(Ids(scene), expected);
  Registry::Add(scene, &members[3], &members[3].slot);
  expected.push_back(3);
  EXPECT_EQ(Ids(scene), expected);
  for (Member& m : members) Registry::Remove(scene, &m, &m.slot);
  EXPECT_TRUE(Registry::All(scene).empty());
}

}  // namespace
