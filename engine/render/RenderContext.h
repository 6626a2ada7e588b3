#pragma once
// The 2D drawing surface every frame is made of: filled shapes, textured quads and cached text,
// drawn by our own anti-aliased scan-line rasteriser into a frame buffer in memory. The window
// shows that buffer; offscreen pictures save it. Both therefore look exactly the same.
//
// Coordinates here are output pixels with the origin at the top left and y down (the engine's
// Screen space is y up; the world and UI renderers convert). Text images are rasterised once per
// (text, size, style, outline) and reused every frame; the colour is applied when drawing.
// Entries not drawn for a few seconds are dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Math.h"

namespace engine::render {

struct Sprite;

// A picture to draw from: premultiplied RGBA, or coverage only (text).
struct Bitmap {
  Bitmap();
  int width = 0, height = 0;
  uint64_t serial = 0;  // unique to this picture for the whole run (an address may be reused)
  bool alphaOnly = false;
  std::vector<uint32_t> rgba;   // premultiplied, bytes R, G, B, A
  std::vector<uint8_t> alpha;   // alphaOnly
  // The level to sample for a picture drawn at `scale` of its size (halved copies, made on demand).
  const Bitmap& Level(float scale) const;

 private:
  mutable std::vector<std::unique_ptr<Bitmap>> mips_;
};

// A rectangle of whole pixels [x0, x1) x [y0, y1); empty when either side is not positive.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
  bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  PixelBox Union(const PixelBox& o) const;
  PixelBox Intersect(const PixelBox& o) const;
};

// Boxes that overlap or nearly touch become one, so nothing is drawn twice over; then, past
// `most` boxes, those whose union grows least are joined. Empty boxes are dropped.
void MergeBoxes(std::vector<PixelBox>* boxes, size_t most = SIZE_MAX);

// One drawing call as recorded: a hash of everything that decides its pixels (given the pixels
// under it) and the box of pixels it may change.
struct DrawOp {
  uint64_t hash;
  PixelBox box;
};

struct TextImage {
  const Bitmap* bitmap = nullptr;
  int width = 0, height = 0;
};

// cos and sin of 2 pi i / n for i in 0 .. n, worked out once per n exactly as each shape would
// work them out itself (n from 1 to kMaxCircle).
struct CirclePoint {
  float c, s;
};
inline constexpr int kMaxCircle = 128;
const CirclePoint* UnitCircle(int n);

class RenderContext {
 public:
  RenderContext(int width, int height);
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  int width() const { return w_; }
  int height() const { return h_; }
  int64_t frame() const { return frame_; }
  // Rows of width() pixels, bytes R, G, B, A.
  const uint32_t* pixels() const { return px_.data(); }
  RGBA8 Pixel(int x, int y) const;
  void Resize(int width, int height);
  // A rectangle of pixels out (row by row, `stride` pixels apart) and back in, for pictures kept
  // between frames; the rectangle must lie inside the buffer.
  void ReadRect(int x, int y, int w, int h, uint32_t* out, int stride) const;
  void WriteRect(int x, int y, int w, int h, const uint32_t* in, int stride);

  // Pixels outside the window are left alone, and those inside come out exactly as they would
  // without it: a picture can be mended in a rectangle by drawing everything there again. (A
  // clip narrows what is drawn too, but shapes are measured against it.)
  void SetWindow(const PixelBox& box);
  void ResetWindow();
  // While on, every drawing call adds the pixels it may change (a box around its outline, within
  // the clip) to touched(); measuring only, nothing is painted.
  void TrackTouched(bool on, bool measureOnly = false) {
    tracking_ = on;
    measureOnly_ = on && measureOnly;
    touched_ = {};
  }
  const PixelBox& touched() const { return touched_; }
  // While tracking, each drawing call is also written to *ops (null: no longer).
  void RecordOps(std::vector<DrawOp>* ops) { ops_ = ops; }

  // Starts a frame: clears the buffer.
  void BeginFrame(Color clear);
  // Starts a frame that mends the last one: the pixels stay.
  void BeginKeptFrame();
  // Paints a box as BeginFrame paints the buffer.
  void ClearRect(const PixelBox& box, Color clear);
  // Counts the calls that changed pixels: equal counts, the same pixels.
  uint64_t writes() const { return writes_; }
  // Ages the caches.
  void EndFrame();
  void Flush() {}

