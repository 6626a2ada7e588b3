#pragma once
// The zoom tween of the orthographic camera (bound to the camera's object).
#include "engine/tween/Tween.h"

namespace engine::render {

class Camera;

tween::Tween DOOrthoSize(Camera* camera, float to, float duration);

}  // namespace engine::render
