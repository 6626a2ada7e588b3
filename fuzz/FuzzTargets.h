#pragma once
// The fuzz targets' bodies, shared by the libFuzzer programs (fuzz_*.cpp) and by the regression
// test that replays every input kept in fuzz/regressions (tests/game/reliability).
//
// Each target takes any bytes and must return normally. A crash, a sanitizer report or a broken
// invariant (FUZZ_CHECK) is a finding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/SceneLoader.h"
#include "engine/bt/TreeAsset.h"
#include "engine/core/Engine.h"
#include "engine/fs/Fs.h"
#include "engine/log/Log.h"
#include "engine/ui/LayoutLoader.h"
#include "game/agents/AgentComponents.h"
#include "game/core/ConfigManager.h"
#include "game/core/DateUtil.h"
#include "game/core/LocalizationManager.h"
#include "game/core/NumberText.h"
#include "game/core/Singleton.h"
#include "game/core/Util.h"
#include "game/data/ContentCheck.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/RecordJson.h"
#include "game/data/TableLoader.h"
#include "game/data/UserData.h"
#include "game/world/WorldComponents.h"

namespace fuzz {

// What a broken invariant does: abort by default (libFuzzer keeps the input); the regression
// test installs a handler that records a test failure instead.
using FailureHandler = void (*)(const char* what, const char* file, int line);
inline FailureHandler& OnFailure() {
  static FailureHandler handler = [](const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
  };
  return handler;
}

#define FUZZ_CHECK(cond)                                        \
  do {                                                          \
    if (!(cond)) ::fuzz::OnFailure()(#cond, __FILE__, __LINE__); \
  } while (0)

// Reads typed values off the front of the input; past its end everything reads as zero.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <class T>
  T Take() {
    T v{};
    const size_t n = std::min(sizeof(T), size_ - pos_);
    std::memcpy(&v, data_ + pos_, n);
    pos_ += n;
    return v;
  }
  std::string_view Rest() const {
    return {reinterpret_cast<const char*>(data_ + pos_), size_ - pos_};
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// One engine for the whole process: an in-memory store, the shipped content, a fixed clock. The
// game context is made afresh for every input.
// It is never destroyed: it lives until the process ends, whatever else is torn down first.
inline engine::Engine& World() {
  static engine::Engine* engine = [] {
    engine::EngineOptions opts;
    opts.storePath = ":memory:";
    opts.dataRoot = RESORT_CONTENT_DIR;
    opts.wallClock = std::make_unique<engine::ManualWallClock>(1767225600.0, 0);
    opts.seed = 1;
    return new engine::Engine(std::move(opts));
  }();
  return *engine;
}

// Removes every object a run left in the scene.
inline void ClearScene() {
  auto& scene = World().scene();
  while (scene.rootCount() > 0) scene.DestroyImmediate(scene.GetRoot(0));
}

// ---- Data tables and configuration records ---------------------------------------------------

template <class T>
void CheckTable(std::string_view text, const std::string& file) {
  auto load = ZorviGame::ParseTable<T>(text, file);
  if (load.ok()) return;
  // Every refusal names the file; a parse error also says where.
  const std::string msg = load.error->Message();
  FUZZ_CHECK(msg.rfind(file, 0) == 0);
  FUZZ_CHECK(!load.error->reason.empty());
  FUZZ_CHECK(load.rows.empty());
}

// The shipped tables with one of them replaced, through the content check.
inline void CheckContentWith(const std::string& table, std::string_view text) {
  const std::string replaced = ZorviGame::TablePath(table);
  const ZorviGame::TableReader shipped = ZorviGame::DataFolderReader();
  const std::string owned(text);
  ZorviGame::TableReader read = [&](std::string_view rel) -> std::optional<std::string> {
    if (rel == replaced) return owned;
    return shipped(rel);
  };
  const ZorviGame::ContentReport report = ZorviGame::CheckContent(read);
  for (const auto& issue : report.issues) FUZZ_CHECK(!issue.rule.empty() && !issue.message.empty());
}

inline void Tables(const uint8_t* data, size_t size) {
  World();
  Bytes in(data, size);
  const uint8_t which = in.Take<uint8_t>();
  const std::string_view text = in.Rest();
  using namespace ZorviGame;
  static const char* const kTables[] = {"Building", "BuildingItem", "StudyItem", "StudyUI",
                                        "Task",     "KivPay",       "Staff",     "Localization"};
  const int kind = (which & 0x7F) % 10;
  const std::string table = kTables[kind % 8];
  const std::string file = TablePath(table);
  switch (kind) {
    case 0: CheckTable<BuildingData>(text, file); break;
    case 1: CheckTable<BuildingItemData>(text, file); break;
    case 2: CheckTable<StudyItemData>(text, file); break;
    case 3: CheckTable<StudyUIData>(text, file); break;
    case 4: CheckTable<TaskData>(text, file); break;
    case 5: CheckTable<KivPayData>(text, file); break;
    case 6: CheckTable<StaffData>(text, file); break;
    case 7: CheckTable<LocalizationData>(text, file); break;
    default: {
      // The configuration records go through the game's reader, then the JSON reader's own
      // conversions.
      try {
        ZorviGame::Json j;
        std::string error;
        if (!ZorviGame::Util::ParseJson(text, "Configs/GameConfig.json", j, error)) return;
        if (j.is_object()) {
          (void)j.get<TestConfig>();
          (void)j.get<GameConfig>();
        }
      } catch (const nlohmann::json::exception&) {
      }
      return;
    }
  }
  // Tables that parse also go through the content check, which follows their references.
  if (which & 0x80) CheckContentWith(table, text);
}

// ---- Scenes, prefabs, behaviour trees and layouts --------------------------------------------

// A data folder of its own (the shipped one plus the fuzzed prefab), made once per process.
inline const std::string& PrefabFolder() {
  static const std::string folder = [] {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("resort-fuzz-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(RESORT_CONTENT_DIR, dir, fs::copy_options::recursive);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("resort-fuzz-" + std::to_string(getpid())), ec);
    });
    return dir.string();
  }();
  return folder;
}

inline void Assets(const uint8_t* data, size_t size) {
  engine::Engine& engine = World();
  static bool registered = [] {
    ZorviGame::RegisterContentComponents();
    ZorviGame::RegisterAgents();
    return true;
  }();
  (void)registered;
  Bytes in(data, size);
  const uint8_t which = in.Take<uint8_t>();
  const std::string text(in.Rest());
  {
  ZorviGame::GameContext game;
  switch (which % 4) {
    case 0: {
      try {
        auto roots = engine::assets::LoadSceneText(engine.scene(), "Scenes/Fuzz.json", text);
        for (auto* r : roots) FUZZ_CHECK(r != nullptr);
      } catch (const engine::assets::LoadError& e) {
        FUZZ_CHECK(std::strlen(e.what()) > 0);
      }
      break;
    }
    case 1: {
      const std::string previous = engine::fs::DataRoot();
      engine::fs::SetDataRoot(PrefabFolder());
      {
        std::ofstream(PrefabFolder() + "/Prefabs/Fuzz.json", std::ios::binary | std::ios::trunc) << text;
      }
      engine::assets::ClearCache();
      try {
        engine::assets::Instantiate(engine.scene(), "Fuzz");
      } catch (const engine::assets::LoadError& e) {
        FUZZ_CHECK(std::strlen(e.what()) > 0);
      }
      engine::assets::ClearCache();
      engine::fs::SetDataRoot(previous);
      break;
    }
    case 2: {
      std::string error;
      auto tree = engine::bt::TreeAsset::Parse("Fuzz", "Trees/Fuzz.json", text, &error);
      FUZZ_CHECK(tree || !error.empty());
      if (tree) FUZZ_CHECK(!tree->nodes().empty());
      break;
    }
    default: {
      auto result = engine::ui::LoadLayoutFromText(text, "Layouts/Fuzz.json", nullptr);
      FUZZ_CHECK(result.root || !result.error.empty());
      break;
    }
  }
  }  // the game goes before the scene it hooked into
  ClearScene();
}

// ---- Stored values ----------------------------------------------------------------------------

inline void StoredValues(const uint8_t* data, size_t size) {
  engine::Engine& engine = World();
  Bytes in(data, size);
  const uint8_t which = in.Take<uint8_t>();
  const std::string text(in.Rest());
  engine::Store& store = engine.store();
  store.DeleteAll();
  ZorviGame::GameContext game;
  auto& gd = *ZorviGame::GameDataManager::Instance();
  using namespace ZorviGame;
  switch (which % 6) {
    case 0: {
      store.SetString(UserData::Money, text);
      const double v = gd.GetDouble(UserData::Money, 2000);
      FUZZ_CHECK(std::isfinite(v));
      // What decodes writes back to the same text, and reads back the same.
      gd.SetDouble(UserData::Money, v);
      FUZZ_CHECK(DoubleToText(gd.GetDouble(UserData::Money, 2000)) == DoubleToText(v));
      break;
    }
    case 1: {
      store.SetString(std::string(UserData::BuildDate) + "前厅", text);
      const double date = gd.GetDate(std::string(UserData::BuildDate) + "前厅");
      FUZZ_CHECK(std::isfinite(date));
      (void)DateUtil::WholeSecondsSince(date);
      break;
    }
    case 2: {
      store.SetString(UserData::StudyData, text);
      auto list = gd.GetObject(UserData::StudyData, Serialization<StudyItemData>());
      // A decoded list writes and reads back as itself.
      gd.SetObject(UserData::StudyData, list);
      auto again = gd.GetObject(UserData::StudyData, Serialization<StudyItemData>());
      FUZZ_CHECK(again.Data.size() == list.Data.size());
      break;
    }
    case 3: {
      store.SetString(StoreKey::SpinData, text);
      (void)gd.GetObject(StoreKey::SpinData, Serialization<int32_t>());
      (void)gd.GetObject(StoreKey::SpinData, Serialization<std::string, int32_t>());
      break;
    }
    case 4: {
      // A downloaded price table: stored only when it is one.
      const bool taken = DataManager::Instance()->SetKivPayDatas(text);
      FUZZ_CHECK(taken == store.HasKey(StoreKey::KivPay));
      break;
    }
    default: {
      // Any stored type under any reader's key.
      const uint8_t type = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
      Bytes value(reinterpret_cast<const uint8_t*>(text.data()), text.size());
      (void)value.Take<uint8_t>();
      if (type % 3 == 0) store.SetInt("K", value.Take<int32_t>());
      else if (type % 3 == 1) store.SetFloat("K", value.Take<float>());
      else store.SetString("K", std::string(value.Rest()));
      (void)gd.GetInt("K", 1);
      (void)gd.GetInt("K", 1, 0, 100);
      (void)gd.GetBool("K", true);
      (void)gd.GetFloat("K", 0.5f);
      (void)gd.GetString("K", "d");
      FUZZ_CHECK(std::isfinite(gd.GetDouble("K", 3)));
      FUZZ_CHECK(std::isfinite(gd.GetDate("K")));
      break;
    }
  }
}

// ---- Number and time formats ------------------------------------------------------------------

inline void Formats(const uint8_t* data, size_t size) {
  World();
  Bytes in(data, size);
  using ZorviGame::Util;
  const double num = in.Take<double>();
  const int32_t seconds = in.Take<int32_t>();
  const int32_t y = in.Take<int32_t>(), mo = in.Take<int32_t>(), d = in.Take<int32_t>();
  const int32_t h = in.Take<int32_t>(), mi = in.Take<int32_t>();
  const double sec = in.Take<double>();
  const int32_t decimals = in.Take<int32_t>();
  const std::string_view text = in.Rest();

  // Money: never empty; a finite amount is its whole number below 1000, else a K/M/B figure.
  const std::string money = Util::NumDispose(num);
  FUZZ_CHECK(!money.empty());
  if (num >= 0 && num < 999.5) FUZZ_CHECK(money.find_first_of("KMB") == std::string::npos);

  // Countdown: for a positive time the parts add up to it again.
  const std::string times = Util::Second2Times(seconds);
  if (seconds > 0) {
    long long total = 0, part = 0;
    for (char c : times) {
      if (c >= '0' && c <= '9') {
        part = part * 10 + (c - '0');
      } else {
        FUZZ_CHECK(c == 'h' || c == 'm' || c == 's');
        total += part * (c == 'h' ? 3600 : c == 'm' ? 60 : 1);
        part = 0;
      }
    }
    FUZZ_CHECK(part == 0 && total == seconds);
  }

  // Skip price: one diamond per started minute.
  const int diamonds = Util::Second2Diamond(seconds);
  if (seconds >= 0 && seconds <= 1000000) FUZZ_CHECK(diamonds == (seconds + 59) / 60);

  // Stored doubles: the text form reads back, and writing that again gives the same text.
  if (std::isfinite(num)) {
    const std::string t = ZorviGame::DoubleToText(num);
    const auto back = ZorviGame::TextToDouble(t);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(ZorviGame::DoubleToText(*back) == t);
  }
  if (auto parsed = ZorviGame::TextToDouble(text); parsed && std::isfinite(*parsed))
    FUZZ_CHECK(ZorviGame::TextToDouble(ZorviGame::DoubleToText(*parsed)).has_value());
  (void)ZorviGame::RoundedText(num, decimals);

  // Dates: any input converts without fault; local seconds survive a round trip to the millisecond.
  namespace du = ZorviGame::DateUtil;
  const double ole = du::OleFromCivil(y, mo, d, h, mi, sec);
  (void)du::OleToLocalSeconds(ole);
  (void)du::SecondsBetween(ole, num);
  (void)du::WholeSecondsSince(num);
  (void)du::WholeSecondsSince(ole);
  if (std::isfinite(num) && std::fabs(num) < 1e11) {
    const double back = du::OleToLocalSeconds(du::LocalSecondsToOle(num));
    FUZZ_CHECK(std::fabs(back - std::round(num * 1000) / 1000) <= 0.002);
  }
}

}  // namespace fuzz
