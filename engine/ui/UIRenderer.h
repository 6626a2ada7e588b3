#pragma once
// Drawing of UI trees: screen canvases bottom to top, each tree parent before children and
// children in order (later siblings over earlier ones), with group opacity and rectangle masks.
#include "engine/scene/Scene.h"
#include "engine/ui/Geometry.h"

namespace engine::render {
class RenderContext;
struct Bitmap;
}

namespace engine::ui {

class Canvas;

// What a graphic needs to draw itself.
struct UIDrawArgs {
  render::RenderContext* ctx = nullptr;
  float screenHeight = 0;        // the context's height, to turn y-up screen points into its y-down pixels
  float alpha = 1;               // combined group opacity
  float pixelsPerUnit = 1;       // device pixels per canvas unit (text is rasterised at this scale)
  const Affine2* m = nullptr;    // the element's own space to screen (y up)
  Vec2 offset{};                 // extra screen offset, y up (shadows)
  const Color* colorOverride = nullptr;  // shadows and outlines draw in one colour
  bool worldSpace = false;       // zoomed canvases: text keeps a few raster sizes and scales between them

  // An element-space point in the context's pixels.
  Vec2 ToPixels(Vec2 local) const {
    Vec2 s = m->Apply(local) + offset;
    return {s.x, screenHeight - s.y};
  }
};

// Fills an element-space rectangle, rounded when radius > 0 (in element units).
void FillLocalRect(const UIDrawArgs& a, Rect r, Color c, float radius = 0);
// Draws a texture over an element-space rectangle with a sub-rectangle of the texture (v down).
void DrawLocalTexture(const UIDrawArgs& a, const render::Bitmap* t, Rect r, Color tint, float u0 = 0, float v0 = 0,
                      float u1 = 1, float v1 = 1);

// Whether drawing the tree would draw anything: an enabled graphic on an active element.
bool HasGraphics(const SceneObject* o);
// Draws one canvas tree as laid out by the last layout pass (world canvases lay out first).
void DrawCanvas(Canvas& canvas, render::RenderContext& ctx, float pixelsPerUnit);
// Lays out (unless told it was just done) and draws every root screen-space canvas of the scene.
void DrawScreenCanvases(const Scene& scene, render::RenderContext& ctx, bool layout = true);

}  // namespace engine::ui
