/*
 * Turns a sprite name into a picture once and keeps it: Get looks in a process-wide library, then
 * tries a PNG under Sprites/, and failing that draws an icon picked by keywords in the name. The
 * drawing functions lay out shapes on a 128-unit square, and Pen scales them onto a Raster whose
 * result becomes the sprite's surface. The library owns the sprites and their surfaces, so
 * pointers from Get hold until Clear or program exit. Gray copies are made later, on first
 * request. No lock guards the shared library, so calls from several threads must not overlap.
 */
#include "engine/render/Sprites.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/fs/Fs.h"
#include "engine/log/Log.h"
#include "engine/render/Color.h"
#include "engine/render/Raster.h"
#include "engine/render/Utf8.h"

namespace engine::render {

namespace {

// The comparator std::less<> lets both containers be searched with a string_view without building
// a string. Sprites hold raw surface pointers, which are freed by hand here and in Clear; a
// further surface added to Sprite needs freeing in both places.
struct Library {
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
  // Names already reported: insert(...).second is true only the first time, so a name is not
  // warned about twice between two calls of Clear.
  std::set<std::string, std::less<>> warned;
  // Clear does not reset this, so sprites made after a Clear get fresh ids and cannot be mistaken
  // for earlier ones (short of the counter wrapping round).
  uint32_t nextId = 1;
  ~Library() {
    for (auto& [n, s] : sprites) {
      if (s->surface) SDL_FreeSurface(s->surface);
      if (s->gray) SDL_FreeSurface(s->gray);
    }
  }
};

// The library is built on the first call, so a sprite can be asked for at any point of start-up,
// whatever order other statics are initialised in.
Library& Lib() {
  static Library l;
  return l;
}

// Sprite names become file names, so only plain relative names are accepted.
bool SafeName(std::string_view name) {
  if (name.empty() || name.size() > 200) return false;
  // A backslash or a colon is path syntax on Windows, and a zero byte would end the name early
  // once the path is passed on as a C string.
  for (char c : name)
    if (c == '\\' || c == '\0' || c == ':') return false;
  // Forward slashes pass the loop above, so a name like "ui/coin" gets this far; the path is
  // judged with its folder already in front.
  return fs::IsSafeRelative(std::string("Sprites/") + std::string(name));
}

// Checks nothing itself: callers run SafeName first. "ui/coin" gives "Sprites/ui/coin.png".
std::string FileFor(std::string_view name) { return "Sprites/" + std::string(name) + ".png"; }

// Gives a new surface that the caller must free, or null when the file cannot be read or
// converted.
SDL_Surface* LoadPng(const std::string& rel) {
  static bool imgInit = false;
  if (!imgInit) {
    IMG_Init(IMG_INIT_PNG);
    imgInit = true;
  }
  SDL_Surface* raw = IMG_Load(fs::DataPath(rel).c_str());
  if (!raw) return nullptr;
  // Whatever layout the PNG has, the copy holds bytes R, G, B, A in memory on either byte order,
  // which MakeGray relies on too. The copy is separate, so raw is freed whether or not the
  // conversion worked.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

// Works on a converted copy, so src keeps its colours. The fourth byte, alpha, is left alone and
// the outline stays the same.
SDL_Surface* MakeGray(SDL_Surface* src) {
  SDL_Surface* g = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!g) return nullptr;
  for (int y = 0; y < g->h; ++y) {
    // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond w * 4.
    auto* row = static_cast<uint8_t*>(g->pixels) + y * g->pitch;
    for (int x = 0; x < g->w; ++x) {
      uint8_t* p = row + x * 4;
      // The weights add up to 1 and the 0.5 rounds to nearest: pure red gives 76.245 + 0.5, stored
      // as 76, and white gives 255.5, stored as 255, so the byte cannot overflow.
      auto l = static_cast<uint8_t>(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2] + 0.5f);
      p[0] = p[1] = p[2] = l;
    }
  }
  return g;
}

// ---- generated pictures -------------------------------------------------------------------

uint32_t Hash(std::string_view s) {
  // This is 32-bit FNV-1a. Unlike std::hash its result is fixed by the bytes alone, so a name gets
  // the same colours in every run and on every platform.
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// HSV to RGB with the hue counted in turns. The hue is split into six sectors, i being the sector
// and f the place within it: 0.5 gives h = 3, i = 3, f = 0 and so {p, val, val}, a cyan. fmod
// keeps the sign, so the hue must not be negative.
Color HueColor(float hue, float sat, float val) {
  float h = std::fmod(hue, 1.0f) * 6;
  int i = static_cast<int>(h);
  float f = h - i, p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
  switch (i % 6) {
    case 0: return {val, t, p, 1};
    case 1: return {q, val, p, 1};
    case 2: return {p, val, t, 1};
    case 3: return {p, q, val, 1};
    case 4: return {t, p, val, 1};
    default: return {val, p, q, 1};
  }
}

std::string Lower(std::string_view s) {
  std::string o(s);
  // The cast matters: tolower is undefined for negative values, which a plain char holding a UTF-8
  // byte can have.
  for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// Long keywords match anywhere ("iconmoney"); short ones only as a whole word ("ad" but not "head").
bool Has(const std::string& lower, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    std::string_view word(w);
    // A refused hit does not end the search. In "head_ad" the "ad" at 2 follows a letter and is
    // passed over, then the one at 5 is accepted.
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
      if (word.size() >= 4) return true;
      // Anything but a letter is an edge, as is the end of the string, so digits and underscores
      // separate words: "ad" is found in "ad2" and in "btn_ad_free".
      auto edge = [&](size_t i) { return i >= lower.size() || !std::isalpha(static_cast<unsigned char>(lower[i])); };
      if ((at == 0 || edge(at - 1)) && edge(at + word.size())) return true;
    }
  }
  return false;
}

const Color kWhite{1, 1, 1, 1};
const Color kShadow{0, 0, 0, 0.18f};

// Everything below draws on a 128-unit square; u scales to the real size.
struct Pen {
  // Borrowed, so the Raster must outlive the Pen.
  Raster& r;
  float u;
  float ox = 0, oy = 0;  // where the 128-unit square starts, for a picture drawn into a corner
  // Scales a length only. PX and PY scale a position and add the start of the square in real
  // pixels; mixing them up goes unnoticed until a picture is drawn into a corner.
  float X(float v) const { return v * u; }
  float PX(float v) const { return ox + v * u; }
  float PY(float v) const { return oy + v * u; }
  Vec2 P(float x, float y) const { return {PX(x), PY(y)}; }
  void Circle(float x, float y, float rad, Color c) { r.Circle(PX(x), PY(y), X(rad), c); }
  void Ring(float x, float y, float rad, float t, Color c) { r.Ring(PX(x), PY(y), X(rad), X(t), c); }
  void Rect(float x0, float y0, float x1, float y1, float rad, Color c) { r.RoundRect(PX(x0), PY(y0), PX(x1), PY(y1), X(rad), c); }
  void Ellipse(float x, float y, float rx, float ry, Color c) { r.Ellipse(PX(x), PY(y), X(rx), X(ry), c); }
  void Poly(std::initializer_list<Vec2> pts, Color c) {
    std::vector<Vec2> v;
    for (auto p : pts) v.push_back(P(p.x, p.y));
    r.Polygon(v, c);
  }
  void Line(float x0, float y0, float x1, float y1, float w, Color c) { r.Line(P(x0, y0), P(x1, y1), X(w), c); }
  // The size is cut to whole pixels and held at 6 or more: 32 units on a 16-pixel icon would be 4
  // pixels and are drawn at 6.
  void Text(std::string_view t, float x, float y, float px, Color c) { r.Text(t, PX(x), PY(y), std::max(6, static_cast<int>(X(px))), c); }
};

// Later shapes cover earlier ones here and in the pictures below, so the order of calls is the
// layering. Each disc sits 4 units above the last, which leaves a dark lower rim showing as the
// coin's edge.
void Coin(Pen& p) {
  p.Circle(64, 68, 54, kShadow);
  p.Circle(64, 64, 54, Hex(0xD99A00));
  p.Circle(64, 60, 50, Hex(0xFFC928));
  p.Ring(64, 60, 40, 5, Hex(0xE8A800));
  p.Text("$", 64, 60, 62, Hex(0xB87800));
  p.Ellipse(46, 36, 12, 6, Color{1, 1, 1, 0.45f});
}

void Diamond(Pen& p) {
  // The first polygon is the whole outline. The others paint facets over it, and only the lower
  // right facet keeps this colour.
  p.Poly({{64, 118}, {8, 50}, {30, 20}, {98, 20}, {120, 50}}, Hex(0x1E88E5));
  p.Poly({{30, 20}, {98, 20}, {120, 50}, {8, 50}}, Hex(0x64B5F6));
  p.Poly({{44, 20}, {84, 20}, {96, 50}, {32, 50}}, Hex(0xBBDEFB));
  p.Poly({{32, 50}, {96, 50}, {64, 118}}, Hex(0x42A5F5));
  p.Poly({{8, 50}, {32, 50}, {64, 118}}, Hex(0x1565C0));
  p.Poly({{30, 28}, {40, 24}, {34, 44}}, Color{1, 1, 1, 0.7f});
}

// hat colours the helmet when helmet is set and the hair otherwise. The head goes over the
// shoulders and the headgear over the head, so the calls must stay in that order.
void Person(Pen& p, Color body, Color hat, bool helmet, bool glasses) {
  p.Circle(64, 64, 60, Hex(0xFFF3E0));
  p.Rect(26, 78, 102, 128, 30, body);
  p.Circle(64, 56, 26, Hex(0xFFCC99));
  if (helmet) {
    p.Poly({{34, 50}, {38, 36}, {50, 26}, {64, 22}, {78, 26}, {90, 36}, {94, 50}}, hat);
    p.Rect(28, 46, 100, 54, 4, Shade(hat, 0.85f));
    p.Rect(60, 22, 68, 46, 3, Shade(hat, 1.15f));
  } else {
    p.Poly({{38, 48}, {42, 34}, {56, 28}, {72, 28}, {86, 34}, {90, 48}, {80, 40}, {48, 40}}, hat);
  }
  if (glasses) {
    p.Ring(53, 60, 8, 3, Hex(0x37474F));
    p.Ring(75, 60, 8, 3, Hex(0x37474F));
    p.Line(61, 60, 67, 60, 3, Hex(0x37474F));
  } else {
    p.Circle(55, 60, 3, Hex(0x4E342E));
    p.Circle(73, 60, 3, Hex(0x4E342E));
  }
  p.Line(56, 70, 72, 70, 3, Hex(0xC0705A));
}

// A staff member in the resort's uniform: the colour and the hair differ by name, so that each
// building's staff member has a face of its own (and never a number that reads as a level).
void StaffPortrait(Pen& p, std::string_view name) {
  // Separate bits of one hash choose the uniform, hair and glasses. With h = 0x123 the uniform is
  // 3 (h % 8), the hair is 18 % 5 = 3, and 1 % 4 is not 0, so no glasses. The hash takes the name
  // as written, so a change of case can change the face.
  const uint32_t h = Hash(name);
  static const uint32_t kUniforms[] = {0x26A69A, 0x5C6BC0, 0xEC407A, 0x8D6E63, 0x42A5F5, 0x7E57C2, 0xFFA726, 0x66BB6A};
  static const uint32_t kHair[] = {0x4E342E, 0x212121, 0x8D6E63, 0xFFB74D, 0x6D4C41};
  // The divisors 8 and 5 are the lengths of the two tables and must change with them.
  const Color uniform = Hex(kUniforms[h % 8]);
  Person(p, uniform, Hex(kHair[(h >> 4) % 5]), false, (h >> 8) % 4 == 0);
  p.Rect(56, 84, 72, 92, 3, kWhite);  // the collar
  p.Circle(86, 104, 7, Shade(uniform, 1.3f));  // the name badge
}

void Lock(Pen& p) {
  // The ring is centred on the top edge of the body, which is painted next and hides its lower
  // half, leaving a shackle.
  p.Ring(64, 52, 28, 10, Hex(0x90A4AE));
  p.Rect(28, 52, 100, 118, 12, Hex(0xFFB300));
  p.Rect(28, 52, 100, 64, 6, Hex(0xFFCA28));
  p.Circle(64, 80, 9, Hex(0x6D4C41));
  p.Rect(60, 82, 68, 102, 3, Hex(0x6D4C41));
}

void Flask(Pen& p) {
  p.Circle(64, 64, 60, Hex(0xE3F2FD));
  p.Poly({{50, 16}, {78, 16}, {78, 50}, {106, 108}, {22, 108}, {50, 50}}, Hex(0xFFFFFF));
  // The top corners of the liquid lie on the slanted glass: at y = 80 the left side is at 50 - 28
  // * 30 / 58, about 35.5. Moving the outline means moving these as well.
  p.Poly({{36, 80}, {92, 80}, {106, 108}, {22, 108}}, Hex(0x7E57C2));
  p.Rect(44, 10, 84, 20, 4, Hex(0x90A4AE));
  p.Circle(56, 92, 5, Color{1, 1, 1, 0.7f});
  p.Circle(72, 98, 3, Color{1, 1, 1, 0.7f});
}

// The base of many icons, to be drawn before the sign on it. The coloured face is centred on (64,
// 61), not on the middle of the square, which is why signs are centred near y = 61.
void RoundBadge(Pen& p, Color c) {
  p.Circle(64, 68, 58, kShadow);
  p.Circle(64, 64, 58, Shade(c, 0.8f));
  p.Circle(64, 61, 54, c);
}

void Plus(Pen& p) {
  RoundBadge(p, Hex(0x43A047));
  p.Rect(54, 28, 74, 96, 6, kWhite);
  p.Rect(30, 52, 98, 72, 6, kWhite);
}

void Close(Pen& p) {
  RoundBadge(p, Hex(0xE53935));
  p.Line(42, 40, 86, 84, 14, kWhite);
  p.Line(86, 40, 42, 84, 14, kWhite);
}

void Check(Pen& p) {
  RoundBadge(p, Hex(0x43A047));
  p.Line(36, 64, 56, 84, 14, kWhite);
  p.Line(56, 84, 92, 44, 14, kWhite);
}

void Star(Pen& p, Color c) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    // Ten points, 36 degrees apart, alternate between radius 56 and 24. The start at minus 90
    // degrees points up because y runs down: point 0 is (64, 12).
    float a = -1.5707963f + i * 0.6283185f;
    float rad = (i % 2 ? 24.0f : 56.0f) * p.u;
    // Scaled by u alone, without ox and oy, so this needs a Pen whose square starts at the origin.
    pts.push_back({64 * p.u + std::cos(a) * rad, 68 * p.u + std::sin(a) * rad});
  }
  p.r.Polygon(pts, c);
}

