/*
 * Software rasteriser that paints anti-aliased polygons, ellipses, lines, pictures and text into a
 * premultiplied RGBA buffer. Convex fills go to ScanConvex, others through AddContour to Scan;
 * both sample four sub-rows per pixel row and share the row painters. Hair lines and unscaled
 * pictures write pixels themselves. Painting is held to paint_, the top clip cut to the window, so
 * UpdatePaintClip must follow a change to either. With tracking on, Touch notes boxes and may stop
 * the painting. A frame opens with BeginFrame or BeginKeptFrame, which reset the clips, and closes
 * with EndFrame, which drops stale text images.
 */
#include "engine/render/RenderContext.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <atomic>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
// Where SSE2 is absent the macro stays undefined, which #if reads as 0, so the scalar versions are
// built instead. Both versions must round alike: a change to one path's arithmetic belongs in the
// other too.
#define RESORT_RASTER_SSE2 1
#endif

#include "engine/render/Drawable.h"
#include "engine/render/Font.h"
#include "engine/render/Sprites.h"

namespace engine::render {

// Pack puts red in the lowest byte, so only on a little-endian machine do the bytes lie in memory
// as R, G, B, A, the order FromSurface reads from SDL's RGBA32 format.
static_assert(std::endian::native == std::endian::little, "pixels are packed for little-endian machines");

namespace {

// Picks bytes 0 and 2 of a pixel. Each then has eight free bits above it, room for a product of
// two bytes without spilling into its neighbour.
constexpr uint32_t kLanes = 0x00FF00FFu;
// Spare pixels after the image, for the four-wide loads and stores that can run up to three pixels
// beyond the end of the last row.
constexpr size_t kSlack = 4;

// Channels of p times k / 255 (k in 0..255), two channels at a time.
inline uint32_t Scale(uint32_t p, uint32_t k) {
  // Adding 128 and then folding the high byte back in divides by 255 with rounding, without a
  // division. Channel 200 with k 128: 25600 + 128 = 25728, plus 25728 >> 8 = 100 makes 25828, and
  // >> 8 gives 100 (200 * 128 / 255 is 100.4). With k at most 255 the largest sum is 65407, which
  // still fits 16 bits.
  uint32_t rb = (p & kLanes) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  uint32_t ga = ((p >> 8) & kLanes) * k + 0x00800080u;
  // Green and alpha were moved down by 8 for the product, so their result already stands in the
  // upper byte of each lane; masking replaces the shift down and back up.
  ga = (ga + ((ga >> 8) & kLanes)) & ~kLanes;
  return rb | ga;
}

// Premultiplied src over dst.
inline uint32_t Over(uint32_t src, uint32_t dst) { return src + Scale(dst, 255 - (src >> 24)); }

// Takes channels as they are: a caller with a translucent colour has to multiply by alpha first,
// as Premultiplied and FromSurface do.
inline uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
         (static_cast<uint32_t>(a) << 24);
}

uint32_t Premultiplied(Color c) {
  // Rounds to the nearest byte after clamping, so values outside 0..1 cannot wrap round.
  auto ch = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  float a = std::clamp(c.a, 0.0f, 1.0f);
  // Colour is multiplied by alpha before rounding, so for channels within 0..1 no byte exceeds the
  // alpha byte; red 1 at alpha 0.5 gives 128 and 128. Over depends on this: it adds whole words,
  // and a channel larger than alpha could carry into the next one.
  return Pack(ch(c.r * a), ch(c.g * a), ch(c.b * a), ch(a));
}

// Channel-wise product of two premultiplied colours.
inline uint32_t Mul(uint32_t p, uint32_t q) {
  // The same rounded division by 255 as in Scale, one channel at a time, because here each channel
  // has its own factor.
  auto m = [](uint32_t a, uint32_t b) { uint32_t x = a * b + 128; return (x + (x >> 8)) >> 8; };
  return m(p & 0xFF, q & 0xFF) | (m((p >> 8) & 0xFF, (q >> 8) & 0xFF) << 8) |
         (m((p >> 16) & 0xFF, (q >> 16) & 0xFF) << 16) | (m(p >> 24, q >> 24) << 24);
}

#if RESORT_RASTER_SSE2
// Four pixels at a time. Each helper gives exactly what Scale and Over give one pixel.

// Channels in 16-bit lanes (two pixels per register) times k / 255, rounded as Scale rounds.
inline __m128i Scale16(__m128i c, __m128i k) {
  // The low 16 bits of the product are enough: 255 * 255 + 128 = 65153 still fits an unsigned
  // lane, and the shifts below are logical, so the top bit is not taken for a sign.
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(c, k), _mm_set1_epi16(0x80));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each lane gets the alpha of its pixel.
inline __m128i Alpha16(__m128i c) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF); }

// Four premultiplied pixels (16-bit lanes: lo holds pixels 0 and 1, hi 2 and 3) over four others.
inline __m128i Over4(__m128i slo, __m128i shi, __m128i dst) {
  // Each half of dst is widened to 16 bits and scaled by 255 minus the source alpha of its own
  // pixel. The final 32-bit add is Over's plain sum, and holds under the same rule that no source
  // channel exceeds its alpha.
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i dlo = Scale16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(full, Alpha16(slo)));
  const __m128i dhi = Scale16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(full, Alpha16(shi)));
  return _mm_add_epi32(_mm_packus_epi16(slo, shi), _mm_packus_epi16(dlo, dhi));
}

// One colour (16-bit lanes, twice) scaled by four coverages (32-bit lanes, 0..255), over four pixels.
inline __m128i CoverOver4(__m128i src16, __m128i cov, __m128i dst) {
  // Spreads four coverages over the colour channels: c0 c1 c2 c3 becomes c0 c0 c1 c1 c2 c2 c3 c3,
  // and the second unpack yields four copies of each. A coverage of 0 leaves its pixel exactly as
  // it was, since the source turns to 0 and scaling by 255 changes nothing. The row painters lean
  // on that for lanes beyond their end.
  const __m128i t = _mm_packs_epi32(cov, cov);
  const __m128i u = _mm_unpacklo_epi16(t, t);
  return Over4(Scale16(src16, _mm_unpacklo_epi32(u, u)), Scale16(src16, _mm_unpackhi_epi32(u, u)), dst);
}

inline float HMin(__m128 v) {
  // Folds the upper two lanes onto the lower two, then the second onto the first, so two steps
  // reach the smallest of four.
  v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_cvtss_f32(_mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
}
inline float HMax(__m128 v) {
  v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
  return _mm_cvtss_f32(_mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
}

inline __m128i Colour16(uint32_t c) { return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(c)), _mm_setzero_si128()); }
#endif

// n pixels set to v.
void FillPixels(uint32_t* d, int n, uint32_t v) {
  // Shared with the scalar tail below, which finishes whatever the eight-wide loop leaves. Nothing
  // past n is written, so the callers need no spare room here, and an n of zero or less does
  // nothing.
  int i = 0;
#if RESORT_RASTER_SSE2
  const __m128i s = _mm_set1_epi32(static_cast<int>(v));
  for (; i + 8 <= n; i += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), s);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), s);
  }
#endif
  for (; i < n; ++i) d[i] = v;
}

// A premultiplied colour over n pixels.
void BlendPixels(uint32_t* d, int n, uint32_t src) {
  // The colour is the same for the whole run, so the share of the old pixel is worked out once.
  const uint32_t inv = 255 - (src >> 24);
  int i = 0;
#if RESORT_RASTER_SSE2
  const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(static_cast<short>(inv));
  const __m128i s = _mm_set1_epi32(static_cast<int>(src));
  for (; i + 4 <= n; i += 4) {
    auto* p = reinterpret_cast<__m128i*>(d + i);
    const __m128i q = _mm_loadu_si128(p);
    const __m128i lo = Scale16(_mm_unpacklo_epi8(q, zero), k), hi = Scale16(_mm_unpackhi_epi8(q, zero), k);
    _mm_storeu_si128(p, _mm_add_epi32(s, _mm_packus_epi16(lo, hi)));
  }
#endif
  for (; i < n; ++i) d[i] = src + Scale(d[i], inv);
}

#if !RESORT_RASTER_SSE2
// Coverage 0..255 of pixel x from a row's four sub-row intervals (0 below 0.004).
inline int CoverAt(const float* a, const float* b, int x) {
  // Adds up how much of the pixel's width each sub-row covers and takes a quarter of the total. If
  // all four intervals begin at 3.5 and end at 10, pixel 3 gets 0.5, which becomes 128. An empty
  // sub-row stored as (0, 0) adds nothing.
  float c = 0;
  const float x0 = static_cast<float>(x), x1 = x0 + 1;
  for (int s = 0; s < 4; ++s) c += std::max(0.0f, std::min(b[s], x1) - std::max(a[s], x0));
  c *= 0.25f;
  if (c <= 0.004f) return 0;
  return std::min(255, static_cast<int>(c * 255 + 0.5f));
}
#else
// CoverAt for pixels x .. x + 3 (32-bit lanes); 0 from `end` on.
inline __m128i Coverage4(const float* a, const float* b, int x, int end) {
  const __m128 x0 = _mm_add_ps(_mm_set1_ps(static_cast<float>(x)), _mm_setr_ps(0, 1, 2, 3));
  const __m128 x1 = _mm_add_ps(x0, _mm_set1_ps(1));
  const __m128 zero = _mm_setzero_ps();
  __m128 c = zero;
  for (int s = 0; s < 4; ++s) {
    const __m128 t = _mm_sub_ps(_mm_min_ps(_mm_set1_ps(b[s]), x1), _mm_max_ps(_mm_set1_ps(a[s]), x0));
    c = _mm_add_ps(c, _mm_max_ps(t, zero));
  }
  c = _mm_mul_ps(c, _mm_set1_ps(0.25f));
  // Lanes at or beyond `end` are cleared, so a step of four may overrun the row's last covered
  // pixel without painting there.
  const __m128 keep = _mm_and_ps(_mm_cmpgt_ps(c, _mm_set1_ps(0.004f)), _mm_cmplt_ps(x0, _mm_set1_ps(static_cast<float>(end))));
  // Adding 0.5 before the truncating conversion rounds to nearest, as CoverAt does; the minimum
  // keeps accumulated float error from passing 255.
  const __m128 k = _mm_min_ps(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)), _mm_set1_ps(255.0f));
  return _mm_and_si128(_mm_cvttps_epi32(k), _mm_castps_si128(keep));
}

// FloorI of four values.
inline __m128i Floor4(__m128 v) {
  v = _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-1e7f)), _mm_set1_ps(1e7f));
  const __m128i i = _mm_cvttps_epi32(v);
  // The comparison yields -1 in lanes where truncation went up, which happens for negative
  // fractions: -2.5 truncates to -2, which is greater, so it becomes -3.
  return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), v)));
}

