/*
 * Turns a played run into a pacing report: PacingRecorder turns changes in the game's state into
 * timed milestones, CheckTargets holds them against the wanted times, and WriteReport puts the
 * result in a folder as CSV, markdown, charts and an HTML page. The first Observe call fixes the
 * starting state, and later calls note what has changed since. The markdown is input as well as
 * output: ReadBaseline parses the milestones.md of an earlier report so that a new one can show
 * both runs side by side. Its headings, cell order and time format therefore tie WriteReport,
 * FormatPlayTime, ParsePlayTime and ReadBaseline together; change them in step.
 */
#include "game/autoplay/PacingReport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/web/WebView.h"
#include "game/data/BuildingData.h"
#include "game/data/BuildingItemData.h"
#include "game/data/DataManager.h"
#include "game/data/StudyItemData.h"
#include "game/data/StudyUIData.h"
#include "game/progression/StudyManager.h"
#include "game/progression/TaskManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"

// POSIX leaves it to the program to declare this. RunGnuplot hands it on, so gnuplot runs with
// this process's own environment.
extern char** environ;

namespace ZorviGame::autoplay {

using engine::web::HtmlEscape;

namespace {


// Goes through buildings, building items and research in turn and stops at the first one that is
// unfinished, so a full pass over the data happens only near the end of the game. An empty list
// does not hold the result back.
bool EverythingAtMax() {
  auto* dm = DataManager::Instance();
  for (const auto& b : dm->GetAllBuildingData())
    if (!b->IsMaxLevel()) return false;
  for (const auto& item : dm->GetAllBuildingItemData())
    if (!item->IsMaxLevel()) return false;
  for (const auto& s : dm->StudyItemDatas())
    if (!s->IsStudied()) return false;
  return true;
}

// Runs gnuplot on a script in dir (its working folder): no shell, so no name is ever parsed.
bool RunGnuplot(const std::string& dir, const std::string& script, std::string* why) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The script names its CSV and PNG files without a folder, so the child must start inside dir.
  // Only the child changes its folder; this process stays where it is.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // Descriptor 1 is standard output, which is dropped; standard error is still inherited, so
  // gnuplot's own complaints stay visible.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // argv wants writable char pointers, so the arguments live in local strings that outlast the
  // spawn call.
  std::string prog = "gnuplot", file = script;
  char* argv[] = {prog.data(), file.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "gnuplot", &actions, nullptr, argv, environ);
  // Released before rc is looked at, so the failing path frees the actions too.
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (why) *why = "gnuplot is not installed (charts left out)";
    return false;
  }
  int status = 0;
  // Blocks until gnuplot ends: its exit status is needed below, the PNG files must be complete
  // before the page links to them, and the child would otherwise stay a zombie.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (why) *why = "gnuplot failed on " + script;
    return false;
  }
  return true;
}

}  // namespace

// Rounds to whole seconds first and then picks the unit, so 3599.6 gives "1 h 00 min" and not "60
// min 00 s". From an hour on the seconds are cut off, not rounded: 3725 gives "1 h 02 min".
std::string FormatPlayTime(double seconds) {
  const long s = std::lround(seconds);
  char buf[32];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%ld h %02ld min", s / 3600, (s % 3600) / 60);
  else
    std::snprintf(buf, sizeof buf, "%ld min %02ld s", s / 60, s % 60);
  return buf;
}

// Inverse of FormatPlayTime for its two forms; anything else, such as "not reached" or "-", gives
// -1, which ReadBaseline uses to skip a row. The hour form carries no seconds, so "1 h 02 min"
// comes back as 3720 whatever the exact time was.
double ParsePlayTime(const std::string& text) {
  long a = 0, b = 0;
  char unitA[8] = {}, unitB[8] = {};
  if (std::sscanf(text.c_str(), "%ld %7s %ld %7s", &a, unitA, &b, unitB) != 4 || a < 0 || b < 0) return -1;
  const std::string ua = unitA, ub = unitB;
  if (ua == "h" && ub == "min") return a * 3600.0 + b * 60.0;
  if (ua == "min" && ub == "s") return a * 60.0 + b;
  return -1;
}

