#include "engine/render/Frame.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIRenderer.h"

namespace engine::render {

void FrameRenderer::Draw(const Scene& scene, RenderContext& ctx) {
  // The backmost camera that clears says what is behind everything.
  Color clear{0.55f, 0.8f, 0.9f, 1};
  const Camera* back = nullptr;
  for (Camera* c : Camera::All(&scene))
    if (c->isActiveAndEnabled() && c->clearColor && (!back || c->depth < back->depth)) back = c;
  if (back) clear = back->backgroundColor;
  const bool same = kept_ && world_.keeping() && ctx_ == &ctx && writes_ == ctx.writes() && width_ == ctx.width() &&
                    height_ == ctx.height() && clear_ == clear && Screen::width() == ctx.width() &&
                    Screen::height() == ctx.height();
  bool mended = false;
  if (same) {
    ctx.BeginKeptFrame();
    dirty_.clear();
    mended = world_.MendCameras(scene, ctx, &dirty_);
  }
  if (mended) {
    // What the UI would draw, measured and recorded without painting.
    uiNow_.clear();
    ctx.TrackTouched(true, /*measureOnly=*/true);
    ctx.RecordOps(&uiNow_);
    ui::DrawScreenCanvases(scene, ctx);
    ctx.RecordOps(nullptr);
    ctx.TrackTouched(false);
    CompareUi();
    // Each box: the clear, the views' pixels, then the UI over them (laid out already).
    MergeBoxes(&dirty_, 6);
    repainted_ = 0;
    for (const PixelBox& d : dirty_) {
      ctx.ClearRect(d, clear);
      world_.RestoreViews(ctx, d);
      ctx.SetWindow(d);
      ui::DrawScreenCanvases(scene, ctx, /*layout=*/false);
      ctx.ResetWindow();
      repainted_ += d.area();
    }
    ui_.swap(uiNow_);
    changed_ = !dirty_.empty();
  } else {
    ctx.BeginFrame(clear);
    if (ctx.width() > 0 && ctx.height() > 0 && (ctx.width() != Screen::width() || ctx.height() != Screen::height()))
      Screen::Set(ctx.width(), ctx.height(), Screen::dpiScale());
    world_.DrawCameras(scene, ctx);
    ctx.Flush();
    // The UI's drawing calls are kept for the next frame to compare with.
    ui_.clear();
    ctx.TrackTouched(true);
    ctx.RecordOps(&ui_);
    ui::DrawScreenCanvases(scene, ctx);
    ctx.RecordOps(nullptr);
    ctx.TrackTouched(false);
    changed_ = true;
    repainted_ = static_cast<int64_t>(ctx.width()) * ctx.height();
  }
  ctx.EndFrame();
  kept_ = world_.keeping();
  ctx_ = &ctx;
  writes_ = ctx.writes();
  width_ = ctx.width();
  height_ = ctx.height();
  clear_ = clear;
}

void FrameRenderer::CompareUi() {
  for (auto& [hash, at] : uiAt_) {
    at.first.clear();
    at.second = 0;
  }
  for (size_t i = 0; i < ui_.size(); ++i) uiAt_[ui_[i].hash].first.push_back(static_cast<uint32_t>(i));
  uiUsed_.assign(ui_.size(), 0);
  // A call matches the earliest unused equal one of last frame's after the last match.
  int64_t latest = -1;
  for (const DrawOp& op : uiNow_) {
    bool matched = false;
    if (auto it = uiAt_.find(op.hash); it != uiAt_.end()) {
      auto& [at, next] = it->second;
      while (next < at.size() && at[next] <= latest) ++next;
      if (next < at.size()) {
        latest = at[next];
        uiUsed_[at[next]] = 1;
        ++next;
        matched = true;
      }
    }
    if (!matched) dirty_.push_back(op.box);
  }
  for (size_t i = 0; i < ui_.size(); ++i)
    if (!uiUsed_[i]) dirty_.push_back(ui_[i].box);
  if (uiAt_.size() > 4 * ui_.size() + 64) uiAt_.clear();  // hashes of long-gone calls
}

}  // namespace engine::render
