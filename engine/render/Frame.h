#pragma once
// One whole frame: each camera's view of the world (in order of depth), then the UI layers.
#include "engine/render/RenderContext.h"
#include "engine/render/WorldRenderer.h"

namespace engine::render {

class FrameRenderer {
 public:
  // Draws the scene into the context; the Screen is set to the context's size first (the UI and
  // the cameras map to it). Does not present.
  void Draw(const Scene& scene, RenderContext& ctx);
  WorldRenderer& world() { return world_; }

 private:
  WorldRenderer world_;
};

}  // namespace engine::render
