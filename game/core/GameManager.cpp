/*
 * Chooses the first screen and runs the double-income period. The period is kept as a length,
 * CurBuildTime, and a start date, DoubleTimeDate; the time left is computed from these and the
 * wall clock, so it also runs down while the game is closed. Launcher restores the length and the
 * flag, DoStartDoubleTime rewrites length and date, and UpdateDoubleTime ends the period.
 */
#include "game/core/GameManager.h"

#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/core/GameEntry.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

namespace {
constexpr int kDoublePeriod = 600;      // seconds one advertisement buys
constexpr int kDoublePeriodMax = 1800;  // the longest a period may be extended to

GameDataManager& Store() { return *GameDataManager::Instance(); }
}  // namespace

std::string_view LaunchDecisionName(LaunchDecision d) {
  switch (d) {
    case LaunchDecision::None: return "none";
    case LaunchDecision::Account: return "Page_ACCOUNT";
    case LaunchDecision::Tutorial: return "tutorial";
    case LaunchDecision::DataUI: return "Page_DataUI";
  }
  return "";
}

void GameManager::OnSingletonInit() { EventLength = kEventIDCount; }

double GameManager::DoubleTimeDate() const { return Store().GetDate(StoreKey::DoubleTimeDate); }

void GameManager::SetDoubleTimeDate(double oleDate) { Store().SetDate(StoreKey::DoubleTimeDate, oleDate); }

int GameManager::RemainingDoubleTime() const {
  // With CurBuildTime 600 and 250 s elapsed, 350 remain. A start date ahead of now counts as
  // negative elapsed time and raises the result. WholeSecondsSince is bounded to 1e9 either way,
  // so the cast to int fits.
  return CurBuildTime - static_cast<int>(DateUtil::WholeSecondsSince(DoubleTimeDate()));
}

void GameManager::Launcher() {
  auto* ui = UIManager::Instance();
  ui->OpenUI("Page_Loading", UILevel::PopUI);
  TheShip = nullptr;
  GMCount = 0;
  InDoubleTime = Store().GetInt(StoreKey::InDoubleTime, 0) == 1;
  // A period never lasts longer than 1800 s; anything else stored is damaged.
  CurBuildTime = Store().GetInt(StoreKey::CurBuildTime, 0, 0, 1800);

  if (Store().GetString(StoreKey::Email, "").empty()) {
    ui->OpenUI("Page_ACCOUNT", UILevel::PopUI);
    lastLaunch_ = LaunchDecision::Account;
  } else {
    // Runs before the tutorial flag is read, so a completion recorded by the check already counts
    // below.
    if (guideCheck_) guideCheck_();
    if (Store().GetInt(kFirstGuideKey, 0) != 1) {
      // The first tutorial opens what it needs.
      lastLaunch_ = LaunchDecision::Tutorial;
    } else {
      ui->OpenUI("Page_DataUI", UILevel::PopUI);
      lastLaunch_ = LaunchDecision::DataUI;
    }
  }
  engine::log::Info("启动界面:" + std::string(LaunchDecisionName(lastLaunch_)));
}

bool GameManager::DoStartDoubleTime(bool /*fromInit*/) {
  // Only the stored flag changes here. The member InDoubleTime keeps its old value until the end,
  // so the branch below can tell a new period from an extension.
  Store().SetBool(StoreKey::InDoubleTime, true);
  engine::log::Info(std::string("InDoubleTime :") + (InDoubleTime ? "True" : "False"));
  if (!InDoubleTime || FirstTime) {
    // FirstTime starts out true, so the first call comes here even when a stored period is
    // running: 350 s left stay 350, and 600 s are granted only when nothing is left.
    const int remaining = RemainingDoubleTime();
    CurBuildTime = remaining > 0 ? remaining : kDoublePeriod;
    Store().SetInt(StoreKey::CurBuildTime, CurBuildTime);
    engine::log::Info("InDoubleTime F, CurBuildTime :" + std::to_string(CurBuildTime));
  } else {
    // With 1000 s left this gives 1600; with 1500 left it gives 2100, which the cap below cuts to
    // 1800.
    CurBuildTime = RemainingDoubleTime() + kDoublePeriod;
    Store().SetInt(StoreKey::CurBuildTime, CurBuildTime);
    engine::log::Info("CurBuildTime++ :" + std::to_string(CurBuildTime) +
                      "  RemainingDoubleTime: " + std::to_string(RemainingDoubleTime()));
    if (CurBuildTime >= kDoublePeriodMax) {
      CurBuildTime = kDoublePeriodMax;
      Store().SetInt(StoreKey::CurBuildTime, CurBuildTime);
      engine::log::Info("CurBuildTime :" + std::to_string(kDoublePeriodMax));
    }
  }
  FirstTime = false;
  InDoubleTime = Store().GetBool(StoreKey::InDoubleTime, false);
  // Must follow the calculations above, which measure from the old date. Moving the date first
  // would make the elapsed time zero and hand back seconds already used.
  SetDoubleTimeDate(DateUtil::NowOle());
  return true;
}

DoubleTimeTick GameManager::UpdateDoubleTime() {
  DoubleTimeTick tick;
  if (!InDoubleTime) return tick;
  tick.running = true;
  // Neither Launcher nor DoStartDoubleTime sets the multiplier, so doubling begins with the first
  // step after them. A restored period that has already run out is put back to 1 within the same
  // call.
  DoubleMultiple = 2;
  tick.remaining = RemainingDoubleTime();
  if (tick.remaining < 0) {  // 0 still counts as running
    DoubleMultiple = 1;
    Store().SetBool(StoreKey::InDoubleTime, false);
    InDoubleTime = Store().GetBool(StoreKey::InDoubleTime, false);
    CurBuildTime = kDoublePeriod;
    Store().SetInt(StoreKey::CurBuildTime, kDoublePeriod);
    tick.ended = true;
  }
  return tick;
}

}  // namespace ZorviGame
