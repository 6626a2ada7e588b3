#pragma once
// The one text font (CJK-capable) at any pixel size, and text measurement. Independent of any
// renderer, so layout code can measure without a window.
//
// The font is looked up once: a path set with SetFontPath (or the RESORT_FONT environment
// variable), then WenQuanYi Micro Hei from fonts-wqy-microhei, then whatever fontconfig names for
// Chinese text or sans. When none can be opened, Ready() says why and text draws as nothing.
#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace engine::render {

enum FontStyle : int { kStyleNormal = 0, kStyleBold = 1, kStyleItalic = 2 };

class Fonts {
 public:
  static bool Ready(std::string* error = nullptr);
  // Use this file from now on (fonts already open are closed). Empty: search again.
  static void SetFontPath(std::string path);
  static const std::string& Path();
  // The font at a pixel size (clamped to 4..400), style and outline width; null when no font.
  static TTF_Font* Get(int px, int style = kStyleNormal, int outline = 0);
  static int Width(std::string_view text, int px, int style = kStyleNormal);
  // Distance between baselines of two lines.
  static int LineSkip(int px, int style = kStyleNormal);
  static int Height(int px, int style = kStyleNormal);
  static int Ascent(int px, int style = kStyleNormal);
  // Closes every open font (the next use opens them again).
  static void CloseAll();
};

}  // namespace engine::render