// Bilinear at four points. A picture with colours gives them as 16-bit lanes (lo: points 0 and 1,
// hi: 2 and 3); a coverage picture gives its four values in lo's 32-bit lanes.
inline void Sample4(const Bitmap& b, __m128 u, __m128 v, __m128i& lo, __m128i& hi) {
  // Texel centres lie at half units. After the shift a whole number means exactly on a texel, and
  // the fraction is the distance towards the next one.
  u = _mm_sub_ps(u, _mm_set1_ps(0.5f));
  v = _mm_sub_ps(v, _mm_set1_ps(0.5f));
  const __m128i ix = Floor4(u), iy = Floor4(v);
  const __m128 fx0 = _mm_cvtepi32_ps(ix), fy0 = _mm_cvtepi32_ps(iy);
  // The fractions are taken from the unclamped floor, in 256ths. Only the indices are clamped
  // below, so points beyond the picture repeat its border texels.
  const __m128i fx = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(u, fx0), _mm_set1_ps(256.0f)));
  const __m128i fy = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(v, fy0), _mm_set1_ps(256.0f)));
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1);
  const __m128 xmax = _mm_set1_ps(static_cast<float>(b.width - 1)), ymax = _mm_set1_ps(static_cast<float>(b.height - 1));
  // Clamping is done in floats because SSE2 has no minimum or maximum for 32-bit integers.
  // Floor4's limit of 1e7 keeps these whole numbers exact as floats.
  alignas(16) int32_t x0[4], x1[4], y0[4], y1[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(x0), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(fx0, zero), xmax)));
  _mm_store_si128(reinterpret_cast<__m128i*>(x1), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(fx0, one), zero), xmax)));
  _mm_store_si128(reinterpret_cast<__m128i*>(y0), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(fy0, zero), ymax)));
  _mm_store_si128(reinterpret_cast<__m128i*>(y1), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(fy0, one), zero), ymax)));
  // Weights as Bilinear makes them: products of whole numbers up to 256, exact in floats.
  const __m128 k = _mm_set1_ps(1.0f / 256), n256 = _mm_set1_ps(256.0f);
  const __m128 ax = _mm_cvtepi32_ps(fx), ay = _mm_cvtepi32_ps(fy);
  const __m128 bx = _mm_sub_ps(n256, ax), by = _mm_sub_ps(n256, ay);
  const __m128i w00 = _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(bx, by), k));
  const __m128i w10 = _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(ax, by), k));
  const __m128i w01 = _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(bx, ay), k));
  // The last weight takes what truncation left over, so the four add up to exactly 256 and a flat
  // area keeps its value. With fractions 100 and 50 the others are 125, 80 and 30, which leaves
  // 21.
  const __m128i w11 = _mm_sub_epi32(_mm_sub_epi32(_mm_sub_epi32(_mm_set1_epi32(256), w00), w10), w01);
  const int w = b.width;
  if (b.alphaOnly) {
    const uint8_t* a = b.alpha.data();
    auto texel = [&](const int32_t* xs, const int32_t* ys) {
      return _mm_setr_epi32(a[xs[0] + ys[0] * w], a[xs[1] + ys[1] * w], a[xs[2] + ys[2] * w], a[xs[3] + ys[3] * w]);
    };
    // Values up to 255 times weights up to 256 fit the low 16 bits of each lane.
    __m128i sum = _mm_mullo_epi16(texel(x0, y0), w00);
    sum = _mm_add_epi32(sum, _mm_mullo_epi16(texel(x1, y0), w10));
    sum = _mm_add_epi32(sum, _mm_mullo_epi16(texel(x0, y1), w01));
    sum = _mm_add_epi32(sum, _mm_mullo_epi16(texel(x1, y1), w11));
    lo = _mm_srli_epi32(sum, 8);
    hi = _mm_setzero_si128();
    return;
  }
  const uint32_t* px = b.rgba.data();
  const __m128i z = _mm_setzero_si128();
  auto texels = [&](const int32_t* xs, const int32_t* ys) {
    return _mm_setr_epi32(static_cast<int>(px[xs[0] + ys[0] * w]), static_cast<int>(px[xs[1] + ys[1] * w]),
                          static_cast<int>(px[xs[2] + ys[2] * w]), static_cast<int>(px[xs[3] + ys[3] * w]));
  };
  // Copies each pixel's weight to its four channels in 16-bit lanes, so that one multiply weighs
  // all channels of two texels.
  auto spread = [](__m128i wt, __m128i& wlo, __m128i& whi) {
    const __m128i t = _mm_packs_epi32(wt, wt);
    const __m128i u2 = _mm_unpacklo_epi16(t, t);
    wlo = _mm_unpacklo_epi32(u2, u2);
    whi = _mm_unpackhi_epi32(u2, u2);
  };
  __m128i l00, h00, l10, h10, l01, h01, l11, h11;
  spread(w00, l00, h00);
  spread(w10, l10, h10);
  spread(w01, l01, h01);
  spread(w11, l11, h11);
  // Each channel: sum of texel times weight (at most 255 * 256 in all), then / 256.
  const __m128i t00 = texels(x0, y0), t10 = texels(x1, y0), t01 = texels(x0, y1), t11 = texels(x1, y1);
  // The four products are summed in 16-bit lanes before the shift. As the weights total 256, the
  // sum stays at or below 65280 and cannot overflow.
  __m128i sl = _mm_mullo_epi16(_mm_unpacklo_epi8(t00, z), l00);
  sl = _mm_add_epi16(sl, _mm_mullo_epi16(_mm_unpacklo_epi8(t10, z), l10));
  sl = _mm_add_epi16(sl, _mm_mullo_epi16(_mm_unpacklo_epi8(t01, z), l01));
  sl = _mm_add_epi16(sl, _mm_mullo_epi16(_mm_unpacklo_epi8(t11, z), l11));
  __m128i sh = _mm_mullo_epi16(_mm_unpackhi_epi8(t00, z), h00);
  sh = _mm_add_epi16(sh, _mm_mullo_epi16(_mm_unpackhi_epi8(t10, z), h10));
  sh = _mm_add_epi16(sh, _mm_mullo_epi16(_mm_unpackhi_epi8(t01, z), h01));
  sh = _mm_add_epi16(sh, _mm_mullo_epi16(_mm_unpackhi_epi8(t11, z), h11));
  lo = _mm_srli_epi16(sl, 8);
  hi = _mm_srli_epi16(sh, 8);
}
#endif

// Folds in the bytes of the string, then size, style and outline. Different inputs may still meet
// in one key, which is why Text compares the stored string and settings before it uses an entry.
uint64_t HashText(std::string_view s, int px, int style, int outline) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  h = (h ^ static_cast<uint64_t>(px)) * 1099511628211ull;
  h = (h ^ static_cast<uint64_t>(style + 16 * outline)) * 1099511628211ull;
  return h;
}

// Far-off coordinates (a point behind the camera, a huge zoom) must not overflow when made integers.
// (Truncation and a correction: std::floor is a library call on plain x86-64.)
[[gnu::always_inline]] inline int FloorI(float v) {
  v = std::clamp(v, -1e7f, 1e7f);
  const int i = static_cast<int>(v);
  // Truncation goes towards zero, so it is one too high for negative fractions: -2.3 becomes -2,
  // the comparison is true, and the result is -3.
  return i - (static_cast<float>(i) > v);
}
[[gnu::always_inline]] inline int CeilI(float v) {
  v = std::clamp(v, -1e7f, 1e7f);
  const int i = static_cast<int>(v);
  // The mirror case of FloorI: 2.3 truncates to 2, which is below, so the result is 3; -2.3 gives
  // -2 without a correction.
  return i + (static_cast<float>(i) < v);
}

#if RESORT_RASTER_SSE2
// One row of a solid fill from its four sub-row intervals [a, b) (lanes, empty where b <= a, within
// the clip columns [clipX0, clipX1)). The row is walked once in steps of four pixels, so no pixel
// is loaded right after a store that only partly overlaps it: steps wholly inside the part all
// four sub-rows cover are filled, the others are measured (pixels inside measure exactly 1,
// pixels outside 0 and stay as they are).
[[gnu::always_inline]] inline void SolidRow4(uint32_t* row, int clipX0, int clipX1, __m128 a, __m128 b, uint32_t solid) {
  const __m128 used = _mm_cmpgt_ps(b, a);
  const int mask = _mm_movemask_ps(used);
  if (!mask) return;
  // Empty sub-rows are replaced by huge values first, so their (0, 0) does not pull the row's left
  // end to column 0.
  const float lo = HMin(_mm_or_ps(_mm_and_ps(used, a), _mm_andnot_ps(used, _mm_set1_ps(1e30f))));
  const float hi = HMax(_mm_or_ps(_mm_and_ps(used, b), _mm_andnot_ps(used, _mm_set1_ps(-1e30f))));
  const int ilo = std::max(clipX0, FloorI(lo));
  const int ihi = std::min(clipX1, CeilI(hi));
  // Setting both to the end means no fully covered part. That holds unless all four sub-rows are
  // used and share some columns.
  int iL = ihi, iR = ihi;
  if (mask == 0xF) {
    // The part covered by all sub-rows runs from the rightmost start to the leftmost end, taken
    // inwards to whole pixels. Starts up to 3.8 and ends from 20.1 give iL = 4 and iR = 20.
    const float inL = HMax(a), inR = HMin(b);
    if (inR > inL) {
      iL = std::clamp(CeilI(inL), ilo, ihi);
      iR = std::clamp(FloorI(inR), iL, ihi);
    }
  }
  const bool opaque = (solid >> 24) == 255;
  const __m128 a0 = _mm_shuffle_ps(a, a, 0x00), a1 = _mm_shuffle_ps(a, a, 0x55), a2 = _mm_shuffle_ps(a, a, 0xAA),
               a3 = _mm_shuffle_ps(a, a, 0xFF);
  const __m128 b0 = _mm_shuffle_ps(b, b, 0x00), b1 = _mm_shuffle_ps(b, b, 0x55), b2 = _mm_shuffle_ps(b, b, 0xAA),
               b3 = _mm_shuffle_ps(b, b, 0xFF);
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), lanes = _mm_setr_ps(0, 1, 2, 3);
  const __m128 end = _mm_set1_ps(static_cast<float>(ihi));
  const __m128i src16 = Colour16(solid);
  int x = ilo;
  while (x < ihi) {
    if (x >= iL && x + 4 <= iR) {
      // Rounded down to whole steps of four. From x = 7 with iR = 20 this fills 12 pixels, 7 to
      // 18, and pixel 19 goes to the measured path.
      const int n = (iR - x) & ~3;
      if (opaque) FillPixels(row + x, n, solid);
      else BlendPixels(row + x, n, solid);
      x += n;
      continue;
    }
    const __m128 px0 = _mm_add_ps(_mm_set1_ps(static_cast<float>(x)), lanes), px1 = _mm_add_ps(px0, one);
    // Coverage4's sum written out for the four sub-rows, using the ends already spread over
    // registers before the loop.
    __m128 c = _mm_add_ps(zero, _mm_max_ps(_mm_sub_ps(_mm_min_ps(b0, px1), _mm_max_ps(a0, px0)), zero));
    c = _mm_add_ps(c, _mm_max_ps(_mm_sub_ps(_mm_min_ps(b1, px1), _mm_max_ps(a1, px0)), zero));
    c = _mm_add_ps(c, _mm_max_ps(_mm_sub_ps(_mm_min_ps(b2, px1), _mm_max_ps(a2, px0)), zero));
    c = _mm_add_ps(c, _mm_max_ps(_mm_sub_ps(_mm_min_ps(b3, px1), _mm_max_ps(a3, px0)), zero));
    c = _mm_mul_ps(c, _mm_set1_ps(0.25f));
    const __m128 keep = _mm_and_ps(_mm_cmpgt_ps(c, _mm_set1_ps(0.004f)), _mm_cmplt_ps(px0, end));
    const __m128 k = _mm_min_ps(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)), _mm_set1_ps(255.0f));
    const __m128i cov = _mm_and_si128(_mm_cvttps_epi32(k), _mm_castps_si128(keep));
    auto* p = reinterpret_cast<__m128i*>(row + x);
    // Stores all four pixels, even those past ihi. Their coverage is 0, so they get back the value
    // just loaded; on the last row this is what needs the slack after the image.
    _mm_storeu_si128(p, CoverOver4(src16, cov, _mm_loadu_si128(p)));
    x += 4;
  }
}
#endif

