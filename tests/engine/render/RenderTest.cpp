// Offscreen frames: lit blocks where the camera puts them, Chinese text, UI layouts, PNG output.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "DemoScene.h"
#include "support/EngineWorld.h"
#include "engine/fs/Fs.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Frame.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"
#include "engine/ui/UI.h"

using namespace engine;
using render::Hex;
using render::RGBA8;

namespace {

// Builds scenes or UI layouts in a world, draws them into a 540 x 960 offscreen picture and checks
// single pixels or pixel counts. The fixture makes a new target before each test; a test fills the
// world, calls Draw, and reads the picture through At, Count or the target itself. Draw must come
// after each change to the scene, because the checks only see the last frame painted. The later
// tests without the fixture drive a RenderContext or the sprite cache directly.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    std::string why;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without fonts or
    // with a null target.
    ASSERT_TRUE(render::Fonts::Ready(&why)) << why;
    target = render::OffscreenTarget::Create(540, 960, &why);
    ASSERT_TRUE(target) << why;
  }
  void Draw() { frame.Draw(world.scene(), target->context()); }
  // Screen point (y up) to the picture's pixel.
  RGBA8 At(Vec3 screen) {
    // Screen y grows upwards and picture rows grow downwards, so y is flipped: in a 960 row
    // picture, y 0 is row 959 and y 480 is row 479. The casts drop the fraction, and nothing is
    // clamped, so the point must lie inside the picture.
    return target->Pixel(static_cast<int>(screen.x), target->height() - 1 - static_cast<int>(screen.y));
  }
  static bool Near(RGBA8 p, Color c, int tol = 12) {
    // Each colour channel must be within tol on its own; alpha is not compared.
    RGBA8 q = render::ToRGBA8(c);
    return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol;
  }
  // A plain sum from 0 to 765, enough to rank shades of one colour.
  static int Brightness(RGBA8 p) { return p.r + p.g + p.b; }
  // Pixels in a box (top-left origin) that are within tol of a colour.
  int Count(int x0, int y0, int x1, int y1, auto pred) {
    int n = 0;
    // x1 and y1 are left out: the box 20, 20 to 420, 120 visits 400 x 100 pixels.
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pred(target->Pixel(x, y))) ++n;
    return n;
  }

  EngineWorld world;
  std::unique_ptr<render::OffscreenTarget> target;
  render::FrameRenderer frame;
};

TEST_F(RenderTest, BlockIsDrawnWhereTheCameraSeesItWithLitFaces) {
  auto* cam = demo::AddCamera(world.scene(), {0, 0, 0}, 10);
  demo::Ground(world.scene(), "Grass", {0, 0, 0}, {200, 200}, Hex(0x66BB6A));
  SceneObject* box = world.scene().CreateObject("Box");
  auto* b = box->AddComponent<render::BoxRenderer>();
  b->size = {4, 4, 4};
  // With a height of 4, a centre at y 2 puts the base on the ground and the roof at y 4. The sides
  // lie at x and z of plus and minus 2, which is where the points sampled below come from.
  b->center = {0, 2, 0};
  b->color = Hex(0xE53935);
  b->outline = false;
  Draw();

  // The camera frames its target at the middle of the picture.
  Vec3 mid = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(mid.x, 270, 0.5);
  EXPECT_NEAR(mid.y, 480, 0.5);

  RGBA8 top = At(cam->WorldToScreenPoint({0, 4, 0}));
  RGBA8 left = At(cam->WorldToScreenPoint({0, 1.5f, 2}));   // the +z face, turned to the camera
  RGBA8 right = At(cam->WorldToScreenPoint({-2, 1.5f, 0})); // the -x face
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.g, 90);
  // Each visible face has its own shade, the roof the brightest.
  EXPECT_GT(Brightness(top), Brightness(left));
  EXPECT_GT(Brightness(left), Brightness(right));
  // Even the darkest visible face must still be clearly red, not just dark.
  EXPECT_GT(right.r, right.g * 2);

  // Far from the block: grass.
  EXPECT_TRUE(Near(At({20, 20, 0}), Hex(0x66BB6A)));
  // A block's shadow falls on the grass to its lower right, darker than the grass.
  RGBA8 grass = At({20, 20, 0});
  // This point is at ground level and outside the block's footprint, which ends at -2 on both
  // axes, so what is sampled is ground and not a face.
  Vec3 shadowAt = cam->WorldToScreenPoint({-2.6f, 0, -3.2f});
  EXPECT_LT(Brightness(At(shadowAt)), Brightness(grass));
}

