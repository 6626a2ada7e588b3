#pragma once
// The content check: the rules the code relies on that a JSON table alone cannot express.
// Run by the test suite on the shipped tables; the app and the world can add their own rules.
//
// Rules (ContentIssue::rule):
//   load      a table is missing or malformed (file and position)
//   ids       every row ID is a member of its enumeration (and, by default, every member has a row);
//             no ID twice; every referenced building, item, research, group and staff ID exists;
//             requirement and task types are known; research slots are unique per group
//   lengths   every list holds an entry for every index the records read up to MaxLevel
//   speed     base service time above 0 and the work-speed factor above 0 at the maximum level
//   queue     queue capacities at the maximum level fit the building's queue points
//   price     every money price is at most the treasury capacity reachable before it, and the
//             research discounts of a building stay below 100 %
//   reachable every level, item and research can be reached from a new game
//   tasks     stages run 1, 2, 3 ... without gaps and every goal can be reached
//   texts     every text key used exists with a text in all five languages
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/data/BuildingData.h"
#include "game/data/BuildingItemData.h"
#include "game/data/KivPayData.h"
#include "game/data/StaffData.h"
#include "game/data/StudyItemData.h"
#include "game/data/StudyUIData.h"
#include "game/data/TableLoader.h"
#include "game/data/TaskData.h"

namespace ZorviGame {

// One row of "Localization" as the check reads it.
struct LocalizationRow {
  std::string Key, English, Japan, Korean, Russia, Spain;

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    v("Key", s.Key);
    v("English", s.English);
    v("Japan", s.Japan);
    v("Korean", s.Korean);
    v("Russia", s.Russia);
    v("Spain", s.Spain);
  }
};

struct ContentTables {
  TableRows<BuildingData> buildings;
  TableRows<BuildingItemData> items;
  TableRows<StudyItemData> studyItems;
  TableRows<StudyUIData> studyGroups;
  TableRows<TaskData> tasks;
  TableRows<KivPayData> prices;
  TableRows<StaffData> staff;
  TableRows<LocalizationRow> texts;
};

// Loads the eight tables through `read`; the first failure is returned.
std::optional<TableError> LoadContentTables(const TableReader& read, ContentTables& out);

struct ContentIssue {
  std::string rule;
  std::string message;
};

struct ContentReport {
  std::vector<ContentIssue> issues;
  bool ok() const { return issues.empty(); }
  int Count(const std::string& rule) const;
  void Add(std::string rule, std::string message) { issues.push_back({std::move(rule), std::move(message)}); }
  // One line per issue: "[rule] message".
  std::string ToString() const;
  // The first issue for a one-line message: "message [rule]", and how many more there are.
  std::string First() const;
};

using ContentRule = std::function<void(const ContentTables&, ContentReport&)>;

// Text keys the code looks up itself (tips, panel texts, offers).
std::vector<std::string> DefaultCodeTextKeys();

struct ContentCheckOptions {
  // Every member of each ID enumeration (None aside) must have a row.
  bool requireEveryEnumRow = true;
  // Queue points of the buildings that have a queue, as the scene places them. The lobby's
  // capacity is its QueueNum (3 + queue items); every other building's is its level.
  std::map<std::string, int> queuePoints{{"前厅", 8}, {"淋浴室", 5}, {"温泉", 5}, {"按摩室", 4}, {"火锅温泉", 5}};
  // Levels the world gives at the first start, before the player pays anything.
  std::map<std::string, int> startLevels{{"前厅", 1}, {"停车场1", 1}, {"金库", 1}};
  std::vector<std::string> codeTextKeys = DefaultCodeTextKeys();
  // Further rules, run after the built-in ones.
  std::vector<std::pair<std::string, ContentRule>> extraRules;
};

ContentReport CheckContent(const ContentTables& tables, const ContentCheckOptions& options = {});
// Loads and checks; a table that fails to load is reported under "load" and nothing else runs.
ContentReport CheckContent(const TableReader& read, const ContentCheckOptions& options = {});

}  // namespace ZorviGame