// Sides for a circle of radius r in pixels: 5 gives the minimum of 12, 50 gives 45, and from 80
// upwards it stays at 72.
int Segments(float r) { return std::clamp(static_cast<int>(r * 0.9f), 12, 72); }

// Returns twice the area, with a sign for the direction. It is positive for an outline that runs
// right along the top and then down, with y pointing down: a unit square walked that way gives 2.
// FillPath uses only the sign.
float SignedArea(const Vec2* p, int n) {
  float a = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) a += (p[j].x - p[i].x) * (p[j].y + p[i].y);
  return a;
}

// Each new texel is the rounded mean of a 2 by 2 block. Sizes are halved rounding down but stay at
// least 1, so a width of 5 becomes 2 and the last column is left out.
std::unique_ptr<Bitmap> Half(const Bitmap& s) {
  auto b = std::make_unique<Bitmap>();
  b->width = std::max(1, s.width / 2);
  b->height = std::max(1, s.height / 2);
  b->alphaOnly = s.alphaOnly;
  // Clamps to the last column and row, so that a picture only one texel wide or high reads that
  // texel twice instead of running past the data.
  auto at = [&](int x, int y) { return std::min(x, s.width - 1) + std::min(y, s.height - 1) * s.width; };
  if (s.alphaOnly) {
    b->alpha.resize(static_cast<size_t>(b->width * b->height));
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        int sum = s.alpha[at(2 * x, 2 * y)] + s.alpha[at(2 * x + 1, 2 * y)] + s.alpha[at(2 * x, 2 * y + 1)] +
                  s.alpha[at(2 * x + 1, 2 * y + 1)];
        b->alpha[x + y * b->width] = static_cast<uint8_t>((sum + 2) / 4);
      }
  } else {
    b->rgba.resize(static_cast<size_t>(b->width * b->height));
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        uint32_t q[4] = {s.rgba[at(2 * x, 2 * y)], s.rgba[at(2 * x + 1, 2 * y)], s.rgba[at(2 * x, 2 * y + 1)],
                         s.rgba[at(2 * x + 1, 2 * y + 1)]};
        uint32_t out = 0;
        // Channels are averaged apart. Because the colours are premultiplied, transparent texels
        // bring no colour of their own into the mean.
        for (int c = 0; c < 4; ++c) {
          uint32_t sum = 0;
          for (uint32_t v : q) sum += (v >> (8 * c)) & 0xFF;
          out |= ((sum + 2) / 4) << (8 * c);
        }
        b->rgba[x + y * b->width] = out;
      }
  }
  return b;
}

// Blends the four texels around a point given in texels. A coverage picture returns a bare value
// 0..255, not a pixel; PixelPaint uses it as the factor for the tint.
inline uint32_t Bilinear(const Bitmap& b, float u, float v) {
  u -= 0.5f;
  v -= 0.5f;
  int x0 = FloorI(u), y0 = FloorI(v);
  // Must come before x0 and y0 are clamped below, since the fraction is measured from the true
  // floor.
  uint32_t fx = static_cast<uint32_t>((u - x0) * 256), fy = static_cast<uint32_t>((v - y0) * 256);
  int x1 = std::clamp(x0 + 1, 0, b.width - 1), y1 = std::clamp(y0 + 1, 0, b.height - 1);
  x0 = std::clamp(x0, 0, b.width - 1);
  y0 = std::clamp(y0, 0, b.height - 1);
  uint32_t w00 = (256 - fx) * (256 - fy) >> 8, w10 = fx * (256 - fy) >> 8, w01 = (256 - fx) * fy >> 8;
  // Takes the remainder, so the weights make exactly 256 despite the truncated shifts above.
  uint32_t w11 = 256 - w00 - w10 - w01;
  if (b.alphaOnly) {
    uint32_t a = b.alpha[x0 + y0 * b.width] * w00 + b.alpha[x1 + y0 * b.width] * w10 + b.alpha[x0 + y1 * b.width] * w01 +
                 b.alpha[x1 + y1 * b.width] * w11;
    return a >> 8;
  }
  uint32_t p00 = b.rgba[x0 + y0 * b.width], p10 = b.rgba[x1 + y0 * b.width];
  uint32_t p01 = b.rgba[x0 + y1 * b.width], p11 = b.rgba[x1 + y1 * b.width];
  uint32_t rb = ((p00 & kLanes) * w00 + (p10 & kLanes) * w10 + (p01 & kLanes) * w01 + (p11 & kLanes) * w11) >> 8;
  uint32_t ga = ((p00 >> 8) & kLanes) * w00 + ((p10 >> 8) & kLanes) * w10 + ((p01 >> 8) & kLanes) * w01 +
                ((p11 >> 8) & kLanes) * w11;
  // The second sum was formed from channels moved down by 8, so leaving out its own shift puts
  // green and alpha back in place.
  return (rb & kLanes) | (ga & ~kLanes);
}

// Copies a surface into a new bitmap and leaves `src` to the caller to free; only the converted
// copy is freed here. Returns null when SDL cannot convert it. With alphaOnly just the alpha bytes
// are kept.
std::unique_ptr<Bitmap> FromSurface(SDL_Surface* src, bool alphaOnly) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) return nullptr;
  auto b = std::make_unique<Bitmap>();
  b->width = s->w;
  b->height = s->h;
  b->alphaOnly = alphaOnly;
  if (alphaOnly) b->alpha.resize(static_cast<size_t>(s->w * s->h));
  else b->rgba.resize(static_cast<size_t>(s->w * s->h));
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, since a surface may have padding after each row, while the bitmap
    // is packed.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      const uint8_t* p = row + x * 4;
      if (alphaOnly) {
        b->alpha[x + y * s->w] = p[3];
      } else {
        uint32_t a = p[3];
        // SDL gives straight alpha, whereas the blending here expects premultiplied colour, so
        // each channel is multiplied by alpha with the usual rounding.
        auto pm = [a](uint32_t c) { uint32_t t = c * a + 128; return static_cast<uint8_t>((t + (t >> 8)) >> 8); };
        b->rgba[x + y * s->w] = Pack(pm(p[0]), pm(p[1]), pm(p[2]), static_cast<uint8_t>(a));
      }
    }
  }
  SDL_FreeSurface(s);
  return b;
}

}  // namespace

Bitmap::Bitmap() {
  static std::atomic<uint64_t> count{0};
  // Numbers start at 1, so OpHash can use 0 for "no picture". The counter is atomic, so bitmaps
  // made on several threads still get different numbers.
  serial = ++count;
}

// Picks a reduced copy for drawing at `scale` pixels per texel. Each step halves the picture and
// doubles the scale: 0.2 goes to 0.4, then 0.8, and ends at a quarter of the size. Levels are
// built from the one before when first needed and kept in mips_, although the method is const. It
// stops once either side is one texel.
const Bitmap& Bitmap::Level(float scale) const {
  const Bitmap* b = this;
  size_t level = 0;
  while (scale < 0.5f && b->width > 1 && b->height > 1) {
    if (mips_.size() <= level) mips_.push_back(Half(*b));
    b = mips_[level].get();
    ++level;
    scale *= 2;
  }
  return *b;
}

// Returns n + 1 points, the last closing the circle. The tables are built once for each thread and
// then stay, so the pointer may be kept on that thread. An n above kMaxCircle gets the table for
// kMaxCircle, so a caller must not index beyond that.
const CirclePoint* UnitCircle(int n) {
  n = std::clamp(n, 1, kMaxCircle);
  thread_local std::vector<CirclePoint> tables[kMaxCircle + 1];
  std::vector<CirclePoint>& t = tables[n];
  if (t.empty()) {
    t.resize(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
      const float a = 2 * kPi * i / n;
      t[i] = {std::cos(a), std::sin(a)};
    }
  }
  return t.data();
}

// ---- frame --------------------------------------------------------------------------------

RenderContext::RenderContext(int width, int height) { Resize(width, height); }
RenderContext::~RenderContext() = default;

// Drops the old picture: the buffer becomes opaque black, and clips and window return to the full
// image. Sizes below 1 are raised to 1, so the buffer is not empty.
void RenderContext::Resize(int width, int height) {
  w_ = std::max(1, width);
  h_ = std::max(1, height);
  // Slack after the last row: rows are painted four pixels at a time and may touch (without
  // changing) up to three pixels past their end.
  px_.assign(static_cast<size_t>(w_) * h_ + kSlack, Pack(0, 0, 0, 255));
  // Two entries more than the width, because an interval may end exactly at the right edge: Scan
  // then uses index w_, and clears the one after it.
  cover_.assign(static_cast<size_t>(w_ + 2), 0.0f);
  run_.assign(static_cast<size_t>(w_ + 2), 0.0f);
  clips_.assign(1, Clip{0, 0, w_, h_});
  window_ = clips_[0];
  UpdatePaintClip();
  // The black fill does not count as a cleared frame, so FillRect will not skip a background until
  // BeginFrame has run.
  uniform_ = false;
  ++writes_;
}

// An empty box adds nothing. Without these tests its coordinates would stretch the result towards
// wherever it happens to lie.
PixelBox PixelBox::Union(const PixelBox& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Boxes that do not meet give ends in the wrong order, so callers test empty() on the result.
PixelBox PixelBox::Intersect(const PixelBox& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// Joins boxes in place in two stages: first those that overlap once widened by 8 pixels, then the
// cheapest pairs until no more than `most` are left. `most` must be at least 1, since a single box
// has no partner to join.
void MergeBoxes(std::vector<PixelBox>* boxes, size_t most) {
  std::vector<PixelBox>& v = *boxes;
  v.erase(std::remove_if(v.begin(), v.end(), [](const PixelBox& b) { return b.empty(); }), v.end());
  // A joined box may now reach one that was already passed over, so the passes repeat until one
  // changes nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < v.size(); ++i)
      for (size_t j = i + 1; j < v.size(); ++j) {
        const PixelBox& a = v[i];
        if (!PixelBox{a.x0 - 8, a.y0 - 8, a.x1 + 8, a.y1 + 8}.Overlaps(v[j])) continue;
        v[i] = a.Union(v[j]);
        // The last box fills the gap, which saves shifting the rest; stepping j back makes sure
        // the moved box is compared as well.
        v[j] = v.back();
        v.pop_back();
        merged = true;
        --j;
      }
  }
  while (v.size() > most) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < v.size(); ++i)
      for (size_t j = i + 1; j < v.size(); ++j) {
        // The pixels a union would add beyond the two boxes. Two 10 by 10 boxes with a gap of 10
        // between them, side by side, make 300 - 200 = 100.
        const int64_t grow = v[i].Union(v[j]).area() - v[i].area() - v[j].area();
        if (grow < best) best = grow, bi = i, bj = j;
      }
    v[bi] = v[bi].Union(v[bj]);
    v[bj] = v.back();
    v.pop_back();
  }
}

// The rectangle is not cut to the image, so the caller must keep it inside. `stride` counts
// pixels, not bytes.
void RenderContext::ReadRect(int x, int y, int w, int h, uint32_t* out, int stride) const {
  for (int row = 0; row < h; ++row)
    std::memcpy(out + static_cast<ptrdiff_t>(row) * stride, &px_[static_cast<size_t>(y + row) * w_ + x],
                sizeof(uint32_t) * static_cast<size_t>(w));
}

