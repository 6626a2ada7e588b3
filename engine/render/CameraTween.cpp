/*
 * Animates a camera's orthographic size towards a target value; a null camera yields a
 * default-constructed tween instead.
 */
#include "engine/render/CameraTween.h"

#include "engine/render/Camera.h"

namespace engine::render {

tween::Tween DOOrthoSize(Camera* c, float to, float duration) {
  if (!c) return {};
  return tween::To([c] { return c->orthographicSize; }, [c](float v) { c->orthographicSize = v; }, to, duration)
      .SetTarget(c);
}

}  // namespace engine::render
