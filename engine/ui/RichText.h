#pragma once
// Rich-text markup in UI texts and log lines: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=red>
// (named colours), <b>, <i>, <size=N>, each closed by its end tag (</color>, </b>, </i>, </size>).
// A tag without its end tag, or one that is not understood, is shown as it is written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Math.h"

namespace engine::ui {

struct TextRun {
  std::string text;
  bool hasColor = false;
  Color color{1, 1, 1, 1};
  int style = 0;     // render::FontStyle bits
  float size = 0;    // 0: the text's own size
  bool operator==(const TextRun&) const = default;
};

// Splits marked-up text into runs of one look each (adjacent runs of equal look are merged).
std::vector<TextRun> ParseRichText(std::string_view text);
// The text without its markup.
std::string StripRichText(std::string_view text);

}  // namespace engine::ui
