#pragma once
// Draws the world as each camera sees it: the registered drawables of the scene in their passes
// (ground, shadows, objects far to near, overlays), and the particle effects of engine/anim as
// small animated sprites (styles "steam", "coins", "sparkle", "bubbles", anything else confetti).
#include <unordered_map>
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/render/RenderContext.h"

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
  // Mends last frame's picture, which ctx still holds under what was drawn over it, and adds the
  // boxes of the pixels it drew again to *changed; false when some view cannot be mended (then
  // the frame is to be drawn anew). RestoreViews puts the views' kept pixels back in a box.
  bool MendCameras(const Scene& scene, RenderContext& ctx, std::vector<PixelBox>* changed);
  void RestoreViews(RenderContext& ctx, const PixelBox& box) const;
  bool keeping() const { return groundCache_; }
  // How many things the last DrawCamera drew (for tests and benchmarks).
  int lastDrawn() const { return lastDrawn_; }
  // Each camera's picture is kept between frames: the clear and the ground pass as one picture,
  // and the whole view as another. A frame draws again only where something changed (a drawable
  // whose look changed, came, went or moved in the drawing order, or one that cannot tell its
  // look), from the kept ground up, and keeps the rest; the frame is the same to the byte
  // either way. Off: every frame draws everything.
  void SetGroundCache(bool on) {
    groundCache_ = on;
    caches_.clear();
  }
  // Whether the last DrawCamera took its ground from the kept picture, and how many pixels the
  // last DrawCamera (or all of the last DrawCameras) drew again (0: the kept view as it was).
  bool lastGroundCached() const { return lastGroundCached_; }
  int64_t lastRedrawnPixels() const { return lastRedrawn_; }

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
  // One thing the view draws after the ground: a shadow, an object or an overlay.
  struct Entry {
    Drawable* drawable;
    anim::ParticleEffect* effect;
    bool shadow;
    const void* id() const {
      return drawable ? reinterpret_cast<const char*>(drawable) + (shadow ? 1 : 0) : static_cast<const void*>(effect);
    }
  };
  // What a kept view remembers of an entry from the frame it was last drawn in.
  struct Seen {
    uint64_t look = 0;
    PixelBox box;        // the pixels its drawing may have changed
    uint32_t index = 0;  // its place in that frame's drawing order
    int64_t frame = 0;
  };
  struct Picture {
    uint64_t viewKey = 0, groundKey = 0;
    PixelBox rect;
    std::vector<uint32_t> ground;  // the clear and the ground pass
    std::vector<uint32_t> view;    // everything
    std::unordered_map<const void*, Seen> seen;
    int busy = 0;  // frames left to draw whole after one that changed nearly everywhere
  };
  // What the view and its ground pass depend on; false when they cannot be kept.
  bool ViewKeys(const Camera& camera, const WorldView& v, uint64_t* viewKey, uint64_t* groundKey) const;
  // Mixes everything the entry's picture depends on into *look; false when it cannot tell.
  bool EntryLook(const WorldView& v, const Entry& e, uint64_t* look) const;
  void DrawEntry(const WorldView& v, const Entry& e);
  // The look of an entry that cannot tell it: the drawing calls it made (recorded into ops_).
  uint64_t OpsLook() const;
  // Draws the whole view into ctx (the ground from the picture when groundKept); with a picture
  // and `record`, keeps the view and where each entry drew.
  void DrawFull(const Camera& camera, const WorldView& v, Picture* pic, bool groundKept, bool record);
  // Mends the kept view where entries changed; false when that would cost about as much as
  // drawing it all.
  bool DrawChanges(const WorldView& v, Picture& pic);

  std::vector<Item> ground_, objects_, overlay_;
  std::vector<Drawable*> shadows_;
  std::vector<Entry> entries_;
  std::vector<uint64_t> looks_;
  std::vector<uint8_t> measured_, changed_;
  std::vector<DrawOp> ops_;
  std::vector<PixelBox> boxes_, dirty_;
  std::vector<Camera*> cams_;
  std::unordered_map<const anim::ParticleEffect*, EffectClock> clocks_;
  int64_t frame_ = 0;
  int lastDrawn_ = 0;
  bool groundCache_ = true;
  bool lastGroundCached_ = false;
  int64_t lastRedrawn_ = 0;
  std::unordered_map<const Camera*, Picture> caches_;
  std::vector<PixelBox>* mend_ = nullptr;  // while mending: where the boxes drawn again go
  bool mendFailed_ = false;
};

}  // namespace engine::render