void RenderContext::WriteRect(int x, int y, int w, int h, const uint32_t* in, int stride) {
  // Pixels are replaced without blending and without regard to clip or window, so the frame can no
  // longer be taken as one colour.
  uniform_ = false;
  ++writes_;
  for (int row = 0; row < h; ++row)
    std::memcpy(&px_[static_cast<size_t>(y + row) * w_ + x], in + static_cast<ptrdiff_t>(row) * stride,
                sizeof(uint32_t) * static_cast<size_t>(w));
}

// Narrows painting without touching the clip stack. Shapes keep the coverage they would have with
// the full window, so an area repainted through a window matches its surroundings.
void RenderContext::SetWindow(const PixelBox& box) {
  window_ = {std::clamp(box.x0, 0, w_), std::clamp(box.y0, 0, h_), std::clamp(box.x1, 0, w_), std::clamp(box.y1, 0, h_)};
  UpdatePaintClip();
}

void RenderContext::ResetWindow() {
  window_ = {0, 0, w_, h_};
  UpdatePaintClip();
}

void RenderContext::UpdatePaintClip() {
  const Clip& c = clips_.back();
  paint_.x0 = std::max(c.x0, window_.x0);
  paint_.y0 = std::max(c.y0, window_.y0);
  // The right end is held at or beyond the left one, so a clip and window that do not meet give a
  // zero-width box. The row painters clamp between these ends and need them in order.
  paint_.x1 = std::max(paint_.x0, std::min(c.x1, window_.x1));
  paint_.y1 = std::max(paint_.y0, std::min(c.y1, window_.y1));
}

bool RenderContext::Touch(float x0, float y0, float x1, float y1, uint64_t op) {
  // A pixel of margin beyond the outline's box: anti-aliasing reaches into the pixels it crosses.
  const PixelBox b = PixelBox{FloorI(x0) - 2, FloorI(y0) - 2, CeilI(x1) + 2, CeilI(y1) + 2}.Intersect(
      {paint_.x0, paint_.y0, paint_.x1, paint_.y1});
  if (!b.empty()) touched_ = touched_.Union(b);
  // Operations outside the visible part are listed too, with an empty box, so the list does not
  // lose entries when the window moves.
  if (ops_) ops_->push_back({op, b});
  return measureOnly_;
}

// Starts the fingerprint of one drawing call; the caller adds its geometry. `kind` keeps the
// methods apart: 1 ScanConvex, 2 Scan, 3 ThinLine, 4 the straight copy in DrawTexture. The clip
// goes in but the window does not, so the same call hashes alike under different windows.
uint64_t RenderContext::OpHash(int kind, const Paint* paint) const {
  uint64_t h = 14695981039346656037ull;
  const Clip& c = clips_.back();
  HashValues(&h, kind, c.x0, c.y0, c.x1, c.y1);
  if (paint)
    HashValues(&h, paint->solid, paint->bitmap ? paint->bitmap->serial : 0, paint->tint, paint->whiteTint, paint->ua,
               paint->ub, paint->uc, paint->va, paint->vb, paint->vc);
  return h;
}

// Points outside the image read as transparent black, unlike ReadRect, which does no check.
RGBA8 RenderContext::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
  uint32_t p = px_[static_cast<size_t>(y) * w_ + x];
  return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
}

void RenderContext::BeginFrame(Color clear) {
  ++frame_;
  clips_.assign(1, Clip{0, 0, w_, h_});
  window_ = clips_[0];
  UpdatePaintClip();
  Color c = clear;
  // The background is forced opaque whatever alpha the caller passes.
  c.a = 1;
  FillPixels(px_.data(), static_cast<int>(px_.size()), Premultiplied(c));
  ++writes_;
  // Set last, once the image really holds one colour. FillRect can then leave out a background
  // fill, until a painting call clears the flag.
  uniform_ = true;
  uniformColour_ = Premultiplied(c);
}

// Starts a frame on top of the pixels of the last one. Nothing is painted, so writes_ stays as it
// is, but the content is not known to be one colour.
void RenderContext::BeginKeptFrame() {
  ++frame_;
  clips_.assign(1, Clip{0, 0, w_, h_});
  window_ = clips_[0];
  UpdatePaintClip();
  uniform_ = false;
}

// Overwrites with an opaque colour, cut to the image only; the clip stack and the window play no
// part.
void RenderContext::ClearRect(const PixelBox& box, Color clear) {
  const PixelBox b = box.Intersect({0, 0, w_, h_});
  if (b.empty()) return;
  Color c = clear;
  c.a = 1;
  for (int y = b.y0; y < b.y1; ++y) FillPixels(&px_[static_cast<size_t>(y) * w_ + b.x0], b.x1 - b.x0, Premultiplied(c));
  uniform_ = false;
  ++writes_;
}

void RenderContext::EndFrame() {
  // The sweep runs on every 120th frame and drops text unused for more than 240, so an image goes
  // 241 to 360 frames after its last use. A pointer from Text must not be held across this call.
  // Sprite pictures are not dropped here.
  if (frame_ % 120 != 0) return;
  for (auto it = text_.begin(); it != text_.end();)
    it = frame_ - it->second.lastUsed > 240 ? text_.erase(it) : std::next(it);
}

// ---- scan conversion ----------------------------------------------------------------------

void RenderContext::AddContour(const Vec2* pts, int n) {
  for (int i = 0; i < n; ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % n];
    // An edge with a non-finite end is left out, as it would spoil the slopes and the extent Scan
    // works out.
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) continue;
    // Level edges cross no sub-row, and their slope would divide by zero.
    if (a.y == b.y) continue;
    Edge e;
    // Taken before the ends are swapped: edges are stored top to bottom, so dir is all that
    // remembers the outline's direction. From (0, 10) to (4, 2) gives dir -1, y0 = 2, x0 = 4 and
    // slope -0.5.
    e.dir = b.y > a.y ? 1 : -1;
    if (a.y > b.y) std::swap(a, b);
    e.y0 = a.y;
    e.y1 = b.y;
    e.x0 = a.x;
    e.dxdy = (b.x - a.x) / (b.y - a.y);
    edges_.push_back(e);
  }
}

RenderContext::Paint RenderContext::SolidPaint(Color c) {
  Paint p;
  p.solid = Premultiplied(c);
  return p;
}

// Paints pixels that are fully covered, so an opaque colour can overwrite without reading what is
// there.
void RenderContext::Span(uint32_t* row, int y, int x0, int x1, const Paint& paint) {
  if (x0 >= x1) return;
  if (!paint.bitmap) {
    if ((paint.solid >> 24) == 255) FillPixels(row + x0, x1 - x0, paint.solid);
    else BlendPixels(row + x0, x1 - x0, paint.solid);
    return;
  }
  for (int k = x0; k < x1; ++k) PixelPaint(row + k, k, y, paint, 255);
}

#if !RESORT_RASTER_SSE2
void RenderContext::EdgeRun(uint32_t* row, int y, int x0, int x1, const Row& r, const Paint& paint) {
  for (int x = x0; x < x1; ++x) {
    const int cov = CoverAt(r.a, r.b, x);
    if (!cov) continue;
    if (!paint.bitmap) row[x] = Over(cov == 255 ? paint.solid : Scale(paint.solid, static_cast<uint32_t>(cov)), row[x]);
    else PixelPaint(row + x, x, y, paint, cov);
  }
}
#endif

#if RESORT_RASTER_SSE2
// Covers x0 to x1, where iL to iR is the part all sub-rows cover and needs no measuring. The last
// step may run past x1; Coverage4 gives those lanes 0, so their pixels are written back unchanged.
void RenderContext::TexturedRow(uint32_t* row, int y, int x0, int x1, int iL, int iR, const Row& r, const Paint& paint) {
  // Four pixels at a time, each exactly as PixelPaint paints it.
  const Bitmap& bm = *paint.bitmap;
  const float fy = y + 0.5f;
  const __m128 ua = _mm_set1_ps(paint.ua), va = _mm_set1_ps(paint.va);
  // The row's share of the mapping is worked out once. The sums below are added in PixelPaint's
  // order, because float addition in another order may round differently.
  const __m128 ub = _mm_set1_ps(paint.ub * fy), vb = _mm_set1_ps(paint.vb * fy);
  const __m128 uc = _mm_set1_ps(paint.uc), vc = _mm_set1_ps(paint.vc);
  const __m128i tint16 = Colour16(paint.tint), full = _mm_set1_epi32(255);
  const __m128 half = _mm_set1_ps(0.5f), lanes = _mm_setr_ps(0, 1, 2, 3);
  for (int x = x0; x < x1; x += 4) {
    const __m128i cov = x >= iL && x + 4 <= iR ? full : Coverage4(r.a, r.b, x, x1);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(cov, _mm_setzero_si128())) == 0xFFFF) continue;
    const __m128 fx = _mm_add_ps(_mm_add_ps(_mm_set1_ps(static_cast<float>(x)), lanes), half);
    const __m128 u = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ua, fx), ub), uc);
    const __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(va, fx), vb), vc);
    __m128i lo, hi;
    Sample4(bm, u, v, lo, hi);
    if (bm.alphaOnly) {
      // lo holds the four coverages of the picture.
      const __m128i t = _mm_packs_epi32(lo, lo);
      const __m128i w = _mm_unpacklo_epi16(t, t);
      lo = Scale16(tint16, _mm_unpacklo_epi32(w, w));
      hi = Scale16(tint16, _mm_unpackhi_epi32(w, w));
    } else if (!paint.whiteTint) {
      lo = Scale16(lo, tint16);
      hi = Scale16(hi, tint16);
    }
    const __m128i t = _mm_packs_epi32(cov, cov);
    const __m128i w = _mm_unpacklo_epi16(t, t);
    // Fully covered lanes are scaled by 255, which leaves them exact, so this agrees with
    // PixelPaint skipping the step.
    lo = Scale16(lo, _mm_unpacklo_epi32(w, w));
    hi = Scale16(hi, _mm_unpackhi_epi32(w, w));
    auto* p = reinterpret_cast<__m128i*>(row + x);
    _mm_storeu_si128(p, Over4(lo, hi, _mm_loadu_si128(p)));
  }
}
#endif

void RenderContext::PixelPaint(uint32_t* p, int x, int y, const Paint& paint, int cov) {
  uint32_t src;
  if (!paint.bitmap) {
    src = paint.solid;
  } else {
    // The mapping is evaluated at the pixel's centre, as TexturePaint's coefficients take pixel
    // coordinates and give texels.
    const float fx = x + 0.5f, fy = y + 0.5f;
    const float u = paint.ua * fx + paint.ub * fy + paint.uc;
    const float v = paint.va * fx + paint.vb * fy + paint.vc;
    uint32_t t = Bilinear(*paint.bitmap, u, v);
    if (paint.bitmap->alphaOnly) src = Scale(paint.tint, t);
    else src = paint.whiteTint ? t : Mul(t, paint.tint);
  }
  if (cov < 255) src = Scale(src, static_cast<uint32_t>(cov));
  if (src >> 24 == 0) return;
  *p = Over(src, *p);
}

