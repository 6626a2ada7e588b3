// `resort autoplay`: the player bot plays from an empty store through the game's own taps, in
// sessions with the game closed in between (the device clock moves on, so builds and research
// finish while it is closed), and reports how the game paces.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include "AppOptions.h"
#include "Tutorial.h"
#include "View.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/agents/ResortSession.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/PacingReport.h"
#include "game/autoplay/StallWatch.h"
#include "game/core/LocalizationManager.h"
#include "game/data/TaskData.h"
#include "game/core/GameEntry.h"
#include "game/core/Singleton.h"
#include "game/data/DataManager.h"
#include "game/progression/GuideID.h"
#include "game/progression/StudyManager.h"
#include "game/progression/TaskManager.h"
#include "game/ui/guide/TutorialPlayer.h"
#include "game/data/BuildingData.h"
#include "game/world/BuildingBase.h"
#include "game/ui/UIManager.h"
#include "game/world/MapManager.h"

namespace app {

namespace {

// The same step goes to the game and to the device clock, so the two move in lockstep.
constexpr float kFrame = 1.0f / 60.0f;
// Local midnight of today, as device (Unix) seconds, and the zone's offset.
double TodayMidnight(int& offset) {
  engine::SystemWallClock system;
  const double now = std::floor(system.NowUnix());
  offset = system.UtcOffsetAt(now);
  const double local = now + offset;
  // The day is cut in local time and then turned back to Unix time. With an offset of 3600 and now
  // = 90000, local is 93600, which rounds down to 86400, and the result is 82800: 23:00 UTC,
  // midnight in that zone.
  return std::floor(local / 86400) * 86400 - offset;
}

// The hours of the day the sessions start at: spread from 08:00 to 20:00 (one: 09:00).
double SessionStartHour(int index, int count) {
  // A single session is answered here, which also keeps the division below away from count - 1 =
  // 0.
  if (count <= 1) return 9;
  // Three sessions start at 8, 14 and 20; two start at 8 and 20.
  return 8 + 12.0 * index / (count - 1);
}

std::string Clock(double unix, int offset) {
  const long local = static_cast<long>(std::floor(unix + offset));
  // The second remainder keeps the value in 0..86399 even when local is negative, since % keeps
  // the sign in C++. A local time of 93600 leaves 7200, printed as "02:00".
  const long inDay = ((local % 86400) + 86400) % 86400;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", inDay / 3600, (inDay % 3600) / 60);
  return buf;
}

}  // namespace

// Reads the count before the first 'x', then a number whose last character is the unit. count and
// seconds are written only on success, so a caller's values survive a rejected text.
bool ParseSessions(const std::string& text, int& count, double& seconds) {
  const auto x = text.find('x');
  // There must be something on both sides of the 'x': "x30m" and "3x" stop here. "3xm" gets past,
  // but its empty number makes std::stod throw, which ends in false as well.
  if (x == std::string::npos || x == 0 || x + 2 > text.size()) return false;
  try {
    size_t used = 0;
    const int n = std::stoi(text.substr(0, x), &used);
    // used must reach the 'x', because std::stoi stops quietly at the first character it cannot
    // read: "3ax30m" would otherwise count as 3.
    if (used != x || n < 1 || n > 24) return false;
    const std::string len = text.substr(x + 1);
    const char unit = len.back();
    const double v = std::stod(len.substr(0, len.size() - 1), &used);
    if (used != len.size() - 1 || v <= 0) return false;
    const double s = unit == 'h' ? v * 3600 : unit == 'm' ? v * 60 : unit == 's' ? v : -1;
    // An unknown unit arrives here as -1. The sessions of one day may fill at most 24 hours
    // together: "3x8h" is exactly 86400 s and passes, "4x8h" is 115200 s and does not.
    if (s <= 0 || s * n > 86400) return false;
    count = n;
    seconds = s;
    return true;
  } catch (const std::exception&) {
    // std::stoi and std::stod throw when there is no number or it is out of range; both cases
    // count as malformed text.
    return false;
  }
}

// Checks the options, plays day by day and session by session on one store file, then prints and
// writes the results. Each session builds a fresh engine and game; what carries over is the store
// plus the totals kept outside the loops (playBase, servedBase, made, rec, watch). stall is both
// the message and the stop flag: once it holds text, every loop ends.
int RunAutoplay(const CommonOptions& common, const AutoplayOptions& opts) {
  namespace fs = std::filesystem;
  int sessions = 0;
  double sessionSeconds = 0;
  if (!ParseSessions(opts.sessions, sessions, sessionSeconds)) {
    std::fprintf(stderr, "resort autoplay: --sessions must be COUNTxLENGTH with m, h or s, e.g. 3x30m (got \"%s\")\n",
                 opts.sessions.c_str());
    return kExitEnvironment;
  }
  if (!fs::is_directory(common.content)) {
    std::fprintf(stderr, "resort: the content folder %s does not exist\n", common.content.c_str());
    return kExitEnvironment;
  }
  // The earlier run is read before playing, so that a wrong folder costs no week of play.
  std::optional<ZorviGame::autoplay::Baseline> baseline;
  if (!opts.baseline.empty()) {
    if (opts.report.empty()) {
      std::fprintf(stderr, "resort autoplay: --baseline needs --report (the comparison is part of the report)\n");
      return kExitEnvironment;
    }
    std::string why;
    baseline = ZorviGame::autoplay::ReadBaseline(opts.baseline, &why);
    if (!baseline) {
      std::fprintf(stderr, "resort autoplay: --baseline: %s\n", why.c_str());
      return kExitEnvironment;
    }
  }
  // A file store, so that closing the game between sessions keeps the progress.
  fs::path scratch;
  std::string storePath;
  if (common.store) {
    // Closing the game between sessions must keep the progress: a store in memory would not.
    if (*common.store == ":memory:") {
      std::fprintf(stderr, "resort autoplay: --store :memory: would forget the game between sessions; name a file, or "
                           "leave --store out for a scratch file\n");
      return kExitEnvironment;
    }
    storePath = *common.store;
  } else {
    // The process ID in the name keeps runs going on at the same time out of each other's store.
    // scratch stays empty when --store is given, and the clean-up at the end relies on that.
    scratch = fs::temp_directory_path() / ("resort-autoplay-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    storePath = (scratch / "prefs.sqlite").string();
  }
  std::string error;
  if (!PrepareStoreFolder(storePath, &error)) {
    std::fprintf(stderr, "resort: %s\n", error.c_str());
    return kExitEnvironment;
  }
  const ZorviGame::autoplay::PacingTargets targets = ZorviGame::autoplay::ReadPacingTargets(common.content, &error);
  // error is still empty before the targets are read, since PrepareStoreFolder fills it only when
  // it returns false. Text here therefore comes from the targets, and it does not stop the run.
  if (!error.empty()) std::fprintf(stderr, "resort autoplay: %s (the built-in targets are used)\n", error.c_str());

  int offset = 0;
  const double day1 = TodayMidnight(offset);
  ZorviGame::autoplay::PacingRecorder rec;
  ZorviGame::autoplay::AutoplayOptions botOptions;
  botOptions.ads = opts.ads;
  double playBase = 0;            // play seconds of the sessions before this one
  // Stays at -1 until this run has finished a tutorial; the stall check and the target check both
  // read that sign.
  double tutorialEnd = -1;        // play seconds
  long long servedBase = 0;
  std::string stall;
  ZorviGame::autoplay::StallWatch watch;
  std::map<std::string, int> made;
  std::string blockers;
  const auto wallStart = std::chrono::steady_clock::now();

  for (int day = 1; day <= opts.days && stall.empty(); ++day) {
    for (int s = 0; s < sessions && stall.empty(); ++s) {
      // With three sessions a day, the second one of day 2 starts at day1 + 86400 + 14 * 3600. The
      // jump from the end of the previous session is the time the game was closed.
      const double start = day1 + (day - 1) * 86400.0 + SessionStartHour(s, sessions) * 3600.0;
      engine::ManualWallClock* wall = nullptr;
      // The order of the locals matters: engine, then game, then resort, so they are destroyed in
      // reverse and the resort goes before the engine under it. wall points into this engine and
      // must not be used after the session's scope ends.
      std::unique_ptr<engine::Engine> engine = MakeEngine(common, storePath, /*virtualClock=*/true, &wall, start);
      if (!engine) return kExitEnvironment;
      ZorviGame::GameContext game;
      PreparePanels();
      ZorviGame::SessionOptions options;
      options.completeFirstTutorial = false;  // the bot plays it
      options.superCar = false;               // the HUD keeps the rich man coming
      options.richManWait = -1;               // the bot answers him
      options.shipEvery = 0;
      ZorviGame::ResortSession resort;
      if (std::string why = resort.Start(ZorviGame::DefaultStartupPlan(), options); !why.empty()) {
        std::fprintf(stderr, "resort: %s\n", why.c_str());
        return kExitStartup;
      }
      PrepareView();  // the camera director and the map's tap handling, as in the window
      engine::log::SetEnabled(opts.log);
      // Income is measured per session, so the last value and the minute counter start again at
      // zero with each new resort.
      double lastIncome = 0;
      int minute = 0;
      watch.SessionStarted(playBase);
      double nextLook = 0;
      // Play time over the whole run. playBase stays fixed during a session and takes in its
      // seconds only at the end.
      auto play = [&] { return playBase + resort.GameSeconds(); };
      // What the report sees after every frame.
      auto record = [&] {
        const double t = resort.GameSeconds();
        // One look per game second is enough for the recorder; the frames in between are skipped.
        if (t >= nextLook) {
          nextLook = t + 1;
          rec.Observe(play(), day, Clock(wall->NowUnix(), offset));
        }
        // The first row falls at 60 s, the second at 120 s. A session that ends partway through a
        // minute adds no row for the rest.
        if (t >= (minute + 1) * 60.0) {
          ++minute;
          const ZorviGame::SessionSample sample = resort.Sample();
          auto* dm = ZorviGame::DataManager::Instance();
          ZorviGame::autoplay::PacingRow row;
          row.playMinutes = play() / 60.0;
          row.day = day;
          row.clock = Clock(wall->NowUnix(), offset);
          row.money = dm->Money();
          row.capacity = dm->CurCapacity();
          row.diamonds = dm->Diamond();
          // The sample's income is a running total, so a row holds the difference: totals of 500
          // and then 800 give 300 for the second minute.
          row.incomePerMinute = sample.income - lastIncome;
          // The stall watch hears only of minutes that earned something.
          if (row.incomePerMinute > 0) watch.Income(play());
          lastIncome = sample.income;
          row.guestsServed = servedBase + sample.guestsServed;
          // Each building under construction ties up one builder: 3 builders with 2 sites leave 1
          // free. Researchers are counted the same way.
          row.freeBuilders = dm->WorkerNum() - static_cast<int>(ZorviGame::MapManager::Instance()->BuildingList().size());
          row.freeResearchers =
              dm->ResearcherNum() - static_cast<int>(ZorviGame::StudyManager::Instance()->StudyingItemList().size());
          row.stage = ZorviGame::TaskManager::Instance()->CurStateID();
          for (auto* b : ZorviGame::MapManager::Instance()->AllBuilding)
            if (b->Data() && b->Data()->MaxLevel > 1) row.levels[b->Data()->ID] = b->Data()->Level();
          rec.AddRow(std::move(row));
        }
      };
      auto frame = [&] {
        // The step comes first and the record last, so a row pairs the new game state with the
        // clock time that belongs to it.
        resort.Step(kFrame);
        wall->Advance(kFrame);
        record();
      };
      // The bot's hands run frame to let time pass, so the waits below move the game on and are
      // recorded too.
      ZorviGame::autoplay::PlayerHands hands(frame);
      ZorviGame::autoplay::AutoPlayer bot(hands, botOptions);

      // The loading screen first; then, for a new player, the sign-up page and the tutorial.
      for (int i = 0; i < 60 * 10 && ZorviGame::UIManager::Instance()->IsOpen("Page_Loading"); ++i) hands.Wait();
      // The guide's state decides, not the session number: once the store holds the tutorial as
      // done, later sessions go straight to free play.
      if (!ZorviGame::IsGuideClear(ZorviGame::GuideID::新手引导)) {
        while (resort.GameSeconds() < 30 && !bot.SignUp("autoplay.player@resort.com")) hands.Wait();
        ZorviGame::TutorialPlayer tutor;
        // The tutorial gets the resort and the clock directly instead of going through frame, so
        // record is handed over to keep its frames in the report.
        const TutorialRun run = PlayTutorial(resort, *wall, tutor, kTutorialLimit, record);
        if (!run.finished) {
          stall = "the tutorial could not be finished (waiting for " + run.waitingFor + ")";
          break;
        }
        tutorialEnd = play();
        rec.Note("tutorial finished", play(), day, Clock(wall->NowUnix(), offset));
        std::printf("tutorial finished after %s, %d taps\n", ZorviGame::autoplay::FormatPlayTime(play()).c_str(), run.taps);
      }
      double nextAct = 0;
      while (resort.GameSeconds() < sessionSeconds && stall.empty()) {
        const double t = resort.GameSeconds();
        if (t < nextAct) {
          hands.Wait();
          continue;
        }
        const std::string did = bot.Act(t);
        // The bot looks again after 1 s when it found nothing to do and after 0.25 s when it did
        // something. The time is read anew because acting can take game time: an action from 100.0
        // to 100.5 puts the next one at 100.75.
        nextAct = resort.GameSeconds() + (did.empty() ? 1.0 : 0.25);
        if (!did.empty() && !opts.quiet)
          std::printf("day %d %s  %-10s %s\n", day, Clock(wall->NowUnix(), offset).c_str(),
                      ZorviGame::autoplay::FormatPlayTime(play()).c_str(), did.c_str());
        const auto wanted = bot.Wanted();
        auto* dm = ZorviGame::DataManager::Instance();
        ZorviGame::autoplay::StallInputs in;
        in.play = play();
        in.money = dm->Money();
        in.capacity = dm->CurCapacity();
        for (const auto& p : wanted) {
          // A negative cheapest means no price yet, so the first purchase is always taken. Prices
          // of 500, 200 and 300 leave 200 and its description.
          if (in.cheapest < 0 || p.price < in.cheapest) {
            in.cheapest = p.price;
            in.cheapestWhat = p.Describe();
          }
          in.treasuryWanted |= p.kind == ZorviGame::autoplay::Purchase::Kind::Treasury;
        }
        // Dry means that something is wanted and even the cheapest of it is out of reach; with
        // nothing wanted it is false.
        rec.Dry(play(), in.cheapest >= 0 && in.money < in.cheapest);
        // The milestone is looked up by its text, so this string must match the recorder's name
        // for it exactly.
        in.everythingAtMax = rec.When("everything at its maximum").has_value();
        in.underWay = !ZorviGame::MapManager::Instance()->BuildingList().empty() ||
                      !ZorviGame::StudyManager::Instance()->StudyingItemList().empty();
        in.tutorialDone = tutorialEnd >= 0;
        auto* tasks = ZorviGame::TaskManager::Instance();
        in.stage = tasks->CurStateID();
        // Tasks that are completed or ready to be completed are left out, so the list names only
        // those still to be worked on.
        for (ZorviGame::TaskData* t : tasks->GetStateTaskDatas())
          if (!t->IsCompleted() && !t->IsReady2Complete()) in.openTasks.push_back(ZorviGame::LocalizationManager::Instance()->GetValue(t->Des));
        stall = watch.Check(in);
      }
      for (const auto& [k, n] : bot.Made()) made[k] += n;
      blockers = ZorviGame::autoplay::AutoPlayer::Blockers();
      servedBase += resort.Sample().guestsServed;
      // play() still adds the old playBase here, so 3600 s before and 3600 s now become 7200. This
      // has to happen before resort goes out of scope.
      playBase = play();
    }
  }
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  // The -1 of an unfinished tutorial is passed on as 0.
  const auto results = ZorviGame::autoplay::CheckTargets(rec, targets, std::max(0.0, tutorialEnd));
  bool missed = false;
  std::printf("\nPacing targets\n");
  for (const auto& r : results) {
    std::printf("  %-42s %-26s %-40s %s", r.name.c_str(), r.target.c_str(), r.measured.c_str(), r.held ? "yes" : "NO");
    // Earlier results are matched by target name; a target the earlier run did not have prints no
    // comparison.
    if (const auto* then = baseline ? baseline->Target(r.name) : nullptr)
      std::printf("   (earlier run: %s, %s)", then->measured.c_str(), then->held ? "held" : "missed");
    std::printf("\n");
    missed |= !r.held;
  }
  std::printf("\nMilestones\n");
  for (const auto& m : rec.Milestones())
    std::printf("  %-40s %12s   day %d %s\n", m.what.c_str(), ZorviGame::autoplay::FormatPlayTime(m.playSeconds).c_str(),
                m.day, m.clock.c_str());
  std::printf("\nPurchases and chores:");
  for (const auto& [k, n] : made) std::printf(" %s %d,", k.c_str(), n);
  std::printf("\n%s of play in %d day(s) of %d x %s sessions, ads %s, %.1f s of wall time\n",
              ZorviGame::autoplay::FormatPlayTime(playBase).c_str(), opts.days, sessions,
              ZorviGame::autoplay::FormatPlayTime(sessionSeconds).c_str(), opts.ads ? "on" : "off", wallSeconds);
  const std::string verdict = stall.empty() ? "The bot played to the end of the last session."
                                            : "STALLED after " + ZorviGame::autoplay::FormatPlayTime(playBase) + ": " +
                                                  stall + " (" + blockers + ")";
  std::printf("%s\n", verdict.c_str());
  if (!opts.report.empty()) {
    std::string why;
    char title[160];
    std::snprintf(title, sizeof title, "Pacing: %d day(s) of %s, ads %s, seed %llu", opts.days, opts.sessions.c_str(),
                  opts.ads ? "on" : "off", static_cast<unsigned long long>(common.seed));
    // A false return ends the run with an error. Text in why after a true return is only a
    // warning, and the report still counts as written.
    if (!ZorviGame::autoplay::WriteReport(opts.report, rec, results, title, verdict, &why, baseline ? &*baseline : nullptr)) {
      std::fprintf(stderr, "resort autoplay: %s\n", why.c_str());
      return kExitEnvironment;
    }
    if (!why.empty()) std::fprintf(stderr, "resort autoplay: %s\n", why.c_str());
    std::printf("report written to %s/index.html\n", opts.report.c_str());
  }
  // Only the folder made by this run is removed, never a store named with --store. The error code
  // keeps a failed removal from throwing.
  if (!scratch.empty()) {
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }
  // A stall outranks a missed target, and a missed target changes the exit code only with --check.
  if (!stall.empty()) return kExitStalled;
  return opts.check && missed ? kExitChecksFailed : kExitOk;
}

}  // namespace app
