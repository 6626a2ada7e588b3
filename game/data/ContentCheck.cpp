/*
 * Checks the loaded game tables against each other and gathers the problems found as text in a
 * ContentReport. The tables are loaded first, stopping at the first failure; a Checker then
 * indexes the rows by ID and runs its groups of rules, and the caller's extra rules follow on the
 * same report. One group plays a new game forward until nothing more can be bought, and the task
 * rules compare their goals with the levels it ended at. Problems are added to the report and
 * checking goes on, so later rules must cope with rows that earlier ones rejected.
 */
#include "game/data/ContentCheck.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <unordered_map>

#include "game/data/DataIDs.h"

namespace ZorviGame {

namespace {

// Both names are compared with Building IDs as exact strings. The treasury sets the money limit
// and has its own length rule; the lobby has its own queue rule.
const std::string kTreasury = "金库";
const std::string kLobby = "前厅";

// With a repeated ID, emplace keeps the first row. The pointers are borrowed, so the rows must
// outlive the index.
template <class T>
std::unordered_map<std::string, const T*> IndexOf(const TableRows<T>& rows) {
  std::unordered_map<std::string, const T*> index;
  for (const auto& r : rows) index.emplace(r->ID, r.get());
  return index;
}

// The mapped type must be a pointer, since a missing key is returned as null. Callers here use
// that null as the test for a dangling reference.
template <class M>
auto Find(const M& map, const std::string& key) -> typename M::mapped_type {
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Entries(size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

// Built for a single run: the constructor indexes the tables once, and the rules then look rows up
// through these indexes instead of searching the lists.
class Checker {
 public:
  Checker(const ContentTables& t, const ContentCheckOptions& o, ContentReport& r)
      : t_(t), o_(o), r_(r), buildings_(IndexOf(t.buildings)), items_(IndexOf(t.items)),
        studies_(IndexOf(t.studyItems)), staff_(IndexOf(t.staff)) {}

  // Progress must come before Tasks, which reads the levels it leaves in reach_. With the two
  // swapped, every level would read as 0 and reachable goals would be reported.
  void Run() {
    Ids();
    Lengths();
    Speed();
    Queue();
    Discounts();
    Progress();
    Tasks();
    Texts();
  }

 private:
  // ---- ids ----
  // allowNone: the ship pier is a building whose scene ID may be None, so it needs that row.
  template <class E, class T>
  void RowIDs(const char* table, const TableRows<T>& rows, bool allowNone = false) {
    // Holds zero-based positions; the messages add 1 so that rows count from 1.
    std::unordered_map<std::string, size_t> firstRow;
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string& id = rows[i]->ID;
      if (!IsRowID<E>(id) && !(allowNone && EnumParse<E>(id).has_value()))
        r_.Add("ids", std::string(table) + " row " + std::to_string(i + 1) + ": ID " + Quote(id) +
                          " is not a member of its ID enumeration");
      // emplace leaves an existing entry alone, so a repeat is always reported against the first
      // row: an ID in rows 2, 5 and 7 gives "2 and 5" and "2 and 7".
      auto [it, fresh] = firstRow.emplace(id, i);
      if (!fresh)
        r_.Add("ids", std::string(table) + ": ID " + Quote(id) + " appears in rows " +
                          std::to_string(it->second + 1) + " and " + std::to_string(i + 1) +
                          " (only the first is ever used)");
    }
    if (!o_.requireEveryEnumRow) return;
    std::vector<std::string> missing;
    size_t members = 0;
    for (const auto& e : EnumEntries<E>()) {
      // Members whose value is a multiple of 10000 need no row and are left out of the total:
      // 20000 is skipped, 20001 counts.
      if (static_cast<int32_t>(e.value) % 10000 == 0) continue;  // None
      ++members;
      if (!firstRow.count(std::string(e.name))) missing.emplace_back(e.name);
    }
    if (missing.empty()) return;
    std::string list;
    // Names at most 12 members to keep the message short; the count before the list is still the
    // full one.
    for (size_t i = 0; i < missing.size() && i < 12; ++i) list += (i ? ", " : "") + missing[i];
    if (missing.size() > 12) list += ", ...";
    r_.Add("ids", std::string(table) + ": " + std::to_string(missing.size()) + " of " +
                      std::to_string(members) + " IDs have no row: " + list);
  }

  // Only tests that the named row exists and the type is known. Whether the requirement can be met
  // is left to the simulation in Progress. Type 4 names no row, so there is nothing to look up.
  void CheckDependy(const std::string& where, const Dependy& d) {
    switch (d.Type) {
      case 1:
        if (!Find(studies_, d.ID))
          r_.Add("ids", where + " requires research " + Quote(d.ID) + ", which has no StudyItem row");
        break;
      case 2:
      case 3:
        if (!Find(buildings_, d.ID))
          r_.Add("ids", where + " requires building " + Quote(d.ID) + ", which has no Building row");
        break;
      case 4:
        break;
      default:
        r_.Add("ids", where + " has requirement type " + std::to_string(d.Type) +
                          ", which is never met (types are 1 to 4)");
    }
  }

  void Ids() {
    RowIDs<BuildingID>("Building", t_.buildings, true);
    RowIDs<BuildingItemID>("BuildingItem", t_.items);
    RowIDs<StudyItemID>("StudyItem", t_.studyItems);
    RowIDs<StudyUIID>("StudyUI", t_.studyGroups);
    RowIDs<TaskID>("Task", t_.tasks);
    RowIDs<KivPayID>("KivPay", t_.prices);
    RowIDs<StaffID>("Staff", t_.staff);

    for (const auto& b : t_.buildings) {
      const std::string where = "Building " + b->ID;
      for (size_t k = 0; k < b->Items.size(); ++k) {
        for (const auto& id : b->Items[k]) {
          const BuildingItemData* item = Find(items_, id);
          const std::string at = where + ": Items[" + std::to_string(k) + "] names " + Quote(id);
          if (!item)
            r_.Add("ids", at + ", which has no BuildingItem row");
          else if (item->BuildingID != b->ID)
            r_.Add("ids", at + ", an item of " + Quote(item->BuildingID));
        }
      }
      // An empty StaffID is accepted; only a filled one needs a row.
      if (!b->StaffID.empty() && !Find(staff_, b->StaffID))
        r_.Add("ids", where + ": StaffID " + Quote(b->StaffID) + " has no Staff row");
      for (size_t k = 0; k < b->Dependy.size(); ++k)
        for (const auto& d : b->Dependy[k]) CheckDependy(where + " level " + std::to_string(k), d);
    }
    for (const auto& item : t_.items)
      if (!Find(buildings_, item->BuildingID))
        r_.Add("ids", "BuildingItem " + item->ID + ": BuildingID " + Quote(item->BuildingID) +
                          " has no Building row");

    // The group numbers have to be complete before the research loop below can test against them.
    std::set<int32_t> groups;
    for (const auto& g : t_.studyGroups) {
      groups.insert(g->StudyID);
      if (!Find(buildings_, g->ID))
        r_.Add("ids", "StudyUI " + g->ID + ": the group's building has no Building row");
    }
    // A slot is the pair of group number and Index, so the same Index may appear in two groups.
    // The first research to claim a slot keeps it, and later ones are reported against it.
    std::map<std::pair<int32_t, int32_t>, std::string> slots;
    for (const auto& s : t_.studyItems) {
      const std::string where = "StudyItem " + s->ID;
      if (s->BuildingID.empty()) r_.Add("ids", where + ": BuildingID is empty (it needs a home building)");
      for (const auto& id : s->BuildingID)
        if (!Find(buildings_, id)) r_.Add("ids", where + ": BuildingID names " + Quote(id) + ", which has no Building row");
      if (!groups.count(s->StudyID))
        r_.Add("ids", where + ": no StudyUI group has StudyID " + std::to_string(s->StudyID));
      if (s->Index < 0) r_.Add("ids", where + ": Index " + std::to_string(s->Index) + " is below 0");
      auto [it, fresh] = slots.emplace(std::make_pair(s->StudyID, s->Index), s->ID);
      if (!fresh)
        r_.Add("ids", where + ": slot " + std::to_string(s->Index) + " of group " + std::to_string(s->StudyID) +
                          " is already taken by " + it->second);
      for (const auto& d : s->Dependy) CheckDependy(where, d);
    }
    for (const auto& task : t_.tasks) {
      const std::string where = "Task " + task->ID;
      // The type decides which table TargetID points into: 1 and 2 a building, 3 an upgrade item.
      // BuildingID is a separate reference and is checked below for every type.
      if (task->Type == 1 || task->Type == 2) {
        if (!Find(buildings_, task->TargetID))
          r_.Add("ids", where + ": TargetID " + Quote(task->TargetID) + " has no Building row");
      } else if (task->Type == 3) {
        if (!Find(items_, task->TargetID))
          r_.Add("ids", where + ": TargetID " + Quote(task->TargetID) + " has no BuildingItem row");
      } else {
        r_.Add("ids", where + ": Type " + std::to_string(task->Type) + " counts nothing (types are 1 to 3)");
      }
      if (!Find(buildings_, task->BuildingID))
        r_.Add("ids", where + ": BuildingID " + Quote(task->BuildingID) + " has no Building row");
    }
  }

  // ---- lengths ----
  void NeedLength(const std::string& where, const char* field, size_t have, size_t need, const std::string& why) {
    // Only a list that is too short is reported; extra entries pass.
    if (have < need)
      r_.Add("lengths", where + ": " + field + " has " + Entries(have) + ", needs " + std::to_string(need) + " (" +
                            why + ")");
  }

  void Lengths() {
    for (const auto& b : t_.buildings) {
      const std::string where = "Building " + b->ID;
      const int32_t m = b->MaxLevel;
      // This must come before the cast to size_t below, which would turn a negative maximum into a
      // huge length.
      if (m < 1) {
        r_.Add("lengths", where + ": MaxLevel is " + std::to_string(m) + ", it must be at least 1");
        continue;
      }
      const size_t upTo = static_cast<size_t>(m);
      // Levels from 9 up share entry 9, so Price and Dependy never need more than 10 entries,
      // while BuildTime needs one per level: a MaxLevel of 15 asks for 10, 10 and 15, a MaxLevel
      // of 6 for 6 of each.
      const size_t capped = std::min<size_t>(upTo, 10);
      const std::string levels = "read at levels 0 to " + std::to_string(m - 1);
      NeedLength(where, "Price", b->Price.size(), capped, levels + ", from level 9 on entry 9");
      NeedLength(where, "Dependy", b->Dependy.size(), capped, levels + ", from level 9 on entry 9");
      NeedLength(where, "BuildTime", b->BuildTime.size(), upTo, levels);
      if (b->ID == kTreasury) {
        // A maximum of 6 needs 7 entries, because entry 6 counts as the next capacity; from 10 up
        // the need equals the maximum, so 12 needs 12. The treasury then skips the item, service
        // and reward rules below.
        const size_t need = m >= 10 ? upTo : upTo + 1;
        NeedLength(where, "Capacity", b->Capacity.size(), need, "entry L - 1 is the capacity at level L, entry L the next one");
        continue;
      }
      // Items is indexed by the level itself, entry 0 included, so a MaxLevel of 5 needs 6
      // entries.
      NeedLength(where, "Items", b->Items.size(), upTo + 1, "entry L lists the items of level L, 0 to " + std::to_string(m));
      NeedLength(where, "BaseValue", b->BaseValue.size(), 3, "[0] service seconds, [2] revenue");
      // The second bound keeps the loop inside an Items list that was just reported as too short.
      for (int32_t l = 1; l <= m && static_cast<size_t>(l) < b->Items.size(); ++l) {
        if (b->Items[static_cast<size_t>(l)].empty()) continue;
        // A Reward list that ends before this level counts as 0 entries instead of being read past
        // its end. Levels without items were skipped above and need no reward.
        const size_t have = static_cast<size_t>(l) < b->Reward.size() ? b->Reward[static_cast<size_t>(l)].size() : 0;
        if (have < 3)
          r_.Add("lengths", where + ": Reward[" + std::to_string(l) + "] has " + Entries(have) +
                                ", needs 3 (paid while the items of level " + std::to_string(l) + " are raised)");
      }
    }
    for (const auto& s : t_.staff) {
      const std::string where = "Staff " + s->ID;
      // Each price buys one level and level 0 has a buff entry too: 4 prices give levels 0 to 4,
      // so every buff list needs 5 entries.
      const size_t need = s->Price.size() + 1;
      const std::string why = "read at levels 0 to " + std::to_string(s->Price.size());
      NeedLength(where, "RevenueBuff", s->RevenueBuff.size(), need, why);
      NeedLength(where, "WorkSpeedBuff", s->WorkSpeedBuff.size(), need, why);
      NeedLength(where, "PriceBuff", s->PriceBuff.size(), need, why);
      NeedLength(where, "BuildTimeBuff", s->BuildTimeBuff.size(), need, why);
    }
  }

  // ---- speed and queue ----
  // I(type) with every item of levels 1..MaxLevel at its maximum.
  int32_t ItemBuffAtMax(const BuildingData& b, int32_t type) const {
    // Each price of an item is one level, and each level adds Value: an item with Value 5 and 4
    // prices adds 20. Items without a row add nothing here, as they are already reported under
    // ids.
    int32_t sum = 0;
    for (int32_t k = 1; k <= b.MaxLevel && static_cast<size_t>(k) < b.Items.size(); ++k)
      for (const auto& id : b.Items[static_cast<size_t>(k)])
        if (const BuildingItemData* item = Find(items_, id); item && item->Type == type)
          sum += item->Value * item->MaxLevel();
    return sum;
  }

  void Speed() {
    for (const auto& b : t_.buildings) {
      // The treasury is exempt from the service time rule, and a MaxLevel below 1 is already
      // reported under lengths.
      if (b->ID == kTreasury || b->MaxLevel < 1) continue;
      const std::string where = "Building " + b->ID;
      if (b->BaseValue.empty() || b->BaseValue[0] <= 0) {
        r_.Add("speed", where + ": BaseValue[0] (seconds of one service) must be above 0");
        continue;
      }
      const int32_t speed = ItemBuffAtMax(*b, 2);
      const float factor = 1.0f - static_cast<float>(speed) / 100.0f;
      // Work-speed items adding 95 % leave a factor of 0.05 and pass; at 100 % the factor is 0 and
      // is reported.
      if (!(factor > 0.0f))
        r_.Add("speed", where + ": at level " + std::to_string(b->MaxLevel) + " the work-speed items add " +
                            std::to_string(speed) + " %, so the time factor 1 - " + std::to_string(speed) +
                            "/100 is not above 0");
    }
  }

  void Queue() {
    // The options may name a building that the tables lack; it is passed over without an issue.
    for (const auto& [id, points] : o_.queuePoints) {
      const BuildingData* b = Find(buildings_, id);
      if (!b) continue;
      if (id == kLobby) {
        // The lobby starts with 3 places and its type 5 items add the rest: one with Value 1 and 5
        // levels gives 8 places, which just fits 8 points.
        const int32_t places = 3 + ItemBuffAtMax(*b, 5);
        if (places > points)
          r_.Add("queue", "Building " + id + ": the queue grows to 3 + " + std::to_string(places - 3) + " = " +
                              std::to_string(places) + " places, but the lobby has " + std::to_string(points) +
                              " queue points");
      } else if (b->MaxLevel > points) {
        // Other buildings get one queue place per level, so the maximum level is compared with the
        // points directly.
        r_.Add("queue", "Building " + id + ": the queue holds as many places as the level, up to " +
                            std::to_string(b->MaxLevel) + ", but the building has " + std::to_string(points) +
                            " queue points");
      }
    }
  }

  // A research of type 3 gives its full Value to every building it lists, and the values are
  // added, not multiplied. Three of 40, 35 and 25 make 100, which would bring the factor in
  // BuildingItemData::PriceAt to 0; a total of 99 still passes.
  void Discounts() {
    std::map<std::string, int32_t> total;
    for (const auto& s : t_.studyItems)
      if (s->StudyType == 3)
        for (const auto& id : s->BuildingID) total[id] += s->Value;
    for (const auto& [id, percent] : total)
      if (percent >= 100)
        r_.Add("price", "Building " + id + ": research discounts add up to " + std::to_string(percent) +
                            " %, so its prices would drop to 0 or below");
  }

  // ---- progress: what a new game can reach ----
  // Levels only rise and nothing is ever lost, so raising everything that can be raised until
  // nothing changes gives the furthest a player can get; money is limited only by the treasury.
  struct Sim {
    // A building or item that has no entry here stands at level 0; Level and ItemLevel read it
    // that way without adding one.
    std::unordered_map<std::string, int32_t> level;
    std::unordered_map<std::string, int32_t> itemLevel;
    std::set<std::string> studied;
  };

  // At level l the limit is entry l - 1. With no treasury row, a treasury at level 0 or a list
  // that is too short, the limit is 0, so only things that cost nothing can be bought.
  double Capacity(const Sim& s) const {
    const BuildingData* t = Find(buildings_, kTreasury);
    if (!t) return 0;
    const int32_t l = Level(s, kTreasury);
    if (l < 1 || static_cast<size_t>(l - 1) >= t->Capacity.size()) return 0;
    return t->Capacity[static_cast<size_t>(l - 1)];
  }
  static int32_t Level(const Sim& s, const std::string& id) {
    auto it = s.level.find(id);
    return it == s.level.end() ? 0 : it->second;
  }
  static int32_t ItemLevel(const Sim& s, const std::string& id) {
    auto it = s.itemLevel.find(id);
    return it == s.itemLevel.end() ? 0 : it->second;
  }
  // Type 2 asks for a building at level 1 or more, type 3 for level Target. An unknown type is
  // never met, so whatever depends on it stays blocked in the simulation.
  static bool Met(const Sim& s, const Dependy& d) {
    switch (d.Type) {
      case 1: return s.studied.count(d.ID) > 0;
      case 2: return Level(s, d.ID) > 0;
      case 3: return Level(s, d.ID) >= d.Target;
      case 4: return 0 >= d.Target;  // the map level stays 0
      default: return false;
    }
  }
  static std::string DependyText(const Dependy& d) {
    switch (d.Type) {
      case 1: return "research " + d.ID;
      case 2: return "building " + d.ID + " built";
      case 3: return "building " + d.ID + " at level " + std::to_string(d.Target);
      case 4: return "map level " + std::to_string(d.Target) + " (the map level never rises)";
      default: return "requirement type " + std::to_string(d.Type);
    }
  }
  // Levels from 9 up use entry 9, the same cap as in Lengths: level 12 reads entry 9. Null means
  // the list is too short; Progress takes that as no requirement, since the shortage is reported
  // under lengths.
  const std::vector<Dependy>* LevelDependy(const BuildingData& b, int32_t l) const {
    const size_t i = static_cast<size_t>(std::min(l, 9));
    return i < b.Dependy.size() ? &b.Dependy[i] : nullptr;
  }
  // The price of going from level l to l + 1. A missing entry counts as 0, so one short list does
  // not also cause a row of price issues.
  static int32_t LevelPrice(const BuildingData& b, int32_t l) {
    const size_t i = static_cast<size_t>(std::min(l, 9));
    return i < b.Price.size() ? b.Price[i] : 0;
  }
  // Null at level 0 even when Items has an entry 0, so the simulation does not raise items of a
  // building that is not built.
  const std::vector<std::string>* LevelItems(const BuildingData& b, int32_t l) const {
    return l >= 1 && static_cast<size_t>(l) < b.Items.size() ? &b.Items[static_cast<size_t>(l)] : nullptr;
  }
  // The first item of the level that is not at its maximum, or null.
  const BuildingItemData* OpenItem(const Sim& s, const BuildingData& b, int32_t l) const {
    if (const auto* list = LevelItems(b, l))
      for (const auto& id : *list) {
        const BuildingItemData* item = Find(items_, id);
        if (!item) return nullptr;  // reported under ids; the rank can never complete
        if (ItemLevel(s, id) < item->MaxLevel()) return item;
      }
    return nullptr;
  }
  // Unlike OpenItem, this separates an unknown item from a finished list: an ID without a row
  // makes the level incomplete for good and holds the building there. A level without a list
  // counts as done.
  bool ItemsDone(const Sim& s, const BuildingData& b, int32_t l) const {
    if (const auto* list = LevelItems(b, l))
      for (const auto& id : *list) {
        const BuildingItemData* item = Find(items_, id);
        if (!item || ItemLevel(s, id) < item->MaxLevel()) return false;
      }
    return true;
  }

  Sim reach_;  // what Progress found a new game can reach

  // Repeats passes over research and buildings until one changes nothing, so the order of rows
  // does not matter: a purchase blocked by a later row succeeds in the next pass. It ends because
  // levels are bounded by MaxLevel and by the length of Price, and each research is inserted once.
  void Progress() {
    Sim s;
    // The given levels are taken as they are, with no price or requirement tested. Names without a
    // Building row are dropped.
    for (const auto& [id, l] : o_.startLevels)
      if (Find(buildings_, id)) s.level[id] = l;
    for (bool changed = true; changed;) {
      changed = false;
      // Read once per pass. If the treasury rises during the pass, the new limit applies from the
      // next one, which is sure to run because the rise sets changed.
      const double cap = Capacity(s);
      for (const auto& r : t_.studyItems) {
        // The empty test must stay ahead of front(), which is undefined on an empty list. Only the
        // first listed building counts as the home that has to be built.
        if (s.studied.count(r->ID) || r->BuildingID.empty() || Level(s, r->BuildingID.front()) <= 0) continue;
        if (r->Price > cap) continue;
        if (!std::all_of(r->Dependy.begin(), r->Dependy.end(), [&](const Dependy& d) { return Met(s, d); })) continue;
        s.studied.insert(r->ID);
        changed = true;
      }
      for (const auto& b : t_.buildings) {
        const int32_t l = Level(s, b->ID);
        if (const auto* list = LevelItems(*b, l))
          for (const auto& id : *list) {
            const BuildingItemData* item = Find(items_, id);
            if (!item) continue;
            // Adds the item at level 0 on first sight, then buys every level the limit allows.
            // With prices 100, 200, 900 and a limit of 500 it stops at level 2 and tries 900 again
            // in each later pass. These are table prices, with no research discount taken off.
            int32_t& il = s.itemLevel[id];
            while (il < item->MaxLevel() && item->Price[static_cast<size_t>(il)] <= cap) {
              ++il;
              changed = true;
            }
          }
        if (l >= b->MaxLevel) continue;
        // Items are raised just above, so a building whose last item was finished in this pass can
        // move on at once.
        if (l >= 1 && !ItemsDone(s, *b, l)) continue;
        const auto* deps = LevelDependy(*b, l);
        if (deps && !std::all_of(deps->begin(), deps->end(), [&](const Dependy& d) { return Met(s, d); })) continue;
        if (LevelPrice(*b, l) > cap) continue;
        // One level per building and pass. The items of the new level are taken up in the next
        // pass.
        s.level[b->ID] = l + 1;
        changed = true;
      }
    }
    ReportProgress(s);
    // The report reads s, so it has to be written before s is moved away.
    reach_ = std::move(s);
  }

  void ReportProgress(const Sim& s) {
    const double cap = Capacity(s);
    std::ostringstream capText;
    // The default precision of 6 would print 1500000 as 1.5e+06; 15 digits keep large capacities
    // readable.
    capText.precision(15);
    capText << cap;
    const std::string capacity = "the treasury capacity reachable before it, " + capText.str();
    for (const auto& b : t_.buildings) {
      const int32_t l = Level(s, b->ID);
      const std::string where = "Building " + b->ID;
      // The simulation has already bought everything it could afford, so an item still open at the
      // current level can only be too expensive. It blocks the building, which is why the
      // requirements and price of the next level are not looked at.
      if (const BuildingItemData* item = OpenItem(s, *b, l)) {
        const int32_t il = ItemLevel(s, item->ID);
        r_.Add("price", where + " stops at level " + std::to_string(l) + ": item " + item->ID + " costs " +
                            std::to_string(item->Price[static_cast<size_t>(il)]) + " at level " + std::to_string(il) +
                            ", more than " + capacity);
        continue;
      }
      if (l >= b->MaxLevel) continue;
      const auto* deps = LevelDependy(*b, l);
      // Only the first unmet requirement is named, and it goes ahead of the price, so a building
      // gives at most one issue here. One held back by an unknown item may give none, as that is
      // reported under ids.
      const Dependy* unmet = nullptr;
      if (deps)
        for (const auto& d : *deps)
          if (!Met(s, d)) {
            unmet = &d;
            break;
          }
      if (unmet) {
        r_.Add("reachable", where + " stops at level " + std::to_string(l) + ": it needs " + DependyText(*unmet) +
                                ", which a player can never reach");
      } else if (LevelPrice(*b, l) > cap) {
        r_.Add("price", where + " stops at level " + std::to_string(l) + ": level " + std::to_string(l + 1) +
                            " costs " + std::to_string(LevelPrice(*b, l)) + ", more than " + capacity);
      }
    }
    for (const auto& r : t_.studyItems) {
      if (s.studied.count(r->ID)) continue;
      const std::string where = "StudyItem " + r->ID;
      if (r->BuildingID.empty()) continue;  // reported under ids
      // Asked in the order home building, requirements, price, and only the first obstacle is
      // reported.
      if (Level(s, r->BuildingID.front()) <= 0) {
        r_.Add("reachable", where + " can never start: its home building " + r->BuildingID.front() + " is never built");
        continue;
      }
      const Dependy* unmet = nullptr;
      for (const auto& d : r->Dependy)
        if (!Met(s, d)) {
          unmet = &d;
          break;
        }
      if (unmet)
        r_.Add("reachable", where + " can never start: it needs " + DependyText(*unmet) + ", which a player can never reach");
      else if (r->Price > cap)
        r_.Add("price", where + " costs " + std::to_string(r->Price) + ", more than " + capacity);
    }
  }

  // ---- tasks ----
  void Tasks() {
    std::set<int32_t> stages;
    for (const auto& task : t_.tasks) {
      const std::string where = "Task " + task->ID;
      if (task->StateID < 1) r_.Add("tasks", where + ": StateID " + std::to_string(task->StateID) + " is below 1");
      stages.insert(task->StateID);
      // Stays -1 when the type is unknown or the target has no row. Both are reported under ids,
      // and the level tests below are then skipped.
      int32_t most = -1;
      std::string target;
      if (task->Type == 1 || task->Type == 2) {
        if (const BuildingData* b = Find(buildings_, task->TargetID)) most = b->MaxLevel, target = "building";
      } else if (task->Type == 3) {
        if (const BuildingItemData* item = Find(items_, task->TargetID)) most = item->MaxLevel(), target = "item";
      }
      // A goal above the table maximum is reported only as that, not a second time as unreachable.
      // With a maximum of 10 and a game that gets to 7, a goal of 12 fails here, 8 fails in the
      // branch below and 7 passes.
      if (most >= 0 && task->NeedCount > most) {
        r_.Add("tasks", where + ": needs level " + std::to_string(task->NeedCount) + " of " + target + " " +
                            task->TargetID + ", whose maximum is " + std::to_string(most));
      } else if (most >= 0) {
        // The furthest a new game gets (see Progress): a goal beyond it holds its stage for ever.
        const int32_t reached = task->Type == 3 ? ItemLevel(reach_, task->TargetID) : Level(reach_, task->TargetID);
        if (reached < task->NeedCount)
          r_.Add("tasks", where + " (stage " + std::to_string(task->StateID) + "): needs " + target + " " +
                              task->TargetID + " at level " + std::to_string(task->NeedCount) +
                              ", but a game gets it to level " + std::to_string(reached) + " at most, so stage " +
                              std::to_string(task->StateID) + " never completes");
      }
    }
    // With no tasks there is no last stage, and reading rbegin() of an empty set would be
    // undefined.
    if (stages.empty()) return;
    const int32_t last = *stages.rbegin();
    // Stops at the first gap, since its message covers all that follows: stages 1, 2, 4 and 6
    // report only stage 3, with "up to 6".
    for (int32_t stage = 1; stage < last; ++stage)
      if (!stages.count(stage)) {
        r_.Add("tasks", "Task: stage " + std::to_string(stage) + " has no task, so the stages after it (up to " +
                            std::to_string(last) + ") are never reached");
        break;
      }
  }

  // ---- texts ----
  void Texts() {
    std::unordered_map<std::string, const LocalizationRow*> keys;
    for (size_t i = 0; i < t_.texts.size(); ++i) {
      const auto& row = *t_.texts[i];
      // Localization rows carry no ID of their own, so a repeat is located by its row number,
      // counted from 1.
      if (!keys.emplace(row.Key, &row).second)
        r_.Add("texts", "Localization row " + std::to_string(i + 1) + ": key " + Quote(row.Key) +
                            " appears more than once (a later row replaces the earlier text)");
    }
    // Each key is looked up once. A key shared by several rows gives a single issue, with the
    // first place that asked for it as its origin.
    std::set<std::string> checked;
    auto need = [&](const std::string& key, const std::string& origin) {
      // Tested before the key is remembered, so every empty field is reported with its own origin
      // instead of only the first.
      if (key.empty()) {
        r_.Add("texts", origin + " is empty");
        return;
      }
      if (!checked.insert(key).second) return;
      const LocalizationRow* row = Find(keys, key);
      if (!row) {
        r_.Add("texts", "text key " + Quote(key) + " (" + origin + ") is not in Localization");
        return;
      }
      std::string lacking;
      // Points at the row's strings without copying them; row belongs to the tables and outlives
      // the loop.
      const std::pair<const char*, const std::string*> columns[] = {
          {"English", &row->English}, {"Japan", &row->Japan}, {"Korean", &row->Korean},
          {"Russia", &row->Russia},   {"Spain", &row->Spain}};
      for (const auto& [name, text] : columns)
        if (text->empty()) lacking += (lacking.empty() ? "" : ", ") + std::string(name);
      if (!lacking.empty()) r_.Add("texts", "text key " + Quote(key) + " has no text in " + lacking);
    };
    for (const auto& b : t_.buildings) {
      need(b->Name, "Building " + b->ID + " Name");
      need(b->Des, "Building " + b->ID + " Des");
      // IDs serve as text keys as well: a building's own ID must have a text, and so must the ID
      // named by a requirement. Type 4 requirements are left out because they name no building or
      // research.
      need(b->ID, "the name of building " + b->ID);
      for (const auto& level : b->Dependy)
        for (const auto& d : level)
          if (d.Type >= 1 && d.Type <= 3) need(d.ID, "requirement of building " + b->ID);
    }
    for (const auto& item : t_.items) {
      need(item->Name, "BuildingItem " + item->ID + " Name");
      need(item->Des, "BuildingItem " + item->ID + " Des");
    }
    for (const auto& s : t_.studyItems) {
      need(s->Name, "StudyItem " + s->ID + " Name");
      need(s->Des, "StudyItem " + s->ID + " Des");
      for (const auto& d : s->Dependy)
        if (d.Type >= 1 && d.Type <= 3) need(d.ID, "requirement of research " + s->ID);
    }
    for (const auto& g : t_.studyGroups) {
      need(g->Name, "StudyUI " + g->ID + " Name");
      need(g->Des, "StudyUI " + g->ID + " Des");
    }
    for (const auto& task : t_.tasks) need(task->Des, "Task " + task->ID + " Des");
    for (const auto& st : t_.staff) {
      need(st->Name, "Staff " + st->ID + " Name");
      need(st->Des, "Staff " + st->ID + " Des");
    }
    // Runs last, so a key that a table row also uses keeps that row as its origin.
    for (const auto& key : o_.codeTextKeys) need(key, "a text of the game's panels and tips");
  }

  // The tables, options and report are held by reference, and the indexes below point into the
  // tables' rows, so all three must outlive the Checker.
  const ContentTables& t_;
  const ContentCheckOptions& o_;
  ContentReport& r_;
  std::unordered_map<std::string, const BuildingData*> buildings_;
  std::unordered_map<std::string, const BuildingItemData*> items_;
  std::unordered_map<std::string, const StudyItemData*> studies_;
  std::unordered_map<std::string, const StaffData*> staff_;
};

// Once error is set, each later call returns at once, so a chain of calls keeps the first failure
// without testing between them. On failure out is left as it was.
template <class T>
bool LoadInto(const TableReader& read, const char* name, TableRows<T>& out, std::optional<TableError>& error) {
  if (error) return false;
  auto load = LoadTable<T>(name, read);
  if (!load.ok()) {
    error = std::move(load.error);
    return false;
  }
  out = std::move(load.rows);
  return true;
}

}  // namespace

// Matches the rule name exactly, and issues added by extra rules count too.
int ContentReport::Count(const std::string& rule) const {
  return static_cast<int>(std::count_if(issues.begin(), issues.end(), [&](const ContentIssue& i) { return i.rule == rule; }));
}

std::string ContentReport::ToString() const {
  std::string out;
  for (const auto& i : issues) out += "[" + i.rule + "] " + i.message + "\n";
  return out;
}

// These go to the text check as they stand, with "**" as part of the key, so changing one here
// needs the same change in the Key column of Localization.
std::vector<std::string> DefaultCodeTextKeys() {
  return {
      "钱不够了", "无网络", "注册成功", "满级", "你需要", "增加**利润10%", "建造**来解锁相关研究", "剩余",
      "土豪投资", "钻石大亨想投资你的生意", "获得", "旅行社合作", "与旅行社签订合作协议，招揽更多客人入住", "钻石奖励",
      "所有的研究员现在都很忙，你可以通过雇佣更多的研究员或使用宝石来加速这一过程。",
      "所有的建筑工现在都很忙，你可以通过雇佣更多的建筑工或使用宝石来加速这一过程。",
  };
}

// After a failure, out keeps the tables read before it and the rest stay as they were passed in,
// so out is complete only when nothing is returned.
std::optional<TableError> LoadContentTables(const TableReader& read, ContentTables& out) {
  std::optional<TableError> error;
  LoadInto(read, "Building", out.buildings, error);
  LoadInto(read, "BuildingItem", out.items, error);
  LoadInto(read, "StudyItem", out.studyItems, error);
  LoadInto(read, "StudyUI", out.studyGroups, error);
  LoadInto(read, "Task", out.tasks, error);
  LoadInto(read, "KivPay", out.prices, error);
  LoadInto(read, "Staff", out.staff, error);
  LoadInto(read, "Localization", out.texts, error);
  return error;
}

ContentReport CheckContent(const ContentTables& tables, const ContentCheckOptions& options) {
  ContentReport report;
  Checker(tables, options, report).Run();
  // Extra rules see the same tables and add to the same report. The name paired with a rule does
  // not reach the report; the rule chooses the name it passes to Add. An empty function here would
  // throw std::bad_function_call.
  for (const auto& [name, rule] : options.extraRules) {
    (void)name;
    rule(tables, report);
  }
  return report;
}

ContentReport CheckContent(const TableReader& read, const ContentCheckOptions& options) {
  ContentTables tables;
  // Checking half-filled tables would report every reference into a table that was not read, so
  // the load error stands alone. The tables can go at return because a report holds only copied
  // text.
  if (auto error = LoadContentTables(read, tables)) {
    ContentReport report;
    report.Add("load", error->Message());
    return report;
  }
  return CheckContent(tables, options);
}

}  // namespace ZorviGame
