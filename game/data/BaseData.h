#pragma once
// The common base of the table records and the two small value objects used inside rows.
// Every record lists its public fields once, in declaration order with the base first, in
// VisitFields; the table loader and the JSON form of a record (RecordJson.h) both walk that list.
#include <cstdint>
#include <string>
#include <vector>

namespace ZorviGame {

// A record's store keys (a prefix followed by the record's ID), made once per prefix and kept:
// some are read every frame. Prefixes are the constants of UserData, told apart by address.
class RecordKeys {
 public:
  const std::string& Of(const char* prefix, const std::string& id) const {
    for (const Entry& e : entries_)
      if (e.prefix == prefix && e.id == id) return e.key;
    for (Entry& e : entries_)
      if (e.prefix == prefix) {
        // The record's ID changed since (a test's record, filled in after it was made).
        e.id = id;
        e.key = prefix + id;
        return e.key;
      }
    entries_.push_back({prefix, id, prefix + id});
    return entries_.back().key;
  }

 private:
  struct Entry {
    const char* prefix;
    std::string id;
    std::string key;
  };
  mutable std::vector<Entry> entries_;
};

struct BaseData {
  std::string ID;

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    v("ID", s.ID);
  }
};

// One requirement. Types: 1 research item `ID` completed; 2 building `ID` built; 3 building `ID`
// at level >= `Target`; 4 map level >= `Target`; anything else is never met.
struct Dependy {
  int32_t Type = 0;
  std::string ID;
  int32_t Target = 0;

  bool IsAchieved() const;

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    v("Type", s.Type);
    v("ID", s.ID);
    v("Target", s.Target);
  }
};

// One upgrade-progress reward; `Type` is not read, entry 0 and 1 pay money, entry 2 diamonds.
struct BuildReward {
  int32_t Type = 0;
  int32_t Reward = 0;

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    v("Type", s.Type);
    v("Reward", s.Reward);
  }
};

}  // namespace ZorviGame
