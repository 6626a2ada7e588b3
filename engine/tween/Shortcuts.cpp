/*
 * Builds ready-made tweens for a scene object's transform and forwards free functions to the
 * current engine's tween manager. The transform shortcuts check the object, wrap its getter and
 * setter in lambdas, hand those to the manager and pass the new tween through Own, which ties it
 * to the object. The lambdas hold a bare pointer, so that tie is what stops the tween once the
 * object is destroyed. Start values are not read here: the manager calls the getter when the tween
 * first plays, after its delay.
 */
#include "engine/tween/Shortcuts.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace engine::tween {

// Looked up on each call, so a tween lands on whichever engine is current at that moment. A
// sequence refuses tweens from another manager, so build both under the same engine.
TweenManager& Manager() { return Engine::Current().tweens(); }

Tween ToEuler(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration, RotateMode mode) {
  return Manager().ToEuler(std::move(get), std::move(set), end, duration, mode);
}
// `set` receives the position and the direction of travel. `lookAhead` is a fraction of the path's
// length: 0.01 on a 50-unit path aims 0.5 units ahead.
Tween ToPath(std::function<Vec3()> get, std::function<void(Vec3, Vec3)> set, std::vector<Vec3> points,
             float duration, float lookAhead) {
  return Manager().ToPath(std::move(get), std::move(set), std::move(points), duration, lookAhead);
}
// The manager stores `f` as the tween's completion callback, so setting another one on the handle
// replaces it. Killing with `complete` runs it; a plain kill does not.
Tween DelayedCall(float delay, std::function<void()> f, bool unscaled) {
  return Manager().DelayedCall(delay, std::move(f), unscaled);
}
Sequence NewSequence() { return Manager().NewSequence(); }
int Kill(const void* key, bool complete) { return Manager().Kill(key, complete); }
// Matches the key, the target object or the bound object, whereas the `const void*` overload
// compares the key alone.
int Kill(const SceneObject* obj, bool complete) { return Manager().Kill(obj, complete); }
// Compares the component with the key alone, so tweens made by the object shortcuts below, keyed
// by the object, are not found through its components.
int Kill(const Component* c, bool complete) { return Manager().Kill(c, complete); }
bool IsTweening(const void* key) { return Manager().IsTweening(key); }
bool IsTweening(const SceneObject* obj) { return Manager().IsTweening(obj); }
bool IsTweening(const Component* c) { return Manager().IsTweening(c); }