void Clock(Pen& p) {
  RoundBadge(p, Hex(0x29B6F6));
  p.Circle(64, 61, 40, kWhite);
  p.Line(64, 61, 64, 34, 8, Hex(0x37474F));
  p.Line(64, 61, 84, 70, 8, Hex(0x37474F));
  p.Circle(64, 61, 6, Hex(0xE53935));
}

// A price tag with a percent sign: a discount.
void PriceTag(Pen& p) {
  p.Poly({{20, 64}, {52, 24}, {112, 24}, {112, 104}, {52, 104}}, Hex(0x43A047));
  p.Poly({{28, 64}, {56, 32}, {104, 32}, {104, 96}, {56, 96}}, Hex(0x66BB6A));
  p.Circle(46, 64, 8, kWhite);
  p.Text("%", 80, 64, 50, kWhite);
}

// A lightning bolt on a round badge: faster.
void Bolt(Pen& p) {
  RoundBadge(p, Hex(0x7E57C2));
  p.Poly({{72, 18}, {38, 70}, {60, 70}, {52, 110}, {90, 54}, {68, 54}}, Hex(0xFFD54F));
}

void Gift(Pen& p) {
  p.Rect(18, 56, 110, 118, 10, Hex(0xE53935));
  p.Rect(12, 40, 116, 62, 8, Hex(0xEF5350));
  p.Rect(56, 40, 72, 118, 2, Hex(0xFFD54F));
  p.Ellipse(48, 30, 16, 10, Hex(0xFFD54F));
  p.Ellipse(80, 30, 16, 10, Hex(0xFFD54F));
}

