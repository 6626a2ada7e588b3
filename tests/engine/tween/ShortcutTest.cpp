/*
 * Drives tweens on scene objects through the engine's own frame loop instead of a hand-stepped
 * manager. A test starts tweens on the fixture's object, steps the world by chosen frame lengths
 * and compares the transform, a captured value or the tween handle with a result worked out by
 * hand. Linear easing is set where a midpoint is compared, so the expected value is a plain
 * fraction of the way. Parenting, deactivation and destruction show how a tween's life hangs on
 * its target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/EngineWorld.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"

using engine::Component;
using engine::SceneObject;
using engine::Vec3;
using engine::tween::Ease;
using engine::tween::PathLook;
using engine::tween::RotateMode;
using engine::tween::Sequence;
using engine::tween::Tween;
namespace tw = engine::tween;

namespace {

struct Shortcuts : ::testing::Test {
  EngineWorld world;
  // Members are initialised in the order they are declared, so world must stay above obj, whose
  // initialiser already uses it.
  SceneObject* obj = world.scene().CreateObject("Obj");

  void Near(Vec3 got, Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
  }
};

struct Widget : Component {
  float fill = 0;
};

}  // namespace

TEST_F(Shortcuts, TheEngineFrameDrivesTransformTweens) {
  SceneObject* parent = world.scene().CreateObject("Parent");
  obj->SetParent(parent);
  parent->SetPosition({100, 0, 0});
  tw::DOLocalMove(obj, {10, 0, 0}, 1).SetEase(Ease::Linear);
  tw::DOScale(obj, 3.0f, 1).SetEase(Ease::Linear);
  // Halfway: local x goes 0 to 10 and reads 5, scale goes 1 to 3 and reads 2. The parent's offset
  // of 100 plays no part in a local move.
  world.Step(0.5f);
  Near(obj->localPosition(), {5, 0, 0});
  Near(obj->localScale(), {2, 2, 2});

  tw::DOMove(obj, {100, 0, 10}, 1).SetEase(Ease::Linear);  // world space
  tw::DOScaleY(obj, 0.0f, 1).SetEase(Ease::Linear);
  // The first pair of tweens has half a second left and ends in the first of these two frames. The
  // newer pair ends in the second, so its values stand: y scale 0 beside x and z at 3.
  world.Step(0.5f, 2);
  Near(obj->position(), {100, 0, 10});
  Near(obj->localScale(), {3, 0, 3});
  EXPECT_FALSE(tw::IsTweening(obj));
}

TEST_F(Shortcuts, RotationsTurnTheShortWay) {
  obj->SetLocalEulerAngles({0, 350, 0});
  tw::DOLocalRotate(obj, {0, 30, 0}, 1).SetEase(Ease::Linear);
  world.Step(0.25f);
  // From 350 to 30 the short way is +40 degrees, so a quarter of the time adds 10 and reaches 360.
  // Directions are compared because 360 and 0 are the same rotation.
  Near(obj->localRotation() * Vec3{0, 0, 1}, engine::Quat::Euler({0, 0, 0}) * Vec3{0, 0, 1});
  world.Step(0.75f);
  Near(obj->forward(), engine::Quat::Euler({0, 30, 0}) * Vec3{0, 0, 1});

  // A wheel that must spin: ten turns and a bit, ending at -60 degrees.
  obj->SetLocalEulerAngles({0, 0, 0});
  float lowest = 0;
  tw::DOLocalRotate(obj, {0, 0, -3660}, 5, RotateMode::Beyond360)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { lowest = std::min(lowest, obj->localEulerAngles().z); });
  // 300 frames of 1/60 s make up the 5 seconds. The angle has to read back unwrapped for lowest to
  // reach -3660, which is ten turns of -360 and another -60.
  world.Step(1.0f / 60, 300);
  EXPECT_NEAR(lowest, -3660, 1e-2f);
  Near(obj->localRotation() * Vec3{1, 0, 0}, engine::Quat::Euler({0, 0, -60}) * Vec3{1, 0, 0});

  // World rotation the short way: a quarter turn back from 10 to -80 degrees about y.
  obj->SetEulerAngles({0, 10, 0});
  tw::DORotate(obj, {0, -80, 0}, 1).SetEase(Ease::Linear);
  world.Step(0.5f);
  // Half of the -90 degree turn is -45, and 10 - 45 = -35.
  Near(obj->forward(), engine::Quat::Euler({0, -35, 0}) * Vec3{0, 0, 1});
}

TEST_F(Shortcuts, PathTurnsTheObjectsChosenAxisAlongTheWay) {
  // A bus whose front is its right-hand side, reversing along a corner at 10 units per second.
  PathLook look;
  look.enabled = true;
  look.forward = {1, 0, 0};
  // With SetSpeedBased the 10 is a speed. The legs are 10 + 10 = 20 units long, so the path takes
  // 2 s: 0.5 s is 5 units into the first leg, 1.5 s is 5 units into the second.
  Tween t = tw::DOPath(obj, {{10, 0, 0}, {10, 0, 10}}, 10, look).SetSpeedBased().SetEase(Ease::Linear);
  world.Step(0.5f);
  Near(obj->position(), {5, 0, 0});
  Near(obj->rotation() * Vec3{1, 0, 0}, {1, 0, 0}, 1e-3f);
  world.Step(1.0f);
  Near(obj->position(), {10, 0, 5});
  Near(obj->rotation() * Vec3{1, 0, 0}, {0, 0, 1}, 1e-3f);
  world.Step(0.5f);
  Near(obj->position(), {10, 0, 10});
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Shortcuts, DeactivatingTheObjectKillsItsTweensForGood) {
  SceneObject* root = world.scene().CreateObject("Root");
  obj->SetParent(root);
  bool done = false;
  Tween t = tw::DOLocalMoveX(obj, 10, 1).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  world.Step(0.5f);
  // obj keeps its own active flag and becomes inactive only through its parent. The tween is gone
  // at once, before another frame runs.
  root->SetActive(false);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(tw::IsTweening(obj));
  root->SetActive(true);
  // A tween that had merely been paused would carry x from 5 to 10 in this second.
  world.Step(1);
  EXPECT_FLOAT_EQ(obj->localPosition().x, 5);
  EXPECT_FALSE(done);

  // Made on an object that is still inactive at the next tween update: it never runs.
  root->SetActive(false);
  Tween late = tw::DOLocalMoveX(obj, 0, 1);
  world.Step(0.1f);
  EXPECT_FALSE(late.IsActive());
  EXPECT_FLOAT_EQ(obj->localPosition().x, 5);
}

TEST_F(Shortcuts, DestroyedObjectsAreNeverWrittenAgain) {
  SceneObject* other = world.scene().CreateObject("Other");
  float v = 0;
  Sequence s;  // made on first use in the current engine
  s.Append(tw::DOLocalMoveX(obj, 10, 1)).Join(tw::To([&] { return v; }, [&](float f) { v = f; }, 1.0f, 1.0f))
      .Join(tw::DOLocalMoveX(other, 1, 1));
  world.Step(0.25f);
  world.scene().DestroyImmediate(obj);
  // The fixture's pointer would dangle after DestroyImmediate.
  obj = nullptr;
  world.Step(0.25f);
  EXPECT_TRUE(s.IsActive());  // the rest of the sequence runs on
  world.Step(1);
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_FLOAT_EQ(other->localPosition().x, 1);

  // A sequence bound to the destroyed object goes with it.
  Sequence bound = tw::NewSequence();
  bound.Append(tw::DOLocalMoveX(other, 5, 1)).SetTarget(other);
  world.Step(0.5f);
  world.scene().DestroyImmediate(other);
  EXPECT_FALSE(bound.IsActive());
  // Any tween left over from the destroyed object would write through a dead pointer in this step.
  world.Step(1);
}

TEST_F(Shortcuts, KillByObjectAlsoFindsTweensOfItsComponents) {
  auto* widget = obj->AddComponent<Widget>();
  auto* otherWidget = world.scene().CreateObject("Other")->AddComponent<Widget>();
  // The target is the component, not its object, so a kill by object has to match the widget
  // through its owner.
  auto fill = [](Widget* w) {
    return tw::To([w] { return w->fill; }, [w](float f) { w->fill = f; }, 1.0f, 1.0f).SetTarget(w);
  };
  fill(widget);
  fill(otherWidget);
  tw::DOScale(obj, 2.0f, 1);
  world.Step(0.25f);
  EXPECT_TRUE(tw::IsTweening(widget));
  // The scale tween targets the object itself, so it isn't counted and keeps running.
  EXPECT_EQ(tw::Kill(widget), 1);
  fill(widget);
  // Two are completed: the second fill, which jumps to 1, and the scale, which jumps to 2.
  EXPECT_EQ(tw::Kill(obj, /*complete*/ true), 2);
  EXPECT_FLOAT_EQ(widget->fill, 1);
  EXPECT_EQ(obj->localScale(), (Vec3{2, 2, 2}));
  EXPECT_TRUE(tw::IsTweening(otherWidget));

  // A component's tween also dies with its object's activity.
  otherWidget->gameObject()->SetActive(false);
  EXPECT_FALSE(tw::IsTweening(otherWidget));
}

TEST_F(Shortcuts, UnscaledTweensRunWhileTheGameIsPaused) {
  world.loop().timeScale = 0;
  std::string text;
  // Four characters at 30 per second last about 0.13 s: after 0.1 s three are shown, after 0.2 s
  // the tween is over.
  tw::DOText([&](const std::string& s) { text = s; }, "欢迎光临", 30).SetSpeedBased().SetUpdate(true).SetEase(
      Ease::Linear);
  tw::DOLocalMoveX(obj, 1, 1);
  world.Step(0.1f);
  EXPECT_EQ(text, "欢迎光");  // 30 characters per second
  world.Step(0.1f);
  EXPECT_EQ(text, "欢迎光临");
  EXPECT_FLOAT_EQ(obj->localPosition().x, 0);
}

TEST_F(Shortcuts, NullObjectsGiveEmptyHandles) {
  // The setter chained onto an empty handle does nothing, so callers needn't test for null first.
  Tween t = tw::DOMove(nullptr, {1, 1, 1}, 1).SetEase(Ease::Linear);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tw::Kill(static_cast<SceneObject*>(nullptr)), 0);
}
