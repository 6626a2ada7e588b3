#include "game/data/GameDataManager.h"

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/DateUtil.h"
#include "game/core/NumberText.h"

namespace ZorviGame {

engine::Store& GameDataManager::store() { return engine::Engine::Current().store(); }

namespace {

const char* TypeName(engine::Store::Type t) {
  switch (t) {
    case engine::Store::Type::Int: return "an integer";
    case engine::Store::Type::Float: return "a float";
    case engine::Store::Type::Text: return "a text";
  }
  return "?";
}

// What an integer read asks the store for first: a value the game never stores. Any other answer
// is the stored value, of the right type, in one look-up (the game reads some keys every frame);
// the marker itself sends the read the long way, which tells a missing or mistyped key from it.
constexpr int32_t kIntMarker = std::numeric_limits<int32_t>::min();

// The range of the platform's date type (0100-01-01 to 9999-12-31) as OLE Automation dates.
constexpr double kOleDateMin = -657434.0;
constexpr double kOleDateMax = 2958466.0;

}  // namespace

void GameDataManager::WarnDamaged(const std::string& key, const std::string& value, const std::string& why) const {
  if (!_reported.insert(key + '\x1f' + std::to_string(std::hash<std::string>{}(value))).second) return;
  engine::log::Warning("存档数据损坏:" + key + ",使用默认值 (" + why + ")");
}

bool GameDataManager::WrongType(const std::string& key, engine::Store::Type want) const {
  const auto type = store().TypeOf(key);
  if (!type || *type == want) return false;
  std::string value = TypeName(*type);
  switch (*type) {
    case engine::Store::Type::Int: value += " " + std::to_string(store().GetInt(key)); break;
    case engine::Store::Type::Float: value += " " + DoubleToText(store().GetFloat(key)); break;
    case engine::Store::Type::Text: value += " " + store().GetString(key); break;
  }
  WarnDamaged(key, value, std::string("stored as ") + TypeName(*type) + ", expected " + TypeName(want));
  return true;
}

std::string GameDataManager::OutOfRangeNumber(const Json& root) {
  // No recursion: a hostile value may nest arrays a hundred thousand deep.
  std::vector<const Json*> todo{&root};
  while (!todo.empty()) {
    const Json* j = todo.back();
    todo.pop_back();
    if (j->is_structured()) {
      for (const auto& child : *j) todo.push_back(&child);
    } else if (j->is_number()) {
      const double v = j->get<double>();
      if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()))
        return "number " + j->dump() + " out of range";
    }
  }
  return "";
}

void GameDataManager::SetInt(const std::string& key, int32_t value) { store().SetInt(key, value); }
int32_t GameDataManager::GetInt(const std::string& key, int32_t def) const {
  if (const int32_t v = store().GetInt(key, kIntMarker); v != kIntMarker) return v;
  // Not stored, stored as another type, or the marker itself stored.
  const auto type = store().TypeOf(key);
  if (!type) return def;
  if (WrongType(key, engine::Store::Type::Int)) return def;
  return kIntMarker;
}

int32_t GameDataManager::GetInt(const std::string& key, int32_t def, int32_t lo, int32_t hi) const {
  const int32_t v = GetInt(key, def);
  if (v >= lo && v <= hi) return v;
  WarnDamaged(key, std::to_string(v),
              std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return def;
}

int32_t GameDataManager::GetIntHeld(const std::string& key, int32_t def, int32_t lo, int32_t hi) const {
  const int32_t v = GetInt(key, def);
  if (v >= lo && v <= hi) return v;
  const int32_t held = v < lo ? lo : hi;
  if (_reported.insert(key + '\x1e' + std::to_string(v)).second) {
    engine::log::Warning("存档数据超出范围:" + key + " = " + std::to_string(v) + ",按 " + std::to_string(held) +
                         " 读取 (" + std::to_string(lo) + ".." + std::to_string(hi) + ")");
  }
  return held;
}

void GameDataManager::ErrorOnce(const std::string& line) const {
  if (_reported.insert('\x1d' + line).second) engine::log::Error(line);
}

void GameDataManager::SetFloat(const std::string& key, float value) { store().SetFloat(key, value); }
float GameDataManager::GetFloat(const std::string& key, float def) const {
  if (WrongType(key, engine::Store::Type::Float)) return def;
  return store().GetFloat(key, def);
}

void GameDataManager::SetString(const std::string& key, const std::string& value) { store().SetString(key, value); }
const std::string* GameDataManager::StoredText(const std::string& key, size_t limit) const {
  const std::string* text = store().PeekString(key);
  if (!text) {
    if (store().HasKey(key)) WrongType(key, engine::Store::Type::Text);
    return nullptr;
  }
  if (text->size() <= limit) return text;
  // Told apart by its length only: hashing or copying megabytes on every read is what hurts.
  WarnDamaged(key, "size " + std::to_string(text->size()),
              std::to_string(text->size()) + " bytes, far more than the game ever stores there");
  return nullptr;
}

std::string GameDataManager::GetString(const std::string& key, const std::string& def) const {
  const std::string* text = StoredText(key, kMaxStoredText);
  return text ? *text : def;
}

void GameDataManager::SetBool(const std::string& key, bool value) { store().SetInt(key, value ? 1 : 0); }
bool GameDataManager::GetBool(const std::string& key, bool def) const { return GetInt(key, def ? 1 : 0) == 1; }

void GameDataManager::SetDouble(const std::string& key, double value) { store().SetString(key, DoubleToText(value)); }

double GameDataManager::GetDouble(const std::string& key, double def) const {
  // Read every frame (the money): a text is parsed once, then its value is reused while the
  // stored text stays the same (a short text, cheap to compare).
  if (const std::string* text = StoredText(key, kMaxNumberText)) {
    auto& parsed = _parsed[key];
    if (!parsed.valid || parsed.text != *text) {
      parsed.text = *text;
      parsed.number = TextToDouble(*text);
      parsed.valid = true;
    }
    const auto& v = parsed.number;
    // "nan" and "inf" parse, but no amount of money or date is one of them.
    if (v && std::isfinite(*v)) return *v;
    if (*text != DoubleToText(def)) WarnDamaged(key, *text, v ? "not a finite number" : "not a number");
  }
  // The default goes through its text form like a stored value would.
  return TextToDouble(DoubleToText(def)).value_or(def);
}

double GameDataManager::GetDoubleHeld(const std::string& key, double def, double lo) const {
  const double v = GetDouble(key, def);
  if (v >= lo) return v;
  if (_reported.insert(key + '\x1e' + DoubleToText(v)).second) {
    engine::log::Warning("存档数据超出范围:" + key + " = " + DoubleToText(v) + ",按 " + DoubleToText(lo) + " 读取");
  }
  return lo;
}

void GameDataManager::SetDate(const std::string& key, double oleDate) { SetDouble(key, oleDate); }

double GameDataManager::GetDate(const std::string& key) const {
  const double now = DateUtil::NowOle();
  const double date = GetDouble(key, now);
  if (date >= kOleDateMin && date < kOleDateMax) return date;
  WarnDamaged(key, DoubleToText(date), "not a date of the calendar");
  return now;
}

bool GameDataManager::HasKey(const std::string& key) const { return store().HasKey(key); }

void GameDataManager::DeleteKey(const std::string& key) {
  if (!store().HasKey(key)) {
    engine::log::Error("不存在数据:" + key + ",删除失败");
    return;
  }
  store().DeleteKey(key);
}

void GameDataManager::DeleteAll() { store().DeleteAll(); }

}  // namespace ZorviGame