// Fills what AddContour has gathered, by the non-zero winding rule, and leaves edges_ empty for
// the next shape on each way out. For each pixel row it finds the crossings on four sub-rows; rows
// with at most one interval per sub-row go to PaintRow, others are accumulated pixel by pixel.
void RenderContext::Scan(const Paint& paint) {
  if (edges_.empty()) return;
  uniform_ = false;
  ++writes_;
  // Crossings are cut to the clip and rows are painted within the window: a row's coverage does
  // not depend on the window.
  const Clip& clip = clips_.back();
  const Clip& win = paint_;
  float ymin = edges_[0].y0, ymax = edges_[0].y1;
  for (const Edge& e : edges_) {
    ymin = std::min(ymin, e.y0);
    ymax = std::max(ymax, e.y1);
  }
  if (tracking_) {
    float xmin = edges_[0].x0, xmax = edges_[0].x0;
    for (const Edge& e : edges_) {
      // The lower end's x is not stored in the edge, so it is worked out from the slope.
      const float xe = e.x0 + (e.y1 - e.y0) * e.dxdy;
      xmin = std::min({xmin, e.x0, xe});
      xmax = std::max({xmax, e.x0, xe});
    }
    uint64_t op = 0;
    if (ops_) {
      op = OpHash(2, &paint);
      for (const Edge& e : edges_) HashValues(&op, e.y0, e.y1, e.x0, e.dxdy, e.dir);
    }
    if (Touch(xmin, ymin, xmax, ymax, op)) {
      edges_.clear();
      return;
    }
  }
  const int ry0 = std::max(win.y0, FloorI(ymin));
  const int ry1 = std::min(win.y1, CeilI(ymax));
  if (ry0 >= ry1 || win.x0 >= win.x1) {
    edges_.clear();
    return;
  }
  // Sorted by top, so each row only has to look at the front of the remaining edges to find new
  // ones.
  std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  static thread_local std::vector<int> active;
  active.clear();
  size_t next = 0;
  const float cx0 = static_cast<float>(clip.x0), cx1 = static_cast<float>(clip.x1);
  constexpr int kMaxSimple = 1;
  static thread_local std::vector<Interval> intervals[4];

  auto paintSpan = [&](uint32_t* row, int y, int x0, int x1) { Span(row, y, x0, x1, paint); };
  for (int y = ry0; y < ry1; ++y) {
    while (next < edges_.size() && edges_[next].y0 < y + 1) active.push_back(static_cast<int>(next++));
    // Also removes edges that ended above the first painted row, which the line before has just
    // let in.
    active.erase(std::remove_if(active.begin(), active.end(), [&](int i) { return edges_[i].y1 <= y; }), active.end());
    if (active.empty()) {
      if (next >= edges_.size()) break;
      // A gap between two contours: later edges are still to come.
      continue;
    }
    bool simple = true;
    int any = 0;
    for (int s = 0; s < 4; ++s) {
      intervals[s].clear();
      // Sub-rows are sampled at their middles: 0.125, 0.375, 0.625 and 0.875 into the pixel row.
      const float sy = y + (s + 0.5f) * 0.25f;
      xs_.clear();
      for (int i : active) {
        const Edge& e = edges_[i];
        // The top counts and the bottom does not, so where one edge ends and the next begins at
        // the same height the corner is crossed once.
        if (sy < e.y0 || sy >= e.y1) continue;
        xs_.push_back({e.x0 + (sy - e.y0) * e.dxdy, e.dir});
      }
      if (xs_.size() < 2) continue;
      // Few crossings: insertion sort.
      for (size_t i = 1; i < xs_.size(); ++i)
        for (size_t j = i; j > 0 && xs_[j].first < xs_[j - 1].first; --j) std::swap(xs_[j], xs_[j - 1]);
      int wind = 0;
      float start = 0;
      for (const auto& [x, dir] : xs_) {
        int before = wind;
        wind += dir;
        // An interval opens when the winding leaves 0 and closes when it returns to 0. Overlapping
        // parts in the same direction therefore merge into one interval.
        if (before == 0 && wind != 0) {
          start = x;
        } else if (before != 0 && wind == 0) {
          float a = std::max(start, cx0), b = std::min(x, cx1);
          if (b > a) intervals[s].push_back({a, b});
        }
      }
      if (static_cast<int>(intervals[s].size()) > kMaxSimple) simple = false;
      any += static_cast<int>(intervals[s].size());
    }
    if (!any) continue;
    uint32_t* row = &px_[static_cast<size_t>(y) * w_];

    if (simple) {
      Row r;
      for (int k = 0; k < 4; ++k) {
        r.a[k] = intervals[k].empty() ? 0 : intervals[k][0].a;
        r.b[k] = intervals[k].empty() ? 0 : intervals[k][0].b;
      }
      PaintRow(y, r, paint);
      continue;
    }

    // Several intervals (concave shapes, unions): accumulate coverage along the row.
    int rowMin = INT32_MAX, rowMax = INT32_MIN;
    for (int s = 0; s < 4; ++s)
      for (const Interval& iv : intervals[s]) {
        const float a = iv.a, b = iv.b;
        const int ia = static_cast<int>(a), ib = static_cast<int>(b);
        if (ia == ib) {
          // Both ends fall in one pixel. The quarter is the height of one sub-row.
          cover_[ia] += (b - a) * 0.25f;
        } else {
          // End pixels get their part directly, and the whole pixels between go in as a step up
          // and a step down. For 2.5 to 5.25: cover_[2] gains 0.125, run_[3] gains 0.25, run_[5]
          // loses 0.25 and cover_[5] gains 0.0625.
          cover_[ia] += (ia + 1 - a) * 0.25f;
          run_[ia + 1] += 0.25f;
          run_[ib] -= 0.25f;
          cover_[ib] += (b - ib) * 0.25f;
        }
        rowMin = std::min(rowMin, ia);
        rowMax = std::max(rowMax, ib);
      }
    float acc = 0;
    int fullStart = -1;
    for (int x = rowMin; x <= rowMax; ++x) {
      acc += run_[x];
      const float c = acc + cover_[x];
      // Cleared while walking, before the window test below, so both buffers are zero again for
      // the next row even in columns that are not painted.
      run_[x] = cover_[x] = 0;
      if (x >= win.x1 || x < win.x0) continue;
      // A little under 1, because quarters and fractions added in floats may fall just short. Such
      // pixels are gathered into one run for Span.
      if (c >= 0.999f) {
        if (fullStart < 0) fullStart = x;
        continue;
      }
      if (fullStart >= 0) {
        paintSpan(row, y, fullStart, x);
        fullStart = -1;
      }
      if (c > 0.004f) PixelPaint(row + x, x, y, paint, std::min(255, static_cast<int>(c * 255 + 0.5f)));
    }
    if (fullStart >= 0) paintSpan(row, y, fullStart, std::min(rowMax + 1, win.x1));
    run_[rowMax + 1] = 0;
  }
  edges_.clear();
}

// Paints one row from its sub-row intervals; an interval with b not above a counts as empty. The
// arrays in Row are read with aligned loads, so they must stay on 16-byte boundaries.
void RenderContext::PaintRow(int y, const Row& r, const Paint& paint) {
  const Clip& clip = paint_;
  uint32_t* row = &px_[static_cast<size_t>(y) * w_];
#if RESORT_RASTER_SSE2
  if (!paint.bitmap) return SolidRow4(row, clip.x0, clip.x1, _mm_load_ps(r.a), _mm_load_ps(r.b), paint.solid);
#endif
  float lo = 1e30f, hi = -1e30f, inL = -1e30f, inR = 1e30f;
  int full = 0;
  for (int s = 0; s < 4; ++s) {
    if (r.b[s] <= r.a[s]) continue;
    ++full;
    lo = std::min(lo, r.a[s]);
    hi = std::max(hi, r.b[s]);
    inL = std::max(inL, r.a[s]);
    inR = std::min(inR, r.b[s]);
  }
  if (!full) return;
  // The part all four sub-rows cover is filled straight; only the ends are measured.
  const int ilo = std::max(clip.x0, FloorI(lo));
  const int ihi = std::min(clip.x1, CeilI(hi));
  int iL = ihi, iR = ihi;
  // With a sub-row missing no pixel can be fully covered, so iL and iR stay at the end and
  // everything is measured.
  if (full == 4 && inR > inL) {
    iL = std::clamp(CeilI(inL), ilo, ihi);
    iR = std::clamp(FloorI(inR), iL, ihi);
  }
#if RESORT_RASTER_SSE2
  TexturedRow(row, y, ilo, ihi, iL, iR, r, paint);
#else
  EdgeRun(row, y, ilo, iL, r, paint);
  Span(row, y, iL, iR, paint);
  EdgeRun(row, y, std::max(iR, iL), ihi, r, paint);
#endif
}

// Decides whether ScanConvex may be used, which follows just two sides from top to bottom.
// Triangles and less pass at once.
bool RenderContext::Convex(const Vec2* p, int n) {
  if (n <= 3) return true;
  // Each corner is (i, j, k) = (i, i + 1, i + 2) round the outline, walked once without a division.
  // Turning one way all along is not enough: a star turns one way too, so the y reversals count.
  int sign = 0, turns = 0;
  for (int i = 0, j = 1, k = 2; i < n; ++i, j = k, k = k + 1 == n ? 0 : k + 1) {
    const Vec2 a = p[i], b = p[j], c = p[k];
    const float d0 = b.y - a.y, d1 = c.y - b.y;
    // Going round a convex outline, y changes direction twice, at the top and at the bottom; a
    // third change rules it out.
    if (((d0 > 0 && d1 < 0) || (d0 < 0 && d1 > 0)) && ++turns > 2) return false;
    const float cr = (b.x - a.x) * d1 - d0 * (c.x - b.x);
    // Corners that are almost straight, or repeated points, have no dependable direction and are
    // passed over.
    if (std::abs(cr) < 1e-6f) continue;
    const int sg = cr > 0 ? 1 : -1;
    if (sign && sg != sign) return false;
    sign = sg;
  }
  return true;
}