namespace {

// The cells of a markdown table row ("| a | b |"); empty for any other line.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> out;
  // The size check keeps the two-character start and end from overlapping, which would make the
  // length below wrap around. A rule line such as "|---|---|" has no space after its first bar and
  // so yields no cells.
  if (line.size() < 4 || line.compare(0, 2, "| ") != 0 || line.compare(line.size() - 2, 2, " |") != 0) return out;
  const std::string inner = line.substr(2, line.size() - 4);
  size_t from = 0;
  // Steps over the three characters of each separator: "| a | b |" has the inner text "a | b" and
  // gives "a" and "b". There is no escape, so a name that holds " | " would be split in two.
  for (size_t at; (at = inner.find(" | ", from)) != std::string::npos; from = at + 3) out.push_back(inner.substr(from, at - from));
  out.push_back(inner.substr(from));
  return out;
}

// "+3 min 10 s" / "-1 h 05 min": how much later (or earlier) this run got there.
std::string Change(double now, double then) {
  // Compares whole seconds, so a difference that rounding hides is not shown as "+0 min 00 s".
  if (std::lround(now) == std::lround(then)) return "same";
  return (now > then ? "+" : "-") + FormatPlayTime(std::fabs(now - then));
}

}  // namespace

// The result points into the milestones list, so it holds only while the baseline lives and that
// list is unchanged. With a repeated name the first entry wins; null means the earlier run has no
// such milestone.
const Milestone* Baseline::Find(const std::string& what) const {
  for (const auto& m : milestones)
    if (m.what == what) return &m;
  return nullptr;
}

const TargetResult* Baseline::Target(const std::string& name) const {
  for (const auto& t : targets)
    if (t.name == name) return &t;
  return nullptr;
}

// Reads back what WriteReport wrote. Fails when milestones.md is missing or has no usable row in
// either table; a missing pacing.csv is accepted and only costs the earlier curves in the charts.
std::optional<Baseline> ReadBaseline(const std::string& dir, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path root(dir);
  std::ifstream md(root / "milestones.md");
  if (!md) {
    if (error) *error = "the earlier report " + dir + " has no milestones.md";
    return std::nullopt;
  }
  Baseline b;
  b.dir = dir;
  enum { kNone, kTargets, kMilestones } section = kNone;
  for (std::string line; std::getline(md, line);) {
    if (line.rfind("# ", 0) == 0 && b.title.empty()) b.title = line.substr(2);
    // Any other second-level heading closes the section, so its table rows are not taken for
    // targets or milestones.
    if (line.rfind("## ", 0) == 0) section = line == "## Pacing targets" ? kTargets : line == "## Milestones" ? kMilestones : kNone;
    const auto cells = Cells(line);
    // Drops prose, rule lines and the header rows. Extra columns at the end do no harm, so a
    // report that was itself compared with an earlier run can serve as a baseline too.
    if (cells.size() < 3 || cells[0] == "target" || cells[0] == "milestone" || cells[0].rfind("---", 0) == 0) continue;
    if (section == kTargets && cells.size() >= 4) {
      b.targets.push_back({cells[0], cells[1], cells[2], cells[3] == "yes"});
    } else if (section == kMilestones) {
      const double at = ParsePlayTime(cells[1]);
      int day = 0;
      char clock[8] = {};
      // A report with a baseline also lists milestones that only its earlier run reached, with
      // "not reached" as the play time; those rows must not count as reached.
      if (at < 0 || std::sscanf(cells[2].c_str(), "day %d %7s", &day, clock) != 2) continue;  // not reached then
      b.milestones.push_back({cells[0], at, day, clock});
    }
  }
  if (b.targets.empty() && b.milestones.empty()) {
    if (error) *error = "the earlier report " + dir + " has no pacing targets or milestones in its milestones.md";
    return std::nullopt;
  }
  std::ifstream csv(root / "pacing.csv");
  if (csv) b.csv.assign(std::istreambuf_iterator<char>(csv), std::istreambuf_iterator<char>());
  return b;
}

void PacingRecorder::Note(const std::string& what, double playSeconds, int day, const std::string& clock) {
  _milestones.push_back({what, playSeconds, day, clock});
}

