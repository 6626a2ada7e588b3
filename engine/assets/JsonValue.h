/*
 * Turns parsed JSON into typed C++ values, picking the accepted forms at compile time from the
 * type of the target. ReadValue is the centre: lists call it again for each element and text
 * colors go through ParseHexColor. A wrong form is reported by returning false with the target
 * untouched, so callers keep their defaults and word their own errors. ValueFormName supplies that
 * wording from the same type branches, so a form added to one belongs in the other. A separate
 * check covers names that callers turn into file paths.
 */
#pragma once
// Typed reading of JSON values for content files: the same value forms everywhere.
//   bool: true/false; integers: whole numbers; float/double: any number; text: "...";
//   Vec3: [x, y, z] or {"x":, "y":, "z":}; Vec2: [x, y]; Color: [r, g, b] / [r, g, b, a] (0..1)
//   or "#RRGGBB" / "#RRGGBBAA"; enums: their number; lists: [ ... ] of any of these.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Math.h"

namespace engine::assets {

// Lets the type branches below recognize a list: the general template says no, the specialization
// says yes for a std::vector of any element and allocator.
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

// Takes upper and lower case digits. Each pair is divided by 255, so "#FF8000" gives r = 1, g =
// 128/255 (about 0.502) and b = 0. Without an alpha pair, a keeps the default of Color.
inline bool ParseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  // Reads the two digits at i as one byte: for "80", x goes 8, then 8 * 16 + 0 = 128. The length
  // check above keeps the index in range, as the last pair starts at 7 in a text of 9.
  auto hex = [&](size_t i, float& v) {
    int x = 0;
    for (size_t k = i; k < i + 2; ++k) {
      char c = s[k];
      x *= 16;
      if (c >= '0' && c <= '9') x += c - '0';
      else if (c >= 'a' && c <= 'f') x += c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') x += c - 'A' + 10;
      else return false;
    }
    v = static_cast<float>(x) / 255.0f;
    return true;
  };
  // Filled aside, so a bad digit in a later pair does not leave out half changed.
  Color c{};
  if (!hex(1, c.r) || !hex(3, c.g) || !hex(5, c.b)) return false;
  if (s.size() == 9 && !hex(7, c.a)) return false;
  out = c;
  return true;
}

// Reads j into out; false (out unchanged) when j has the wrong form.
template <class T>
bool ReadValue(const nlohmann::json& j, T& out) {
  // Must come before the integral branch, because bool is an integral type too. The numbers 0 and
  // 1 are not accepted as bool.
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    if (!j.is_number_integer()) return false;
    out = static_cast<T>(j.get<int64_t>());
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) return false;
    // The parser stores non-negative whole numbers as unsigned. They are compared as uint64_t
    // because values above the int64_t maximum would turn negative otherwise. For a uint8_t
    // target, 300 is above 255 and fails instead of wrapping to 44.
    if (j.is_number_unsigned()) {
      uint64_t v = j.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
      out = static_cast<T>(v);
      return true;
    }
    int64_t v = j.get<int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          v > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return false;
    } else {
      // The sign is tested before the cast: for a uint64_t target, -1 would become the largest
      // value and pass the second test.
      if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    }
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    // Whole numbers count as well, so 2 reads as 2.0.
    if (!j.is_number()) return false;
    out = j.get<T>();
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
  } else if constexpr (std::is_same_v<T, Vec3>) {
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
      out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
      return true;
    }
    // With the size fixed at 3, a stray fourth key makes the read fail instead of being dropped
    // unseen.
    if (j.is_object() && j.size() == 3 && j.contains("x") && j.contains("y") && j.contains("z") &&
        j["x"].is_number() && j["y"].is_number() && j["z"].is_number()) {
      out = {j["x"].get<float>(), j["y"].get<float>(), j["z"].get<float>()};
      return true;
    }
    return false;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
      out = {j[0].get<float>(), j[1].get<float>()};
      return true;
    }
    return false;
  } else if constexpr (std::is_same_v<T, Color>) {
    if (j.is_string()) return ParseHexColor(j.get<std::string>(), out);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (auto& e : j)
      if (!e.is_number()) return false;
    // Three numbers mean an opaque color: alpha becomes 1.
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return false;
    // Elements gather in tmp, so a bad one midway leaves out as it was. The result does not say
    // which element failed.
    T tmp;
    tmp.reserve(j.size());
    for (auto& e : j) {
      typename T::value_type v{};
      if (!ReadValue(e, v)) return false;
      tmp.push_back(std::move(v));
    }
    out = std::move(tmp);
    return true;
  } else {
    // The condition depends on T, so it fails only when this branch is compiled for an unsupported
    // type.
    static_assert(sizeof(T) == 0, "no JSON form for this type; read it with a custom parser");
    return false;
  }
}

// What a value of T looks like in a file, for error messages.
template <class T>
std::string ValueFormName() {
  // Lists build their text by recursion: a std::vector<float> gives "a list of a number".
  if constexpr (std::is_same_v<T, bool>) return "true or false";
  else if constexpr (std::is_enum_v<T>) return "a whole number";
  else if constexpr (std::is_integral_v<T>) return "a whole number";
  else if constexpr (std::is_floating_point_v<T>) return "a number";
  else if constexpr (std::is_same_v<T, std::string>) return "text";
  else if constexpr (std::is_same_v<T, Vec3>) return "[x, y, z]";
  else if constexpr (std::is_same_v<T, Vec2>) return "[x, y]";
  else if constexpr (std::is_same_v<T, Color>) return "[r, g, b, a] or \"#RRGGBB\"";
  else if constexpr (IsVector<T>::value) return "a list of " + ValueFormName<typename T::value_type>();
  else return "a value";
}

// Content names (trees, prefabs, scenes) may use sub-folders but never leave their folder.
inline bool IsSafeContentName(const std::string& name) {
  // The limit of 200 counts bytes, not characters.
  if (name.empty() || name.size() > 200) return false;
  if (name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string seg = name.substr(start, end - start);
    // An empty segment catches "a//b". The dots are refused only as a whole segment, so "v1..2"
    // passes while "a/../b" does not.
    if (seg.empty() || seg == "." || seg == "..") return false;
    // A backslash and a colon have a meaning in Windows paths. The cast keeps UTF-8 bytes,
    // negative where char is signed, from counting as control characters.
    for (char c : seg)
      if (c == '\\' || c == '\0' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace engine::assets