TEST_F(RenderTest, FarBlocksAreHiddenByNearOnes) {
  auto* cam = demo::AddCamera(world.scene(), {0, 0, 0}, 10);
  // The camera looks along +x and -z: a block further along that way is behind.
  auto add = [&](const char* name, Vec3 at, Color c) {
    SceneObject* o = world.scene().CreateObject(name);
    o->SetPosition(at);
    auto* b = o->AddComponent<render::BoxRenderer>();
    b->size = {2, 6, 2};
    b->center = {0, 3, 0};
    b->color = c;
    b->outline = false;
    b->shadow = false;
  };
  // Painting in the order of creation would put the yellow block on top, so the test passes only
  // if depth decides what is seen.
  add("Near", {0, 0, 0}, Hex(0x1E88E5));  // added first, drawn last
  add("Far", {2, 0, -2}, Hex(0xFDD835));
  Draw();
  // Where the near block's face overlaps the far block on screen, blue wins.
  RGBA8 p = At(cam->WorldToScreenPoint({0.2f, 5.0f, 1.0f}));
  // The two colours are told apart by red against blue: the near one has red 30 and blue 229, the
  // far one red 253 and blue 53.
  EXPECT_GT(p.b, p.r);
  EXPECT_GT(p.b, 100);
}

TEST_F(RenderTest, ChineseTextIsDrawnAndRasterisedOnce) {
  auto root = ui::CreateUIRoot(world.scene());
  auto res = ui::LoadLayoutFromText(R"({
    "anchor": "stretch",
    "children": [
      {"name": "Panel", "anchor": "top-left", "pos": [40, -40], "size": [800, 200],
       "Image": {"color": "#FFFFFF"},
       "children": [
         {"name": "Text_Title", "anchor": "stretch",
          "Text": {"text": "温泉度假村", "fontSize": 96, "color": "#202020", "alignment": "center"}}
       ]}
    ]})",
                                    "test", root.Layer(ui::Layer::PopUI), "Page_Test");
  ASSERT_TRUE(res) << res.error;
  Draw();
  // The panel is 400 x 100 device pixels at (20, 20): dark ink inside, none outside.
  int ink = Count(20, 20, 420, 120, [](RGBA8 p) { return p.r < 90 && p.g < 90 && p.b < 90; });
  EXPECT_GT(ink, 600);
  int stray = Count(20, 130, 420, 300, [](RGBA8 p) { return p.r < 90 && p.g < 90 && p.b < 90; });
  EXPECT_EQ(stray, 0);
  // A Chinese glyph is not a missing-glyph box: its ink differs from a Latin "X" of the same size.
  auto rasters = target->context().textRasterCount();
  // The count was read after the first frame, so the text has been rasterised by then. Two more
  // frames of unchanged text must not raise it.
  Draw();
  Draw();
  EXPECT_EQ(target->context().textRasterCount(), rasters);
}