std::optional<double> PacingRecorder::When(const std::string& what) const {
  for (const auto& m : _milestones)
    if (m.what == what) return m.playSeconds;
  return std::nullopt;
}

// Compares the game's present state with what the last call saw and notes each step between. A
// milestone gets the time of the call that finds it, so calls must come often enough for the
// precision wanted.
void PacingRecorder::Observe(double t, int day, const std::string& clock) {
  auto* map = MapManager::Instance();
  bool allBuilt = true, allTop = true;
  for (BuildingBase* b : map->AllBuilding) {
    BuildingData* d = b->Data();
    if (!d) continue;
    const int level = d->Level();
    // On the first call a building enters at its present level, so what the run started with makes
    // no milestone. One that first appears later enters at 0 and has each of its levels noted.
    int& seen = _levels.try_emplace(d->ID, _started ? 0 : level).first->second;
    // Notes the levels passed between two calls as well: a jump from 0 to 2 gives "built" and
    // "rank 2" with the same time. The treasury has its own wording, so its level 1 is not a
    // "built" milestone for CheckTargets.
    for (int l = seen + 1; l <= level; ++l) {
      if (d->ID == kTreasury)
        Note(std::string("金库 level ") + std::to_string(l), t, day, clock);
      else if (l == 1)
        Note(d->ID + " built", t, day, clock);
      else
        Note(d->ID + " rank " + std::to_string(l), t, day, clock);
    }
    // Keeps the highest level seen, so a level that drops and comes back is not noted twice.
    seen = std::max(seen, level);
    if (level == 0) allBuilt = false;
    if (!d->IsMaxLevel()) allTop = false;
  }
  if (_started && allBuilt && !_allBuilt) Note("every building built", t, day, clock);
  if (_started && allTop && !_allTop) Note("every building at its top rank", t, day, clock);
  _allBuilt = allBuilt;
  _allTop = allTop;

  const int stage = TaskManager::Instance()->CurStateID();
  // Notes each stage left behind: going from 2 to 4 between calls finishes stages 2 and 3.
  if (_started && stage > _stage)
    for (int s = _stage; s < stage; ++s) Note("task stage " + std::to_string(s) + " finished", t, day, clock);
  _stage = stage;

  auto* study = StudyManager::Instance();
  for (const auto& group : DataManager::Instance()->StudyUIDatas()) {
    // The count must be above zero, or a group without research would pass as finished with 0 of
    // 0.
    const bool done = study->StudyItemNum(*group) > 0 && study->CurOverStudyItemNum(*group) == study->StudyItemNum(*group);
    bool& was = _groupsDone.try_emplace(group->ID, _started ? false : done).first->second;
    if (done && !was) Note("research " + group->ID + " finished", t, day, clock);
    was = done;
  }
  // Unlike the checks above this one does not wait for _started, so a run that begins with
  // everything at its maximum notes it on the first call. The flag stays set, which ends the scan
  // for good.
  if (!_allMax && EverythingAtMax()) {
    _allMax = true;
    Note("everything at its maximum", t, day, clock);
  }
  _started = true;
}

// A negative _dryFrom means no dry stretch is open. The longest is updated while a stretch runs,
// so one still open at the end counts. Dry calls at 60, 120 and 180 followed by an affordable one
// at 240 give 120 seconds: the time runs to the last dry call.
void PacingRecorder::Dry(double t, bool nothingAffordable) {
  if (nothingAffordable) {
    if (_dryFrom < 0) _dryFrom = t;
    _longestDry = std::max(_longestDry, t - _dryFrom);
  } else {
    _dryFrom = -1;
  }
}

// Targets are returned even on failure, so the error text is the only sign of it; it is left
// untouched on success, so pass in an empty string. A missing key or wrong type throws, and the
// fields read before it keep their values.
PacingTargets ReadPacingTargets(const std::string& contentDir, std::string* error) {
  PacingTargets t;
  const auto path = std::filesystem::path(contentDir) / "Configs" / "PacingTargets.json";
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read Configs/PacingTargets.json";
    return t;
  }
  try {
    const auto j = nlohmann::json::parse(in);
    t.firstBuildingAfterTutorialMinutes = j.at("FirstBuildingAfterTutorialMinutes").get<double>();
    t.everyBuildingBuiltMinutes = j.at("EveryBuildingBuiltMinutes").get<double>();
    t.everyBuildingTopRankDays = j.at("EveryBuildingTopRankDays").get<double>();
    t.longestDryStretchMinutes = j.at("LongestDryStretchMinutes").get<double>();
  } catch (const std::exception& e) {
    if (error) *error = std::string("Configs/PacingTargets.json: ") + e.what();
  }
  return t;
}

