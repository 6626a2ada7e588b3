#pragma once
// Finding (or making) the parts of an overlay by path below it.
#include <string_view>

#include "engine/scene/Scene.h"

namespace ZorviGame::OverlayParts {

// The object at `path` below root; missing objects on the way are made.
engine::SceneObject* Ensure(engine::SceneObject* root, std::string_view path);

}  // namespace ZorviGame::OverlayParts
