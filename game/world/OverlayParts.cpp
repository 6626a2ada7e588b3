/*
 * Walks a slash-separated path one name at a time, reusing children that exist and creating the
 * rest.
 */
#include "game/world/OverlayParts.h"

#include <string>

namespace ZorviGame::OverlayParts {

engine::SceneObject* Ensure(engine::SceneObject* root, std::string_view path) {
  engine::SceneObject* at = root;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string part(path.substr(start, end - start));
    engine::SceneObject* next = at->Find(part);
    if (!next) next = at->scene()->CreateObject(part, at);
    at = next;
    // Steps over the slash; for "Bar/Progress" start goes 0, 4, 13, and 13 exceeds the length 12.
    start = end + 1;
  }
  return at;
}

}  // namespace ZorviGame::OverlayParts
