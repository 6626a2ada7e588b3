/*
 * Works out where the program keeps and finds its files, from the environment and the program's
 * own location. Most lookups return an empty string when there is no place, while
 * ResolveContentDir ends at a compiled-in folder. Both it and InstalledFontFile build on
 * InstalledDataDir.
 */
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "AppOptions.h"

namespace app {

std::string DefaultStorePath() {
  std::filesystem::path base;
  // A variable that is set but empty counts as unset, so HOME is tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {};
  }
  return (base / "hot-spring-resort" / "prefs.sqlite").string();
}

std::string DefaultWindowGeometryPath() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return (base / "hot-spring-resort" / "window.json").string();
}

std::string InstalledDataDir() {
  char* base = SDL_GetBasePath();  // the program's folder, with a trailing separator
  if (!base) return {};
  const std::filesystem::path dir = std::filesystem::path(base) / RESORT_DATA_FROM_BIN;
  // The path above holds its own copy of the text, so SDL's buffer can go.
  SDL_free(base);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir / "content", ec)) return {};
  return dir.lexically_normal().string();
}

std::string InstalledFontFile() {
  const std::string data = InstalledDataDir();
  if (data.empty()) return {};
  const auto font = std::filesystem::path(data) / "fonts" / "wqy-microhei.ttc";
  std::error_code ec;
  return std::filesystem::is_regular_file(font, ec) ? font.string() : std::string();
}

std::string ResolveContentDir(const std::string& fromOption) {
  // An explicit choice is returned unchecked; RunAutoplay and RunPlay test that the folder exists.
  if (!fromOption.empty()) return fromOption;
  if (const char* env = std::getenv("RESORT_CONTENT"); env && *env) return env;
  if (const std::string data = InstalledDataDir(); !data.empty()) return data + "/content";
  return RESORT_CONTENT_DIR;
}

bool PrepareStoreFolder(const std::string& storePath, std::string* error) {
  if (storePath == ":memory:") return true;
  const auto folder = std::filesystem::path(storePath).parent_path();
  // A bare file name such as "prefs.sqlite" has no parent folder to create.
  if (folder.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // ec is tested rather than the return value, which is also false when the folder already exists.
  if (ec) {
    if (error) *error = "cannot create the folder " + folder.string() + " for the store " + storePath + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace app
