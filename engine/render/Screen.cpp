/*
 * Keeps the output size and scale in three process-wide variables; Set raises each side to at
 * least 1 and turns a scale that is not positive into 1.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int g_width = 540;
int g_height = 960;
float g_scale = 1;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
float Screen::dpiScale() { return g_scale; }

void Screen::Set(int width, int height, float dpiScale) {
  g_width = std::max(1, width);
  g_height = std::max(1, height);
  g_scale = dpiScale > 0 ? dpiScale : 1;
}

void Screen::Reset() { Set(540, 960, 1); }

}  // namespace engine
