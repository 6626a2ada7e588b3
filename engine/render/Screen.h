#pragma once
// The size of the output the game draws to, in device pixels, with the origin at the bottom left
// and y up (pointer positions, world-to-screen results and UI scaling all use this space).
// The window or the offscreen target sets it; headless runs keep the default portrait 540 x 960.
namespace engine {

struct Screen {
  static int width();
  static int height();
  // Device pixels per window point (2 on a high-DPI display, else 1).
  static float dpiScale();
  static void Set(int width, int height, float dpiScale = 1);
  static void Reset();  // back to 540 x 960 at scale 1
};

}  // namespace engine