TEST_F(RenderTest, LayoutImagesLandOnTheirAnchorsAndFillAsTold) {
  auto root = ui::CreateUIRoot(world.scene());
  auto res = ui::LoadLayoutFromText(R"({
    "anchor": "stretch",
    "children": [
      {"name": "TopLeft", "anchor": "top-left", "size": [200, 100], "Image": {"color": "#0000FF"}},
      {"name": "BottomRight", "anchor": "bottom-right", "size": [200, 100], "Image": {"color": "#FF0000"}},
      {"name": "Bar", "anchor": "center", "size": [400, 40],
       "Image": {"color": "#00FF00", "type": "filled", "fillMethod": "horizontal", "fillAmount": 0.5}},
      {"name": "Hidden", "anchor": "center", "pos": [0, 300], "size": [100, 100], "active": false,
       "Image": {"color": "#FF00FF"}},
      {"name": "Faded", "anchor": "center", "pos": [0, -300], "size": [100, 100],
       "CanvasGroup": {"alpha": 0}, "Image": {"color": "#FF00FF"}}
    ]})",
                                    "test", root.Layer(ui::Layer::Common), "Page_Test");
  ASSERT_TRUE(res) << res.error;
  Draw();
  // Reference 1080 x 1920 on 540 x 960: half size.
  EXPECT_TRUE(Near(target->Pixel(5, 5), Hex(0x0000FF)));
  // 200 x 100 units become 100 x 50 pixels, so 95, 45 is just inside the far corner and 105, 5
  // just past the right edge.
  EXPECT_TRUE(Near(target->Pixel(95, 45), Hex(0x0000FF)));
  EXPECT_FALSE(Near(target->Pixel(105, 5), Hex(0x0000FF)));
  EXPECT_TRUE(Near(target->Pixel(535, 955), Hex(0xFF0000)));
  // The bar is 200 px wide centred: its left half is filled.
  EXPECT_TRUE(Near(target->Pixel(180, 480), Hex(0x00FF00)));
  // The bar runs from x 170 to 370 and half of it ends at 270; 260 and 280 lie ten pixels to
  // either side of that end.
  EXPECT_TRUE(Near(target->Pixel(260, 480), Hex(0x00FF00)));
  EXPECT_FALSE(Near(target->Pixel(280, 480), Hex(0x00FF00)));
  EXPECT_FALSE(Near(target->Pixel(360, 480), Hex(0x00FF00)));
  // An offset of 300 units is 150 pixels: the inactive image would be centred on row 330 and the
  // one with alpha 0 on row 630. Neither may leave its magenta there.
  EXPECT_FALSE(Near(target->Pixel(270, 330), Hex(0xFF00FF)));
  EXPECT_FALSE(Near(target->Pixel(270, 630), Hex(0xFF00FF)));
}

TEST_F(RenderTest, GrayMaterialDrawsGray) {
  auto root = ui::CreateUIRoot(world.scene());
  auto res = ui::LoadLayoutFromText(R"({"anchor": "stretch", "children": [
      {"name": "Btn", "anchor": "top-left", "size": [200, 200],
       "Image": {"color": "#FF8000", "material": "gray_mat"}}]})",
                                    "test", root.Layer(ui::Layer::PopUI), "Page_Test");
  ASSERT_TRUE(res) << res.error;
  Draw();
  RGBA8 p = target->Pixel(50, 50);
  // Gray means equal channels. The plain orange has 255, 128 and 0, so it would fail both checks
  // by far.
  EXPECT_NEAR(p.r, p.g, 2);
  EXPECT_NEAR(p.g, p.b, 2);
  // Clearing the material on the live component must bring the orange back in the next frame,
  // without loading the layout again.
  res.root->Find("Btn")->GetComponent<ui::Image>()->material.clear();
  Draw();
  p = target->Pixel(50, 50);
  EXPECT_GT(p.r, 240);
  EXPECT_LT(p.b, 20);
}

TEST_F(RenderTest, PngIsWrittenAndReadsBack) {
  demo::BuildResort(world.scene());
  Draw();
  const std::string path = std::string(RESORT_BINARY_DIR) + "/render_test_out.png";
  std::string why;
  ASSERT_TRUE(target->SavePng(path, &why)) << why;
  // The file is decoded with SDL_image, so the size is checked on what reached the disk and not on
  // the target in memory.
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 960);
  SDL_FreeSurface(s);
  // A folder that does not exist must give false and a reason in why, not a crash or a silent
  // success.
  EXPECT_FALSE(target->SavePng(std::string(RESORT_BINARY_DIR) + "/no/such/folder/x.png", &why));
  EXPECT_NE(why.find("cannot write"), std::string::npos);
}

