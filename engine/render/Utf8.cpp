/*
 * Walks UTF-8 text one code point at a time. Next does the decoding and moves the caller's index;
 * Length, Prefix and DropLast all step with it, so they agree on where characters begin even in
 * malformed text. The views from Prefix and DropLast point into the caller's bytes, which must
 * outlive them.
 */
#include "engine/render/Utf8.h"

namespace engine::render::utf8 {

// i must be below s.size(), as s[i] is read unchecked. Each call moves i on by at least one byte,
// so loops over it end.
char32_t Next(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](size_t k) -> int {
    if (i + k >= s.size()) return -1;
    auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) { ++i; return b0; }
  if ((b0 & 0xE0) == 0xC0) {
    int c1 = cont(1);
    if (c1 >= 0) { i += 2; return ((b0 & 0x1F) << 6) | c1; }
  } else if ((b0 & 0xF0) == 0xE0) {
    int c1 = cont(1), c2 = cont(2);
    // E4 B8 AD gives 0x4000 | 0xE00 | 0x2D = 0x4E2D.
    if (c1 >= 0 && c2 >= 0) { i += 3; return ((b0 & 0x0F) << 12) | (c1 << 6) | c2; }
  } else if ((b0 & 0xF8) == 0xF0) {
    int c1 = cont(1), c2 = cont(2), c3 = cont(3);
    if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
      i += 4;
      return ((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3;
    }
  }
  // Only the lead byte is skipped, so a good character right after a cut-off sequence is still
  // decoded.
  ++i;
  return 0xFFFD;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) Next(s, i);
  return n;
}

std::string_view Prefix(std::string_view s, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < s.size(); ++k) Next(s, i);
  return s.substr(0, i);
}

std::string_view DropLast(std::string_view s) {
  if (s.empty()) return s;
  size_t i = 0, last = 0;
  // Goes forward from the start, so last ends up where Next sees the final character begin.
  while (i < s.size()) {
    last = i;
    Next(s, i);
  }
  return s.substr(0, last);
}

bool IsWideBreakable(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) ||   // CJK radicals, kana, ideographs
         (cp >= 0xAC00 && cp <= 0xD7AF) ||   // Hangul
         (cp >= 0xF900 && cp <= 0xFAFF) ||   // compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFFEF) ||   // full-width forms
         (cp >= 0x20000 && cp <= 0x2FFFF);
}

}  // namespace engine::render::utf8