// Fills a convex outline without an edge list; the caller vouches for the shape. Two chains leave
// the top corner in opposite directions and meet at the bottom, and every sub-row lies between
// them. A single non-finite point drops the whole shape.
void RenderContext::ScanConvex(const Vec2* p, int n, const Paint& paint) {
  uniform_ = false;
  ++writes_;
  const Clip& clip = paint_;
  // One walk round the outline: the top and bottom corners (the first of equals) and the extent.
  if (!std::isfinite(p[0].x) || !std::isfinite(p[0].y)) return;
  int top = 0, bottom = 0;
  float xmin = p[0].x, xmax = p[0].x;
  for (int i = 1; i < n; ++i) {
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return;
    if (p[i].y < p[top].y) top = i;
    if (p[i].y > p[bottom].y) bottom = i;
    xmin = std::min(xmin, p[i].x), xmax = std::max(xmax, p[i].x);
  }
  const float ytop = p[top].y, ybot = p[bottom].y;
  // Wholly beside the clip: no row would cover a pixel in it.
  if (xmax + 1 < static_cast<float>(clip.x0) || xmin - 1 > static_cast<float>(clip.x1)) return;
  if (tracking_) {
    uint64_t op = 0;
    if (ops_) {
      op = OpHash(1, &paint);
      HashBytes(&op, p, sizeof(Vec2) * static_cast<size_t>(n));
    }
    if (Touch(xmin, ytop, xmax, ybot, op)) return;
  }
  const int ry0 = std::max(clip.y0, FloorI(ytop));
  const int ry1 = std::min(clip.y1, CeilI(ybot));
  if (ry0 >= ry1 || clip.x0 >= clip.x1) return;
  const float cx0 = static_cast<float>(clip.x0), cx1 = static_cast<float>(clip.x1);
  // Two chains from the top vertex to the bottom one, one each way round.
  struct Chain {
    int c0, c1, step;
    float x0, y0, dxdy;
  };
  auto setSlope = [&](Chain& c) {
    const Vec2 u = p[c.c0], v = p[c.c1];
    c.x0 = u.x;
    c.y0 = u.y;
    // A level side gets slope 0 in place of a division by zero.
    c.dxdy = v.y != u.y ? (v.x - u.x) / (v.y - u.y) : 0;
  };
  Chain A{top, (top + 1) % n, 1, 0, 0, 0}, B{top, (top - 1 + n) % n, -1, 0, 0, 0};
  setSlope(A);
  setSlope(B);
  // Moves a chain on to the side that reaches below sy. Chains only go forward, so sy must not
  // decrease between calls. The first call may pass many sides at once when the clip hides the top
  // of the shape.
  auto advance = [&](Chain& c, float sy) {
    bool moved = false;
    while (c.c0 != bottom && p[c.c1].y <= sy) {
      c.c0 = c.c1;
      c.c1 += c.step;
      if (c.c1 == n) c.c1 = 0;
      else if (c.c1 < 0) c.c1 = n - 1;
      moved = true;
    }
    if (moved) setSlope(c);
  };
#if RESORT_RASTER_SSE2
  const __m128 vtop = _mm_set1_ps(ytop), vbot = _mm_set1_ps(ybot), vcx0 = _mm_set1_ps(cx0), vcx1 = _mm_set1_ps(cx1);
  const __m128 offsets = _mm_setr_ps(0.125f, 0.375f, 0.625f, 0.875f);
  // First every row's four sub-row intervals, then the rows are painted: the walk along the sides
  // keeps its state in registers.
  // Every row is written below: the buffer only grows, so no frame clears it again.
  if (rows_.size() < static_cast<size_t>(ry1 - ry0)) rows_.resize(static_cast<size_t>(ry1 - ry0));
  Row* out = rows_.data();
  for (int y = ry0; y < ry1; ++y, ++out) {
    const float fy = static_cast<float>(y);
    // Each sub-row's crossings of the two sides, all four at once where no side turns a corner.
    const __m128 sy = _mm_add_ps(_mm_set1_ps(fy), offsets);
    __m128 xa, xb;
    // The row's samples all lie inside the shape. Moving to the first of them makes the test below
    // ask only whether a corner comes before the last.
    if (fy + 0.125f >= ytop && fy + 0.875f < ybot) {
      advance(A, fy + 0.125f);
      advance(B, fy + 0.125f);
    }
    if (fy + 0.125f >= ytop && fy + 0.875f < ybot && (A.c0 == bottom || p[A.c1].y > fy + 0.875f) &&
        (B.c0 == bottom || p[B.c1].y > fy + 0.875f)) {
      xa = _mm_add_ps(_mm_set1_ps(A.x0), _mm_mul_ps(_mm_sub_ps(sy, _mm_set1_ps(A.y0)), _mm_set1_ps(A.dxdy)));
      xb = _mm_add_ps(_mm_set1_ps(B.x0), _mm_mul_ps(_mm_sub_ps(sy, _mm_set1_ps(B.y0)), _mm_set1_ps(B.dxdy)));
    } else {
      // A corner in this row: each sub-row on the segments it crosses, with the same arithmetic.
      float ca[4], cb[4];
      for (int s = 0; s < 4; ++s) {
        const float ys = fy + (s + 0.5f) * 0.25f;
        // Outside the shape the chains stay put; the values computed for such sub-rows are
        // discarded by the mask below.
        if (ys >= ytop && ys < ybot) {
          advance(A, ys);
          advance(B, ys);
        }
        ca[s] = A.x0 + (ys - A.y0) * A.dxdy;
        cb[s] = B.x0 + (ys - B.y0) * B.dxdy;
      }
      xa = _mm_setr_ps(ca[0], ca[1], ca[2], ca[3]);
      xb = _mm_setr_ps(cb[0], cb[1], cb[2], cb[3]);
    }
    // Sub-rows above or below the shape are empty (0, 0).
    const __m128 inside = _mm_and_ps(_mm_cmpge_ps(sy, vtop), _mm_cmplt_ps(sy, vbot));
    // Minimum and maximum sort out which chain is on the left, so it need not be known. If the
    // clip lies wholly to one side, b ends up at or below a, which the row painters read as empty.
    _mm_store_ps(out->a, _mm_and_ps(inside, _mm_max_ps(_mm_min_ps(xa, xb), vcx0)));
    _mm_store_ps(out->b, _mm_and_ps(inside, _mm_min_ps(_mm_max_ps(xa, xb), vcx1)));
  }
  const Row* in = rows_.data();
  if (!paint.bitmap) {
    uint32_t* row = &px_[static_cast<size_t>(ry0) * w_];
    for (int y = ry0; y < ry1; ++y, ++in, row += w_)
      SolidRow4(row, clip.x0, clip.x1, _mm_load_ps(in->a), _mm_load_ps(in->b), paint.solid);
  } else {
    for (int y = ry0; y < ry1; ++y, ++in) PaintRow(y, *in, paint);
  }
#else
  for (int y = ry0; y < ry1; ++y) {
    Row r;
    const float fy = static_cast<float>(y);
    for (int s = 0; s < 4; ++s) {
      const float sy = fy + (s + 0.5f) * 0.25f;
      if (sy < ytop || sy >= ybot) {
        r.a[s] = r.b[s] = 0;
        continue;
      }
      advance(A, sy);
      advance(B, sy);
      float xa = A.x0 + (sy - A.y0) * A.dxdy, xb = B.x0 + (sy - B.y0) * B.dxdy;
      if (xa > xb) std::swap(xa, xb);
      r.a[s] = std::max(xa, cx0);
      r.b[s] = std::min(xb, cx1);
    }
    PaintRow(y, r, paint);
  }
#endif
}

// ---- shapes -------------------------------------------------------------------------------

void RenderContext::FillPolygon(const Vec2* pts, int n, Color c) {
  // Also skips colours too faint to show. Shapes that fail the convex test take the edge list,
  // with AddContour straight before the Scan that empties it.
  if (n < 3 || c.a <= 0.002f) return;
  if (Convex(pts, n)) return ScanConvex(pts, n, SolidPaint(c));
  AddContour(pts, n);
  Scan(SolidPaint(c));
}

// `pts` holds the contours one after another, with their lengths in `counts`. All are turned the
// same way, so overlaps join into one area and a contour inside another does not cut a hole.
// points_ serves as scratch for the turning, so `pts` must not point into it.
void RenderContext::FillPath(const Vec2* pts, const int* counts, int contours, Color c) {
  if (c.a <= 0.002f) return;
  const Vec2* p = pts;
  for (int k = 0; k < contours; ++k) {
    int n = counts[k];
    if (n >= 3) {
      if (SignedArea(p, n) < 0) {
        points_.assign(p, p + n);
        std::reverse(points_.begin(), points_.end());
        AddContour(points_.data(), n);
      } else {
        AddContour(p, n);
      }
    }
    // Steps on even when a contour with fewer than three points was skipped, or the following ones
    // would be read from the wrong place.
    p += n;
  }
  Scan(SolidPaint(c));
}

void RenderContext::FillTriangle(Vec2 a, Vec2 b, Vec2 c, Color col) {
  const Vec2 p[3] = {a, b, c};
  FillPolygon(p, 3, col);
}

void RenderContext::FillQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col) {
  const Vec2 p[4] = {a, b, c, d};
  FillPolygon(p, 4, col);
}

void RenderContext::FillRect(float x, float y, float w, float h, Color c) {
  if (w <= 0 || h <= 0) return;
  // An opaque fill of the whole clip with the colour the frame was just cleared to (a camera's
  // background) would change nothing.
  const Clip& clip = clips_.back();
  // uniform_ holds only from BeginFrame to the first painting call. A fill skipped here is not
  // reported through Touch either.
  if (uniform_ && x <= clip.x0 && y <= clip.y0 && x + w >= clip.x1 && y + h >= clip.y1 &&
      (uniformColour_ >> 24) == 255 && Premultiplied(c) == uniformColour_)
    return;
  FillQuad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, c);
}

void RenderContext::FillRoundedRect(float x, float y, float w, float h, float radius, Color c) {
  // Cut to half the shorter side, so opposite corners meet at most; a very large radius on a 40 by
  // 20 box becomes 10 and gives a pill shape.
  radius = std::min({radius, w / 2, h / 2});
  if (radius < 0.75f) return FillRect(x, y, w, h, c);
  points_.clear();
  const int steps = std::clamp(static_cast<int>(radius / 1.5f), 3, 16);
  const Vec2 centres[4] = {{x + w - radius, y + radius}, {x + w - radius, y + h - radius},
                           {x + radius, y + h - radius}, {x + radius, y + radius}};
  // Quarter arcs in the order top right, bottom right, bottom left, top left, starting at the
  // angle that points up. The straight sides arise between the last point of one arc and the first
  // of the next.
  for (int k = 0; k < 4; ++k) {
    float a0 = -kPi / 2 + k * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      float a = a0 + (kPi / 2) * i / steps;
      points_.push_back({centres[k].x + std::cos(a) * radius, centres[k].y + std::sin(a) * radius});
    }
  }
  std::vector<Vec2> copy = points_;
  FillPolygon(copy.data(), static_cast<int>(copy.size()), c);
}

void RenderContext::FillCircle(Vec2 centre, float radius, Color c) { FillEllipse(centre, {radius, 0}, {0, radius}, c); }

// `a` and `b` are the half axes as vectors, so the ellipse may be turned or slanted; each point is
// centre + a cos + b sin. The outline is convex by construction and goes to ScanConvex without a
// test.
void RenderContext::FillEllipse(Vec2 centre, Vec2 a, Vec2 b, Color c) {
  if (c.a <= 0.002f) return;
  float r = std::max(a.Magnitude(), b.Magnitude());
  if (r < 0.2f) return;
  {
    // The outline lies within the ellipse's box: nothing to do when that is outside the clip, or
    // when only measuring.
    const float ex = std::sqrt(a.x * a.x + b.x * b.x), ey = std::sqrt(a.y * a.y + b.y * b.y);
    const Clip& clip = paint_;
    if (centre.x + ex + 1 < static_cast<float>(clip.x0) || centre.x - ex - 1 > static_cast<float>(clip.x1) ||
        centre.y + ey + 1 < static_cast<float>(clip.y0) || centre.y - ey - 1 > static_cast<float>(clip.y1))
      return;
    // When operations are listed the outline is still needed for the fingerprint, so this shortcut
    // is for plain measuring only.
    if (measureOnly_ && !ops_) {
      if (std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(ex) && std::isfinite(ey))
        Touch(centre.x - ex, centre.y - ey, centre.x + ex, centre.y + ey);
      return;
    }
  }
  const int n = Segments(r);
  std::vector<Vec2>& pts = points_;
  // The scratch only grows and may hold more than n points, so n and not its size is passed on.
  if (pts.size() < static_cast<size_t>(n)) pts.resize(static_cast<size_t>(n));
  const CirclePoint* u = UnitCircle(n);
  for (int i = 0; i < n; ++i) pts[i] = centre + a * u[i].c + b * u[i].s;
  ScanConvex(pts.data(), n, SolidPaint(c));
}

