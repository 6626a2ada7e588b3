#pragma once
// Pictures by name. A name from the tables or layouts ("money", "img_zy_pdm", an `IconName`) is
// the file content/Sprites/<name>.png when it exists; otherwise a generated icon: a few known
// names are drawn as proper pictures (coin, diamond, worker, researcher, lock, ...), any other as
// a rounded badge whose colour and glyph come from the name, so every name looks the same on
// every run and different names are told apart.
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine::render {

struct Sprite {
  std::string name;
  SDL_Surface* surface = nullptr;  // 32-bit RGBA, owned by the library
  SDL_Surface* gray = nullptr;     // the "gray_mat" version, made on first use
  int width = 0, height = 0;
  bool generated = false;
  uint32_t id = 0;  // unique per loaded picture, for texture caches
  SDL_Surface* Surface(bool grayLook) const;
};

class Sprites {
 public:
  // Null for an empty name. A name that would leave the sprites folder is refused (logged once)
  // and gets a generated badge instead.
  static const Sprite* Get(std::string_view name);
  // Whether a picture file exists for the name.
  static bool HasFile(std::string_view name);
  // Forgets every picture (textures made from them must be dropped first).
  static void Clear();
  // Side of a generated icon in pixels.
  static constexpr int kIconSize = 128;
};

// Draws the generated icon for a name; the caller owns the surface.
SDL_Surface* GenerateIcon(std::string_view name, int size);

}  // namespace engine::render