void Gear(Pen& p) {
  RoundBadge(p, Hex(0x78909C));
  for (int i = 0; i < 8; ++i) {
    float a = i * 0.7853982f;
    // Eight thick spokes, 45 degrees apart, form the teeth. The disc of radius 30 drawn after them
    // covers their inner ends at 26.
    p.Line(64 + std::cos(a) * 26, 61 + std::sin(a) * 26, 64 + std::cos(a) * 40, 61 + std::sin(a) * 40, 16, kWhite);
  }
  p.Circle(64, 61, 30, kWhite);
  // The hole is painted, not cut, so its colour must equal the one given to RoundBadge.
  p.Circle(64, 61, 12, Hex(0x78909C));
}

void Bag(Pen& p) {
  p.Ring(64, 44, 22, 7, Hex(0x8D6E63));
  p.Rect(20, 44, 108, 118, 14, Hex(0xFF7043));
  p.Rect(20, 44, 108, 58, 8, Hex(0xFF8A65));
  p.Circle(64, 84, 14, Hex(0xFFE0B2));
}

void Clipboard(Pen& p) {
  p.Rect(22, 16, 106, 120, 12, Hex(0x8D6E63));
  p.Rect(30, 28, 98, 112, 6, kWhite);
  p.Rect(46, 10, 82, 28, 6, Hex(0x90A4AE));
  for (int i = 0; i < 3; ++i) {
    float y = 50 + i * 20.0f;
    p.Circle(42, y, 5, Hex(0x43A047));
    p.Rect(54, y - 4, 90, y + 4, 3, Hex(0xB0BEC5));
  }
}