// Three flat discs, each smaller and nearer to the highlight, stand in for a gradient. The inner
// two stay within the rim while the highlight is no further than about 0.62 of the radius from the
// centre: 0.45 * 0.62 + 0.72 is just under 1.
void RenderContext::FillShadedCircle(Vec2 centre, float radius, Color rim, Color hi, Vec2 highlight) {
  FillCircle(centre, radius, rim);
  Vec2 d = highlight - centre;
  Color mid = Color::Lerp(rim, hi, 0.55f);
  FillCircle(centre + d * 0.45f, radius * 0.72f, mid);
  FillCircle(centre + d * 0.9f, radius * 0.38f, hi);
}

void RenderContext::ThinLine(Vec2 a, Vec2 b, float width, Color col) {
  // Hair lines the cheap way: along the long axis, two pixels per step shared by distance.
  uniform_ = false;
  ++writes_;
  const Clip& clip = paint_;
  // Non-finite ends are kept away from Touch here; the check below then ends the call.
  if (tracking_ && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) {
    uint64_t op = 0;
    if (ops_) {
      op = OpHash(3, nullptr);
      HashValues(&op, a, b, width, col);
    }
    if (Touch(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), op)) return;
  }
  const uint32_t src = Premultiplied(col);
  // A line thinner than a pixel is drawn fainter, not narrower; widths above 1 count as 1.
  const float strength = std::clamp(width, 0.0f, 1.0f);
  const bool steep = std::abs(b.y - a.y) > std::abs(b.x - a.x);
  // Steep lines swap x and y, so the walk always follows the longer axis and the slope stays
  // within -1 to 1. plot swaps back before it clips and writes.
  if (steep) {
    std::swap(a.x, a.y);
    std::swap(b.x, b.y);
  }
  if (a.x > b.x) std::swap(a, b);
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float grad = dx > 1e-6f ? dy / dx : 0;
  auto plot = [&](int x, int y, float k) {
    if (steep) std::swap(x, y);
    if (x < clip.x0 || x >= clip.x1 || y < clip.y0 || y >= clip.y1 || k <= 0.004f) return;
    uint32_t& p = px_[static_cast<size_t>(y) * w_ + x];
    p = Over(Scale(src, static_cast<uint32_t>(std::min(1.0f, k) * 255 + 0.5f)), p);
  };
  // Only the columns that can be seen.
  const int lim0 = steep ? clip.y0 : clip.x0, lim1 = steep ? clip.y1 : clip.x1;
  const int x0 = std::max(lim0 - 1, FloorI(a.x + 0.5f)), x1 = std::min(lim1, FloorI(b.x + 0.5f));
#if RESORT_RASTER_SSE2
  // A line within a single column is left to the scalar loop, which has a rule of its own for it.
  if (x0 < x1) {
    // Four columns at a time, each worked out exactly as below; the eight pixels they touch are
    // all different, so they are blended together.
    const __m128 ax = _mm_set1_ps(a.x), ay = _mm_set1_ps(a.y), bx = _mm_set1_ps(b.x), g = _mm_set1_ps(grad);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), half = _mm_set1_ps(0.5f);
    const __m128 lanes = _mm_setr_ps(0, 1, 2, 3), st = _mm_set1_ps(strength);
    const __m128i src16 = Colour16(src);
    // The clip along the columns (x) and across them (y), in this line's frame.
    const __m128i colLo = _mm_set1_epi32(steep ? clip.y0 : clip.x0), colHi = _mm_set1_epi32(steep ? clip.y1 : clip.x1);
    const __m128i rowLo = _mm_set1_epi32(steep ? clip.x0 : clip.y0), rowHi = _mm_set1_epi32(steep ? clip.x1 : clip.y1);
    uint32_t scratch = 0;
    for (int x = x0; x <= x1; x += 4) {
      const __m128i xi = _mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3));
      const __m128 X = _mm_add_ps(_mm_set1_ps(static_cast<float>(x)), lanes);
      const __m128 cx = _mm_min_ps(_mm_max_ps(_mm_add_ps(X, half), ax), bx);
      __m128 span = _mm_sub_ps(_mm_min_ps(_mm_add_ps(X, one), bx), _mm_max_ps(X, ax));
      span = _mm_min_ps(_mm_max_ps(span, zero), one);
      // Height of the line at the column's centre, measured from pixel centres. For 7.75 this
      // gives 7.25: row 7 gets 0.75 of the strength and row 8 gets 0.25.
      const __m128 y = _mm_sub_ps(_mm_add_ps(ay, _mm_mul_ps(g, _mm_sub_ps(cx, ax))), half);
      const __m128i iy = Floor4(y);
      const __m128 f = _mm_sub_ps(y, _mm_cvtepi32_ps(iy));
      const __m128 k1 = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(one, f), span), st);
      const __m128 k2 = _mm_mul_ps(_mm_mul_ps(f, span), st);
      // Columns past the end, outside the clip, or too faint get coverage 0.
      const __m128i col = _mm_and_si128(_mm_cmplt_epi32(xi, _mm_set1_epi32(x1 + 1)),
                                        _mm_andnot_si128(_mm_cmplt_epi32(xi, colLo), _mm_cmplt_epi32(xi, colHi)));
      const __m128i iy2 = _mm_add_epi32(iy, _mm_set1_epi32(1));
      const __m128i in1 = _mm_andnot_si128(_mm_cmplt_epi32(iy, rowLo), _mm_cmplt_epi32(iy, rowHi));
      const __m128i in2 = _mm_andnot_si128(_mm_cmplt_epi32(iy2, rowLo), _mm_cmplt_epi32(iy2, rowHi));
      const __m128 faint = _mm_set1_ps(0.004f), k255 = _mm_set1_ps(255.0f);
      const __m128i c1 = _mm_and_si128(
          _mm_and_si128(col, _mm_and_si128(in1, _mm_castps_si128(_mm_cmpgt_ps(k1, faint)))),
          _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_min_ps(k1, one), k255), half)));
      const __m128i c2 = _mm_and_si128(
          _mm_and_si128(col, _mm_and_si128(in2, _mm_castps_si128(_mm_cmpgt_ps(k2, faint)))),
          _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_min_ps(k2, one), k255), half)));
      alignas(16) int32_t rows[4], cov1[4], cov2[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(rows), iy);
      _mm_store_si128(reinterpret_cast<__m128i*>(cov1), c1);
      _mm_store_si128(reinterpret_cast<__m128i*>(cov2), c2);
      uint32_t* p1[4];
      uint32_t* p2[4];
      for (int i = 0; i < 4; ++i) {
        const int cxi = x + i, r = rows[i];
        // Pixels that are not painted point at a scratch word, so nothing outside is touched.
        p1[i] = cov1[i] ? &px_[steep ? static_cast<size_t>(cxi) * w_ + r : static_cast<size_t>(r) * w_ + cxi] : &scratch;
        p2[i] = cov2[i] ? &px_[steep ? static_cast<size_t>(cxi) * w_ + r + 1 : static_cast<size_t>(r + 1) * w_ + cxi]
                        : &scratch;
      }
      const __m128i d1 = _mm_setr_epi32(static_cast<int>(*p1[0]), static_cast<int>(*p1[1]), static_cast<int>(*p1[2]),
                                        static_cast<int>(*p1[3]));
      const __m128i d2 = _mm_setr_epi32(static_cast<int>(*p2[0]), static_cast<int>(*p2[1]), static_cast<int>(*p2[2]),
                                        static_cast<int>(*p2[3]));
      alignas(16) uint32_t o1[4], o2[4];
      // Lanes without coverage read and write only the scratch word. The others are distinct
      // pixels, so blending all before storing loses no write.
      _mm_store_si128(reinterpret_cast<__m128i*>(o1), CoverOver4(src16, c1, d1));
      _mm_store_si128(reinterpret_cast<__m128i*>(o2), CoverOver4(src16, c2, d2));
      for (int i = 0; i < 4; ++i) {
        *p1[i] = o1[i];
        *p2[i] = o2[i];
      }
    }
    return;
  }
#endif
  for (int x = x0; x <= x1; ++x) {
    const float cx = std::clamp(x + 0.5f, a.x, b.x);
    // How much of this column the line spans: ends cover only part of theirs.
    float span = std::min(b.x, x + 1.0f) - std::max(a.x, static_cast<float>(x));
    // Such a line may still cross a pixel border: from 2.6 to 3.4 only column 3 is visited, with
    // 0.4 of the line in it, so the full length of 0.8 is used instead.
    if (x0 == x1) span = dx;
    span = std::clamp(span, 0.0f, 1.0f);
    const float y = a.y + grad * (cx - a.x) - 0.5f;
    const int iy = FloorI(y);
    const float f = y - iy;
    plot(x, iy, (1 - f) * span * strength);
    plot(x, iy + 1, f * span * strength);
  }
}

void RenderContext::DrawLine(Vec2 a, Vec2 b, float width, Color c) {
  Vec2 d = b - a;
  float len = d.Magnitude();
  if (len < 1e-4f) return;
  if (width <= 1.25f && c.a > 0.002f) return ThinLine(a, b, width, c);
  // Half the width at right angles to the line. The ends are cut square at a and b, not lengthened
  // as DrawPolyline does.
  Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
  FillQuad(a + n, b + n, b - n, a - n, c);
}

void RenderContext::DrawPolyline(const Vec2* pts, int n, float width, Color c, bool closed) {
  if (n < 2 || c.a <= 0.002f) return;
  const int segs = closed ? n : n - 1;
  if (c.a >= 0.999f || width <= 1.25f) {
    // Opaque (or hair lines): overlapping corners cannot show, so each segment goes on its own.
    for (int i = 0; i < segs; ++i) {
      Vec2 a = pts[i], b = pts[(i + 1) % n];
      Vec2 d = b - a;
      float len = d.Magnitude();
      if (len < 1e-4f) continue;
      if (width <= 1.25f) {
        ThinLine(a, b, width, c);
        continue;
      }
      // Each segment is lengthened by half the width at both ends, so that neighbours overlap and
      // fill the corner.
      Vec2 e = d / len * (width / 2);
      Vec2 nn{-e.y, e.x};
      FillQuad(a - e + nn, b + e + nn, b + e - nn, a - e - nn, c);
    }
    return;
  }
  // All segments as one shape, so corners are not painted twice.
  static thread_local std::vector<Vec2> quads;
  static thread_local std::vector<int> counts;
  quads.clear();
  counts.clear();
  for (int i = 0; i < segs; ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % n];
    Vec2 d = b - a;
    float len = d.Magnitude();
    if (len < 1e-4f) continue;
    Vec2 e = d / len * (width / 2);
    Vec2 nn{-e.y, e.x};
    quads.insert(quads.end(), {a - e + nn, b + e + nn, b + e - nn, a - e - nn});
    counts.push_back(4);
  }
  FillPath(quads.data(), counts.data(), static_cast<int>(counts.size()), c);
}

// ---- pictures -----------------------------------------------------------------------------

