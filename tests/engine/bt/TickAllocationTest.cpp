// Thousands of agents tick every frame: a warmed-up tick must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "TestTasks.h"
#include "support/EngineWorld.h"

namespace {
// Atomic because operator new can be called from any thread.
std::atomic<long> g_allocations{0};
}

// Replaces the global operator new for the whole program it is linked into, so allocations made
// inside the engine and the standard library are counted too. malloc(0) may return null, so at
// least one byte is requested and null can only mean that memory ran out.
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above came from malloc, so both forms of delete must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class CountDown : public engine::bt::Task {
 public:
  void Configure(engine::bt::Settings& s) override {
    s.Read("steps", steps_);
    s.Bind("Count", count_);
  }
  void OnStart() override { left_ = steps_; }
  engine::bt::Status OnUpdate() override {
    count_.Set(count_.Get() + 1);
    // Takes exactly steps_ updates: with 3, left_ goes to 2 and 1 (Running), then 0 (Success).
    return --left_ > 0 ? engine::bt::Status::Running : engine::bt::Status::Success;
  }

 private:
  int steps_ = 1, left_ = 0;
  engine::bt::Var<int> count_;
};

}  // namespace

TEST(TreeTick, WarmTicksDoNotAllocate) {
  engine::bt::Registry::Register<CountDown>("CountDown");
  EngineWorld world;
  std::string error;
  auto asset = engine::bt::TreeAsset::Parse("tick", "Trees/tick.json", R"({
      "variables": [{"name": "Count", "kind": "int"}, {"name": "Who", "kind": "Object"}],
      "root": {"type": "RepeatForever", "children": [
        {"type": "Sequence", "children": [
          {"type": "CountDown", "steps": 3, "Count": {"var": "Count"}},
          {"type": "Selector", "children": [{"type": "IsSet", "var": "Who"}, {"type": "CompareInt", "var": "Count", "op": ">", "value": 0}]},
          {"type": "Parallel", "children": [{"type": "Wait", "seconds": 0.05}, {"type": "CountDown", "steps": 2}]},
          {"type": "Inverter", "children": [{"type": "CompareInt", "var": "Count", "value": -1}]}
        ]}
      ]}})",
                                                &error);
  ASSERT_TRUE(asset) << error;
  std::vector<engine::bt::BehaviorTree*> trees;
  for (int i = 0; i < 2000; ++i) {
    auto* t = world.scene().CreateObject("Agent")->AddComponent<engine::bt::BehaviorTree>();
    ASSERT_TRUE(t->SetTree(asset));
    trees.push_back(t);
  }
  // Frames tick every tree (and let the waits run out).
  world.Step(0.02f, 10);
  // Read after the ten warm-up frames, so building the trees and first-time growth are left out.
  const long before = g_allocations.load();
  world.Step(0.02f, 50);
  // Covers 50 frames of 2000 trees, about 100,000 ticks, so even a rare allocation would show.
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(trees[0]->status(), engine::bt::Status::Running);
  // Shows that the trees really worked; idle trees would pass the allocation check as well.
  EXPECT_GT(trees[0]->variables().Get<int>("Count"), 10);
}