namespace {

// Binds a shortcut's tween to the object it writes to, with the object as its target.
Tween Own(Tween t, SceneObject* o) {
  // Bound object and target are separate slots: if the caller later sets another target,
  // deactivating `o` still stops the tween.
  Manager().Bind(t, o);
  t.SetTarget(o);
  return t;
}

bool Check(SceneObject* o, const char* what) {
  if (o) return true;
  log::Warning(std::string("tween: ") + what + " on no object");
  return false;
}

enum class Space { World, Local };

Tween MoveAxis(SceneObject* o, int axis, float to, float duration, Space space, const char* what) {
  if (!Check(o, what)) return {};
  auto get = [o, space] { return space == Space::World ? o->position() : o->localPosition(); };
  return Own(Manager().To(
                 [get, axis] {
                   Vec3 p = get();
                   return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
                 },
                 [o, get, axis, space](float v) {
                   // The whole position is read afresh and one axis replaced, so tweens on
                   // different axes can run together. With (1, 2, 3), axis 1 and v = 5, it writes
                   // (1, 5, 3).
                   Vec3 p = get();
                   (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
                   if (space == Space::World)
                     o->SetPosition(p);
                   else
                     o->SetLocalPosition(p);
                 },
                 to, duration),
             o);
}

Tween ScaleAxis(SceneObject* o, int axis, float to, float duration, const char* what) {
  if (!Check(o, what)) return {};
  return Own(Manager().To(
                 [o, axis] {
                   Vec3 s = o->localScale();
                   return axis == 0 ? s.x : axis == 1 ? s.y : s.z;
                 },
                 [o, axis](float v) {
                   Vec3 s = o->localScale();
                   (axis == 0 ? s.x : axis == 1 ? s.y : s.z) = v;
                   o->SetLocalScale(s);
                 },
                 to, duration),
             o);
}

Tween Path(SceneObject* o, std::vector<Vec3> points, float duration, PathLook look, Space space) {
  if (!Check(o, "DOPath")) return {};
  // The rotation that turns the object's own `forward` axis onto the world's forward.
  const Quat axisFix = Quat::LookRotation(look.forward, look.up).Inverse();
  auto get = [o, space] { return space == Space::World ? o->position() : o->localPosition(); };
  auto set = [o, space, look, axisFix](Vec3 p, Vec3 dir) {
    if (space == Space::World)
      o->SetPosition(p);
    else
      o->SetLocalPosition(p);
    // The direction is zero when the path has no length, for example when all points coincide; the
    // object has then moved but keeps its rotation.
    if (!look.enabled || dir.SqrMagnitude() == 0) return;
    // The right-hand factor acts first: axisFix brings look.forward onto the world's forward, then
    // LookRotation swings that onto `dir`.
    const Quat q = Quat::LookRotation(dir, look.up) * axisFix;
    if (space == Space::World)
      o->SetRotation(q);
    else
      o->SetLocalRotation(q);
  };
  return Own(Manager().ToPath(get, set, std::move(points), duration, look.lookAhead), o);
}

}  // namespace

Tween DOMove(SceneObject* o, Vec3 to, float duration) {
  if (!Check(o, "DOMove")) return {};
  return Own(Manager().To([o] { return o->position(); }, [o](Vec3 p) { o->SetPosition(p); }, to, duration), o);
}
Tween DOMoveX(SceneObject* o, float to, float d) { return MoveAxis(o, 0, to, d, Space::World, "DOMoveX"); }
Tween DOMoveY(SceneObject* o, float to, float d) { return MoveAxis(o, 1, to, d, Space::World, "DOMoveY"); }
Tween DOMoveZ(SceneObject* o, float to, float d) { return MoveAxis(o, 2, to, d, Space::World, "DOMoveZ"); }

Tween DOLocalMove(SceneObject* o, Vec3 to, float duration) {
  if (!Check(o, "DOLocalMove")) return {};
  return Own(
      Manager().To([o] { return o->localPosition(); }, [o](Vec3 p) { o->SetLocalPosition(p); }, to, duration), o);
}
Tween DOLocalMoveX(SceneObject* o, float to, float d) { return MoveAxis(o, 0, to, d, Space::Local, "DOLocalMoveX"); }
Tween DOLocalMoveY(SceneObject* o, float to, float d) { return MoveAxis(o, 1, to, d, Space::Local, "DOLocalMoveY"); }
Tween DOLocalMoveZ(SceneObject* o, float to, float d) { return MoveAxis(o, 2, to, d, Space::Local, "DOLocalMoveZ"); }

Tween DOScale(SceneObject* o, float to, float duration) { return DOScale(o, Vec3{to, to, to}, duration); }
Tween DOScale(SceneObject* o, Vec3 to, float duration) {
  if (!Check(o, "DOScale")) return {};
  return Own(Manager().To([o] { return o->localScale(); }, [o](Vec3 s) { o->SetLocalScale(s); }, to, duration), o);
}
Tween DOScaleX(SceneObject* o, float to, float d) { return ScaleAxis(o, 0, to, d, "DOScaleX"); }
Tween DOScaleY(SceneObject* o, float to, float d) { return ScaleAxis(o, 1, to, d, "DOScaleY"); }
Tween DOScaleZ(SceneObject* o, float to, float d) { return ScaleAxis(o, 2, to, d, "DOScaleZ"); }

// In Shortest mode a turn from y = 350 to y = 10 changes by +20 rather than -340, so the setter
// ends on 370, the same heading as 10.
Tween DORotate(SceneObject* o, Vec3 euler, float duration, RotateMode mode) {
  if (!Check(o, "DORotate")) return {};
  return Own(Manager().ToEuler([o] { return o->eulerAngles(); }, [o](Vec3 e) { o->SetEulerAngles(e); }, euler,
                               duration, mode),
             o);
}

Tween DOLocalRotate(SceneObject* o, Vec3 euler, float duration, RotateMode mode) {
  if (!Check(o, "DOLocalRotate")) return {};
  return Own(Manager().ToEuler([o] { return o->localEulerAngles(); },
                               [o](Vec3 e) { o->SetLocalEulerAngles(e); }, euler, duration, mode),
             o);
}

Tween DOPath(SceneObject* o, std::vector<Vec3> points, float duration, PathLook look) {
  return Path(o, std::move(points), duration, look, Space::World);
}
Tween DOLocalPath(SceneObject* o, std::vector<Vec3> points, float duration, PathLook look) {
  return Path(o, std::move(points), duration, look, Space::Local);
}

// No object is involved, so nothing is bound and Kill(obj) will not find this tween unless the
// caller sets a target.
Tween DOText(std::function<void(const std::string&)> set, std::string text, float duration, bool richText) {
  return Manager().ToText(std::move(set), std::move(text), duration, richText);
}

}  // namespace engine::tween
