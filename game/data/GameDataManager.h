#pragma once
// The game's typed view of the engine store. Every read goes to the store and every write is
// stored at once; nothing is cached here.
//
// Encodings: bool as the integer 1/0 (true only for exactly 1); double as its 15-digit decimal
// text; date as a double holding local time as an OLE Automation date; objects as JSON text of
// their fields in declaration order (base class first). A stored value the game cannot use (a
// double or object that does not parse, a number that is not finite, a date outside the calendar,
// a value of the wrong type, an integer outside the caller's range) reads as the caller's
// default, with one warning per damaged value and run: the game reads some keys every frame.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/Store.h"
#include "game/core/Singleton.h"

namespace ZorviGame {

using Json = nlohmann::ordered_json;

class GameDataManager : public Singleton<GameDataManager> {
 public:
  void SetInt(const std::string& key, int32_t value);
  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  // A stored integer outside [lo, hi] is damaged: it reads as def (levels, counts, percents).
  int32_t GetInt(const std::string& key, int32_t def, int32_t lo, int32_t hi) const;
  void SetFloat(const std::string& key, float value);
  float GetFloat(const std::string& key, float def = 0) const;
  void SetString(const std::string& key, const std::string& value);
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetBool(const std::string& key, bool value);
  bool GetBool(const std::string& key, bool def = false) const;
  void SetDouble(const std::string& key, double value);
  double GetDouble(const std::string& key, double def = 0) const;

  // Dates: OLE Automation dates of local time (DateUtil.h converts). A missing date reads as now.
  void SetDate(const std::string& key, double oleDate);
  double GetDate(const std::string& key) const;

  // Any T with nlohmann to_json/from_json (ordered JSON keeps the declaration order).
  template <class T>
  void SetObject(const std::string& key, const T& value) {
    SetString(key, Json(value).dump());
  }
  // Missing or empty text -> def; text that is not valid JSON for T -> def and one warning.
  template <class T>
  T GetObject(const std::string& key, T def) const {
    const std::string text = GetString(key, "");
    if (text.empty()) return def;
    try {
      const Json j = Json::parse(text);
      // The reader converts numbers with plain casts; one out of range would be garbage.
      if (std::string why = OutOfRangeNumber(j); !why.empty()) {
        WarnDamaged(key, text, why);
        return def;
      }
      return j.get<T>();
    } catch (const std::exception& e) {
      // Not only the reader's own errors: a record's reader may throw anything of std's.
      WarnDamaged(key, text, e.what());
      return def;
    }
  }

  // The store writes `change` makes (a payment and what it buys) commit together or not at all;
  // false when they could not be written, and then none of them was made.
  template <class F>
  static bool WriteTogether(F&& change) {
    engine::Store::Group group(store());
    std::forward<F>(change)();
    return group.Commit();
  }

  bool HasKey(const std::string& key) const;
  // Deletes the key; logs "不存在数据:" + key + ",删除失败" when there is none.
  void DeleteKey(const std::string& key);
  void DeleteAll();

  static engine::Store& store();

 private:
  // Stored records hold 32-bit numbers only (levels, prices, times, percents): the first number
  // of `j` outside that range, described; empty when there is none.
  static std::string OutOfRangeNumber(const Json& j);
  // Warns once per key and damaged value; `value` tells one damage from the next.
  void WarnDamaged(const std::string& key, const std::string& value, const std::string& why) const;
  // True (after one warning) when the key holds a value of another type than `want`.
  bool WrongType(const std::string& key, engine::Store::Type want) const;

  mutable std::unordered_set<std::string> _reported;
};

// Serialization<T>: a list stored as one JSON object {"Data": [...]}.
// Serialization<TKey, TValue>: a dictionary stored as {"keys": [...], "values": [...]}.
template <class... Ts>
struct Serialization;

template <class T>
struct Serialization<T> {
  std::vector<T> Data;
  Serialization() = default;
  explicit Serialization(std::vector<T> data) : Data(std::move(data)) {}
  const std::vector<T>& ToList() const { return Data; }
  std::vector<T>& ToList() { return Data; }
};

template <class BasicJson, class T>
void to_json(BasicJson& j, const Serialization<T>& s) {
  j = BasicJson::object();
  j["Data"] = s.Data;
}
template <class BasicJson, class T>
void from_json(const BasicJson& j, Serialization<T>& s) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a list record must be an object", &j);
  s.Data.clear();
  if (auto it = j.find("Data"); it != j.end() && !it->is_null()) it->get_to(s.Data);
}

// The dictionary form: Data itself is not written; keys and values are filled from it in its
// order before writing. Reading pairs the first min(|keys|, |values|) entries in order; a
// repeated key keeps its first value.
template <class TKey, class TValue>
struct Serialization<TKey, TValue> {
  std::vector<TKey> keys;
  std::vector<TValue> values;
  std::map<TKey, TValue> Data;
  Serialization() = default;
  explicit Serialization(std::map<TKey, TValue> data) : Data(std::move(data)) {}
  const std::map<TKey, TValue>& ToDictionary() const { return Data; }
};

template <class BasicJson, class TKey, class TValue>
void to_json(BasicJson& j, const Serialization<TKey, TValue>& s) {
  BasicJson ks = BasicJson::array(), vs = BasicJson::array();
  for (const auto& [k, v] : s.Data) {
    ks.push_back(k);
    vs.push_back(v);
  }
  j = BasicJson::object();
  j["keys"] = std::move(ks);
  j["values"] = std::move(vs);
}
template <class BasicJson, class TKey, class TValue>
void from_json(const BasicJson& j, Serialization<TKey, TValue>& s) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a dictionary record must be an object", &j);
  s.keys.clear();
  s.values.clear();
  s.Data.clear();
  if (auto it = j.find("keys"); it != j.end() && !it->is_null()) it->get_to(s.keys);
  if (auto it = j.find("values"); it != j.end() && !it->is_null()) it->get_to(s.values);
  const size_t n = std::min(s.keys.size(), s.values.size());
  for (size_t i = 0; i < n; ++i) s.Data.emplace(s.keys[i], s.values[i]);
}

}  // namespace ZorviGame
