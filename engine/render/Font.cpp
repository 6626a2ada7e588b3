/*
 * Finds one usable font file, opens it on demand at the requested size, style and outline, and
 * measures text with it. The search runs at first use and again after SetFontPath; its result sits
 * in one process-wide state that the functions share. Opened fonts stay in a cache that owns them,
 * so callers must not close what Get returns, and must not hold it across CloseAll or SetFontPath.
 */
#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "engine/log/Log.h"

namespace engine::render {

namespace {

struct State {
  bool searched = false;
  std::string path;
  std::string error;
  std::map<std::tuple<int, int, int>, TTF_Font*> fonts;
  std::string scratch;  // null-terminated copy for SDL_ttf, reused
  bool warnedMissing = false;
  ~State() {
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
  }
};

State& S() {
  static State s;
  return s;
}

bool Readable(const std::string& p) {
  // FcMatch returns an empty string when it finds nothing, so that case is an ordinary candidate
  // to skip.
  if (p.empty()) return false;
  std::ifstream f(p, std::ios::binary);
  return f.good();
}

// Asks fontconfig through its command-line tool; the pattern is fixed, nothing from outside goes in.
std::string FcMatch(const char* pattern) {
  std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  char buf[1024];
  std::string out;
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    S().error = std::string("cannot start the font library: ") + TTF_GetError();
    return false;
  }
  return true;
}

void Search() {
  State& s = S();
  if (s.searched) return;
  // Set before the attempt, so a failed search is not repeated for each text call until
  // SetFontPath clears the flag.
  s.searched = true;
  s.error.clear();
  if (!EnsureTtf()) return;
  std::vector<std::string> candidates;
  if (!s.path.empty()) {
    // A path that was set is the sole candidate: if it cannot be opened, the system fonts are not
    // tried.
    candidates.push_back(s.path);
  } else {
    if (const char* env = std::getenv("RESORT_FONT")) candidates.emplace_back(env);
    candidates.emplace_back("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    candidates.push_back(FcMatch(":lang=zh"));
    candidates.push_back(FcMatch("sans"));
  }
  for (const auto& c : candidates) {
    if (!Readable(c)) continue;
    // The trial open shows that the file really is a font and not merely readable. The handle is
    // closed at once, so the size does not matter.
    if (TTF_Font* f = TTF_OpenFontIndex(c.c_str(), 16, 0)) {
      TTF_CloseFont(f);
      s.path = c;
      return;
    }
  }
  s.path.clear();
  s.error = "no usable font: install fonts-wqy-microhei (or set RESORT_FONT to a .ttf/.ttc file)";
}

const char* CStr(std::string_view t) {
  // A string_view need not end in a zero, which SDL_ttf expects. The pointer holds until the next
  // CStr call.
  auto& b = S().scratch;
  b.assign(t.data(), t.size());
  return b.c_str();
}

}  // namespace

bool Fonts::Ready(std::string* error) {
  Search();
  if (S().path.empty()) {
    if (error) *error = S().error;
    return false;
  }
  return true;
}

void Fonts::SetFontPath(std::string path) {
  // The cache keys carry no path, so fonts of the old file would otherwise be returned for the new
  // one.
  CloseAll();
  S().path = std::move(path);
  S().searched = false;
  S().warnedMissing = false;
}

const std::string& Fonts::Path() {
  Search();
  return S().path;
}

TTF_Font* Fonts::Get(int px, int style, int outline) {
  State& s = S();
  Search();
  if (s.path.empty()) {
    if (!s.warnedMissing) {
      s.warnedMissing = true;
      log::Error("text cannot be drawn: " + s.error);
    }
    return nullptr;
  }
  // Clamping before the key is built lets out-of-range sizes share an entry: 1000 and 400 both use
  // the 400 pixel font.
  px = std::clamp(px, 4, 400);
  outline = std::clamp(outline, 0, 16);
  auto key = std::make_tuple(px, style, outline);
  auto it = s.fonts.find(key);
  if (it != s.fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(s.path.c_str(), px, 0);
  if (!f) return nullptr;
  int ttfStyle = TTF_STYLE_NORMAL;
  if (style & kStyleBold) ttfStyle |= TTF_STYLE_BOLD;
  if (style & kStyleItalic) ttfStyle |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(f, ttfStyle);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (outline > 0) TTF_SetFontOutline(f, outline);
  s.fonts.emplace(key, f);
  return f;
}

int Fonts::Width(std::string_view text, int px, int style) {
  if (text.empty()) return 0;
  TTF_Font* f = Get(px, style);
  if (!f) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, CStr(text), &w, &h) != 0) return 0;
  return w;
}

int Fonts::LineSkip(int px, int style) {
  TTF_Font* f = Get(px, style);
  return f ? TTF_FontLineSkip(f) : px;
}

int Fonts::Height(int px, int style) {
  TTF_Font* f = Get(px, style);
  return f ? TTF_FontHeight(f) : px;
}

int Fonts::Ascent(int px, int style) {
  TTF_Font* f = Get(px, style);
  return f ? TTF_FontAscent(f) : px;
}

void Fonts::CloseAll() {
  for (auto& [k, f] : S().fonts) TTF_CloseFont(f);
  S().fonts.clear();
}

}  // namespace engine::render
