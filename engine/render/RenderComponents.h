#pragma once
// Makes the drawing, UI and camera-control components readable from scene and prefab files
// (engine/assets), by their class names and with fields named as their members:
//   Camera, BoxRenderer, CylinderRenderer, SphereRenderer, DiscRenderer, QuadRenderer,
//   PolylineRenderer, LabelRenderer, SpriteRenderer, TouchCameraController,
//   RectTransform, Canvas, CanvasGroup, Image, Text (world canvases over agents and buildings).
// Enumerations are written by name ("Gable", "Filled", "Radial360", "WorldSpace", "MiddleCenter").
// An Image's type is "imageType" ("type" names the component).
// Call once before loading scenes; calling again does nothing.
namespace engine::render {

void RegisterRenderComponents();

}  // namespace engine::render
