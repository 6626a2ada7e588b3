#pragma once
// Game-wide state: the developer switches, the flags the HUD, the offers and the vehicle tasks
// share, the first screen, and the double-income period (a timed boost of all revenue).
#include <functional>
#include <string_view>
#include <utility>

#include "engine/scene/Scene.h"
#include "game/core/EventManager.h"
#include "game/core/Singleton.h"

namespace ZorviGame {

// The first screen the launcher chose.
enum class LaunchDecision { None, Account, Tutorial, DataUI };
std::string_view LaunchDecisionName(LaunchDecision d);

// What one frame of the double-income step did (the HUD shows the countdown from it).
struct DoubleTimeTick {
  bool running = false;  // a period was running at this frame
  int remaining = 0;     // RemainingDoubleTime at this frame (when running)
  bool ended = false;    // the period ended at this frame
};

class GameManager : public Singleton<GameManager> {
 public:
  // Sets EventLength to the number of EventID names.
  void OnSingletonInit() override;

  bool ShowEft = true;    // nothing reads it
  bool ShowTopUI = true;  // HUD opaque when set (applied on HideOrShow)
  bool ShowUI = true;     // building panels opaque and camera flights on when set
  ZorviGame::EventID EventID = ZorviGame::EventID::None;  // only its type matters
  int EventLength = 0;
  int CurBuildTime = 600;  // seconds, counted from DoubleTimeDate
  bool FirstTime = true;
  bool InDoubleTime = false;
  int DoubleMultiple = 1;  // 2 while a period runs
  engine::SceneObject* TheShip = nullptr;
  engine::SceneObject* SuperCar = nullptr;
  bool RichManWindow = false;
  bool RichManDance = false;
  bool GetDiamond = false;
  int GMCount = 0;

  // When the period was last started or extended (OLE date of local time; missing = now).
  double DoubleTimeDate() const;
  void SetDoubleTimeDate(double oleDate);
  // CurBuildTime minus the whole seconds elapsed since DoubleTimeDate; may be negative.
  int RemainingDoubleTime() const;

  // Opens the loading panel, then the account page (no e-mail), or checks the tutorials and
  // opens the HUD once the first tutorial is complete.
  void Launcher();
  LaunchDecision lastLaunch() const { return lastLaunch_; }
  // The tutorial manager's guide check, run by the launcher (none: no tutorial is checked).
  void SetGuideCheck(std::function<void()> check) { guideCheck_ = std::move(check); }

  // Starts or extends a double-income period: 600 s from idle, else what is left + 600 s,
  // never more than 1800 s. Always true.
  bool DoStartDoubleTime(bool fromInit = false);

  // The per-frame double-income step, for the HUD to call once per frame: keeps
  // DoubleMultiple at 2 while a period runs and ends the period once RemainingDoubleTime < 0.
  DoubleTimeTick UpdateDoubleTime();

  // A fresh start of the game from the store (the developer panel's wipe); the window's loop
  // takes the request and starts the game again.
  void RequestRestart() { restartRequested_ = true; }
  bool TakeRestartRequest() { return std::exchange(restartRequested_, false); }

 private:
  bool restartRequested_ = false;
  LaunchDecision lastLaunch_ = LaunchDecision::None;
  std::function<void()> guideCheck_;
};

}  // namespace ZorviGame
