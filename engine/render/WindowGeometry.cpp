/*
 * Keeps a window's place and size in a small JSON file. Loading takes the file whole or not at
 * all: one missing or out-of-range number gives nullopt, so the caller never gets a half-filled
 * geometry. Saving writes a temporary file and renames it over the old one, so a failed write
 * leaves the earlier file as it was.
 */
#include "engine/render/WindowGeometry.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace engine::render {

namespace {
// Far larger than any desktop, small enough that no window system chokes on it.
constexpr int kMaxSize = 16384;
constexpr int kMinSize = 100;
// Used with both signs, since a display left of or above the main one has negative coordinates.
constexpr int kMaxPosition = 65536;

bool ReadInt(const nlohmann::json& j, const char* key, int lo, int hi, int* out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  // Read as 64 bits so the range is tested before narrowing: 4294967396 is refused, where an int
  // could wrap to 100.
  const auto v = it->get<int64_t>();
  if (v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}
}  // namespace

std::optional<WindowGeometry> LoadWindowGeometry(const std::string& path, std::string* warning) {
  std::error_code ec;
  // A file that does not exist is a normal case and gives no warning.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto damaged = [&](const std::string& why) -> std::optional<WindowGeometry> {
    if (warning) *warning = "the window geometry in " + path + " is ignored: " + why;
    return std::nullopt;
  };
  if (!in) return damaged("it cannot be read");
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return damaged("it is not a JSON object");
  WindowGeometry g;
  if (!ReadInt(j, "x", -kMaxPosition, kMaxPosition, &g.x) || !ReadInt(j, "y", -kMaxPosition, kMaxPosition, &g.y))
    return damaged("no usable position");
  if (!ReadInt(j, "width", kMinSize, kMaxSize, &g.width) || !ReadInt(j, "height", kMinSize, kMaxSize, &g.height))
    return damaged("no usable size");
  // May be absent, unlike the numbers; only a value of the wrong type rejects the file.
  if (auto it = j.find("fullscreen"); it != j.end()) {
    if (!it->is_boolean()) return damaged("fullscreen is not true or false");
    g.fullscreen = it->get<bool>();
  }
  return g;
}

bool SaveWindowGeometry(const std::string& path, const WindowGeometry& g, std::string* error) {
  const std::filesystem::path file(path);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    if (error) *error = "cannot create the folder " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  const nlohmann::ordered_json j = {
      {"x", g.x}, {"y", g.y}, {"width", g.width}, {"height", g.height}, {"fullscreen", g.fullscreen}};
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << '\n';
    // Pushes buffered text out so that a write error shows in the check below; the inner block
    // then closes the file before the rename.
    out.flush();
    if (!out) {
      if (error) *error = "cannot write " + temp;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    if (error) *error = "cannot replace " + path + ": " + ec.message();
    // Comes after the message is built, because it overwrites ec.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine::render
