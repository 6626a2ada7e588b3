/*
 * Builds the UI root with its camera, event system and layer canvases, or collects them again from
 * an existing root. Both functions fill the same UIRoot struct, and the child names are what links
 * them: a name changed in one place only would leave its entry unfound.
 */
#include "engine/ui/UIRoot.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

const char* LayerName(Layer l) {
  switch (l) {
    case Layer::Bg: return "Bg";
    case Layer::Common: return "Common";
    case Layer::PopUI: return "PopUI";
    case Layer::CanvasPanel: return "CanvasPanel";
  }
  return "";
}

UIRoot CreateUIRoot(Scene& scene, const UIRootOptions& o) {
  UIRoot r;
  r.root = scene.CreateObject(o.name);
  r.camera = scene.CreateObject("UICamera", r.root);
  // The UI camera draws no world objects; it names the camera of the UI for code that asks.
  auto* cam = r.camera->AddComponent<render::Camera>();
  cam->cullingMask = 0;
  cam->clearColor = false;
  cam->depth = 100;
  r.events = r.root->AddComponent<EventSystem>();
  for (int i = 0; i < 4; ++i) {
    SceneObject* layer = scene.CreateObject(LayerName(static_cast<Layer>(i)), r.root);
    layer->AddComponent<RectTransform>();
    auto* c = layer->AddComponent<Canvas>();
    c->referenceResolution = o.referenceResolution;
    // With the default base of 100 the layers get orders 100 to 103, so the enum order is the
    // drawing order.
    c->sortingOrder = o.sortingOrderBase + i;
    r.layers[i] = layer;
    r.canvases[i] = c;
  }
  return r;
}

// A null root gives an all-null result, and a layer that isn't found leaves its canvas null too,
// so callers must check entries before use.
UIRoot FindUIRoot(SceneObject* root) {
  UIRoot r;
  if (!root) return r;
  r.root = root;
  r.camera = root->Find("UICamera");
  r.events = root->GetComponent<EventSystem>();
  for (int i = 0; i < 4; ++i) {
    r.layers[i] = root->Find(LayerName(static_cast<Layer>(i)));
    r.canvases[i] = r.layers[i] ? r.layers[i]->GetComponent<Canvas>() : nullptr;
  }
  return r;
}

}  // namespace engine::ui
