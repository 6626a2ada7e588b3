#pragma once
// Makes the panel classes of the first playable game the panels opened by their names
// ("Page_Loading", "Page_ACCOUNT", "Page_DataUI", "Page_LevelUp", ...). Idempotent; must run
// before the launcher opens the first panel.
#include <string>
#include <vector>

namespace ZorviGame {

void RegisterPlayablePanels();
// The layouts those panels load (Layouts/<name>.json); start-up requires each.
std::vector<std::string> PlayableLayoutNames();

}  // namespace ZorviGame
