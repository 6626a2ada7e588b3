#pragma once
// What the player bot saw, game minute by game minute, and the moments that matter to a designer
// (each building built and each rank, each task stage, each research group finished, treasury
// levels, everything at its maximum), with the report written from them: a milestone table, a CSV,
// charts drawn by gnuplot and an HTML page that shows them together.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZorviGame::autoplay {

inline constexpr const char* kTreasury = "金库";

struct PacingRow {
  double playMinutes = 0;
  int day = 1;
  std::string clock;  // "09:30"
  double money = 0, capacity = 0, diamonds = 0;
  double incomePerMinute = 0;
  long long guestsServed = 0;
  int freeBuilders = 0, freeResearchers = 0;
  int stage = 0;
  std::map<std::string, int> levels;  // building ID -> level
};

struct Milestone {
  std::string what;
  double playSeconds = 0;
  int day = 1;
  std::string clock;
};

// Pacing targets (content/Configs/PacingTargets.json): minutes of play, or days.
struct PacingTargets {
  double firstBuildingAfterTutorialMinutes = 5;
  double everyBuildingBuiltMinutes = 120;
  double everyBuildingTopRankDays = 7;
  double longestDryStretchMinutes = 10;
};

struct TargetResult {
  std::string name, target, measured;
  bool held = false;
};

class PacingRecorder {
 public:
  // Looks at the resort; a change of what it tracks becomes a milestone at that moment.
  void Observe(double playSeconds, int day, const std::string& clock);
  void AddRow(PacingRow row) { _rows.push_back(std::move(row)); }
  void Note(const std::string& what, double playSeconds, int day, const std::string& clock);
  // A stretch of play during which the strategy could afford nothing it wanted.
  void Dry(double playSeconds, bool nothingAffordable);

  const std::vector<PacingRow>& Rows() const { return _rows; }
  const std::vector<Milestone>& Milestones() const { return _milestones; }
  std::optional<double> When(const std::string& what) const;
  double LongestDrySeconds() const { return _longestDry; }
  bool Started() const { return _started; }

 private:
  bool _started = false;
  std::map<std::string, int> _levels;
  std::map<std::string, bool> _groupsDone;
  int _stage = 0;
  bool _allMax = false;
  bool _allBuilt = false, _allTop = false;
  std::vector<PacingRow> _rows;
  std::vector<Milestone> _milestones;
  double _dryFrom = -1, _longestDry = 0;
};

// An earlier run's report read back (its milestones.md and pacing.csv), shown next to this run's
// so that a designer sees what a change of the content did.
struct Baseline {
  std::string dir, title;
  std::vector<TargetResult> targets;
  std::vector<Milestone> milestones;
  std::string csv;  // its pacing.csv, empty when it has none
  const Milestone* Find(const std::string& what) const;
  const TargetResult* Target(const std::string& name) const;
};
// Reads the report in dir; nullopt with a message when it holds no milestones.md of a report.
std::optional<Baseline> ReadBaseline(const std::string& dir, std::string* error);
// FormatPlayTime's text back to seconds ("1 h 05 min", "3 min 20 s"); negative when it is not one.
double ParsePlayTime(const std::string& text);

PacingTargets ReadPacingTargets(const std::string& contentDir, std::string* error);
std::vector<TargetResult> CheckTargets(const PacingRecorder& rec, const PacingTargets& t, double tutorialEndSeconds);

// Writes milestones.md, pacing.csv, the charts (when gnuplot is there) and index.html into dir.
// False with a message when the folder cannot be written.
// With a baseline, its figures stand next to this run's and its curves join the money and income charts.
bool WriteReport(const std::string& dir, const PacingRecorder& rec, const std::vector<TargetResult>& targets,
                 const std::string& title, const std::string& verdict, std::string* error,
                 const Baseline* baseline = nullptr);

std::string FormatPlayTime(double seconds);

}  // namespace ZorviGame::autoplay
