#pragma once
// The tutorials' identifiers, their stored completion flags, and the step numbers that the game
// reports to the running first tutorial with FinishOneGuide while it is not complete.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ZorviGame {

enum class GuideID : int32_t {
  新手引导 = 0,      // first-run tutorial (the only one the tutorial manager registers)
  车间区域引导 = 1,  // workshop area
  金库升级引导 = 2,  // treasury upgrade
  研究系统引导 = 3,  // research system
  前厅区域引导 = 4,  // lobby area
  浴室引导 = 5,      // bathroom
  浴室升级引导 = 6,  // bathroom upgrade
  人物引导 = 7,      // characters
};

// Every identifier in order.
std::span<const GuideID> AllGuideIDs();
// The identifier's name ("新手引导"); a value outside the enumeration gives its decimal number.
std::string GuideName(GuideID id);
std::optional<GuideID> ParseGuideID(std::string_view name);

// "GuideID" + name, e.g. "GuideID新手引导": 1 means done; missing or any other value, not done.
std::string GuideKey(GuideID id);
// Read afresh from the store on every call.
bool IsGuideClear(GuideID id);
// The first tutorial ("新手引导") is not done yet.
bool InFirstTutorial();
// Stores 1 under the tutorial's key (the tutorial manager and its completing task call this).
void MarkGuideClear(GuideID id);

// Step numbers sent with FinishOneGuide (the dialogue panel sends it without a number).
namespace GuideStep {
inline constexpr int CarParked = 1;              // a vehicle finished its path at a parking space
inline constexpr int CheckInStarted = 2;         // 1.75 s after a guest starts checking in
inline constexpr int CheckInFinished = 3;        // 1.75 s after a guest finished checking in
inline constexpr int UnlockPanelOpened = 4;      // the unlock panel opens
inline constexpr int BuildStartedWithMoney = 5;  // a build paid with money has started
inline constexpr int BuildFinishedWithDiamonds = 6;  // a build finished at once with diamonds
inline constexpr int ShowerStarted = 7;          // a guest starts showering
inline constexpr int LevelUpPanelOpened = 10;    // sent at every opening, also after the tutorial
inline constexpr int ItemLevelledUp = 11;        // an item was levelled up on the level-up panel
inline constexpr int TaskButtonPressed = 17;     // the HUD's task button
inline constexpr int TaskEntryPressed = 18;      // a task entry's button
inline constexpr int LevelUpPanelClosed = 31;    // the level-up panel closes
}  // namespace GuideStep

}  // namespace ZorviGame
