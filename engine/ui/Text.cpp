/*
 * Shapes a label's string into lines of positioned runs and draws them. DrawGraphic picks a pixel
 * scale and asks Layout for the result, which Shape serves from a cache slot or rebuilds: the text
 * becomes runs, LayoutText cuts each run into tokens, and a Builder collects them until a newline
 * or the wrap width ends the line. Layout numbers are raster pixels counted down from the block's
 * top, so callers divide by the scale to get canvas units back. The drawn layout and the unwrapped
 * width measurement use separate slots, so they don't evict each other.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

namespace engine::ui {

namespace {

enum class TokKind { Newline, Space, Word, Wide };

struct Tok {
  TokKind kind;
  std::string_view text;
};

// The tokens are views into s, so they must not outlive it. "ab  cd" gives a Word, one Space
// holding both blanks, and a Word.
void Tokenise(std::string_view s, std::vector<Tok>& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    char32_t cp = render::utf8::Next(s, i);
    if (cp == '\n') {
      out.push_back({TokKind::Newline, s.substr(start, i - start)});
      continue;
    }
    if (cp == ' ' || cp == '\t' || cp == 0x3000) {
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
      out.push_back({TokKind::Space, s.substr(start, i - start)});
      continue;
    }
    if (render::utf8::IsWideBreakable(cp)) {
      // Closing punctuation stays with the character before it.
      out.push_back({TokKind::Wide, s.substr(start, i - start)});
      continue;
    }
    // The scan reads ahead with k and moves j only past accepted characters, so the one that ends
    // the word is left for the outer loop.
    size_t j = i;
    while (j < s.size()) {
      size_t k = j;
      char32_t c = render::utf8::Next(s, k);
      if (c == '\n' || c == ' ' || c == '\t' || c == 0x3000 || render::utf8::IsWideBreakable(c)) break;
      j = k;
    }
    out.push_back({TokKind::Word, s.substr(start, j - start)});
    i = j;
  }
}

struct Builder {
  TextLayout out;
  LaidLine line;
  float x = 0;
  int lastRun = -1;
  int basePx;
  int baseStyle;
  float spacing;

  // Consecutive pieces of the same run and size are joined into one LaidRun, which is later drawn
  // as one image; its width is the sum of the piece widths.
  void Append(int runIndex, const TextRun& run, int px, int style, std::string_view piece, float w) {
    if (!line.runs.empty() && lastRun == runIndex && line.runs.back().px == px) {
      line.runs.back().text += piece;
      line.runs.back().width += w;
    } else {
      LaidRun r;
      r.text = std::string(piece);
      r.hasColor = run.hasColor;
      r.color = run.color;
      r.style = style;
      r.px = px;
      r.x = x;
      r.width = w;
      r.ascent = static_cast<float>(render::Fonts::Ascent(px, style));
      line.runs.push_back(std::move(r));
      lastRun = runIndex;
    }
    x += w;
    // The largest piece sets the line: skips of 30 and 44 pixels at spacing 1 give a height of 44.
    line.height = std::max(line.height, render::Fonts::LineSkip(px, style) * spacing);
    line.ascent = std::max(line.ascent, line.runs.back().ascent);
  }
  // Closes the current line and starts an empty one. Runs of nothing but blanks are dropped from
  // the end, and the last run kept is cut and measured again.
  void EndLine() {
    // Trailing spaces do not count for alignment.
    while (!line.runs.empty()) {
      LaidRun& r = line.runs.back();
      size_t keep = r.text.find_last_not_of(" \t");
      if (keep == std::string::npos) {
        line.runs.pop_back();
        continue;
      }
      if (keep + 1 < r.text.size()) {
        r.text.resize(keep + 1);
        r.width = static_cast<float>(render::Fonts::Width(r.text, r.px, r.style));
      }
      break;
    }
    line.width = line.runs.empty() ? 0 : line.runs.back().x + line.runs.back().width;
    // A line that received no piece, as between two newlines, still takes the height of the base
    // font.
    if (line.height <= 0) {
      line.height = render::Fonts::LineSkip(basePx, baseStyle) * spacing;
      line.ascent = static_cast<float>(render::Fonts::Ascent(basePx, baseStyle));
    }
    out.width = std::max(out.width, line.width);
    out.height += line.height;
    out.lines.push_back(std::move(line));
    // Moving from the line leaves its old height and ascent behind; without a fresh value they
    // would carry into the next line's maximum.
    line = LaidLine{};
    x = 0;
    lastRun = -1;
  }
};

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, int basePx, float rasterScale, float wrapWidth,
                      float lineSpacing, int baseStyle) {
  Builder b;
  b.basePx = basePx;
  b.baseStyle = baseStyle;
  b.spacing = lineSpacing > 0 ? lineSpacing : 1;
  std::vector<Tok> toks;
  for (int ri = 0; ri < static_cast<int>(runs.size()); ++ri) {
    const TextRun& run = runs[ri];
    // A run's own size is in canvas units and is scaled here, while basePx already is: size 20 at
    // scale 1.5 gives 30 pixels, never below 4.
    const int px = run.size > 0 ? std::max(4, static_cast<int>(std::lround(run.size * rasterScale))) : basePx;
    const int style = baseStyle | run.style;
    Tokenise(run.text, toks);
    for (const Tok& t : toks) {
      if (t.kind == TokKind::Newline) {
        b.EndLine();
        continue;
      }
      // Blanks that would open a later line are dropped when wrapping; on the first line they
      // stay, as an indent.
      if (t.kind == TokKind::Space && b.x == 0 && !b.out.lines.empty() && b.line.runs.empty() && wrapWidth > 0) continue;
      float w = static_cast<float>(render::Fonts::Width(t.text, px, style));
      // Half a pixel of slack absorbs rounding: at wrap width 200 with x at 150, a 50.4 pixel word
      // stays and a 51 pixel one moves down. Spaces may hang over the edge, since EndLine trims
      // them. The x > 0 test avoids an empty line before a token that is too wide anyway.
      if (wrapWidth > 0 && t.kind != TokKind::Space && b.x > 0 && b.x + w > wrapWidth + 0.5f) b.EndLine();
      if (wrapWidth > 0 && t.kind == TokKind::Word && w > wrapWidth + 0.5f) {
        // A word longer than the line: break it between characters.
        size_t i = 0;
        while (i < t.text.size()) {
          size_t s = i;
          render::utf8::Next(t.text, i);
          std::string_view ch = t.text.substr(s, i - s);
          float cw = static_cast<float>(render::Fonts::Width(ch, px, style));
          // A box narrower than one character still gets one character per line, not blank lines
          // between them.
          if (b.x > 0 && b.x + cw > wrapWidth + 0.5f) b.EndLine();
          b.Append(ri, run, px, style, ch, cw);
        }
        continue;
      }
      b.Append(ri, run, px, style, t.text, w);
    }
  }
  // Empty text yields one line of base height, while a final newline adds no further line.
  if (!b.line.runs.empty() || b.out.lines.empty() || b.x > 0) b.EndLine();
  return std::move(b.out);
}

// Anything not under an overlay root canvas is measured at one pixel per canvas unit.
float Text::MeasureScale() const {
  if (auto* rt = rectTransform())
    if (Canvas* c = rt->rootCanvas(); c && c->renderMode == RenderMode::ScreenSpaceOverlay) return c->scaleFactor();
  return 1;
}

// The returned reference points into the slot, so the next call on that slot with changed settings
// overwrites what it shows.
const TextLayout& Text::Shape(Shaped& slot, float scale, float wrap) {
  Key& k = slot.key;
  // Unchanged (every frame for most labels): no copy of the text.
  if (slot.has && k.text == text && k.fontSize == fontSize && k.scale == scale && k.wrap == wrap &&
      k.lineSpacing == lineSpacing && k.rich == richText && k.bold == bold)
    return slot.layout;
  k.text = text;
  k.fontSize = fontSize;
  k.scale = scale;
  k.wrap = wrap;
  k.lineSpacing = lineSpacing;
  k.rich = richText;
  k.bold = bold;
  slot.has = true;
  std::vector<TextRun> runs;
  if (k.rich) runs = ParseRichText(k.text);
  else runs.push_back({k.text});
  const int px = std::max(4, static_cast<int>(std::lround(k.fontSize * k.scale)));
  slot.layout = LayoutText(runs, px, k.scale, k.wrap, k.lineSpacing, k.bold ? render::kStyleBold : 0);
  return slot.layout;
}

const TextLayout& Text::Layout(float ppu) {
  RectTransform* rt = rectTransform();
  // LayoutText reads 0 as "no wrapping", so a box of zero width is raised to 1 to keep wrapping
  // on.
  const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? std::max(1.0f, rt->rect().width * ppu) : 0;
  return Shape(shaped_, ppu, wrap);
}

float Text::PreferredWidthAt(float s) { return Shape(pref_, s, 0).width / s; }
// Uses the same slot as drawing, so measuring and drawing at one scale and width shape the text
// once.
float Text::PreferredHeightAt(float s) { return Layout(s).height / s; }
float Text::preferredWidth() { return PreferredWidthAt(MeasureScale()); }
float Text::preferredHeight() { return PreferredHeightAt(MeasureScale()); }

void Text::DrawGraphic(const UIDrawArgs& a) {
  if (text.empty()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float ppu = a.pixelsPerUnit;
  // World scales snap to quarter powers of two, so a smooth zoom reshapes only when it crosses a
  // step: 1.1 becomes about 1.19. The lower bound keeps the logarithm finite.
  if (a.worldSpace) ppu = std::exp2(std::round(std::log2(std::max(1e-3f, ppu)) * 4) / 4);
  const TextLayout& L = Layout(ppu);
  const Rect r = rt->rect();
  const float rw = r.width * ppu, rh = r.height * ppu;
  const Vec2 frac = AnchorFraction(alignment);
  const float top = r.y + r.height;
  // With a box 100 high and text 40 high, a fraction of 0.5 starts 30 pixels down and a fraction
  // of 1 starts at the top.
  float y = (rh - L.height) * (1 - frac.y);
  const Color base = Final(color, a);
  if (base.a <= 0.002f && !a.colorOverride) return;
  // When the matrix scales by exactly ppu, images go pixel for pixel onto whole positions and stay
  // sharp; otherwise they are stretched through DrawLocalTexture.
  const bool fast = a.m->AxisAligned() && std::abs(a.m->a - ppu) < 1e-3f && std::abs(a.m->d - ppu) < 1e-3f;
  const int outline = outlineWidth > 0 && !a.colorOverride ? std::max(1, static_cast<int>(std::lround(outlineWidth * ppu))) : 0;
  const Color outlineCol = [&] {
    Color c = outlineColor;
    c.a *= a.alpha * color.a;
    return c;
  }();
  for (const LaidLine& line : L.lines) {
    // Truncation drops whole lines, but the first is drawn even if it doesn't fit.
    if (verticalOverflow == VerticalWrapMode::Truncate && y + line.height > rh + 0.5f && &line != &L.lines.front()) break;
    const float lx = (rw - line.width) * frac.x;
    for (const LaidRun& run : line.runs) {
      Color c = base;
      if (run.hasColor && !a.colorOverride) {
        c = run.color;
        c.a *= color.a;
        c = Final(c, a);
      }
      const float px = lx + run.x;
      // Puts runs of different sizes on one baseline: an ascent of 20 in a line of 32 starts 12
      // pixels lower.
      const float py = y + (line.ascent - run.ascent);
      auto place = [&](const render::TextImage* img, float grow, Color col) {
        if (!img) return;
        Vec2 localTL{r.x + (px - grow) / ppu, top - (py - grow) / ppu};
        if (fast) {
          Vec2 p = a.ToPixels(localTL);
          a.ctx->DrawTexture(img->bitmap, std::round(p.x), std::round(p.y), static_cast<float>(img->width),
                             static_cast<float>(img->height), col);
        } else {
          Rect lr{localTL.x, localTL.y - img->height / ppu, img->width / ppu, img->height / ppu};
          DrawLocalTexture(a, img->bitmap, lr, col);
        }
      };
      // The outline goes first so that the text covers its inner part.
      if (outline > 0) place(a.ctx->Text(run.text, run.px, run.style, outline), static_cast<float>(outline), outlineCol);
      place(a.ctx->Text(run.text, run.px, run.style), 0, c);
    }
    y += line.height;
  }
}

}  // namespace engine::ui
