/*
 * Contexts nest: a new one becomes current and its destructor restores the previous one, so they
 * must end in reverse order of creation.
 */
#include "game/core/Singleton.h"

#include <stdexcept>

namespace ZorviGame {

namespace {
GameContext* g_current = nullptr;
}

GameContext::GameContext() : previous_(g_current) {
  g_current = this;
  ++epoch_;
}

GameContext::~GameContext() {
  // Runs while this context is still current, so destructors can still look up other managers
  // through it.
  for (auto it = deleters_.rbegin(); it != deleters_.rend(); ++it) (*it)();
  g_current = previous_;
  ++epoch_;
}

GameContext& GameContext::Current() {
  if (!g_current) throw std::logic_error("no game context");
  return *g_current;
}

bool GameContext::HasCurrent() { return g_current != nullptr; }

}  // namespace ZorviGame
