/*
 * Turns marked-up text into styled runs in two steps. Tokenise cuts the string into text and tags
 * and pairs the end tags with their start tags, then ParseRichText walks the tokens with a stack
 * of looks and emits text under the top one. Tokens are views into the caller's string, which must
 * stay alive during the parse, while the finished runs own their text.
 */
#include "engine/ui/RichText.h"

#include <cstdlib>

#include "engine/render/Color.h"

namespace engine::ui {

namespace {

enum class TagKind { Color, Bold, Italic, Size };

struct Token {
  bool isTag = false;
  bool closing = false;
  TagKind kind = TagKind::Color;
  Color color{};
  float size = 0;
  std::string_view raw;
  // Left at -1, the tag is emitted literally from raw.
  int match = -1;  // index of the paired tag token
};

// Recognises one tag at s[i] == '<'; false when it is not a tag we know.
bool ReadTag(std::string_view s, size_t i, Token& t, size_t& end) {
  size_t close = s.find('>', i);
  if (close == std::string_view::npos) return false;
  std::string_view body = s.substr(i + 1, close - i - 1);
  // These fields are filled before the tag is recognised, so on a false return the token is half
  // set and the caller must drop it.
  t.raw = s.substr(i, close - i + 1);
  end = close + 1;
  t.isTag = true;
  if (!body.empty() && body[0] == '/') {
    t.closing = true;
    body.remove_prefix(1);
    if (body == "color") t.kind = TagKind::Color;
    else if (body == "b") t.kind = TagKind::Bold;
    else if (body == "i") t.kind = TagKind::Italic;
    else if (body == "size") t.kind = TagKind::Size;
    else return false;
    return true;
  }
  if (body == "b") { t.kind = TagKind::Bold; return true; }
  if (body == "i") { t.kind = TagKind::Italic; return true; }
  auto value = [&](std::string_view name, std::string_view& v) {
    // At least one character must follow the equals sign, so a bare "size=" is no tag.
    if (body.size() <= name.size() + 1 || body.substr(0, name.size()) != name || body[name.size()] != '=') return false;
    v = body.substr(name.size() + 1);
    // Only a matching pair of quotes is removed; a lone quote stays in the value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return true;
  };
  std::string_view v;
  if (value("color", v)) {
    auto c = render::ParseColor(v);
    if (!c) return false;
    t.kind = TagKind::Color;
    t.color = *c;
    return true;
  }
  if (value("size", v)) {
    // strtof needs a terminated string, which a view does not promise, hence the copy. Leftover
    // characters reject the tag, so "20px" fails where "20" passes.
    std::string num(v);
    char* stop = nullptr;
    float f = std::strtof(num.c_str(), &stop);
    if (num.empty() || *stop != '\0' || f <= 0 || f > 1000) return false;
    t.kind = TagKind::Size;
    t.size = f;
    return true;
  }
  return false;
}

std::vector<Token> Tokenise(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0, textStart = 0;
  auto flushText = [&](size_t upto) {
    if (upto > textStart) {
      Token t;
      t.raw = s.substr(textStart, upto - textStart);
      out.push_back(t);
    }
  };
  while (i < s.size()) {
    if (s[i] == '<') {
      Token t;
      size_t end = 0;
      if (ReadTag(s, i, t, end)) {
        flushText(i);
        out.push_back(t);
        // Text resumes after the tag. When no tag is recognised only one character is skipped, so
        // in "<<b>" the first bracket stays text and the second still opens bold.
        i = textStart = end;
        continue;
      }
    }
    ++i;
  }
  flushText(s.size());
  // Pair each end tag with the nearest open tag of its kind; unpaired tags stay text.
  std::vector<int> stack;
  for (int k = 0; k < static_cast<int>(out.size()); ++k) {
    Token& t = out[k];
    if (!t.isTag) continue;
    if (!t.closing) {
      stack.push_back(k);
      continue;
    }
    for (int j = static_cast<int>(stack.size()) - 1; j >= 0; --j) {
      Token& open = out[stack[j]];
      if (open.kind == t.kind) {
        open.match = k;
        t.match = stack[j];
        // Also drops tags opened inside the pair and not yet closed, so matched pairs always nest.
        // In "<b><i>x</b></i>" bold applies and both italic tags are shown as text.
        stack.erase(stack.begin() + j, stack.end());
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  std::vector<Token> toks = Tokenise(text);
  struct Look {
    bool hasColor = false;
    Color color{1, 1, 1, 1};
    int style = 0;
    float size = 0;
  };
  std::vector<Look> looks{Look{}};
  std::vector<TagKind> openKinds;
  auto emit = [&](std::string_view s) {
    if (s.empty()) return;
    const Look& l = looks.back();
    if (!runs.empty() && runs.back().hasColor == l.hasColor && runs.back().color == l.color &&
        runs.back().style == l.style && runs.back().size == l.size) {
      runs.back().text += s;
      return;
    }
    runs.push_back({std::string(s), l.hasColor, l.color, l.style, l.size});
  };
  for (const Token& t : toks) {
    if (!t.isTag || t.match < 0) {
      emit(t.raw);
      continue;
    }
    if (!t.closing) {
      // Starts from the enclosing look so nested tags add up: italic (2) inside bold (1) gives
      // style 3.
      Look l = looks.back();
      if (t.kind == TagKind::Color) l.hasColor = true, l.color = t.color;
      if (t.kind == TagKind::Bold) l.style |= 1;
      if (t.kind == TagKind::Italic) l.style |= 2;
      if (t.kind == TagKind::Size) l.size = t.size;
      looks.push_back(l);
    } else if (looks.size() > 1) {
      // Matched pairs nest, so the top look is the one this tag's partner pushed.
      looks.pop_back();
    }
  }
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  // Goes through the full parse, so unpaired or unknown tags stay in the result just as they would
  // be displayed.
  for (const auto& r : ParseRichText(text)) out += r.text;
  return out;
}

}  // namespace engine::ui
