#pragma once
// The UI's root object with its four layers, drawn bottom to top: "Bg", "Common", "PopUI",
// "CanvasPanel" (each a full-screen canvas), the camera object "UICamera" and the event system.
//
//   auto root = ui::CreateUIRoot(scene);
//   ui::LoadLayout("Page_DataUI", root.Layer(ui::Layer::PopUI));
#include "engine/scene/Scene.h"

namespace engine::ui {

class Canvas;
class EventSystem;

enum class Layer { Bg = 0, Common = 1, PopUI = 2, CanvasPanel = 3 };

const char* LayerName(Layer l);

struct UIRoot {
  SceneObject* root = nullptr;
  SceneObject* camera = nullptr;  // "UICamera"
  EventSystem* events = nullptr;
  SceneObject* layers[4] = {};
  Canvas* canvases[4] = {};
  SceneObject* Layer(ui::Layer l) const { return layers[static_cast<int>(l)]; }
};

struct UIRootOptions {
  const char* name = "UIRoot";
  Vec2 referenceResolution{1080, 1920};
  int sortingOrderBase = 100;  // layer i gets base + i
};

UIRoot CreateUIRoot(Scene& scene, const UIRootOptions& options = {});
// The layers of an existing root made by CreateUIRoot (found by name).
UIRoot FindUIRoot(SceneObject* root);

}  // namespace engine::ui
