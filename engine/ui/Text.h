#pragma once
// A UI text label: size, colour, alignment, markup (RichText.h), wrapping, outline.
//
// Text is rasterised at the canvas's pixel scale (sharp at any window size) and laid out once per
// change of text, size or width; drawing an unchanged label every frame costs no rasterising.
// Lines wrap at spaces and between Chinese characters.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// One laid-out piece of one line, in raster pixels from the text block's top left.
struct LaidRun {
  std::string text;
  bool hasColor = false;
  Color color{};
  int style = 0;
  int px = 0;
  float x = 0;
  float width = 0;
  float ascent = 0;
};
struct LaidLine {
  std::vector<LaidRun> runs;
  float width = 0;
  float height = 0;  // line advance
  float ascent = 0;
};
struct TextLayout {
  std::vector<LaidLine> lines;
  float width = 0, height = 0;
};

// Lays out runs at basePx pixels; wrapWidth <= 0 means no wrapping.
TextLayout LayoutText(const std::vector<TextRun>& runs, int basePx, float rasterScale, float wrapWidth,
                      float lineSpacing, int baseStyle);

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 28;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  float lineSpacing = 1;
  bool bold = false;
  float outlineWidth = 0;             // canvas units; 0 for none
  Color outlineColor{0, 0, 0, 0.75f};

  Text() { raycastTarget = false; }
  void SetText(std::string t) { text = std::move(t); }
  const std::string& GetText() const { return text; }

  // Size the text wants, in canvas units: the unwrapped width; the height at the current width.
  float preferredWidth();
  float preferredHeight();
  // The same measured at a known scale: the root canvas's (what the two above find by walking up
  // to it); the layout pass, which knows its root, uses these.
  float PreferredWidthAt(float measureScale);
  float PreferredHeightAt(float measureScale);
  // The layout at the element's current width and the given pixels per unit.
  const TextLayout& Layout(float pixelsPerUnit);

  void DrawGraphic(const UIDrawArgs& a) override;

 private:
  float MeasureScale() const;
  // What a layout was made from. Shaping runs again only when one of these changes.
  struct Key {
    std::string text;
    float fontSize = 0, scale = 0, wrap = 0, lineSpacing = 0;
    bool rich = false, bold = false;
  };
  struct Shaped {
    Key key;
    TextLayout layout;
    bool has = false;
  };
  // The layout of the current settings at this scale and wrap width, from `slot` when it is one.
  const TextLayout& Shape(Shaped& slot, float scale, float wrap);
  Shaped shaped_, pref_;
};

}  // namespace engine::ui