void Video(Pen& p) {
  p.Rect(10, 24, 118, 104, 18, Hex(0x7E57C2));
  p.Poly({{50, 42}, {90, 64}, {50, 86}}, kWhite);
}

void Vehicle(Pen& p, Color body, bool bus) {
  p.Circle(64, 64, 60, Hex(0xE8F5E9));
  if (bus) {
    p.Rect(14, 34, 114, 94, 12, body);
    // Windows are 18 wide and 23 apart; the last one runs from 91 to 109, inside the body that
    // ends at 114.
    for (int i = 0; i < 4; ++i) p.Rect(22 + i * 23.0f, 42, 40 + i * 23.0f, 62, 3, Hex(0xE3F2FD));
  } else {
    p.Rect(14, 58, 114, 94, 14, body);
    p.Poly({{34, 60}, {46, 36}, {84, 36}, {98, 60}}, body);
    p.Poly({{42, 58}, {50, 42}, {80, 42}, {90, 58}}, Hex(0xE3F2FD));
  }
  p.Circle(38, 96, 12, Hex(0x37474F));
  p.Circle(90, 96, 12, Hex(0x37474F));
  p.Circle(38, 96, 5, Hex(0xB0BEC5));
  p.Circle(90, 96, 5, Hex(0xB0BEC5));
}

void Ship(Pen& p) {
  p.Circle(64, 64, 60, Hex(0xE1F5FE));
  p.Poly({{10, 70}, {118, 70}, {100, 104}, {26, 104}}, kWhite);
  p.Rect(18, 80, 110, 88, 2, Hex(0xE53935));
  p.Rect(40, 44, 92, 70, 6, kWhite);
  p.Rect(64, 26, 78, 46, 3, Hex(0xE53935));
  p.Rect(10, 104, 118, 112, 4, Hex(0x4FC3F7));
}

void Wheel(Pen& p) {
  p.Circle(64, 64, 58, Hex(0xFFB300));
  // One colour per slice, so the length must match the loop below.
  const uint32_t cols[] = {0xE53935, 0xFFFFFF, 0x43A047, 0xFFFFFF, 0x1E88E5, 0xFFFFFF, 0x8E24AA, 0xFFFFFF};
  for (int i = 0; i < 8; ++i) {
    float a0 = i * 0.7853982f, a1 = a0 + 0.7853982f;
    // Each slice has an extra point halfway along its arc, so the eight slices form a 16-sided
    // outline instead of an octagon.
    p.Poly({{64, 64}, {64 + std::cos(a0) * 50, 64 + std::sin(a0) * 50}, {64 + std::cos((a0 + a1) / 2) * 50, 64 + std::sin((a0 + a1) / 2) * 50}, {64 + std::cos(a1) * 50, 64 + std::sin(a1) * 50}},
           Hex(cols[i]));
  }
  p.Circle(64, 64, 10, Hex(0xFFD54F));
  p.Poly({{56, 2}, {72, 2}, {64, 20}}, Hex(0xD32F2F));
}

