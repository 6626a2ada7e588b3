#pragma once
// Makes the panel classes of the first playable game the panels opened by their names
// ("Page_Loading", "Page_ACCOUNT", "Page_DataUI", "Page_LevelUp", ...). Idempotent; must run
// before the launcher opens the first panel.
namespace ZorviGame {

void RegisterPlayablePanels();

}  // namespace ZorviGame