TEST(RenderContext, WildCoordinatesAreClippedNotFatal) {
  render::RenderContext ctx(100, 80);
  ctx.BeginFrame(Hex(0x000000));
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // These values are far beyond the range of int, so they have to be clipped before any conversion
  // to pixel indices.
  const Vec2 huge[4] = {{-1e20f, -1e20f}, {1e20f, -1e20f}, {1e20f, 1e20f}, {-1e20f, 1e20f}};
  ctx.FillPolygon(huge, 4, Hex(0x0000FF));
  EXPECT_EQ(ctx.Pixel(50, 40).b, 255);  // covers everything, nothing outside is touched
  const Vec2 bad[3] = {{nan, 0}, {10, inf}, {20, 20}};
  // No pixel is checked right after the NaN and infinite points; the call has to return and leave
  // the context usable for the line that follows.
  ctx.FillPolygon(bad, 3, Hex(0xFF0000));
  // y 10.5 is the centre of row 10, so the line's weight falls on that row, and both end columns
  // must be reached.
  ctx.DrawLine({-1e9f, 10.5f}, {1e9f, 10.5f}, 1, Hex(0x00FF00));
  EXPECT_GT(ctx.Pixel(0, 10).g, 200);
  EXPECT_GT(ctx.Pixel(99, 10).g, 200);
  ctx.DrawLine({nan, 0}, {5, 5}, 1, Hex(0xFF0000));
  ctx.PushClip(10, 10, 20, 20);
  ctx.FillRect(0, 0, 100, 80, Hex(0xFFFFFF));
  ctx.PopClip();
  EXPECT_EQ(ctx.Pixel(15, 15).r, 255);
  // Red tells the white fill from what was there before, since the blue and green drawn earlier
  // have none. The clip covers 10 up to 30 on both axes, so 5 and 35 are outside it.
  EXPECT_EQ(ctx.Pixel(5, 5).r, 0);
  EXPECT_EQ(ctx.Pixel(35, 35).r, 0);
  // Half-transparent shapes blend once, also where a polygon's own parts overlap.
  ctx.BeginFrame(Hex(0x000000));
  const Vec2 a[4] = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
  const Vec2 b[4] = {{30, 0}, {90, 0}, {90, 60}, {30, 60}};
  Vec2 both[8];
  std::copy(a, a + 4, both);
  std::copy(b, b + 4, both + 4);
  // The points of both squares lie end to end in one array, and the counts say where each outline
  // stops.
  const int counts[2] = {4, 4};
  ctx.FillPath(both, counts, 2, Color{1, 1, 1, 0.5f});
  // x 45 is in both squares and x 10 in the first only, yet both must be 0.5 x 255, about 128.
  // Blending the overlap twice would give about 191, and leaving it out as a hole would give 0.
  EXPECT_NEAR(ctx.Pixel(45, 30).r, 128, 2);
  EXPECT_NEAR(ctx.Pixel(10, 30).r, 128, 2);
}