bool RenderContext::TexturePaint(const Bitmap* b, const Vec2 p[3], const Vec2 uv[3], Color tint, Paint& out,
                                 float) const {
  // Finds the affine mapping that takes the three points to their texture coordinates. Without a
  // picture the paint is the plain tint. False means the points lie in a line and no mapping
  // exists.
  out = Paint{};
  out.tint = Premultiplied(tint);
  // Lets the painters skip the multiplication by the tint for unchanged pictures.
  out.whiteTint = tint.r >= 0.999f && tint.g >= 0.999f && tint.b >= 0.999f && tint.a >= 0.999f;
  if (!b) {
    out.solid = out.tint;
    return true;
  }
  const Vec2 d1 = p[1] - p[0], d2 = p[2] - p[0];
  const float det = d1.x * d2.y - d2.x * d1.y;
  if (std::abs(det) < 1e-6f) return false;
  // Texels per pixel in the full picture decide the level.
  auto solve = [&](float q0, float q1, float q2, float& a, float& bb, float& c) {
    const float dq1 = q1 - q0, dq2 = q2 - q0;
    a = (dq1 * d2.y - dq2 * d1.y) / det;
    bb = (dq2 * d1.x - dq1 * d2.x) / det;
    c = q0 - a * p[0].x - bb * p[0].y;
  };
  float ua, ub, uc, va, vb, vc;
  solve(uv[0].x * b->width, uv[1].x * b->width, uv[2].x * b->width, ua, ub, uc);
  solve(uv[0].y * b->height, uv[1].y * b->height, uv[2].y * b->height, va, vb, vc);
  // The larger of the steps per pixel across and down, so a picture squeezed in one direction only
  // still gets a reduced level. 256 texels drawn over 64 pixels step by 4, the scale is 0.25, and
  // Level returns the copy 128 wide.
  const float texelsPerPixel = std::max(std::sqrt(ua * ua + va * va), std::sqrt(ub * ub + vb * vb));
  const Bitmap& level = b->Level(texelsPerPixel > 0 ? 1 / texelsPerPixel : 1);
  // Taken from the real sizes, as halving an odd size rounds down and the ratio is then not
  // exactly a power of two. In the example above the step becomes 2 texels.
  const float sx = static_cast<float>(level.width) / b->width, sy = static_cast<float>(level.height) / b->height;
  out.bitmap = &level;
  out.ua = ua * sx;
  out.ub = ub * sx;
  out.uc = uc * sx;
  out.va = va * sy;
  out.vb = vb * sy;
  out.vc = vc * sy;
  return true;
}

void RenderContext::FillPolygonTextured(const Bitmap* b, const Vec2* pts, const Vec2* uvs, int n, Color tint) {
  if (n < 3 || tint.a <= 0.002f) return;
  Paint paint;
  // The mapping comes from the first three points that are not in a line.
  int i1 = 1, i2 = 2;
  // Only i2 moves, so the first two points must differ for a mapping to be found. The coordinates
  // of the remaining points are not read: one mapping serves the whole polygon.
  for (; i2 < n; ++i2) {
    Vec2 d1 = pts[i1] - pts[0], d2 = pts[i2] - pts[0];
    if (std::abs(d1.x * d2.y - d2.x * d1.y) > 1e-3f) break;
  }
  if (i2 >= n) return;
  const Vec2 p3[3] = {pts[0], pts[i1], pts[i2]};
  const Vec2 uv3[3] = {uvs[0], uvs[i1], uvs[i2]};
  if (!TexturePaint(b, p3, uv3, tint, paint, 1)) return;
  if (Convex(pts, n)) return ScanConvex(pts, n, paint);
  AddContour(pts, n);
  Scan(paint);
}

void RenderContext::DrawTexture(const Bitmap* b, const Vec2 corners[4], Color tint, float u0, float v0, float u1,
                                float v1) {
  // Nothing is drawn without a picture, whereas FillPolygonTextured would paint the plain tint.
  // Corners go round from the one at (u0, v0), with u changing first.
  if (!b) return;
  const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  FillPolygonTextured(b, corners, uvs, 4, tint);
}

void RenderContext::DrawTextureRegion(const Bitmap* b, float u0, float v0, float u1, float v1, float x, float y,
                                      float w, float h, Color tint) {
  if (!b || w <= 0 || h <= 0) return;
  const Vec2 c[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  DrawTexture(b, c, tint, u0, v0, u1, v1);
}

void RenderContext::DrawTexture(const Bitmap* b, float x, float y, float w, float h, Color tint) {
  if (!b || tint.a <= 0.002f || w <= 0 || h <= 0) return;
  // Unscaled at whole pixels (text): straight copy with blending.
  if (w == b->width && h == b->height && x == std::floor(x) && y == std::floor(y)) {
    uniform_ = false;
    ++writes_;
    if (tracking_) {
      uint64_t op = 0;
      if (ops_) {
        op = OpHash(4, nullptr);
        HashValues(&op, b->serial, x, y, w, h, tint);
      }
      if (Touch(x, y, x + w, y + h, op)) return;
    }
    const Clip& clip = paint_;
    const int ix = FloorI(x), iy = FloorI(y);
    // Cut to the clip here, so the loops need no test per pixel; xx - ix and yy - iy lead back to
    // the picture's own texels.
    const int x0 = std::max(ix, clip.x0), x1 = std::min(ix + b->width, clip.x1);
    const int y0 = std::max(iy, clip.y0), y1 = std::min(iy + b->height, clip.y1);
    const uint32_t t = Premultiplied(tint);
    const bool white = tint.r >= 0.999f && tint.g >= 0.999f && tint.b >= 0.999f && tint.a >= 0.999f;
    for (int yy = y0; yy < y1; ++yy) {
      uint32_t* row = &px_[static_cast<size_t>(yy) * w_];
      const int sy = yy - iy;
      int xx = x0;
#if RESORT_RASTER_SSE2
      if (b->alphaOnly) {
        // Four at a time: the tint scaled by each coverage, over the pixels (coverage 0 changes nothing).
        const __m128i t16 = Colour16(t), z = _mm_setzero_si128();
        const uint8_t* src = &b->alpha[static_cast<size_t>(sy) * b->width];
        for (; xx + 4 <= x1; xx += 4) {
          uint32_t four;
          std::memcpy(&four, src + (xx - ix), 4);
          // Four empty coverages in a row are common around letters and are passed over without
          // touching the image.
          if (!four) continue;
          const __m128i cov = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), z), z);
          auto* p = reinterpret_cast<__m128i*>(row + xx);
          _mm_storeu_si128(p, CoverOver4(t16, cov, _mm_loadu_si128(p)));
        }
      }
#endif
      for (; xx < x1; ++xx) {
        const int sx = xx - ix;
        uint32_t src;
        if (b->alphaOnly) {
          uint8_t a = b->alpha[sx + sy * b->width];
          if (!a) continue;
          src = Scale(t, a);
        } else {
          src = b->rgba[sx + sy * b->width];
          if (!white) src = Mul(src, t);
        }
        if (src >> 24) row[xx] = Over(src, row[xx]);
      }
    }
    return;
  }
  // Anything scaled or off the pixel grid goes through the general path, which samples between
  // texels.
  DrawTextureRegion(b, 0, 0, 1, 1, x, y, w, h, tint);
}

// ---- text ---------------------------------------------------------------------------------

const TextImage* RenderContext::Text(std::string_view utf8, int px, int style, int outline) {
  if (utf8.empty()) return nullptr;
  const uint64_t key = HashText(utf8, px, style, outline);
  auto it = text_.find(key);
  // The key alone may match for a different string, so everything that went into it is compared.
  // On a mismatch the new image takes over the entry.
  if (it != text_.end() && it->second.text == utf8 && it->second.px == px && it->second.style == style &&
      it->second.outline == outline) {
    it->second.lastUsed = frame_;
    return it->second.bitmap ? &it->second.image : nullptr;
  }
  TTF_Font* f = Fonts::Get(px, style, outline);
  // Nothing is stored here, so the font is asked for again next time. A rendering that fails is
  // stored without a bitmap and is not tried again while the entry lasts.
  if (!f) return nullptr;
  TextEntry e;
  e.text = std::string(utf8);
  e.px = px;
  e.style = style;
  e.outline = outline;
  e.lastUsed = frame_;
  // Rendered in white and kept as coverage only, so one image serves all colours: the colour comes
  // in as the tint when it is drawn.
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, e.text.c_str(), SDL_Color{255, 255, 255, 255})) {
    e.bitmap = FromSurface(s, true);
    SDL_FreeSurface(s);
    if (e.bitmap) e.image = {e.bitmap.get(), e.bitmap->width, e.bitmap->height};
    ++rasterised_;
  }
  TextEntry& slot = text_[key];
  slot = std::move(e);
  return slot.bitmap ? &slot.image : nullptr;
}

void RenderContext::DrawText(std::string_view utf8, float x, float y, int px, Color c, int style) {
  // Rounded to whole pixels and drawn at its own size, which leads DrawTexture to its straight
  // copy and keeps the letters sharp.
  if (const TextImage* img = Text(utf8, px, style))
    DrawTexture(img->bitmap, std::round(x), std::round(y), static_cast<float>(img->width), static_cast<float>(img->height), c);
}

void RenderContext::DrawTextCentred(std::string_view utf8, float cx, float cy, int px, Color c, int style, int outline,
                                    Color outlineColor) {
  // The outline goes first, to lie under the letters. Each image is centred by its own size, so
  // the two line up although they differ in extent.
  if (outline > 0)
    if (const TextImage* o = Text(utf8, px, style, outline))
      DrawTexture(o->bitmap, std::round(cx - o->width / 2.0f), std::round(cy - o->height / 2.0f),
                  static_cast<float>(o->width), static_cast<float>(o->height), outlineColor);
  if (const TextImage* img = Text(utf8, px, style))
    DrawTexture(img->bitmap, std::round(cx - img->width / 2.0f), std::round(cy - img->height / 2.0f),
                static_cast<float>(img->width), static_cast<float>(img->height), c);
}

const Bitmap* RenderContext::SpriteBitmap(const Sprite* s, bool gray) {
  if (!s) return nullptr;
  // The lowest bit separates the grey version from the coloured one: id 5 uses keys 10 and 11.
  const uint64_t key = (static_cast<uint64_t>(s->id) << 1) | (gray ? 1u : 0u);
  auto it = sprites_.find(key);
  if (it != sprites_.end()) return it->second.get();
  std::unique_ptr<Bitmap> b;
  if (SDL_Surface* surf = s->Surface(gray)) b = FromSurface(surf, false);
  const Bitmap* out = b.get();
  // A failed conversion is stored as null too, so it is not repeated for each drawing. The surface
  // is not freed here, unlike the ones rendered in Text.
  sprites_.emplace(key, std::move(b));
  return out;
}

// ---- clipping -----------------------------------------------------------------------------

void RenderContext::PushClip(float x, float y, float w, float h) {
  // Widened to whole pixels: x = 2.5 with w = 3 gives columns 2 to 6, the end not included.
  Clip c{FloorI(x), FloorI(y), CeilI(x + w), CeilI(y + h)};
  const Clip& cur = clips_.back();
  // Cut to the clip in force, so a nested clip can only shrink the area. The start is clamped
  // before the end, which keeps the two in order even when the new area lies wholly outside.
  c.x0 = std::clamp(c.x0, cur.x0, cur.x1);
  c.x1 = std::clamp(c.x1, c.x0, cur.x1);
  c.y0 = std::clamp(c.y0, cur.y0, cur.y1);
  c.y1 = std::clamp(c.y1, c.y0, cur.y1);
  clips_.push_back(c);
  UpdatePaintClip();
}

void RenderContext::PopClip() {
  // The full-image clip at the bottom stays, so clips_.back() remains valid even after one pop too
  // many.
  if (clips_.size() > 1) clips_.pop_back();
  UpdatePaintClip();
}

}  // namespace engine::render