void Note(Pen& p) {
  RoundBadge(p, Hex(0xEC407A));
  p.Rect(70, 28, 78, 84, 2, kWhite);
  p.Ellipse(62, 86, 14, 10, kWhite);
  p.Poly({{78, 28}, {98, 38}, {98, 50}, {78, 42}}, kWhite);
}

void Arrow(Pen& p) {
  p.Poly({{40, 10}, {88, 10}, {88, 62}, {112, 62}, {64, 120}, {16, 62}, {40, 62}}, Hex(0xFFCA28));
  p.Poly({{48, 18}, {80, 18}, {80, 30}, {48, 30}}, Color{1, 1, 1, 0.5f});
}

void Dot(Pen& p) {
  p.Circle(64, 64, 56, Hex(0xFFFFFF));
  p.Circle(64, 64, 48, Hex(0xE53935));
}

// The full-queue and full-parking signs of the overlays.
void FullSign(Pen& p, bool parking) {
  if (parking) {
    p.Rect(8, 8, 120, 120, 24, Hex(0x1E88E5));
    p.Text("P", 58, 62, 84, kWhite);
  } else {
    p.Rect(8, 8, 120, 120, 24, Hex(0xFB8C00));
    p.Circle(44, 44, 14, kWhite);
    p.Rect(26, 60, 62, 96, 14, kWhite);
    p.Circle(78, 48, 12, Color{1, 1, 1, 0.8f});
    p.Rect(62, 62, 94, 92, 12, Color{1, 1, 1, 0.8f});
  }
  // Shared by both signs and drawn last, over the lower right corner; the character on it means
  // "full".
  p.Circle(98, 98, 26, Hex(0xE53935));
  p.Text("满", 98, 98, 32, kWhite);
}

// The resort's buildings as small pictures (panel previews, icons, item rows): one scene each on
// a tile of its own colour, so a building reads the same on the map, in its panel and in a list.
enum class Place { Parking, Lobby, Shower, HotSpring, Massage, Treasury, HotPot, Pier };

// y is the foot of the steam and h its height, measured upwards. Steam(p, 64, 62, 44) draws three
// wisps at x = 48, 64 and 80, each bending twice on its way from y = 62 to y = 18.
void Steam(Pen& p, float x, float y, float h) {
  const Color s{1, 1, 1, 0.75f};
  for (int i = 0; i < 3; ++i) {
    const float cx = x + (i - 1) * 16.0f;
    p.Line(cx, y, cx - 5, y - h * 0.4f, 5, s);
    p.Line(cx - 5, y - h * 0.4f, cx + 3, y - h * 0.75f, 5, s);
    p.Line(cx + 3, y - h * 0.75f, cx - 2, y - h, 5, s);
  }
}

