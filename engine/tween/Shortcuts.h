#pragma once
// Tweens of a scene object's transform, made on the current engine's manager.
// Each is bound to the object: it is killed when the object stops being active or is destroyed,
// and Kill(obj) / IsTweening(obj) find it. A null object gives an empty handle.
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine::tween {

Tween DOMove(SceneObject* o, Vec3 to, float duration);
Tween DOMoveX(SceneObject* o, float to, float duration);
Tween DOMoveY(SceneObject* o, float to, float duration);
Tween DOMoveZ(SceneObject* o, float to, float duration);
Tween DOLocalMove(SceneObject* o, Vec3 to, float duration);
Tween DOLocalMoveX(SceneObject* o, float to, float duration);
Tween DOLocalMoveY(SceneObject* o, float to, float duration);
Tween DOLocalMoveZ(SceneObject* o, float to, float duration);

// Local scale.
Tween DOScale(SceneObject* o, float to, float duration);
Tween DOScale(SceneObject* o, Vec3 to, float duration);
Tween DOScaleX(SceneObject* o, float to, float duration);
Tween DOScaleY(SceneObject* o, float to, float duration);
Tween DOScaleZ(SceneObject* o, float to, float duration);

// World / local Euler angles in degrees, the shortest way round unless told otherwise.
Tween DORotate(SceneObject* o, Vec3 euler, float duration, RotateMode mode = RotateMode::Shortest);
Tween DOLocalRotate(SceneObject* o, Vec3 euler, float duration, RotateMode mode = RotateMode::Shortest);

// Along a polyline from the object's position (when the tween starts) through `points`, in world or
// local coordinates. For a speed, pass it as the duration and call SetSpeedBased() (units per second).
// With look.enabled the object is turned so that its axis look.forward points along the path.
Tween DOPath(SceneObject* o, std::vector<Vec3> points, float duration, PathLook look = {});
Tween DOLocalPath(SceneObject* o, std::vector<Vec3> points, float duration, PathLook look = {});

// Types `text` into `set`, one character at a time (SetSpeedBased(): characters per second).
Tween DOText(std::function<void(const std::string&)> set, std::string text, float duration, bool richText = true);

}  // namespace engine::tween
