// Markup parsing and line breaking.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/EngineWorld.h"
#include "engine/render/Color.h"
#include "engine/render/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Tests the two steps from marked-up text to lines. The first test feeds strings to ParseRichText
// and compares the runs, including markup that is unknown, unclosed or wrongly nested and so stays
// as text. The second hands runs straight to LayoutText and checks where lines break, taking its
// line widths from the loaded font so that no glyph sizes are fixed here.
TEST(RichText, RunsFromMarkup) {
  const Color red{1, 0, 0, 1};
  struct Case {
    const char* in;
    std::vector<TextRun> out;
  } cases[] = {
      {"plain", {{"plain"}}},
      {"", {}},
      {"a<color=red>b</color>c", {{"a"}, {"b", true, red}, {"c"}}},
      {"<color=#00FF00>g</color>", {{"g", true, {0, 1, 0, 1}}}},
      {"<color=#FF000080>h</color>", {{"h", true, {1, 0, 0, 128 / 255.0f}}}},
      {"找不到ID为<color=green>温泉</color>的建筑",
       {{"找不到ID为"}, {"温泉", true, render::Hex(0x008000)}, {"的建筑"}}},
      {"<b>x<color=red>y</color></b>", {{"x", false, {1, 1, 1, 1}, 1}, {"y", true, red, 1}}},
      {"<size=20>s</size>t", {{"s", false, {1, 1, 1, 1}, 0, 20}, {"t"}}},
      // Not markup: shown as written.
      {"<color=red>open", {{"<color=red>open"}}},
      {"a</color>", {{"a</color>"}}},
      {"<colour=red>x</colour>", {{"<colour=red>x</colour>"}}},
      {"<color=nocolour>x</color>", {{"<color=nocolour>x</color>"}}},
      {"1 < 2 > 0", {{"1 < 2 > 0"}}},
      {"<b><color=red>x</b></color>", {{"<color=red>x", false, {1, 1, 1, 1}, 1}, {"</color>"}}},
  };
  for (const auto& c : cases) {
    auto runs = ParseRichText(c.in);
    // Stops the test on a mismatch, since the loop below indexes both lists by the same number.
    ASSERT_EQ(runs.size(), c.out.size()) << c.in;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.out[i].text) << c.in;
      EXPECT_EQ(runs[i].hasColor, c.out[i].hasColor) << c.in;
      // A run without a colour tag has no colour of its own to compare.
      if (runs[i].hasColor) {
        EXPECT_NEAR(runs[i].color.r, c.out[i].color.r, 1e-3) << c.in;
        EXPECT_NEAR(runs[i].color.g, c.out[i].color.g, 1e-3) << c.in;
        EXPECT_NEAR(runs[i].color.a, c.out[i].color.a, 1e-3) << c.in;
      }
      EXPECT_EQ(runs[i].style, c.out[i].style) << c.in;
      EXPECT_EQ(runs[i].size, c.out[i].size) << c.in;
    }
  }
  EXPECT_EQ(StripRichText("<color=#FF0000>钱</color>不够了"), "钱不够了");
}

TEST(TextLayout, WrapsAtSpacesAndBetweenChineseCharacters) {
  // The limits below are measured from the font, so nothing after this means anything without one.
  ASSERT_TRUE(render::Fonts::Ready());
  const int px = 20;
  const float wide = static_cast<float>(render::Fonts::Width("温", px));
  // Six Chinese characters in a line three wide: two lines of three.
  TextLayout cjk = LayoutText({{"温泉按摩室前"}}, px, 1, wide * 3 + 1, 1, 0);
  ASSERT_EQ(cjk.lines.size(), 2u);
  EXPECT_EQ(cjk.lines[0].runs[0].text, "温泉按");
  EXPECT_EQ(cjk.lines[1].runs[0].text, "摩室前");
  // Latin words stay whole; the space at the break is dropped.
  const float word = static_cast<float>(std::max(render::Fonts::Width("hello", px), render::Fonts::Width("world", px)));
  // Room for the longer word and a few pixels, but not for both words.
  TextLayout latin = LayoutText({{"hello world"}}, px, 1, word + 4, 1, 0);
  ASSERT_EQ(latin.lines.size(), 2u);
  EXPECT_EQ(latin.lines[0].runs[0].text, "hello");
  EXPECT_EQ(latin.lines[1].runs[0].text, "world");
  // A word longer than the line breaks between letters rather than overflowing.
  TextLayout longWord = LayoutText({{"abcdefghijkl"}}, px, 1, word, 1, 0);
  // The exact count depends on the font's letter widths, so only the break itself and each line's
  // width are checked.
  EXPECT_GE(longWord.lines.size(), 2u);
  for (const auto& l : longWord.lines) EXPECT_LE(l.width, word + 0.5f);
  // Explicit breaks, and coloured runs keep their colour across a break.
  TextLayout lines = LayoutText({{"a\nb"}, {"c", true, {1, 0, 0, 1}}}, px, 1, 0, 1, 0);
  // A width of 0 sets no limit, so the second line comes from the newline alone, and "b" and "c"
  // share it though they come from different runs.
  ASSERT_EQ(lines.lines.size(), 2u);
  ASSERT_EQ(lines.lines[1].runs.size(), 2u);
  EXPECT_TRUE(lines.lines[1].runs[1].hasColor);
  // A run's x is counted along its line: "c" starts where "b" ends.
  EXPECT_FLOAT_EQ(lines.lines[1].runs[1].x, lines.lines[1].runs[0].width);
}

}  // namespace