void BuildingArt(Pen& p, Place place) {
  // Indexed by the number of the Place, so the colours must keep the order of the enum, with one
  // entry for each value.
  static const uint32_t kTile[] = {0x90CAF9, 0xFFE0B2, 0xB3E5FC, 0xB2DFDB, 0xF8BBD0, 0xFFECB3, 0xFFCCBC, 0xB3E5FC};
  const Color tile = Hex(kTile[static_cast<int>(place)]);
  p.Rect(4, 8, 124, 126, 26, kShadow);
  // The gradient goes straight to the Raster with X used for positions, which is right only for a
  // Pen that starts at the origin, like the main one in GenerateIcon.
  p.r.RoundRectGradient(p.X(4), p.X(4), p.X(124), p.X(124), p.X(26), Shade(tile, 1.08f), Shade(tile, 0.9f));
  switch (place) {
    case Place::Parking:  // a bus in its bay under the parking sign
      p.Rect(14, 96, 114, 112, 4, Hex(0x78909C));
      p.Line(40, 96, 40, 112, 3, kWhite);
      p.Line(88, 96, 88, 112, 3, kWhite);
      p.Rect(20, 50, 100, 94, 10, Hex(0x26A69A));
      for (int i = 0; i < 3; ++i) p.Rect(28 + i * 22.0f, 56, 44 + i * 22.0f, 72, 3, Hex(0xE3F2FD));
      p.Circle(38, 94, 9, Hex(0x37474F));
      p.Circle(82, 94, 9, Hex(0x37474F));
      p.Rect(98, 16, 104, 60, 2, Hex(0x607D8B));
      p.Rect(86, 12, 118, 40, 6, Hex(0x1E88E5));
      p.Text("P", 102, 26, 26, kWhite);
      break;
    case Place::Lobby:  // the front desk, its bell and a key board
      p.Rect(14, 18, 114, 60, 8, Hex(0xFFF8E1));
      for (int i = 0; i < 4; ++i) p.Circle(32 + i * 21.0f, 38, 5, Hex(0xFFB300));
      p.Rect(10, 66, 118, 116, 10, Hex(0x8D6E63));
      p.Rect(10, 66, 118, 76, 5, Hex(0xA1887F));
      p.Ellipse(64, 64, 18, 5, Hex(0x9E9E9E));
      p.Poly({{48, 63}, {52, 50}, {64, 45}, {76, 50}, {80, 63}}, Hex(0xFFC107));
      p.Circle(64, 44, 3, Hex(0xFFA000));
      break;
    case Place::Shower:  // a shower head, its water and the tiles
      for (int i = 0; i < 4; ++i) p.Line(18 + i * 30.0f, 14, 18 + i * 30.0f, 118, 1.5f, Color{1, 1, 1, 0.6f});
      p.Line(24, 22, 74, 22, 8, Hex(0x90A4AE));
      p.Line(74, 22, 74, 34, 8, Hex(0x90A4AE));
      p.Poly({{52, 48}, {62, 32}, {86, 32}, {96, 48}}, Hex(0xB0BEC5));
      // Odd columns hang 7 units lower and each row moves 3 units left, so the drops fall at a
      // slant: i = 1, j = 2 lands at (58, 105).
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) p.Ellipse(56 + i * 8.0f - j * 3.0f, 62 + j * 18.0f + (i % 2) * 7.0f, 2.5f, 5, Hex(0x29B6F6));
      p.Rect(36, 110, 112, 118, 4, Hex(0x4FC3F7));
      break;
    case Place::HotSpring:  // a round pool among stones, steaming
      p.Ellipse(64, 90, 54, 26, Hex(0x9E9E9E));
      p.Ellipse(64, 88, 46, 20, Hex(0x4DD0E1));
      p.Ellipse(52, 82, 18, 5, Color{1, 1, 1, 0.45f});
      // Six stones from x = 18 to x = 110, every second one raised by 4. They are drawn after the
      // pool and so stand in front of its rim.
      for (int i = 0; i < 6; ++i) p.Circle(18 + i * 18.4f, 108 - (i % 2) * 4.0f, 8, Hex(0x757575));
      Steam(p, 64, 62, 44);
      break;
    case Place::Massage:  // a massage table with a folded towel and warm stones
      p.Rect(14, 62, 114, 78, 8, Hex(0xF48FB1));
      p.Rect(22, 78, 30, 112, 3, Hex(0x8D6E63));
      p.Rect(98, 78, 106, 112, 3, Hex(0x8D6E63));
      p.Rect(22, 50, 56, 62, 5, kWhite);
      for (int i = 0; i < 3; ++i) p.Ellipse(72 + i * 12.0f, 56 - i * 6.0f, 10, 5, Hex(0x455A64));
      p.Circle(100, 26, 10, Hex(0xEC407A));
      p.Circle(90, 20, 6, Hex(0xF06292));
      break;
    case Place::Treasury:  // the vault door with its wheel, and coins in front
      p.Rect(18, 14, 110, 104, 12, Hex(0x78909C));
      p.Circle(64, 58, 34, Hex(0x90A4AE));
      p.Ring(64, 58, 30, 5, Hex(0x546E7A));
      for (int i = 0; i < 3; ++i) {
        const float a = i * 1.0471976f;
        // Each line crosses the whole wheel, so three of them 60 degrees apart make six spokes.
        p.Line(64 - std::cos(a) * 22, 58 - std::sin(a) * 22, 64 + std::cos(a) * 22, 58 + std::sin(a) * 22, 5, Hex(0x546E7A));
      }
      p.Circle(64, 58, 8, Hex(0xFFC107));
      for (int i = 0; i < 3; ++i) {
        // The darker ellipse lies 4 units lower and shows below the bright one as the thickness of
        // the coin.
        p.Ellipse(34 + i * 30.0f, 112, 14, 6, Hex(0xD99A00));
        p.Ellipse(34 + i * 30.0f, 108, 14, 6, Hex(0xFFC928));
      }
      break;
    case Place::HotPot:  // a steaming pot of broth with greens
      p.Ellipse(64, 110, 50, 10, Hex(0x5D4037));
      p.Rect(20, 62, 108, 106, 18, Hex(0x424242));
      // The broth is drawn over the upper edge of the pot, which turns that edge into a round
      // opening.
      p.Ellipse(64, 64, 44, 12, Hex(0xE64A19));
      p.Circle(48, 64, 6, Hex(0x66BB6A));
      p.Circle(76, 62, 5, Hex(0xFFF176));
      p.Circle(64, 68, 5, Hex(0x81C784));
      p.Line(12, 70, 22, 74, 6, Hex(0x424242));
      p.Line(106, 74, 116, 70, 6, Hex(0x424242));
      Steam(p, 64, 46, 32);
      break;
    case Place::Pier:  // a wooden pier and a ship on the water
      p.Rect(4, 84, 124, 124, 26, Hex(0x29B6F6));
      p.Rect(8, 72, 56, 84, 2, Hex(0xA1887F));
      for (int i = 0; i < 3; ++i) p.Rect(14 + i * 16.0f, 84, 18 + i * 16.0f, 104, 1, Hex(0x6D4C41));
      p.Poly({{58, 70}, {120, 70}, {108, 92}, {66, 92}}, kWhite);
      p.Rect(62, 78, 116, 82, 1, Hex(0xE53935));
      p.Rect(74, 50, 104, 70, 4, kWhite);
      p.Rect(88, 34, 96, 50, 2, Hex(0xE53935));
      break;
  }
}

// Which building a sprite name is about ("preview_hotspring", "item_shower_cubicle", ...); false
// for a name about none.
bool PlaceFor(const std::string& lower, Place* place) {
  // The first entry found anywhere in the name wins, with no word edges needed: a name holding
  // both "hotspring" and "pier" is a hot spring.
  static const std::pair<const char*, Place> kWords[] = {
      {"hotspring", Place::HotSpring}, {"hotpot", Place::HotPot}, {"parking", Place::Parking},
      {"lobby", Place::Lobby},         {"shower", Place::Shower}, {"massage", Place::Massage},
      {"treasury", Place::Treasury},   {"pier", Place::Pier},
  };
  for (const auto& [word, p] : kWords)
    if (lower.find(word) != std::string::npos) {
      *place = p;
      return true;
    }
  // *place is left untouched here, so a caller may read it only after true.
  return false;
}

