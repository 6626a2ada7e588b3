#pragma once
// Canvases: the roots of UI trees. A screen-space canvas covers the Screen and scales its
// reference resolution to it; a world-space canvas floats at its object's position in the world
// (head tips, countdown bubbles), always facing the screen, scaled with the camera's zoom
// (one canvas unit = the object's world scale in world units).
//
// CanvasGroup fades, disables and un-blocks a whole subtree; RectMask2D clips its subtree to its
// rectangle (scroll list viewports).
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// How the reference resolution is fitted to the screen.
enum class ScreenMatchMode {
  MatchWidthOrHeight,  // blend of width and height matching by matchWidthOrHeight (0 width, 1 height)
  Expand,              // the whole reference area stays visible (the smaller scale)
  Shrink,              // the reference area fills the screen (the larger scale)
  ConstantPixelSize    // constantScale device pixels per unit
};

class Canvas : public render::Drawable {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  float constantScale = 1;
  // sortingOrder (from Drawable): among screen canvases, higher draws over lower.

  // Screen pixels per canvas unit (screen-space canvases).
  float scaleFactor() const;
  // The canvas rectangle's size in canvas units.
  Vec2 canvasSize() const;
  // Not inside another canvas.
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;

  render::Pass pass() const override;
  Vec3 SortPoint() const override;
  void Draw(const render::WorldView& v) override;

  // The enabled root screen-space canvases of a scene, from the bottom one to the top one.
  static std::vector<Canvas*> ScreenCanvases(const Scene* scene);
  // The same into `out` (emptied first): a caller that asks every frame allocates nothing.
  static void ScreenCanvases(const Scene* scene, std::vector<Canvas*>& out);
  // Every enabled root canvas of a scene (both kinds).
  static std::vector<Canvas*> RootCanvases(const Scene* scene);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool listed_ = false;
  const Scene* listScene_ = nullptr;
};

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

class RectMask2D : public Component {};

// The groups above (and on) an object, combined: opacity multiplied, the flags and-ed.
float GroupAlpha(const SceneObject* o);
bool GroupInteractable(const SceneObject* o);
bool GroupBlocksRaycasts(const SceneObject* o);

}  // namespace engine::ui
