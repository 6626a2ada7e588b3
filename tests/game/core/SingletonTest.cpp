// Managers are looked up all the time: a lookup must always give the current context's instance,
// whatever was installed or thrown away since the last one.
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "game/core/Singleton.h"

using namespace ZorviGame;

namespace {

struct Counter : Singleton<Counter> {
  static inline int made = 0;
  int id = 0;
  void OnSingletonInit() override { id = ++made; }
};
struct Other : Singleton<Other> {};

TEST(SingletonTest, LookupsFollowInstalledInstancesAndContexts) {
  EngineWorld world;
  GameContext outer;
  Counter* first = Counter::Instance();
  EXPECT_EQ(Counter::Instance(), first);
  EXPECT_EQ(outer.Peek<Counter>(), first);
  EXPECT_EQ(outer.Peek<Other>(), nullptr);

  // Installed by hand, then taken away (a manager leaving the scene).
  Counter stand;
  outer.Adopt(&stand);
  EXPECT_EQ(Counter::Instance(), &stand);
  EXPECT_EQ(outer.Peek<Counter>(), &stand);
  outer.Adopt<Counter>(nullptr);
  EXPECT_EQ(Counter::Instance(), nullptr);
  outer.Adopt(first);

  {
    // A context of its own makes its own instances; the outer one keeps its.
    GameContext inner;
    Counter* second = Counter::Instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->id, first->id + 1);
    EXPECT_EQ(inner.Get<Counter>(), second);
    EXPECT_EQ(outer.Get<Counter>(), first);
    EXPECT_EQ(Counter::Instance(), second);
    // Asking for another manager in between changes neither answer.
    Other* other = Other::Instance();
    EXPECT_EQ(Counter::Instance(), second);
    EXPECT_EQ(outer.Get<Counter>(), first);
    EXPECT_EQ(inner.Peek<Other>(), other);
    EXPECT_EQ(outer.Peek<Other>(), nullptr);
  }
  EXPECT_EQ(Counter::Instance(), first);

  // A context made where an old one was gets nothing of the old one's.
  for (int i = 0; i < 3; ++i) {
    GameContext again;
    Counter* fresh = Counter::Instance();
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->id, Counter::made);
  }
}

}  // namespace