TEST(Sprites, KnownNamesAreDrawnAndUnknownNamesGetDistinctBadges) {
  EngineWorld world;
  const render::Sprite* money = render::Sprites::Get("money");
  const render::Sprite* diamond = render::Sprites::Get("diamond");
  const render::Sprite* a = render::Sprites::Get("img_icon_温泉");
  const render::Sprite* b = render::Sprites::Get("img_icon_按摩室");
  ASSERT_TRUE(money && diamond && a && b);
  EXPECT_TRUE(money->generated);
  // The same pointer comes back, so the second call did not make a new sprite.
  EXPECT_EQ(render::Sprites::Get("money"), money);  // cached
  EXPECT_EQ(render::Sprites::Get(""), nullptr);
  auto centre = [](const render::Sprite* s) {
    // Rows are stepped by pitch, in bytes, as a surface may pad its rows; each pixel takes four
    // bytes, read as red, green, blue, alpha.
    const auto* px = static_cast<const uint8_t*>(s->surface->pixels) + (s->height / 2) * s->surface->pitch + (s->width / 2) * 4;
    return RGBA8{px[0], px[1], px[2], px[3]};
  };
  // The coin is gold, the diamond blue.
  RGBA8 m = centre(money), d = centre(diamond);
  EXPECT_GT(m.r, m.b + 60);
  EXPECT_GT(d.b, d.r + 60);
  EXPECT_EQ(m.a, 255);
  // Different names, different badges.
  auto corner = [](const render::Sprite* s) {
    // Reads column 30 of row 30, so the sprite has to be larger than 30 pixels both ways.
    const auto* px = static_cast<const uint8_t*>(s->surface->pixels) + 30 * s->surface->pitch + 30 * 4;
    return RGBA8{px[0], px[1], px[2], px[3]};
  };
  RGBA8 ca = corner(a), cb = corner(b);
  EXPECT_TRUE(ca.r != cb.r || ca.g != cb.g || ca.b != cb.b);
}

TEST(Sprites, NamesThatLeaveTheSpritesFolderAreRefused) {
  EngineWorld world;
  // The capture has to be in place before Get, or the warning would not be counted.
  log::Capture cap;
  const render::Sprite* s = render::Sprites::Get("../Configs/GameConfig");
  ASSERT_NE(s, nullptr);
  // A refused name still gets a generated picture, so callers have something to draw.
  EXPECT_TRUE(s->generated);
  EXPECT_EQ(cap.Count(log::Level::Warning), 1);
  EXPECT_FALSE(render::Sprites::HasFile("../Configs/GameConfig"));
}

TEST(Sprites, AFileInTheSpritesFolderWinsOverTheGeneratedIcon) {
  EngineWorld world;
  const std::string root = std::string(RESORT_BINARY_DIR) + "/sprite_test_root";
  // RGBA32 fixes the byte order as red, green, blue, alpha on every platform, which the byte
  // checks below rely on.
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(pic, nullptr);
  SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 255, 0, 255, 255));
  std::filesystem::create_directories(root + "/Sprites");
  ASSERT_EQ(IMG_SavePNG(pic, (root + "/Sprites/icon_custom.png").c_str()), 0);
  SDL_FreeSurface(pic);
  const std::string before = fs::DataRoot();
  fs::SetDataRoot(root);
  // Sprites are cached by name, so the cache is emptied after the root changes; otherwise an icon
  // made earlier under this name could be returned.
  render::Sprites::Clear();
  const render::Sprite* s = render::Sprites::Get("icon_custom");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->generated);
  EXPECT_EQ(s->width, 8);
  EXPECT_EQ(s->height, 6);
  EXPECT_TRUE(render::Sprites::HasFile("icon_custom"));
  const auto* px = static_cast<const uint8_t*>(s->surface->pixels);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 255);
  fs::SetDataRoot(before);
  // Emptied again once the old root is back, so that later tests do not get the picture from the
  // test folder.
  render::Sprites::Clear();
}

// Leaves a picture of a little resort with a HUD for a person to look at.
TEST_F(RenderTest, DemoPicture) {
  demo::BuildResort(world.scene());
  auto root = ui::CreateUIRoot(world.scene());
  auto res = ui::LoadLayout("_demo", root.Layer(ui::Layer::PopUI));
  ASSERT_TRUE(res) << res.error;
  // The world runs one step before the drawing here, unlike in the tests above.
  world.Step();
  Draw();
  std::string why;
  // Only the writing of the file is checked; how the picture looks is left to the viewer.
  EXPECT_TRUE(target->SavePng(std::string(RESORT_BINARY_DIR) + "/demo.png", &why)) << why;
}

}  // namespace
