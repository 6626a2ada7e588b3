// Things over the world: canvases that float at a world point, labels, particle effects, cameras
// that draw only their layers.
#include <gtest/gtest.h>

#include "DemoScene.h"
#include "support/EngineWorld.h"
#include "engine/anim/Animation.h"
#include "engine/render/Frame.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

using namespace engine;
using render::Hex;
using render::RGBA8;

namespace {

// Draws the world into a 540 x 960 offscreen picture and counts pixels by colour. Draw has to run
// before Count or Pixel, which read what the last Draw left in the target. Members die in reverse
// order, so the renderer and the target go before the world they drew.
struct OverlayTest : ::testing::Test {
  void SetUp() override {
    // Screen is static state shared with other tests in the process, so whatever they left is
    // cleared first.
    Screen::Reset();
    target = render::OffscreenTarget::Create(540, 960);
    cam = demo::AddCamera(world.scene(), {0, 0, 0}, 10);
    // Black fails the green, red, light and white checks below, so bare background is not counted.
    cam->backgroundColor = Hex(0x000000);
  }
  void Draw() { frame.Draw(world.scene(), target->context()); }
  // Looks at a square of 2 * half pixels a side: half = 30 gives 60 x 60. Screen points have y
  // going up while Pixel takes rows from the top, so a centre at y 700 becomes row 960 - 700 =
  // 260. The square is not clipped here, so callers keep it inside the picture.
  int Count(Vec2 centre, int half, auto pred) {
    int n = 0;
    const int cx = static_cast<int>(centre.x), cy = target->height() - static_cast<int>(centre.y);
    for (int y = cy - half; y < cy + half; ++y)
      for (int x = cx - half; x < cx + half; ++x)
        if (pred(target->Pixel(x, y))) ++n;
    return n;
  }
  // A guest with a head tip: a green bar 100 x 20 canvas units, one unit = 0.01 world units.
  SceneObject* GuestWithBar(Vec3 at, SceneObject** bar) {
    SceneObject* guest = world.scene().CreateObject("Guest");
    guest->SetPosition(at);
    SceneObject* tips = world.scene().CreateObject("HeadTips", guest);
    // The tests add this same 2 to the guest's height to find the bar.
    tips->SetLocalPosition({0, 2, 0});
    tips->SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* canvas = tips->AddComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::WorldSpace;
    tips->GetComponent<ui::RectTransform>()->sizeDelta = {100, 20};
    *bar = world.scene().CreateObject("Bar", tips);
    (*bar)->AddComponent<ui::RectTransform>()->Stretch();
    (*bar)->AddComponent<ui::Image>()->color = Hex(0x00FF00);
    return guest;
  }
  EngineWorld world;
  std::unique_ptr<render::OffscreenTarget> target;
  render::Camera* cam;
  render::FrameRenderer frame;
};

TEST_F(OverlayTest, WorldCanvasFloatsAtItsObjectAndScalesWithZoom) {
  SceneObject* bar = nullptr;
  GuestWithBar({3, 0, -2}, &bar);
  Draw();
  const Vec3 at = cam->WorldToScreenPoint({3, 2, -2});
  auto green = [](RGBA8 p) { return p.g > 200 && p.r < 60; };
  // 1 world unit = 48 px at size 10: the bar is 48 x 9.6 px around the projected point.
  const int wide = Count({at.x, at.y}, 30, green);
  // Size 10 is half the view's height: 960 px / 20 units = 48 px a unit, and the bar is 1 x 0.2
  // units.
  EXPECT_NEAR(wide, 48 * 9.6, 80);
  EXPECT_TRUE(green(target->Pixel(static_cast<int>(at.x), target->height() - static_cast<int>(at.y))));
  // Twice the size halves the scale to 24 px a unit, so the bar shrinks to 24 x 4.8 px, a quarter
  // of the area.
  cam->orthographicSize = 20;
  Draw();
  const Vec3 at2 = cam->WorldToScreenPoint({3, 2, -2});
  EXPECT_NEAR(Count({at2.x, at2.y}, 30, green), wide / 4.0, 40);
}

TEST_F(OverlayTest, AWorldCanvasWithNothingShownShowsItWhereItsObjectIsWhenItShows) {
  SceneObject* bar = nullptr;
  SceneObject* guest = GuestWithBar({-3, 0, 2}, &bar);
  bar->SetActive(false);
  auto green = [](RGBA8 p) { return p.g > 200 && p.r < 60; };
  for (int i = 0; i < 3; ++i) {
    // Three moves take the guest from (-3, 0, 2) to (3, 0, -1), with a draw after each.
    guest->SetPosition(guest->position() + Vec3{2, 0, -1});
    Draw();
    const Vec3 at = cam->WorldToScreenPoint(guest->position() + Vec3{0, 2, 0});
    EXPECT_EQ(Count({at.x, at.y}, 30, green), 0) << "frame " << i;
  }
  // The guest does not move again before this draw, so the canvas must be placed by where the
  // guest is now; a place kept from before the moves would fail.
  bar->SetActive(true);
  Draw();
  const Vec3 at = cam->WorldToScreenPoint(guest->position() + Vec3{0, 2, 0});
  EXPECT_NEAR(Count({at.x, at.y}, 30, green), 48 * 9.6, 80);
  EXPECT_TRUE(green(target->Pixel(static_cast<int>(at.x), target->height() - static_cast<int>(at.y))));
}

TEST_F(OverlayTest, CamerasDrawOnlyTheirLayers) {
  SceneObject* box = world.scene().CreateObject("Tip");
  box->SetLayer(5);
  auto* b = box->AddComponent<render::BoxRenderer>();
  b->size = {4, 4, 4};
  b->color = Hex(0xFF0000);
  Draw();
  const Vec3 at = cam->WorldToScreenPoint({0, 2, 0});
  auto red = [](RGBA8 p) { return p.r > 150 && p.g < 60; };
  // The square holds 20 x 20 = 400 pixels, so over three quarters of them must be red.
  EXPECT_GT(Count({at.x, at.y}, 10, red), 300);
  cam->cullingMask = ~(1u << 5);
  Draw();
  EXPECT_EQ(Count({at.x, at.y}, 10, red), 0);
  // A second camera for the tips layer draws it over the first one's picture.
  SceneObject* tipCam = world.scene().CreateObject("TipCamera");
  auto* tc = tipCam->AddComponent<render::Camera>();
  tc->LookFromDefault({0, 0, 0});
  tc->orthographicSize = 10;
  tc->cullingMask = 1u << 5;
  tc->clearColor = false;
  // Puts this camera after the first; the other way round, the first one's clear to black would
  // wipe the box away.
  tc->depth = 1;
  Draw();
  EXPECT_GT(Count({at.x, at.y}, 10, red), 300);
}

TEST_F(OverlayTest, PlayingEffectsShowParticlesAndStoppedOnesFadeOut) {
  SceneObject* fx = world.scene().CreateObject("Steam");
  fx->SetPosition({0, 0, 0});
  auto* e = fx->AddComponent<anim::ParticleEffect>();
  e->style = "steam";
  e->emissionRate = 20;
  e->lifetime = 1.5f;
  // At 20 a second about 20 particles are out, and none has yet reached its 1.5 s lifetime.
  world.RunSeconds(1);
  Draw();
  const Vec3 at = cam->WorldToScreenPoint({0, 1.5f, 0});
  auto light = [](RGBA8 p) { return p.r > 40 && p.g > 40 && p.b > 40; };
  EXPECT_GT(Count({at.x, at.y}, 80, light), 200);
  e->Stop(true, true);
  // Longer than the 1.5 s lifetime, so even a particle emitted just before the stop has run out.
  world.RunSeconds(2);
  Draw();
  EXPECT_EQ(Count({at.x, at.y}, 80, light), 0);
}

TEST_F(OverlayTest, LabelsAreReadableOverTheWorld) {
  SceneObject* o = world.scene().CreateObject("Name");
  o->SetPosition({0, 0, 0});
  auto* l = o->AddComponent<render::LabelRenderer>();
  l->text = "温泉";
  l->fontSize = 24;
  l->color = Hex(0xFFFFFF);
  Draw();
  const Vec3 at = cam->WorldToScreenPoint({0, 0, 0});
  auto white = [](RGBA8 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  EXPECT_GT(Count({at.x, at.y}, 30, white), 80);
  // The next Draw must notice the emptied text on the same component and leave no old glyphs
  // behind.
  l->text.clear();
  Draw();
  EXPECT_EQ(Count({at.x, at.y}, 30, white), 0);
}

}  // namespace
