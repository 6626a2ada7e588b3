/*
 * Converts float colours to bytes and text to colours, and derives shaded and gray variants.
 * Parsing reads hex digits after a '#' and otherwise looks the text up, ignoring case, in a fixed
 * name table. The functions hold no state, and shading and graying leave alpha alone.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine::render {

namespace {

// Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Named {
  const char* name;
  uint32_t rgb;
};
// The names rich text commonly uses.
constexpr Named kNames[] = {
    {"aqua", 0x00FFFF},    {"black", 0x000000},   {"blue", 0x0000FF},     {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF}, {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},  {"navy", 0x000080},     {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},  {"red", 0xFF0000},      {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},
};

}  // namespace

RGBA8 ToRGBA8(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

std::optional<Color> ParseColor(std::string_view t) {
  if (t.empty()) return std::nullopt;
  if (t[0] == '#') {
    t.remove_prefix(1);
    int d[8];
    for (size_t i = 0; i < t.size(); ++i) {
      // Tested before the write, so a ninth digit ends the parse instead of running past d.
      if (i >= 8) return std::nullopt;
      d[i] = HexDigit(t[i]);
      if (d[i] < 0) return std::nullopt;
    }
    auto pair = [&](int i) { return (d[i] * 16 + d[i + 1]) / 255.0f; };
    switch (t.size()) {
      // A short digit stands for itself doubled, which is a factor of 17: F gives 15 * 17 = 255, 8
      // gives 136 (0x88).
      case 3: return Color{d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f, 1};
      case 4: return Color{d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f, d[3] * 17 / 255.0f};
      case 6: return Color{pair(0), pair(2), pair(4), 1};
      case 8: return Color{pair(0), pair(2), pair(4), pair(6)};
      default: return std::nullopt;
    }
  }
  std::string lower(t);
  // std::tolower is undefined for negative values, which UTF-8 bytes can be as plain char, hence
  // the unsigned cast.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNames)
    if (lower == n.name) return Hex(n.rgb);
  return std::nullopt;
}

Color Shade(Color c, float k) {
  return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

Color Grayscale(Color c) {
  // The weights sum to 1, so a colour that is already gray keeps its value.
  float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}

}  // namespace engine::render
