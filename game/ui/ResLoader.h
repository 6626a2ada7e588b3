#pragma once
// The resource loader a panel (or a pooled list item) owns while it is open: pictures,
// materials and list-item layouts by name. Loaders come from a cache and go back to it, so
// opening and closing panels allocates nothing after the first few.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
namespace render {
struct Sprite;
}
}  // namespace engine

namespace ZorviGame {

class ResLoader {
 public:
  // A loader from the cache (a new one when the cache is empty).
  static ResLoader* Allocate();
  // Back to the cache; null is ignored, a loader given back twice only once.
  static void Recycle(ResLoader* loader);
  // Loaders handed out and not yet given back.
  static int LiveCount();

  const engine::render::Sprite* LoadSprite(std::string_view name);
  // The material name as the UI uses it ("gray_mat" or "" for the default look).
  std::string LoadMaterial(std::string_view name);
  // A layout ("Layouts/<name>.json") under parent; null (and the logged error) when it fails.
  engine::SceneObject* LoadLayout(std::string_view name, engine::SceneObject* parent);

  // Names loaded since allocation (for diagnostics).
  const std::vector<std::string>& Loaded() const { return loaded_; }

 private:
  ResLoader() = default;
  bool inUse_ = false;
  std::vector<std::string> loaded_;
  friend struct ResLoaderCache;
};

}  // namespace ZorviGame
