/*
 * Builds a list of library names and version texts for display. SDL, its add-on libraries, SQLite,
 * OpenSSL and libcurl are asked through function calls, so they report the copy that is loaded.
 * The versions of spdlog and nlohmann-json come from header macros and are therefore fixed when
 * this code is compiled.
 */
#include "engine/core/Versions.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <curl/curl.h>
#include <openssl/crypto.h>
#include <spdlog/version.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Joins the three numbers with dots, so 2, 30 and 1 give "2.30.1"; a null pointer gives "?".
std::string Text(const SDL_version* v) {
  return v ? std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch) : "?";
}
}  // namespace

std::vector<std::pair<std::string, std::string>> LibraryVersions() {
  SDL_version sdl;
  SDL_GetVersion(&sdl);
  const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
  return {
      {"SDL", Text(&sdl)},
      {"SDL_ttf", Text(TTF_Linked_Version())},
      {"SDL_mixer", Text(Mix_Linked_Version())},
      {"SDL_image", Text(IMG_Linked_Version())},
      {"SQLite", sqlite3_libversion()},
      {"OpenSSL", OpenSSL_version(OPENSSL_VERSION_STRING)},
      {"libcurl", curl && curl->version ? curl->version : "?"},
      {"spdlog", std::to_string(SPDLOG_VER_MAJOR) + "." + std::to_string(SPDLOG_VER_MINOR) + "." +
                     std::to_string(SPDLOG_VER_PATCH)},
      {"nlohmann-json", std::to_string(NLOHMANN_JSON_VERSION_MAJOR) + "." + std::to_string(NLOHMANN_JSON_VERSION_MINOR) +
                            "." + std::to_string(NLOHMANN_JSON_VERSION_PATCH)},
  };
}

}  // namespace engine