// Returns the four targets in a fixed order, reached or not. Whether one holds is decided on exact
// seconds, not on the text shown: 7230 seconds reads "2 h 00 min" but misses a limit of 120
// minutes.
std::vector<TargetResult> CheckTargets(const PacingRecorder& rec, const PacingTargets& t, double tutorialEnd) {
  std::vector<TargetResult> out;
  auto minutes = [](double s) { return FormatPlayTime(s); };
  {
    TargetResult r{"first new building after the tutorial",
                   "within " + minutes(t.firstBuildingAfterTutorialMinutes * 60), "never", false};
    // Milestones are in the order they were noted, so the first match is the earliest. "every
    // building built" has the same ending, but Observe notes the building that completes the set
    // before it.
    for (const auto& m : rec.Milestones())
      if (m.playSeconds > tutorialEnd && m.what.size() > 6 && m.what.compare(m.what.size() - 6, 6, " built") == 0) {
        r.measured = minutes(m.playSeconds - tutorialEnd) + " (" + m.what + ")";
        r.held = m.playSeconds - tutorialEnd <= t.firstBuildingAfterTutorialMinutes * 60;
        break;
      }
    out.push_back(r);
  }
  {
    TargetResult r{"every building built", "within " + minutes(t.everyBuildingBuiltMinutes * 60) + " of play",
                   "not reached", false};
    if (auto at = rec.When("every building built")) {
      r.measured = minutes(*at);
      r.held = *at <= t.everyBuildingBuiltMinutes * 60;
    }
    out.push_back(r);
  }
  {
    TargetResult r{"every building at its top rank", "by day " + std::to_string(static_cast<int>(t.everyBuildingTopRankDays)),
                   "not reached", false};
    for (const auto& m : rec.Milestones())
      if (m.what == "every building at its top rank") {
        r.measured = "day " + std::to_string(m.day) + " " + m.clock + " (" + minutes(m.playSeconds) + " of play)";
        // Judged by game day, not by play time. Days are whole numbers, so a target of 2.5 means
        // the same as the "by day 2" in the text.
        r.held = m.day <= t.everyBuildingTopRankDays;
      }
    out.push_back(r);
  }
  {
    TargetResult r{"longest stretch with nothing affordable", "at most " + minutes(t.longestDryStretchMinutes * 60),
                   minutes(rec.LongestDrySeconds()), rec.LongestDrySeconds() <= t.longestDryStretchMinutes * 60};
    out.push_back(r);
  }
  return out;
}

