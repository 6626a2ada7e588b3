#pragma once
// One whole frame: each camera's view of the world (in order of depth), then the UI layers.
//
// A frame mends the one before it where it can: the views keep their pictures (WorldRenderer),
// and the UI's drawing calls are compared with last frame's. Only the boxes where either
// changed are painted again, the world's kept pixels first and the UI over them; the frame is
// the same to the byte as one drawn from nothing.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderContext.h"
#include "engine/render/WorldRenderer.h"

namespace engine::render {

class FrameRenderer {
 public:
  // Draws the scene into the context; the Screen is set to the context's size first (the UI and
  // the cameras map to it). Does not present.
  void Draw(const Scene& scene, RenderContext& ctx);
  WorldRenderer& world() { return world_; }
  // Whether the last Draw changed any pixel (a frame drawn from nothing counts as changed), and
  // how many pixels it painted again.
  bool lastChanged() const { return changed_; }
  int64_t lastRepainted() const { return repainted_; }

 private:
  // The boxes of UI drawing calls that are not in last frame's list in the same order, and of
  // those of last frame's that are gone.
  void CompareUi();

  WorldRenderer world_;
  // The frame Draw left, to tell whether the context still holds it.
  const RenderContext* ctx_ = nullptr;
  uint64_t writes_ = 0;
  int width_ = 0, height_ = 0;
  Color clear_{};
  bool kept_ = false;
  std::vector<DrawOp> ui_, uiNow_;
  std::vector<PixelBox> dirty_;
  std::unordered_map<uint64_t, std::pair<std::vector<uint32_t>, size_t>> uiAt_;
  std::vector<uint8_t> uiUsed_;
  bool changed_ = true;
  int64_t repainted_ = 0;
};

}  // namespace engine::render
