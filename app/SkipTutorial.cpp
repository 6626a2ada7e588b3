/*
 * Writes 1 under the first-guide key, the value PrepareTutorialStore reads as a completed
 * tutorial, after preparing and opening the store.
 */
#include "AppOptions.h"
#include "engine/store/Store.h"
#include "game/core/GameEntry.h"

namespace app {

bool StoreTutorialComplete(const std::string& storePath, std::string* error) {
  if (!PrepareStoreFolder(storePath, error)) return false;
  auto store = engine::Store::Open(storePath, error);
  if (!store) return false;
  store->SetInt(ZorviGame::kFirstGuideKey, 1);
  return true;
}

}  // namespace app