// False means the folder or pacing.csv could not be made. Missing charts still return true, with
// the reason in error, so go by the return value and treat error as a warning then.
bool WriteReport(const std::string& dir, const PacingRecorder& rec, const std::vector<TargetResult>& targets,
                 const std::string& title, const std::string& verdict, std::string* error, const Baseline* baseline) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    if (error) *error = "cannot make the report folder " + dir;
    return false;
  }
  const fs::path root(dir);
  std::vector<std::string> buildings;
  // The first row decides the building columns and their order for the whole file; a later row
  // that lacks one of them gets 0.
  if (!rec.Rows().empty())
    for (const auto& [id, level] : rec.Rows().front().levels) buildings.push_back(id);

  {
    std::ofstream csv(root / "pacing.csv");
    if (!csv) {
      if (error) *error = "cannot write " + (root / "pacing.csv").string();
      return false;
    }
    // The charts address columns by number: money is 4, capacity 5, income 7, stage 11, and the
    // buildings start at 12. A column added or moved here must be followed in charts.gp below. The
    // surrounding block closes the file before gnuplot reads it.
    csv << "play_minutes,day,clock,money,capacity,diamonds,income_per_minute,guests_served,free_builders,"
           "free_researchers,stage";
    for (const auto& b : buildings) csv << "," << b;
    csv << "\n";
    for (const PacingRow& r : rec.Rows()) {
      csv << r.playMinutes << "," << r.day << "," << r.clock << "," << std::llround(r.money) << ","
          << std::llround(r.capacity) << "," << std::llround(r.diamonds) << "," << std::llround(r.incomePerMinute)
          << "," << r.guestsServed << "," << r.freeBuilders << "," << r.freeResearchers << "," << r.stage;
      for (const auto& b : buildings) {
        auto it = r.levels.find(b);
        csv << "," << (it == r.levels.end() ? 0 : it->second);
      }
      csv << "\n";
    }
  }
  // One table row per milestone of this run, then those only the earlier run reached.
  struct Row {
    std::string what, at, when, then, change;
  };
  std::vector<Row> rows;
  for (const auto& m : rec.Milestones()) {
    Row r{m.what, FormatPlayTime(m.playSeconds), "day " + std::to_string(m.day) + " " + m.clock, "-", "-"};
    if (const Milestone* e = baseline ? baseline->Find(m.what) : nullptr) {
      r.then = FormatPlayTime(e->playSeconds) + ", day " + std::to_string(e->day) + " " + e->clock;
      r.change = Change(m.playSeconds, e->playSeconds);
    } else if (baseline) {
      r.then = "not reached";
    }
    rows.push_back(r);
  }
  // "not reached" in the play time cell is what makes ReadBaseline skip these rows if this report
  // becomes a baseline itself.
  if (baseline)
    for (const auto& e : baseline->milestones)
      if (!rec.When(e.what))
        rows.push_back({e.what, "not reached", "-", FormatPlayTime(e.playSeconds) + ", day " + std::to_string(e.day) + " " + e.clock, "-"});
  auto then = [baseline](const TargetResult& t) -> std::pair<std::string, std::string> {
    const TargetResult* e = baseline ? baseline->Target(t.name) : nullptr;
    if (!e) return {"-", "-"};
    return {e->measured, e->held ? "yes" : "NO"};
  };

  std::ostringstream md;
  md << "# " << title << "\n\n" << verdict << "\n\n";
  if (baseline) md << "Compared with the earlier run " << baseline->dir << " (" << baseline->title << ").\n\n";
  // ReadBaseline looks for these exact headings and for "yes" in the fourth cell. The earlier
  // run's columns go last so that the positions of the others stay the same with and without a
  // baseline.
  md << "## Pacing targets\n\n| target | wanted | measured | holds |" << (baseline ? " earlier run | held then |" : "")
     << "\n|---|---|---|---|" << (baseline ? "---|---|" : "") << "\n";
  for (const auto& t : targets) {
    md << "| " << t.name << " | " << t.target << " | " << t.measured << " | " << (t.held ? "yes" : "NO") << " |";
    if (baseline) md << " " << then(t).first << " | " << then(t).second << " |";
    md << "\n";
  }
  md << "\n## Milestones\n\n| milestone | play time | day, clock |" << (baseline ? " earlier run | change |" : "")
     << "\n|---|---|---|" << (baseline ? "---|---|" : "") << "\n";
  for (const auto& r : rows) {
    md << "| " << r.what << " | " << r.at << " | " << r.when << " |";
    if (baseline) md << " " << r.then << " | " << r.change << " |";
    md << "\n";
  }
  std::ofstream(root / "milestones.md") << md.str();
  const bool earlierCurve = baseline && !baseline->csv.empty();
  // Copied into the new folder because gnuplot runs there; it must be written before RunGnuplot,
  // as the script names it whenever earlierCurve is set.
  if (earlierCurve) std::ofstream(root / "baseline.csv") << baseline->csv;

  // Charts: gnuplot from the distribution, fed the CSV.
  std::string chartsNote;
  {
    std::ofstream gp(root / "charts.gp");
    // Money is plotted as $4+1 because a logarithmic axis cannot show 0. The logarithmic scale is
    // switched off again before the income chart.
    gp << "set datafile separator ','\nset terminal pngcairo size 900,420 font 'sans,10'\nset key top left\n"
          "set xlabel 'minutes of play'\nset grid\n"
          "set output 'money.png'\nset title 'Money against treasury capacity'\nset logscale y\n"
          "plot 'pacing.csv' using 1:($4+1) with lines lw 2 title 'money', '' using 1:5 with lines lw 2 title 'capacity'"
       << (earlierCurve ? ", 'baseline.csv' using 1:($4+1) with lines lw 1 dt 2 title 'money (earlier run)'" : "")
       << "\nunset logscale y\n"
          "set output 'income.png'\nset title 'Income per minute'\n"
          "plot 'pacing.csv' using 1:7 with lines lw 2 title 'income / min'"
       << (earlierCurve ? ", 'baseline.csv' using 1:7 with lines lw 1 dt 2 title 'income / min (earlier run)'" : "")
       << "\nset output 'ranks.png'\nset title 'Building levels'\nset key outside right\n";
    gp << "plot ";
    for (size_t i = 0; i < buildings.size(); ++i)
      gp << (i ? ", " : "") << "'pacing.csv' using 1:" << (12 + i) << " with steps lw 2 title columnhead";
    // A plot command with nothing to draw is an error that would stop the script and lose the
    // charts, so a run without rows draws a plain zero line.
    if (buildings.empty()) gp << "0 notitle";
    gp << "\nset key top left\nset output 'stage.png'\nset title 'Task stage'\n"
          "plot 'pacing.csv' using 1:11 with steps lw 2 title 'stage'\n";
  }
  // Has to come before the page is written, since the page shows either the images or the reason
  // they are missing.
  const bool charts = RunGnuplot(dir, "charts.gp", &chartsNote);

  std::ofstream html(root / "index.html");
  html << "<!doctype html><html><head><meta charset=\"utf-8\"><title>" << HtmlEscape(title)
       << "</title><style>body{font-family:sans-serif;max-width:960px;margin:2em auto}table{border-collapse:collapse}"
          "td,th{border:1px solid #ccc;padding:3px 8px}.no{color:#b00;font-weight:bold}</style></head><body>\n<h1>"
       << HtmlEscape(title) << "</h1>\n<p>" << HtmlEscape(verdict) << "</p>\n";
  if (baseline)
    html << "<p>Compared with the earlier run " << HtmlEscape(baseline->dir) << " (" << HtmlEscape(baseline->title) << ").</p>\n";
  html << "<h2>Pacing targets</h2>\n<table><tr><th>target</th><th>wanted</th><th>measured</th><th>holds</th>"
       << (baseline ? "<th>earlier run</th><th>held then</th>" : "") << "</tr>\n";
  for (const auto& t : targets) {
    html << "<tr><td>" << HtmlEscape(t.name) << "</td><td>" << HtmlEscape(t.target) << "</td><td>" << HtmlEscape(t.measured) << "</td><td"
         << (t.held ? ">yes" : " class=\"no\">NO") << "</td>";
    if (baseline) html << "<td>" << HtmlEscape(then(t).first) << "</td><td>" << HtmlEscape(then(t).second) << "</td>";
    html << "</tr>\n";
  }
  html << "</table>\n";
  if (charts)
    for (const char* png : {"money.png", "income.png", "ranks.png", "stage.png"})
      html << "<p><img src=\"" << png << "\" alt=\"" << png << "\"></p>\n";
  else
    html << "<p>" << HtmlEscape(chartsNote) << "</p>\n";
  html << "<h2>Milestones</h2>\n<table><tr><th>milestone</th><th>play time</th><th>day, clock</th>"
       << (baseline ? "<th>earlier run</th><th>change</th>" : "") << "</tr>\n";
  for (const auto& r : rows) {
    html << "<tr><td>" << HtmlEscape(r.what) << "</td><td>" << HtmlEscape(r.at) << "</td><td>" << HtmlEscape(r.when) << "</td>";
    if (baseline) html << "<td>" << HtmlEscape(r.then) << "</td><td>" << HtmlEscape(r.change) << "</td>";
    html << "</tr>\n";
  }
  html << "</table>\n<p>Per-minute figures: <a href=\"pacing.csv\">pacing.csv</a></p>\n</body></html>\n";
  // Passes the reason on although the report itself was written.
  if (!charts && error) *error = chartsNote;
  return true;
}

}  // namespace ZorviGame::autoplay