// A coin with an arrow up: guests pay more.
void PriceUp(Pen& p) {
  Coin(p);
  p.Circle(100, 28, 22, Hex(0x43A047));
  p.Poly({{100, 12}, {114, 30}, {105, 30}, {105, 44}, {95, 44}, {95, 30}, {86, 30}}, kWhite);
}

// Guests in line: a longer queue.
void Queue(Pen& p) {
  RoundBadge(p, Hex(0xFB8C00));
  for (int i = 0; i < 3; ++i) {
    const float x = 36 + i * 28.0f;
    // The first guest is solid white and the ones behind fade, to an opacity of 0.6 and then 0.45.
    const Color c = i == 0 ? kWhite : Color{1, 1, 1, 0.75f - i * 0.15f};
    p.Circle(x, 46, 11, c);
    p.Rect(x - 13, 60, x + 13, 90, 10, c);
  }
}

// A service bell: better service.
void Bell(Pen& p) {
  RoundBadge(p, Hex(0x5C6BC0));
  p.Poly({{34, 84}, {40, 58}, {54, 44}, {74, 44}, {88, 58}, {94, 84}}, Hex(0xFFD54F));
  p.Rect(26, 84, 102, 94, 4, kWhite);
  p.Circle(64, 40, 6, Hex(0xFFD54F));
}

// The first character that says something about the name ("img_zy_pdm" -> "P", "温泉" -> "温").
std::string GlyphFor(std::string_view name) {
  std::string_view rest = name;
  // The list is walked once, so stacked prefixes go only when they follow this order: "img_icon_x"
  // becomes "x", but "icon_img_x" becomes "img_x".
  for (const char* prefix : {"img_", "icon_", "ico_", "btn_", "ui_", "spr_", "sprite_", "pic_"}) {
    std::string_view p(prefix);
    // The size must be greater than the prefix, not equal, so a name that is just "img_" stays
    // whole and still yields a letter.
    if (rest.size() > p.size() && Lower(rest.substr(0, p.size())) == p) rest.remove_prefix(p.size());
  }
  // A name with Chinese in it: its first Chinese character.
  for (size_t i = 0; i < rest.size();) {
    size_t start = i;
    // Next moves i past one character, so start to i spans all of its bytes (three for "温") and
    // the result is never a broken sequence.
    char32_t cp = utf8::Next(rest, i);
    if (utf8::IsWideBreakable(cp)) return std::string(rest.substr(start, i - start));
  }
  // Otherwise the last word's first letter, upper case ("img_zy_pdm" -> "P").
  size_t cut = rest.find_last_of("_-/. ");
  std::string_view word = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  // A trailing separator leaves no last word; "abc_" then falls back to the whole rest and gives
  // "A".
  if (word.empty()) word = rest;
  for (char c : word)
    if (std::isalnum(static_cast<unsigned char>(c))) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  // Reached when nothing in the word is a letter or digit, so the badge still shows a sign.
  return "?";
}

void Badge(Pen& p, std::string_view name) {
  uint32_t h = Hash(name);
  // The hash gives one of 360 hues and, from higher bits, a saturation from 0.55 to 0.74; the
  // value stays at 0.82. Names that share a letter therefore usually differ in colour.
  Color c = HueColor((h % 360) / 360.0f, 0.55f + ((h >> 9) % 20) / 100.0f, 0.82f);
  Color top = Shade(c, 1.15f), bottom = Shade(c, 0.85f);
  p.Rect(6, 10, 122, 126, 28, kShadow);
  p.r.RoundRectGradient(p.X(6), p.X(6), p.X(122), p.X(122), p.X(28), top, bottom);
  p.Rect(14, 12, 114, 40, 18, Color{1, 1, 1, 0.22f});
  p.Text(GlyphFor(name), 64, 66, 64, kWhite);
}

}  // namespace

// The gray copy is made on the first request and then kept. The cast is legal because sprites are
// created as non-const objects in Get. If the copy cannot be made, the coloured surface is
// returned and the next call tries again. The sprite keeps ownership in every case.
SDL_Surface* Sprite::Surface(bool grayLook) const {
  if (!grayLook) return surface;
  auto* self = const_cast<Sprite*>(this);
  if (!gray && surface) self->gray = MakeGray(surface);
  return gray ? gray : surface;
}

