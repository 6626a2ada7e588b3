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
  ctx.BeginFrame(clear);
  if (ctx.width() > 0 && ctx.height() > 0 && (ctx.width() != Screen::width() || ctx.height() != Screen::height()))
    Screen::Set(ctx.width(), ctx.height(), Screen::dpiScale());
  world_.DrawCameras(scene, ctx);
  ctx.Flush();
  ui::DrawScreenCanvases(scene, ctx);
  ctx.EndFrame();
}

}  // namespace engine::render
