/*
 * Hands out loaders from one shared cache and takes them back for reuse. A loader notes each name
 * asked of it and passes the request on to the engine; recycling clears those notes and unloads no
 * picture or layout.
 */
#include "game/ui/ResLoader.h"

#include "engine/render/Sprites.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutLoader.h"

namespace ZorviGame {

// `all` owns the loaders for good, while `free` only points at the idle ones.
struct ResLoaderCache {
  std::vector<std::unique_ptr<ResLoader>> all;
  std::vector<ResLoader*> free;
  int live = 0;
};

namespace {
ResLoaderCache& Cache() {
  static ResLoaderCache cache;
  return cache;
}
}  // namespace

ResLoader* ResLoader::Allocate() {
  auto& c = Cache();
  ResLoader* l = nullptr;
  if (!c.free.empty()) {
    l = c.free.back();
    c.free.pop_back();
  } else {
    c.all.push_back(std::unique_ptr<ResLoader>(new ResLoader()));
    l = c.all.back().get();
  }
  l->inUse_ = true;
  l->loaded_.clear();
  ++c.live;
  return l;
}

void ResLoader::Recycle(ResLoader* loader) {
  // Without the inUse_ check a second return would list the loader twice, and two owners would
  // later share it.
  if (!loader || !loader->inUse_) return;
  auto& c = Cache();
  loader->inUse_ = false;
  loader->loaded_.clear();
  c.free.push_back(loader);
  --c.live;
}

int ResLoader::LiveCount() { return Cache().live; }

const engine::render::Sprite* ResLoader::LoadSprite(std::string_view name) {
  // Noted before the load, so a name that fails is listed too.
  loaded_.emplace_back(name);
  return engine::render::Sprites::Get(name);
}

std::string ResLoader::LoadMaterial(std::string_view name) {
  loaded_.emplace_back(name);
  // The UI knows one material besides the default look.
  return name == engine::ui::kGrayMaterial ? std::string(engine::ui::kGrayMaterial) : std::string();
}

engine::SceneObject* ResLoader::LoadLayout(std::string_view name, engine::SceneObject* parent) {
  loaded_.emplace_back(name);
  return engine::ui::LoadLayout(name, parent).root;
}

}  // namespace ZorviGame
