/*
 * Turns the text of a table into a JSON array and converts its values to record fields with strict
 * type checks. ParseArray handles the text as a whole, then a RowReader per row sends each value
 * to the Read overload of its field's type. Failures are not thrown to the caller: they land in
 * one shared optional error, which also stops further reading.
 */
#include "game/data/TableLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/assets/JsonDepth.h"
#include "engine/fs/Fs.h"

namespace ZorviGame {

std::string TableError::Message() const {
  std::string m = file;
  if (!position.empty()) m += ": " + position;
  m += ": " + reason;
  return m;
}

TableReader DataFolderReader() {
  return [](std::string_view rel) { return engine::fs::ReadText(rel); };
}

TableReader DirectoriesReader(std::vector<std::string> folders) {
  // The lambda owns its copy of the folder list, so the reader can outlive the caller's vector.
  return [folders = std::move(folders)](std::string_view rel) -> std::optional<std::string> {
    for (const auto& dir : folders) {
      if (auto text = engine::fs::ReadFileAt(dir + "/" + std::string(rel))) return text;
    }
    return std::nullopt;
  };
}

std::string TablePath(std::string_view table) { return "JsonData/" + std::string(table) + ".json"; }

std::string LineColumn(std::string_view text, size_t byte) {
  byte = std::min(byte, text.size());
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      col = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

namespace table_detail {

namespace {

std::string Describe(const Json& v) {
  std::string s = v.dump();
  // Limits the quoted value to 40 bytes, 37 of text plus the dots, so a large array cannot flood
  // the message.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return std::string(v.type_name()) + " " + s;
}

}  // namespace

bool ParseArray(std::string_view text, const std::string& file, Json& out,
                std::optional<TableError>& error) {
  try {
    engine::assets::CheckJsonDepth(text);
    out = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // The reader's message repeats its own position; keep only the part after the last ':'.
    std::string why = e.what();
    if (auto p = why.rfind(": "); p != std::string::npos) why = why.substr(p + 2);
    // byte is one past the offending character.
    error = TableError{file, LineColumn(text, e.byte == 0 ? 0 : e.byte - 1), "invalid JSON: " + why};
    return false;
  } catch (const Json::exception& e) {
    // A number too large for a double ("1e999"): the reader names the number but not where it
    // is, so the position is that of its first appearance.
    const std::string why = e.what();
    std::string position;
    // The number stands between the first and last quote of the message; without a non-empty
    // quoted part the position stays empty.
    if (auto a = why.find('\''), b = why.rfind('\''); a != std::string::npos && b > a + 1) {
      if (auto at = text.find(why.substr(a + 1, b - a - 1)); at != std::string_view::npos) position = LineColumn(text, at);
    }
    // Skips the library's bracketed exception tag and the space after it.
    error = TableError{file, position, "invalid JSON: " + why.substr(why.find(']') + 2)};
    return false;
  }
  // An empty array passes and gives a table without rows.
  if (!out.is_array()) {
    error = TableError{file, "", "expected an array of rows, found " + std::string(out.type_name())};
    return false;
  }
  return true;
}

// Takes the ID if it is a string, otherwise Key: index 1 with ID "A1" gives row 2 (ID "A1"). It
// accepts rows that are not objects, because ParseTable builds the label before checking the row's
// type.
std::string RowLabel(size_t index, const Json& row) {
  std::string label = "row " + std::to_string(index + 1);
  if (row.is_object()) {
    for (const char* key : {"ID", "Key"}) {
      auto it = row.find(key);
      if (it != row.end() && it->is_string()) {
        label += " (" + std::string(key) + " \"" + it->get<std::string>() + "\")";
        break;
      }
    }
  }
  return label;
}

// Relies on known_ being filled by VisitFields, so it must be called after that. Only the row's
// own fields are compared; nested objects are read by an inner reader with its own list.
std::vector<std::string> RowReader::UnknownFields() const {
  std::vector<std::string> out;
  for (auto it = row_.begin(); it != row_.end(); ++it) {
    const std::string& key = it.key();
    const bool known = std::any_of(known_.begin(), known_.end(),
                                   [&](const char* k) { return key == k; });
    if (!known) out.push_back(key);
  }
  return out;
}

void RowReader::Fail(const std::string& path, const std::string& expected, const Json& got) {
  // Keeps the first mistake; later ones must not overwrite its position.
  if (error_) return;
  error_ = TableError{file_, where_ + ", field " + path, expected + ", found " + Describe(got)};
}

void RowReader::Read(const Json& v, std::string& out, const std::string& path) {
  if (!v.is_string()) return Fail(path, "expected a text", v);
  out = v.get<std::string>();
}

void RowReader::Read(const Json& v, int32_t& out, const std::string& path) {
  if (!v.is_number()) return Fail(path, "expected an integer", v);
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // A whole number written as a float is accepted: 3.0 reads as 3, while 2.5 is an error.
    if (d != std::floor(d)) return Fail(path, "expected an integer", v);
    // The range is checked before the cast, since converting an out-of-range double to int32_t is
    // undefined.
    if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
      return Fail(path, "expected a 32-bit integer", v);
    out = static_cast<int32_t>(d);
    return;
  }
  // The parser stores non-negative integers as unsigned. They are compared as uint64_t because
  // values above the int64_t maximum would turn negative in the signed branch and be reported or
  // accepted on a wrong value.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      return Fail(path, "expected a 32-bit integer", v);
    out = static_cast<int32_t>(u);
    return;
  }
  const auto i = v.get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
    return Fail(path, "expected a 32-bit integer", v);
  out = static_cast<int32_t>(i);
}

// Integers are accepted too; narrowing to float may round the value.
void RowReader::Read(const Json& v, float& out, const std::string& path) {
  if (!v.is_number()) return Fail(path, "expected a number", v);
  out = v.get<float>();
}

void RowReader::Read(const Json& v, double& out, const std::string& path) {
  if (!v.is_number()) return Fail(path, "expected a number", v);
  out = v.get<double>();
}

}  // namespace table_detail
}  // namespace ZorviGame
