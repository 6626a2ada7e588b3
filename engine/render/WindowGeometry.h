#pragma once
// The window's place and size between runs, kept in a small JSON file:
//   {"x": 120, "y": 80, "width": 540, "height": 960, "fullscreen": false}
#include <optional>
#include <string>

namespace engine::render {

struct WindowGeometry {
  int x = 0, y = 0;            // top left, in desktop points
  int width = 540, height = 960;
  bool fullscreen = false;
  bool operator==(const WindowGeometry&) const = default;
};

// The geometry in the file; none when there is no file, and none with *warning set when the
// file is damaged (not JSON, a field missing or out of range), so the caller can say so.
std::optional<WindowGeometry> LoadWindowGeometry(const std::string& path, std::string* warning);
// Writes the file (and its folder) through a temporary file, so a crash never leaves half of it;
// false with the reason.
bool SaveWindowGeometry(const std::string& path, const WindowGeometry& geometry, std::string* error);

}  // namespace engine::render
