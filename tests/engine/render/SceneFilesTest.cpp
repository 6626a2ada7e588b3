// Drawing and UI components written in scene files.
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "engine/assets/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

// Loads a small scene from JSON text and checks that camera, box, canvas and image components
// carry the values written there, then that a bad value is refused. The component types are
// registered first, and the loaded objects are reached from the returned roots.
TEST(SceneFiles, RenderAndCanvasComponentsReadTheirFields) {
  EngineWorld world;
  render::RegisterRenderComponents();
  render::RegisterRenderComponents();  // twice is harmless
  auto roots = assets::LoadSceneText(world.scene(), "Scenes/_test.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [
       {"type": "Camera", "orthographicSize": 12, "cullingMask": [0, 8]}]},
    {"name": "前厅", "layer": 8, "components": [
       {"type": "BoxRenderer", "size": [5, 3, 4], "roof": "Gable", "roofColor": "#26A69A"},
       {"type": "BoxCollider", "size": [5, 3, 4]}],
     "children": [
       {"name": "UICdItem", "scale": [0.01, 0.01, 0.01], "components": [
          {"type": "Canvas", "renderMode": "WorldSpace"},
          {"type": "RectTransform", "sizeDelta": [200, 40]}],
        "children": [{"name": "Image_Progress", "components": [
          {"type": "Image", "imageType": "Filled", "fillAmount": 0.25}]}]}]}]})");
  // Only the two top-level objects are returned; the nested ones are found through their parents.
  ASSERT_EQ(roots.size(), 2u);
  auto* cam = roots[0]->GetComponent<render::Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 12);
  // The list of layer numbers becomes one bit per layer: 0 and 8 give 1 + 256 = 257.
  EXPECT_EQ(cam->cullingMask, (1u << 0) | (1u << 8));
  EXPECT_EQ(render::Camera::main(), cam);
  auto* box = roots[1]->GetComponent<render::BoxRenderer>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->roof, render::RoofStyle::Gable);
  EXPECT_EQ(box->size, (Vec3{5, 3, 4}));
  auto* canvas = roots[1]->Find("UICdItem")->GetComponent<ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->renderMode, ui::RenderMode::WorldSpace);
  EXPECT_EQ(canvas->rectTransform()->sizeDelta, (Vec2{200, 40}));
  // A slash in the name walks down through the children.
  auto* bar = roots[1]->Find("UICdItem/Image_Progress")->GetComponent<ui::Image>();
  // The file says imageType because the key type already names the component.
  EXPECT_EQ(bar->type, ui::ImageType::Filled);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);

  // An unknown roof name must stop the load with a LoadError, not fall back to a default roof.
  EXPECT_THROW(assets::LoadSceneText(world.scene(), "Scenes/_bad.json",
                                     R"({"objects": [{"name": "X", "components": [{"type": "BoxRenderer", "roof": "Dome"}]}]})"),
               assets::LoadError);
}

}  // namespace
