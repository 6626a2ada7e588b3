#pragma once
// What the world renderer draws: components on scene objects that know how to draw themselves
// through a WorldView. Drawables register with their scene while active and enabled, so a frame
// costs only as much as what is visible.
//
// Passes, in drawing order:
//   Ground   flat things on the ground (grass, water, roads), by sortingOrder, then age
//   Shadows  the soft shadows of blocks that cast one
//   Object   standing things (blocks, figures, effects), far to near
//   Overlay  labels, billboards and world canvases over everything, far to near
#include <cstdint>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/scene/Scene.h"

namespace engine::render {

class Camera;
class RenderContext;

enum class Pass { None, Ground, Object, Overlay };

// FNV-1a over the bytes of plain values, for HashLook.
inline void HashBytes(uint64_t* h, const void* data, size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) *h = (*h ^ b[i]) * 1099511628211ull;
}
template <class... T>
void HashValues(uint64_t* h, const T&... values) {
  (HashBytes(h, &values, sizeof(values)), ...);
}

// One camera's view for this frame: projection to output pixels (y down) and the light.
struct WorldView {
  RenderContext* ctx = nullptr;
  const Camera* camera = nullptr;
  Vec3 camPos{}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  float ppu = 1;                 // output pixels per world unit
  Vec2 centre{};                 // output pixel of the camera's axis
  float left = 0, top = 0, width = 0, height = 0;  // the viewport in output pixels
  float dpi = 1;                 // Screen::dpiScale(), for sizes given in points
  double time = 0;               // unscaled seconds, for animated looks
  Vec3 light{0.29f, 0.84f, 0.46f};  // towards the light, normalised

  Vec2 Project(Vec3 w) const {
    Vec3 d = w - camPos;
    return {centre.x + Vec3::Dot(d, right) * ppu, centre.y - Vec3::Dot(d, up) * ppu};
  }
  float Depth(Vec3 w) const { return Vec3::Dot(w - camPos, forward); }
  // Brightness of a face with this world normal (1 for a face turned straight to the light).
  float Shade(Vec3 normal) const;
  bool FacesCamera(Vec3 normal) const { return Vec3::Dot(normal, forward) < -1e-4f; }
  // Whether a circle of this pixel radius around p can be seen.
  bool Visible(Vec2 p, float radiusPx) const {
    return p.x + radiusPx >= left && p.x - radiusPx <= left + width && p.y + radiusPx >= top &&
           p.y - radiusPx <= top + height;
  }
};

// Subclasses that override OnEnable / OnDisable call these too.
class Drawable : public Component {
 public:
  ~Drawable() override;
  int sortingOrder = 0;  // within the pass (Ground: lower first; others: a tie-breaker)

  virtual Pass pass() const = 0;
  // The world point whose depth orders it among others.
  virtual Vec3 SortPoint() const;
  virtual void Draw(const WorldView& view) = 0;
  // Blocks draw their shadow in the Shadows pass.
  virtual bool castsShadow() const { return false; }
  virtual void DrawShadow(const WorldView&) {}
  // Mixes everything its picture depends on (place, size, colours) into *hash and returns true;
  // false when it cannot tell (its picture may change by itself). The world renderer keeps the
  // ground pass as a picture while the hashes of its drawables stay the same.
  virtual bool HashLook(uint64_t* hash) const {
    (void)hash;
    return false;
  }

  // The registered drawables of a scene, in registration order; a slot left by one that went
  // away may be null until the list is next compacted.
  static const std::vector<Drawable*>& All(const Scene* scene);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unregister();
  bool registered_ = false;
  const Scene* scene_ = nullptr;
  size_t slot_ = 0;  // its place in the scene's list
};

}  // namespace engine::render
