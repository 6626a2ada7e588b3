/*
 * Reads whole files, either below one process-wide data root or from any given path. Relative
 * names are checked first, then joined to the root, then read; the root is shared state without a
 * lock, so set it before other threads read.
 */
#include "engine/fs/Fs.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine::fs {

namespace {
std::string& Root() {
  // Created on first use, so it is ready even for code that runs during static initialisation.
  static std::string root = "content";
  return root;
}
}  // namespace

void SetDataRoot(std::string root) { Root() = std::move(root); }

const std::string& DataRoot() { return Root(); }

std::string DataPath(std::string_view rel) {
  const std::string& root = Root();
  // An empty root returns the path as given, and also keeps back() below from being called on an
  // empty string.
  if (root.empty()) return std::string(rel);
  if (rel.empty()) return root;
  std::string out = root;
  if (out.back() != '/') out += '/';
  while (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
  out += rel;
  return out;
}

bool IsSafeRelative(std::string_view rel) {
  if (rel.empty() || rel.front() == '/' || rel.front() == '\\') return false;
  if (rel.find('\0') != std::string_view::npos) return false;
  // Look at every part between separators; Windows-style separators count too.
  size_t start = 0;
  // Compares whole parts, so "a/../b" is refused while "a..b" passes. A trailing separator leaves
  // an empty last part, which is allowed.
  while (start <= rel.size()) {
    size_t end = rel.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = rel.size();
    if (rel.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool Exists(std::string_view rel) {
  if (!IsSafeRelative(rel)) return false;
  std::error_code ec;
  // The error-code form returns false on a failed lookup instead of throwing.
  return std::filesystem::is_regular_file(DataPath(rel), ec);
}

std::optional<std::string> ReadFileAt(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
  } catch (const std::exception&) {
    // The stream buffer throws on a read error (a file that became a folder, a bad disk).
    return std::nullopt;
  }
}

std::optional<std::string> ReadText(std::string_view rel) {
  if (!IsSafeRelative(rel)) return std::nullopt;
  auto text = ReadFileAt(DataPath(rel));
  // On a text shorter than three bytes, compare uses what is there, so an empty file passes
  // through unchanged.
  if (text && text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
  return text;
}

}  // namespace engine::fs
