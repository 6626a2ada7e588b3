#pragma once
// Colour helpers shared by the world renderer and the UI: parsing "#RRGGBB" and named colours,
// shading for lit faces, the gray look.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/scene/Math.h"

namespace engine::render {

struct RGBA8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

RGBA8 ToRGBA8(Color c);
// 0xRRGGBB with a separate alpha.
constexpr Color Hex(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
// "#RGB", "#RRGGBB", "#RRGGBBAA" or a name ("red", "white", "grey", ...). Nothing for anything else.
std::optional<Color> ParseColor(std::string_view text);
// Multiplies the colour channels by k (alpha unchanged), clamped to [0, 1].
Color Shade(Color c, float k);
// The same colour as luminance only (the "gray_mat" look).
Color Grayscale(Color c);
// Channel-wise product.
constexpr Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
constexpr Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace engine::render
