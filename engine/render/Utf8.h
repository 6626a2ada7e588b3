#pragma once
// Small UTF-8 helpers for text layout and input fields. Invalid bytes count as one character each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::render::utf8 {

// Decodes the code point starting at s[i] and moves i past it.
char32_t Next(std::string_view s, size_t& i);
void Append(std::string& out, char32_t cp);
size_t Length(std::string_view s);
// The first n code points.
std::string_view Prefix(std::string_view s, size_t n);
// s without its last code point.
std::string_view DropLast(std::string_view s);
// Characters after which a line may break even without a space (CJK ideographs, kana, full-width punctuation).
bool IsWideBreakable(char32_t cp);

}  // namespace engine::render::utf8
