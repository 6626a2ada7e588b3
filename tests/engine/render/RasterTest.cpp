// The frame rasteriser at pixel level: coverage of edges, what is left alone outside the clip and
// past a shape's end (rows are painted several pixels at a time), hair lines, sampled pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/RenderContext.h"

using namespace engine;
using render::Hex;
using render::RGBA8;

namespace {

std::vector<RGBA8> Snapshot(const render::RenderContext& ctx) {
  std::vector<RGBA8> out;
  for (int y = 0; y < ctx.height(); ++y)
    for (int x = 0; x < ctx.width(); ++x) out.push_back(ctx.Pixel(x, y));
  return out;
}

bool Same(RGBA8 a, RGBA8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A picture one row high with these premultiplied colours.
render::Bitmap Strip(std::vector<uint32_t> rgba) {
  render::Bitmap b;
  b.width = static_cast<int>(rgba.size());
  b.height = 1;
  b.rgba = std::move(rgba);
  return b;
}

TEST(Raster, EdgesAreCoveredByTheShareOfThePixelInside) {
  render::RenderContext ctx(40, 12);
  struct Case {
    float x, y, w, h, alpha;
    int px, py;
    int expect;  // red of the pixel (white over black)
  } cases[] = {
      {10.25f, 2, 5.5f, 4, 1, 10, 3, 191},    // left edge three quarters in
      {10.25f, 2, 5.5f, 4, 1, 12, 3, 255},    // inside
      {10.25f, 2, 5.5f, 4, 1, 15, 3, 191},    // right edge three quarters in
      {10.25f, 2, 5.5f, 4, 1, 16, 3, 0},      // past the end
      {10.25f, 2, 5.5f, 4, 1, 9, 3, 0},       // before the start
      {10.25f, 2.5f, 5.5f, 4, 1, 12, 2, 128}, // top edge half in
      {10.25f, 2.5f, 5.5f, 4, 1, 10, 2, 96},  // corner: three quarters of a half
      {10.25f, 2, 5.5f, 4, 0.5f, 12, 3, 128}, // half transparent inside
      {10.25f, 2, 5.5f, 4, 0.5f, 10, 3, 96},  // half transparent edge
      {0, 0, 40, 12, 1, 39, 11, 255},          // the whole frame, last pixel included
  };
  for (const Case& c : cases) {
    ctx.BeginFrame(Hex(0x000000));
    ctx.FillRect(c.x, c.y, c.w, c.h, Color{1, 1, 1, c.alpha});
    EXPECT_NEAR(ctx.Pixel(c.px, c.py).r, c.expect, 1)
        << "rect " << c.x << "," << c.y << " " << c.w << "x" << c.h << " a=" << c.alpha << " at " << c.px << "," << c.py;
  }
  // A U: rows through both arms have two runs each, measured along the row.
  const Vec2 u[8] = {{2.25f, 1}, {6, 1}, {6, 7}, {10, 7}, {10, 1}, {14.75f, 1}, {14.75f, 10.5f}, {2.25f, 10.5f}};
  for (float alpha : {1.0f, 0.5f}) {
    ctx.BeginFrame(Hex(0x000000));
    ctx.FillPolygon(u, 8, Color{1, 1, 1, alpha});
    const struct {
      int x, y;
      float share;  // of the pixel inside the U
    } at[] = {{2, 4, 0.75f}, {3, 4, 1},  {5, 4, 1},  {6, 4, 0},       {8, 4, 0},     {9, 4, 0},  {10, 4, 1},
              {14, 4, 0.75f}, {15, 4, 0}, {8, 8, 1}, {2, 10, 0.375f}, {8, 10, 0.5f}, {8, 11, 0}};
    for (const auto& p : at)
      EXPECT_NEAR(ctx.Pixel(p.x, p.y).r, p.share * alpha * 255, 1.5) << "U at " << p.x << "," << p.y << " a=" << alpha;
  }
}

TEST(Raster, RowsOfEveryLengthAndOffsetPaintExactlyTheirPixels) {
  // Rows are painted in steps of several pixels: every length and start must still end where the
  // shape ends, and paint each pixel once.
  render::RenderContext ctx(37, 3);  // odd width: rows do not start on a step boundary
  for (float alpha : {1.0f, 0.5f})
    for (float x : {0.0f, 0.5f, 1.25f, 2.75f, 29.5f})
      for (int w = 1; w <= 13; ++w) {
        ctx.BeginFrame(Hex(0x000000));
        ctx.FillRect(x, 1, static_cast<float>(w), 1, Color{1, 1, 1, alpha});
        const float end = std::min(37.0f, x + w);
        float sum = 0;
        for (int px = 0; px < 37; ++px) {
          const float inside = std::clamp(std::min(end, px + 1.0f) - std::max(x, static_cast<float>(px)), 0.0f, 1.0f);
          EXPECT_NEAR(ctx.Pixel(px, 1).r, inside * alpha * 255, 1.5) << "x=" << x << " w=" << w << " px=" << px;
          sum += ctx.Pixel(px, 1).r;
          EXPECT_EQ(ctx.Pixel(px, 0).r, 0);
          EXPECT_EQ(ctx.Pixel(px, 2).r, 0);
        }
        EXPECT_NEAR(sum, (end - x) * alpha * 255, 2.0 * w);
      }
}

TEST(Raster, NothingOutsideTheClipChanges) {
  // Shapes, lines, pictures and text all cross the clip on every side, and the frame's right
  // and bottom edges.
  render::RenderContext ctx(37, 29);
  render::Bitmap picture = Strip({0xFF0000FFu, 0x80008000u, 0xFFFF0000u});
  render::Bitmap coverage;  // wide enough to be copied several pixels at a time
  coverage.width = 9;
  coverage.height = 2;
  coverage.alphaOnly = true;
  coverage.alpha = {255, 0, 128, 64, 255, 255, 30, 0, 200, 0, 0, 0, 0, 90, 255, 255, 1, 77};
  struct Draw {
    const char* what;
    void (*draw)(render::RenderContext&, const render::Bitmap&, const render::Bitmap&);
  } draws[] = {
      {"opaque polygon", [](auto& c, auto&, auto&) {
         const Vec2 p[4] = {{-3.3f, 2.2f}, {45.1f, -4.7f}, {41.9f, 35.6f}, {1.1f, 30.3f}};
         c.FillPolygon(p, 4, Hex(0xFFFFFF));
       }},
      {"half transparent circle", [](auto& c, auto&, auto&) { c.FillCircle({20.3f, 14.6f}, 19.7f, Color{1, 1, 1, 0.5f}); }},
      {"concave polygon", [](auto& c, auto&, auto&) {
         const Vec2 p[6] = {{-2, -2}, {40, -1}, {18.5f, 12.5f}, {39, 31}, {-1, 30}, {10.5f, 14.5f}};
         c.FillPolygon(p, 6, Color{1, 1, 1, 0.7f});
       }},
      {"hair lines at every angle", [](auto& c, auto&, auto&) {
         // Through the middle and past every side, steep and shallow, both ways.
         for (int k = 0; k < 48; ++k) {
           const float t = 3.14159265f * k / 24, cx = 17.3f + (k % 3) * 0.37f, cy = 13.6f;
           const Vec2 d{std::cos(t) * 45, std::sin(t) * 45};
           c.DrawLine({cx - d.x, cy - d.y}, {cx + d.x, cy + d.y}, 1, Hex(0xFFFFFF));
         }
       }},
      {"scaled picture", [](auto& c, auto& pic, auto&) { c.DrawTexture(&pic, -4.5f, 1.5f, 50, 30, Hex(0xFFFFFF)); }},
      {"tinted coverage picture", [](auto& c, auto&, auto& cov) { c.DrawTexture(&cov, 2.5f, -3.5f, 40, 40, Hex(0x80FF80)); }},
      {"unscaled coverage picture", [](auto& c, auto&, auto& cov) {
         for (int y = -1; y < 30; y += 2)
           for (int x = -5; x < 38; x += 7) c.DrawTexture(&cov, static_cast<float>(x), static_cast<float>(y), 9, 2, Hex(0xFFFFFF));
       }},
  };
  struct Box {
    int x, y, w, h;
  } clips[] = {{5, 4, 22, 17}, {6, 3, 31, 26}, {0, 0, 37, 29}, {9, 9, 1, 1}};
  for (const Draw& d : draws)
    for (const Box& b : clips) {
      ctx.BeginFrame(Hex(0x000000));
      ctx.PushClip(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h));
      d.draw(ctx, picture, coverage);
      ctx.PopClip();
      int inside = 0;
      for (int y = 0; y < ctx.height(); ++y)
        for (int x = 0; x < ctx.width(); ++x) {
          const RGBA8 p = ctx.Pixel(x, y);
          const bool in = x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
          if (!in) {
            ASSERT_TRUE(Same(p, {0, 0, 0, 255})) << d.what << " touched " << x << "," << y << " outside clip " << b.x
                                                   << "," << b.y << " " << b.w << "x" << b.h;
          } else if (!Same(p, {0, 0, 0, 255})) {
            ++inside;
          }
        }
      if (b.w > 1) {
        EXPECT_GT(inside, 0) << d.what << " drew nothing inside clip " << b.x << "," << b.y;
      }
    }
}

TEST(Raster, ClearingTwiceChangesNothingButClearingOverADrawingPaints) {
  render::RenderContext ctx(24, 16);
  ctx.BeginFrame(Hex(0x336699));
  const auto cleared = Snapshot(ctx);
  ctx.FillRect(0, 0, 24, 16, Hex(0x336699));
  EXPECT_TRUE(std::equal(cleared.begin(), cleared.end(), Snapshot(ctx).begin(), Same));
  // After any kind of drawing, the clear colour over everything (or over a clip) paints.
  render::Bitmap coverage;
  coverage.width = coverage.height = 2;
  coverage.alphaOnly = true;
  coverage.alpha = {255, 255, 255, 255};
  struct Draw {
    const char* what;
    void (*draw)(render::RenderContext&, const render::Bitmap&);
  } draws[] = {
      {"polygon", [](auto& c, auto&) { c.FillCircle({5, 5}, 3, Hex(0xFFFFFF)); }},
      {"concave polygon", [](auto& c, auto&) {
         const Vec2 p[5] = {{1, 1}, {9, 1}, {5, 4}, {9, 9}, {1, 9}};
         c.FillPolygon(p, 5, Hex(0xFFFFFF));
       }},
      {"hair line", [](auto& c, auto&) { c.DrawLine({0, 5.5f}, {10, 5.5f}, 1, Hex(0xFFFFFF)); }},
      {"unscaled picture", [](auto& c, auto& b) { c.DrawTexture(&b, 5, 5, 2, 2, Hex(0xFFFFFF)); }},
      {"scaled picture", [](auto& c, auto& b) { c.DrawTexture(&b, 5, 5, 3, 3, Hex(0xFFFFFF)); }},
  };
  for (const Draw& d : draws)
    for (bool clipped : {false, true}) {
      ctx.BeginFrame(Hex(0x336699));
      d.draw(ctx, coverage);
      EXPECT_FALSE(Same(ctx.Pixel(5, 5), cleared[5 * 24 + 5])) << d.what;
      if (clipped) ctx.PushClip(0, 0, 12, 16);
      ctx.FillRect(0, 0, 24, 16, Hex(0x336699));
      if (clipped) ctx.PopClip();
      EXPECT_TRUE(std::equal(cleared.begin(), cleared.end(), Snapshot(ctx).begin(), Same)) << d.what << (clipped ? " clipped" : "");
    }
  // A different colour paints too.
  ctx.BeginFrame(Hex(0x336699));
  ctx.FillRect(0, 0, 24, 16, Hex(0x00FF00));
  EXPECT_EQ(ctx.Pixel(23, 15).g, 255);
}

TEST(Raster, HairLinesShareTheirWeightBetweenTheTwoNearestPixels) {
  render::RenderContext ctx(40, 40);
  struct Case {
    Vec2 a, b;
    int px, py;
    int expect;
  } cases[] = {
      {{2, 10.5f}, {31, 10.5f}, 17, 10, 255},   // on a pixel row: all in one
      {{2, 10.5f}, {31, 10.5f}, 17, 9, 0},
      {{2, 10.5f}, {31, 10.5f}, 17, 11, 0},
      {{2, 10.75f}, {31, 10.75f}, 20, 10, 191}, // a quarter off: three quarters and one
      {{2, 10.75f}, {31, 10.75f}, 20, 11, 64},
      {{2, 10.5f}, {31, 10.5f}, 1, 10, 0},      // nothing before the start
      {{2, 10.5f}, {31, 10.5f}, 32, 10, 0},     // or after the end
      {{10.75f, 3}, {10.75f, 33}, 10, 20, 191}, // steep: shared along the row
      {{10.75f, 3}, {10.75f, 33}, 11, 20, 64},
      {{10.75f, 3}, {10.75f, 33}, 10, 34, 0},
  };
  for (const Case& c : cases) {
    ctx.BeginFrame(Hex(0x000000));
    ctx.DrawLine(c.a, c.b, 1, Hex(0xFFFFFF));
    EXPECT_NEAR(ctx.Pixel(c.px, c.py).r, c.expect, 2)
        << "line " << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y << " at " << c.px << "," << c.py;
  }
  // Every length: the weight along a line is the same in every column it crosses fully.
  for (int len = 2; len <= 11; ++len) {
    ctx.BeginFrame(Hex(0x000000));
    ctx.DrawLine({3, 20.5f}, {3.0f + len, 20.5f + len * 0.3f}, 1, Hex(0xFFFFFF));
    for (int x = 4; x < 3 + len; ++x) {
      int sum = 0;
      for (int y = 0; y < 40; ++y) sum += ctx.Pixel(x, y).r;
      EXPECT_NEAR(sum, 255, 3) << "length " << len << " column " << x;
    }
    for (int y = 0; y < 40; ++y) EXPECT_EQ(ctx.Pixel(3 + len + 1, y).r, 0) << "length " << len;
  }
}

TEST(Raster, PicturesAreSampledInOrderBetweenNeighbouringTexels) {
  // Four texels of rising red, stretched to twice their size: each output pixel lies between the
  // two nearest texels (bilinear), left to right, for colour and for coverage-only pictures.
  render::RenderContext ctx(16, 4);
  render::Bitmap strip = Strip({0xFF000000u, 0xFF000050u, 0xFF0000A0u, 0xFF0000F0u});
  render::Bitmap cover;
  cover.width = 4;
  cover.height = 1;
  cover.alphaOnly = true;
  cover.alpha = {0, 0x50, 0xA0, 0xF0};
  const int texel[4] = {0, 0x50, 0xA0, 0xF0};
  auto expected = [&](int x) {
    const float u = (x + 0.5f) / 2 - 0.5f;  // texel coordinate of the pixel centre
    const int i = static_cast<int>(std::floor(u));
    const float f = u - i;
    const int a = texel[std::clamp(i, 0, 3)], b = texel[std::clamp(i + 1, 0, 3)];
    return a + (b - a) * f;
  };
  for (const render::Bitmap* b : {&strip, &cover})
    for (float tint : {1.0f, 0.5f}) {
      ctx.BeginFrame(Hex(0x000000));
      ctx.DrawTexture(b, 2, 1, 8, 2, Color{tint, tint, tint, 1});
      for (int x = 0; x < 8; ++x) {
        EXPECT_NEAR(ctx.Pixel(2 + x, 1).r, expected(x) * tint, 2)
            << (b->alphaOnly ? "coverage" : "colour") << " tint " << tint << " pixel " << x;
        EXPECT_NEAR(ctx.Pixel(2 + x, 2).r, expected(x) * tint, 2);
      }
      EXPECT_EQ(ctx.Pixel(1, 1).r, 0);
      EXPECT_EQ(ctx.Pixel(10, 1).r, 0);
      EXPECT_EQ(ctx.Pixel(5, 0).r, 0);
      EXPECT_EQ(ctx.Pixel(5, 3).r, 0);
    }
  // At its own size on whole pixels a coverage picture is copied as it is, pixel for pixel.
  render::Bitmap text;
  text.width = 11;
  text.height = 2;
  text.alphaOnly = true;
  for (int i = 0; i < 22; ++i) text.alpha.push_back(static_cast<uint8_t>((i * 97) % 256 * (i % 4 != 3)));
  ctx.BeginFrame(Hex(0x000000));
  ctx.DrawTexture(&text, 3, 1, 11, 2, Hex(0xFFFFFF));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 11; ++x) EXPECT_EQ(ctx.Pixel(3 + x, 1 + y).r, text.alpha[y * 11 + x]) << x << "," << y;
  EXPECT_EQ(ctx.Pixel(2, 1).r, 0);
  EXPECT_EQ(ctx.Pixel(14, 1).r, 0);
}

}  // namespace