// The first match decides, so the order of the tests matters. "researcher" comes before "research"
// and "clock" before "lock", because the shorter word is found inside the longer one. A name with
// both "coin" and "shop" becomes a coin. Names that match nothing get a lettered badge. The caller
// owns the surface returned.
SDL_Surface* GenerateIcon(std::string_view name, int size) {
  Raster r(size, size);
  // Makes 128 units span the whole icon: at size 64, u is 0.5.
  Pen p{r, size / 128.0f};
  const std::string l = Lower(name);
  if (l == "img_zy_pdm") FullSign(p, false);
  else if (l == "img_zy_cwm") FullSign(p, true);
  else if (Has(l, {"diamond", "gem", "zuanshi", "zs"})) Diamond(p);
  else if (Has(l, {"money", "coin", "gold", "cash", "jinbi"})) Coin(p);
  else if (Has(l, {"researcher", "scientist"})) Person(p, kWhite, Hex(0x5D4037), false, true);
  else if (Has(l, {"worker", "builder"})) Person(p, Hex(0xFF8F00), Hex(0xFFD600), true, false);
  else if (Has(l, {"staff", "employee", "clerk"})) StaffPortrait(p, name);
  else if (Place place; Has(l, {"research", "study", "lab"}) && PlaceFor(l, &place)) {
    // A building's research: the building, with a flask in the corner.
    BuildingArt(p, place);
    // Names containing "group" show the building alone.
    if (l.find("group") == std::string::npos) {
      // ox and oy are in real pixels, hence the X calls. At 0.42 of the scale the flask's square
      // spans 53.76 units, from (72, 70) to about (126, 124), and stays inside the icon.
      Pen corner{r, p.u * 0.42f, p.X(72), p.X(70)};
      Flask(corner);
    }
  } else if (Has(l, {"research", "study", "lab"})) Flask(p);
  else if (Has(l, {"speed"})) Bolt(p);
  else if (Has(l, {"discount"})) PriceTag(p);
  else if (Has(l, {"clock", "time", "timer"})) Clock(p);
  else if (Has(l, {"lock"})) Lock(p);
  else if (Has(l, {"plus", "add"})) Plus(p);
  else if (Has(l, {"close", "cancel"})) Close(p);
  else if (Has(l, {"check", "done", "ok"})) Check(p);
  else if (Has(l, {"star"})) Star(p, Hex(0xFFC107));
  else if (Has(l, {"gift", "chest", "box", "reward", "bonus"})) Gift(p);
  else if (Has(l, {"setting", "gear", "option"})) Gear(p);
  else if (Has(l, {"shop", "store", "bag", "cart"})) Bag(p);
  else if (Has(l, {"task", "list", "quest"})) Clipboard(p);
  else if (Has(l, {"video", "ad"})) Video(p);
  else if (Has(l, {"bus"})) Vehicle(p, Hex(0x26A69A), true);
  else if (Has(l, {"car"})) Vehicle(p, Hex(0xFFC107), false);
  else if (Has(l, {"ship", "boat"})) Ship(p);
  else if (Has(l, {"spin", "wheel", "luck"})) Wheel(p);
  else if (Has(l, {"price", "fee"})) PriceUp(p);
  else if (Has(l, {"queue"})) Queue(p);
  else if (Has(l, {"service"})) Bell(p);
  else if (Place place; PlaceFor(l, &place)) BuildingArt(p, place);
  else if (Has(l, {"music", "sound", "audio"})) Note(p);
  else if (Has(l, {"arrow"})) Arrow(p);
  else if (Has(l, {"reddot", "red_dot", "dot", "badge"})) Dot(p);
  else Badge(p, name);
  return r.ToSurface();
}

// Gives null only for an empty name; any other name yields a sprite, which is remembered even if
// it had to be generated. A file added later is therefore not noticed until Clear has run.
const Sprite* Sprites::Get(std::string_view name) {
  if (name.empty()) return nullptr;
  Library& lib = Lib();
  if (auto it = lib.sprites.find(name); it != lib.sprites.end()) return it->second.get();
  auto s = std::make_unique<Sprite>();
  s->name = std::string(name);
  s->id = lib.nextId++;
  if (SafeName(name)) {
    // A missing file is normal and goes unreported; only a file that exists but cannot be loaded
    // is logged.
    if (fs::Exists(FileFor(name))) {
      s->surface = LoadPng(FileFor(name));
      if (!s->surface && lib.warned.insert(s->name).second)
        log::Warning("sprite file " + FileFor(name) + " cannot be read: " + IMG_GetError());
    }
  } else if (lib.warned.insert(s->name).second) {
    log::Warning("sprite name refused (outside the sprites folder): " + s->name);
  }
  // Covers all three failures alike: a refused name, a missing file and an unreadable one.
  if (!s->surface) {
    s->surface = GenerateIcon(name, kIconSize);
    s->generated = true;
  }
  // The icon may be null as well; the sprite is then stored without a surface and its size fields
  // keep their defaults.
  if (s->surface) {
    s->width = s->surface->w;
    s->height = s->surface->h;
  }
  // The plain pointer is taken before the move empties s. The Sprite itself stays where it is, so
  // both this pointer and the name used as the key remain valid.
  const Sprite* out = s.get();
  lib.sprites.emplace(s->name, std::move(s));
  return out;
}

// Asks the disk each time and ignores the library, so the answer can differ from the picture Get
// has kept. SafeName runs first, so a refused name never reaches the file system.
bool Sprites::HasFile(std::string_view name) { return SafeName(name) && fs::Exists(FileFor(name)); }

// Every Sprite pointer and surface obtained earlier is dead after this, so holders must drop
// theirs first. The next Get for a name reads its file again, and past warnings may be repeated.
void Sprites::Clear() {
  Library& lib = Lib();
  for (auto& [n, s] : lib.sprites) {
    if (s->surface) SDL_FreeSurface(s->surface);
    if (s->gray) SDL_FreeSurface(s->gray);
  }
  lib.sprites.clear();
  lib.warned.clear();
}

}  // namespace engine::render
