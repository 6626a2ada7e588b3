/*
 * Tests the panel motions by starting them on a bare panel, stepping a simulated clock, and
 * reading position, scale and alpha back. The checks cover the start delay, the end value, whether
 * the motion follows scaled or real time, and how often the completion callback runs. The later
 * tests cover what happens when motions overlap on one object or the object is deactivated.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/GameWorld.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Util.h"

using namespace ZorviGame;

namespace {

struct Panel {
  engine::SceneObject* obj;
  engine::ui::RectTransform* rt;
  float y() const { return rt->anchoredPosition.y; }
  // Adds the CanvasGroup if the panel has none, so alpha can be read before any motion has touched
  // it.
  float alpha() const { return Util::GetOrAddComponent<engine::ui::CanvasGroup>(obj)->alpha; }
  float scaleX() const { return obj->localScale().x; }
  float scaleY() const { return obj->localScale().y; }
};

Panel MakePanel(GameWorld& world, float height = 400) {
  auto* o = world.engine().scene().CreateObject("Panel");
  auto* rt = o->AddComponent<engine::ui::RectTransform>();
  rt->sizeDelta = {600, height};
  return {o, rt};
}

TEST(Motion, EndStateDurationAndClock) {
  struct Case {
    const char* name;
    // The wrappers give motions with different parameter lists one shape; DoScale, for example,
    // takes an update callback before the completion one.
    std::function<void(engine::SceneObject*, Util::Action)> run;
    // DoHide adds alpha and scale, so 2 falling to 0 shows in one number that both have finished.
    std::function<float(const Panel&)> value;
    float start, end;  // value right after the call, and at the end
    float duration;    // after the 0.01 s start delay
    bool unscaled;
  } cases[] = {
      {"DoScale", [](auto* o, auto cb) { Util::DoScale(o, {}, cb); }, [](const Panel& p) { return p.scaleX(); }, 0, 1,
       0.75f, true},
      {"DoHide", [](auto* o, auto cb) { Util::DoHide(o, cb); }, [](const Panel& p) { return p.alpha() + p.scaleX(); }, 2,
       0, 0.25f, false},
      {"DoRectMoveUp", [](auto* o, auto cb) { Util::DoRectMoveUp(o, cb); }, [](const Panel& p) { return p.y(); }, -200,
       200, 0.2f, true},
      {"DoRectMoveDown", [](auto* o, auto cb) { Util::DoRectMoveDown(o, cb); }, [](const Panel& p) { return p.y(); }, 0,
       -200, 0.2f, false},
      {"DoAnimInstudyCome", [](auto* o, auto cb) { Util::DoAnimInstudyCome(o, cb); },
       [](const Panel& p) { return p.y(); }, 1920, 0, 0.25f, false},
      {"DoAnimInstudyHide", [](auto* o, auto cb) { Util::DoAnimInstudyHide(o, cb); },
       [](const Panel& p) { return p.y(); }, 0, 1920, 0.4f, false},
      {"DoScaleY", [](auto* o, auto cb) { Util::DoScaleY(o, cb); }, [](const Panel& p) { return p.scaleY(); }, 1, 1,
       0.32f, false},
      {"DoScaleYHide", [](auto* o, auto cb) { Util::DoScaleYHide(o, cb); }, [](const Panel& p) { return p.scaleY(); },
       1, 0, 0.2f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld world;
    Panel p = MakePanel(world);
    int done = 0;
    c.run(p.obj, [&] { ++done; });
    EXPECT_NEAR(c.value(p), c.start, 1e-4);

    // Nothing moves before the start delay.
    world.Step(0.005f);
    EXPECT_NEAR(c.value(p), c.start, 1e-4);

    // Frozen game time stops only the motions that run on scaled time.
    engine::Time::SetTimeScale(0);
    // Sixty steps make one second, longer than the slowest motion at 0.76 s with its delay, so an
    // unscaled motion must have finished by now.
    world.Step(1.0f / 60, 60);
    EXPECT_EQ(done, c.unscaled ? 1 : 0);
    engine::Time::SetTimeScale(1);

    world.Step(1.0f / 60, 60);
    // Still 1 for the unscaled motions, which finished earlier: the callback does not run again.
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(c.value(p), c.end, 1e-4);
  }
}

TEST(Motion, StepsRunBackToBack) {
  GameWorld world;
  Panel p = MakePanel(world);
  int updates = 0;
  Util::DoScale(p.obj, [&] { ++updates; });
  world.engine().RunSeconds(0.01 + 0.25);
  // The tolerance is needed because a frame seldom lands exactly on the border between two steps.
  EXPECT_NEAR(p.scaleX(), 1.1f, 0.02f);  // the overshoot of the first step
  world.engine().RunSeconds(0.3);
  EXPECT_NEAR(p.scaleX(), 0.96f, 0.02f);
  EXPECT_GT(updates, 20);

  Panel q = MakePanel(world);
  Util::DoRectMoveUp(q.obj);
  // Half of the 0.2 s after the delay. Out-quad has then covered 1 - 0.5 * 0.5 = 0.75 of the way,
  // so y is near -200 + 0.75 * 400 = 100, where a linear motion would be near 0.
  world.engine().RunSeconds(0.01 + 0.1);
  EXPECT_GT(q.y(), 0);  // out-quad is past half way at half time
  EXPECT_LT(q.y(), 200);
}

TEST(Motion, OpeningKillsARunningCloseButClosingDoesNot) {
  GameWorld world;
  Panel p = MakePanel(world);
  int hidden = 0, shown = 0;
  Util::DoHide(p.obj, [&] { ++hidden; });
  Util::DoScale(p.obj, {}, [&] { ++shown; });  // kills the hide
  world.Step(1.0f / 60, 60);
  // A killed motion does not report completion, so code waiting for the hide callback is not told.
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(shown, 1);
  EXPECT_NEAR(p.scaleX(), 1, 1e-4);

  Util::DoRectMoveUp(p.obj, [&] { ++shown; });
  Util::DoRectMoveDown(p.obj, [&] { ++hidden; });  // both run; the later one decides the end
  world.Step(1.0f / 60, 60);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(hidden, 1);
}

TEST(Motion, MotionStopsWithItsObject) {
  GameWorld world;
  Panel p = MakePanel(world);
  int done = 0;
  Util::DoRectMoveUp(p.obj, [&] { ++done; });
  world.Step();
  p.obj->SetActive(false);
  world.Step(1.0f / 60, 60);
  // Deactivating the object ends the motion without its callback, so cleanup that must happen
  // cannot rest on it alone.
  EXPECT_EQ(done, 0);
  Util::DoScale(nullptr);  // no target: nothing
}

}  // namespace