  void FillRect(float x, float y, float w, float h, Color c);
  void FillRoundedRect(float x, float y, float w, float h, float radius, Color c);
  // Any polygon (even concave); overlapping parts are painted once.
  void FillPolygon(const Vec2* pts, int n, Color c);
  // Several outlines painted as one shape (their union): bands with round joints, rings.
  // Outlines turning the other way cut holes.
  void FillPath(const Vec2* pts, const int* counts, int contours, Color c);
  void FillTriangle(Vec2 a, Vec2 b, Vec2 c, Color col);
  void FillQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col);
  void FillCircle(Vec2 centre, float radius, Color c);
  // Points centre + cos(t) * a + sin(t) * b: circles seen at an angle.
  void FillEllipse(Vec2 centre, Vec2 a, Vec2 b, Color c);
  // A lit ball: a rim colour with a lighter spot towards `highlight`.
  void FillShadedCircle(Vec2 centre, float radius, Color rim, Color highlightColor, Vec2 highlight);
  void DrawLine(Vec2 a, Vec2 b, float width, Color c);
  void DrawPolyline(const Vec2* pts, int n, float width, Color c, bool closed = false);

  // A textured quad, corners top-left, top-right, bottom-right, bottom-left, showing the
  // sub-rectangle (u0, v0)-(u1, v1) of the picture (0..1, v down).
  void DrawTexture(const Bitmap* b, const Vec2 corners[4], Color tint, float u0 = 0, float v0 = 0, float u1 = 1,
                   float v1 = 1);
  void DrawTexture(const Bitmap* b, float x, float y, float w, float h, Color tint);
  void DrawTextureRegion(const Bitmap* b, float u0, float v0, float u1, float v1, float x, float y, float w, float h,
                         Color tint);
  // A polygon filled from a picture; uvs give the picture coordinates (0..1) of the first three
  // points, which fix the mapping for the whole polygon. A null picture fills with the tint.
  void FillPolygonTextured(const Bitmap* b, const Vec2* pts, const Vec2* uvs, int n, Color tint);

  // The cached image of one line of text; null for empty text or when no font exists.
  const TextImage* Text(std::string_view utf8, int px, int style = 0, int outline = 0);
  // One line of text with its top left at (x, y).
  void DrawText(std::string_view utf8, float x, float y, int px, Color c, int style = 0);
  // One line centred on (cx, cy), with an optional outline for reading over the world.
  void DrawTextCentred(std::string_view utf8, float cx, float cy, int px, Color c, int style = 0, int outline = 0,
                       Color outlineColor = {0, 0, 0, 0.6f});
  // The sprite's picture (made on first use).
  const Bitmap* SpriteBitmap(const Sprite* s, bool gray = false);

  // Clipping: each push intersects with the current clip.
  void PushClip(float x, float y, float w, float h);
  void PopClip();
  bool clipped() const { return clips_.size() > 1; }
  size_t textCacheSize() const { return text_.size(); }
  int64_t textRasterCount() const { return rasterised_; }

 private:
  struct Clip {
    int x0, y0, x1, y1;
  };
  // The clip within the window: where pixels may be written.
  void UpdatePaintClip();
  // Adds a box of pixels to touched(); true when nothing is to be painted.
  bool Touch(float x0, float y0, float x1, float y1, uint64_t op = 0);
  struct TextEntry {
    std::string text;
    int px = 0, style = 0, outline = 0;
    std::unique_ptr<Bitmap> bitmap;
    TextImage image;
    int64_t lastUsed = 0;
  };
  struct Edge {
    float y0, y1, x0, dxdy;
    int dir;
  };
  // What fills the covered pixels.
  struct Paint {
    uint32_t solid = 0;         // premultiplied colour for solid fills
    const Bitmap* bitmap = nullptr;
    uint32_t tint = 0xFFFFFFFF; // premultiplied tint for pictures
    bool whiteTint = true;
    float ua = 0, ub = 0, uc = 0, va = 0, vb = 0, vc = 0;  // picture pixel = (ua x + ub y + uc, va x + vb y + vc)
  };
  void Scan(const Paint& paint);
  // Convex outlines: the two sides are walked from the top, no edge lists.
  void ScanConvex(const Vec2* pts, int n, const Paint& paint);
  struct Interval {
    float a, b;
  };
  // What the four sub-rows of one pixel row cover: [a[s], b[s]) each, empty when b <= a.
  struct Row {
    alignas(16) float a[4];
    alignas(16) float b[4];
  };
  // Paints one row from at most one interval per sub-row.
  void PaintRow(int y, const Row& r, const Paint& paint);
  // The partly covered pixels [x0, x1) of a row: coverage measured per pixel.
  void EdgeRun(uint32_t* row, int y, int x0, int x1, const Row& r, const Paint& paint);
  // A picture over the pixels [x0, x1) of a row, fully covered in [iL, iR).
  void TexturedRow(uint32_t* row, int y, int x0, int x1, int iL, int iR, const Row& r, const Paint& paint);
  // Fully covered pixels [x0, x1) of a row.
  void Span(uint32_t* row, int y, int x0, int x1, const Paint& paint);
  static bool Convex(const Vec2* pts, int n);
  void ThinLine(Vec2 a, Vec2 b, float width, Color c);
  void AddContour(const Vec2* pts, int n);
  void PixelPaint(uint32_t* p, int x, int y, const Paint& paint, int coverage);
  static Paint SolidPaint(Color c);
  // Starts the hash of a recorded call: its kind, its paint and the clip.
  uint64_t OpHash(int kind, const Paint* paint) const;
  bool TexturePaint(const Bitmap* b, const Vec2 pts[3], const Vec2 uvs[3], Color tint, Paint& out, float scale) const;

  int w_ = 0, h_ = 0;
  int64_t frame_ = 0;
  std::vector<uint32_t> px_;
  // Nothing drawn since BeginFrame: every pixel is uniformColour_.
  bool uniform_ = false;
  uint32_t uniformColour_ = 0;
  std::vector<Clip> clips_;
  Clip window_{0, 0, 0, 0}, paint_{0, 0, 0, 0};
  bool tracking_ = false, measureOnly_ = false;
  PixelBox touched_;
  std::vector<DrawOp>* ops_ = nullptr;
  uint64_t writes_ = 0;
  std::vector<Edge> edges_;
  std::vector<Row> rows_;
  std::vector<float> cover_, run_;
  std::vector<std::pair<float, int>> xs_;
  std::vector<Vec2> points_;
  std::unordered_map<uint64_t, TextEntry> text_;
  std::unordered_map<uint64_t, std::unique_ptr<Bitmap>> sprites_;
  int64_t rasterised_ = 0;
};

}  // namespace engine::render
