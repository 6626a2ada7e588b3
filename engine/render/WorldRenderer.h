#pragma once
// Draws the world as each camera sees it: the registered drawables of the scene in their passes
// (ground, shadows, objects far to near, overlays), and the particle effects of engine/anim as
// small animated sprites (styles "steam", "coins", "sparkle", "bubbles", anything else confetti).
#include <unordered_map>
#include <vector>

#include "engine/render/Drawable.h"

namespace engine::anim {
class ParticleEffect;
}

namespace engine::render {

class Camera;
class RenderContext;

class WorldRenderer {
 public:
  // Every active camera in order of depth (then scene order).
  void DrawCameras(const Scene& scene, RenderContext& ctx);
  void DrawCamera(const Scene& scene, const Camera& camera, RenderContext& ctx);
  // How many things the last DrawCamera drew (for tests and benchmarks).
  int lastDrawn() const { return lastDrawn_; }
  // The camera's clear, the ground pass and the leading shadows that did not change since the
  // last frame are kept as a picture per camera, and drawn again only from where something
  // changed; the frame is the same to the byte either way. Off: every frame draws everything.
  void SetGroundCache(bool on) {
    groundCache_ = on;
    caches_.clear();
  }
  // Whether the last DrawCamera took its ground from the kept picture, and how many shadows
  // came with it.
  bool lastGroundCached() const { return lastGroundCached_; }
  int lastShadowsCached() const { return lastShadowsCached_; }

  // Builds the view of a camera onto a target of the context's size.
  static WorldView ViewFor(const Camera& camera, RenderContext& ctx);

 private:
  struct Item {
    Drawable* drawable;
    anim::ParticleEffect* effect;
    float depth;
    int order;
    int seq;
  };
  struct EffectClock {
    float lastTime = 0;
    double stoppedAt = -1;
    int64_t seenFrame = 0;
    uint32_t seed = 0;  // the particle pattern; 0 until the effect is first drawn
  };
  void DrawEffect(const WorldView& v, anim::ParticleEffect& e);
  struct GroundPicture {
    uint64_t key = 0;
    int x = 0, y = 0, w = 0, h = 0;
    size_t shadows = 0;  // how many of the leading shadows the pixels hold
    std::vector<uint32_t> pixels;
    // The shadow casters of the last frame with the hashes of their looks, in drawing order.
    std::vector<std::pair<const Drawable*, uint64_t>> lastCasters;
  };
  // What the ground pass of this view depends on; false when it cannot be kept.
  bool GroundKey(const Camera& camera, const WorldView& v, uint64_t* key) const;

  std::vector<Item> ground_, objects_, overlay_;
  std::vector<Drawable*> shadows_;
  std::vector<std::pair<const Drawable*, uint64_t>> casters_;
  std::vector<Camera*> cams_;
  std::unordered_map<const anim::ParticleEffect*, EffectClock> clocks_;
  int64_t frame_ = 0;
  int lastDrawn_ = 0;
  bool groundCache_ = true;
  bool lastGroundCached_ = false;
  int lastShadowsCached_ = 0;
  std::unordered_map<const Camera*, GroundPicture> caches_;
};

}  // namespace engine::render
