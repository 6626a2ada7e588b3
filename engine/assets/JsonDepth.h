#pragma once
// A nesting limit for every JSON text the game reads (content and stored values): turning a
// parsed value into another kind of value, or destroying it, recurses once per level, so a
// deep enough text overflows the stack. No file the game ships or writes comes near the limit.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::assets {

inline constexpr int kMaxJsonDepth = 128;

// Throws the JSON reader's parse_error (with the byte just past the bracket that goes too deep,
// as the reader's own errors give it) when arrays and objects nest deeper than kMaxJsonDepth.
// Brackets inside strings and comments do not count. Call it before parsing.
inline void CheckJsonDepth(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
      const bool line = text[i + 1] == '/';
      const size_t end = text.find(line ? "\n" : "*/", i + 2);
      if (end == std::string_view::npos) return;
      i = end + (line ? 0 : 1);
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        throw nlohmann::json::parse_error::create(
            101, i + 1, "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

}  // namespace engine::assets
