// A damaged install: every content file, cut short or garbled, stops the game at start-up with one
// message that names the file and the place, a non-zero exit code, and a store left exactly as it
// was. Run through the real `resort` binary on a store that holds a game in progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Reliability.h"
#include "engine/log/Log.h"
#include "game/data/ContentFiles.h"
#include "game/data/DataManager.h"
#include "support/GameWorld.h"

using namespace reliability;

namespace {

namespace fs = std::filesystem;

constexpr int kExitStartup = 3;  // the binary's code for "start-up stopped"

// The configuration records are reported and replaced by their defaults instead (see below).
bool IsConfigRecord(const std::string& rel) {
  return rel == "Configs/GameConfig.json" || rel == "Configs/TestConfig.json";
}

// Every JSON file of the shipped content, relative to its folder.
std::vector<std::string> ContentFiles() {
  std::vector<std::string> files;
  const fs::path root(RESORT_CONTENT_DIR);
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(fs::relative(e.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Truncated(const std::string& text) { return text.substr(0, text.size() / 2); }

// Junk in the middle: a control character is invalid inside a JSON string as well as outside.
std::string Garbled(const std::string& text) {
  std::string g = text;
  const size_t at = g.size() / 2;
  g.replace(at, std::min<size_t>(8, g.size() - at), std::string("\x01#<>}{\"\x02", 8));
  return g;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// "line 3, column 7", "3:7", or a JSON position such as "/objects/0": some place in the file.
bool NamesAPosition(const std::string& line) {
  static const std::regex position(R"(line \d+, column \d+|:\d+:\d+|row \d+| at /)");
  return std::regex_search(line, position);
}

class BadContent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ResortBinary())) << ResortBinary() << " is missing: build the resort target first";
    CopyTree(RESORT_CONTENT_DIR, content_);
    // A game in progress on the intact content: the store each damaged run must leave alone.
    const RunResult made = reliability::Run({ResortBinary(), "sim", "--content", content_.string(), "--store", base_, "--seconds", "20"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_FALSE(fs::exists(base_ + "-wal"));
    baseBytes_ = ReadFile(base_);
    ASSERT_FALSE(baseBytes_.empty());
  }

  // Runs the game with one file replaced by `damaged`; the file is put back afterwards.
  RunResult RunWith(const std::string& rel, const std::string& damaged) {
    const fs::path file = content_ / rel;
    const std::string original = ReadFile(file);
    WriteFile(file, damaged);
    fs::copy_file(base_, store_, fs::copy_options::overwrite_existing);
    RunResult r = reliability::Run({ResortBinary(), "sim", "--content", content_.string(), "--store", store_, "--seconds", "2"});
    WriteFile(file, original);
    return r;
  }

  ScratchDir dir_{"content"};
  fs::path content_ = dir_.path() / "content";
  std::string base_ = dir_.File("base.sqlite");
  std::string store_ = dir_.File("store.sqlite");
  std::string baseBytes_;
};

TEST_F(BadContent, EveryDamagedFileStopsStartUpWithOneMessageAndLeavesTheStoreAlone) {
  const auto files = ContentFiles();
  ASSERT_GT(files.size(), 10u);
  for (const std::string& rel : files) {
    if (IsConfigRecord(rel)) continue;
    const std::string text = ReadFile(content_ / rel);
    for (const auto& [variant, damaged] : {std::pair{"truncated", Truncated(text)}, std::pair{"garbled", Garbled(text)}}) {
      SCOPED_TRACE(rel + " " + variant);
      const RunResult r = RunWith(rel, damaged);
      ASSERT_FALSE(r.timedOut);
      EXPECT_EQ(r.signal, 0) << r.err;
      EXPECT_EQ(r.exitCode, kExitStartup) << r.err;
      std::vector<std::string> naming;
      for (const auto& line : Lines(r.err))
        if (line.find(rel) != std::string::npos) naming.push_back(line);
      ASSERT_EQ(naming.size(), 1u) << r.err;
      EXPECT_TRUE(NamesAPosition(naming[0])) << naming[0];
      EXPECT_TRUE(ReadFile(store_) == baseBytes_) << "the store changed";
      EXPECT_FALSE(fs::exists(store_ + "-wal") || fs::exists(store_ + "-journal"));
    }
  }
}

// Damage that is still well-formed JSON, or not a file at all: start-up stops with one line that
// names the file and what is wrong (the place where the file has one), exit code 3, and the store
// is left alone. Before, a folder aborted the game, and the rest started a game that did nothing.
TEST_F(BadContent, ContentTheCodeCannotUseStopsStartUpLikeAMalformedFile) {
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  // The item rows name a building that has no row.
  const auto strayItem = [](std::string text) {
    const size_t at = text.find("\"BuildingID\": \"");
    if (at != std::string::npos) text.insert(at + 15, "Nowhere");
    return text;
  };
  struct Case {
    const char* what;
    std::string rel;
    // The damaged file from the original; none: a folder in place of the file.
    std::optional<std::function<std::string(const std::string&)>> damage;
    const char* mentions;         // a piece of the message besides the file
    const char* named = nullptr;  // the file the message names, when not the damaged one
  };
  const auto is = [](std::string text) { return [text](const std::string&) { return text; }; };
  const Case cases[] = {
      {"a folder for a table", "JsonData/Building.json", std::nullopt, "folder"},
      {"a folder for the texts", "JsonData/Localization.json", std::nullopt, "folder"},
      {"a folder for the settings", "Configs/Settings.json", std::nullopt, "folder"},
      {"a folder for the app settings", "Configs/AppSettings.json", std::nullopt, "folder"},
      {"a folder for a tree", "Trees/车辆.json", std::nullopt, "folder"},
      {"a folder for a layout", "Layouts/Page_DataUI.json", std::nullopt, "folder"},
      {"a folder for the scene", "Scenes/Resort.json", std::nullopt, "folder"},
      {"a folder for a template", "Prefabs/Bus1.json", std::nullopt, "folder"},
      {"a table nested 50,000 deep", "JsonData/Task.json", is(deep), "nesting"},
      {"an empty building table", "JsonData/Building.json", is("[]"), "no row"},
      {"an item of a building that does not exist", "JsonData/BuildingItem.json", strayItem, "Nowhere",
       "JsonData/Building.json"},  // found from the building's side: its item belongs elsewhere
      {"an empty layout", "Layouts/Page_DataUI.json", is("{}"), "empty"},
      {"a scene without objects", "Scenes/Resort.json", is(R"({"objects": []})"), "objects"},
      {"a tree without a root", "Trees/顾客.json", is(R"({"variables": []})"), "root"},
      {"a tree with a task nobody knows", "Trees/车辆.json", is(R"({"root": {"type": "NoSuchTask"}})"), "NoSuchTask"},
      {"a template with a component nobody knows", "Prefabs/Bus1.json",
       is(R"({"components": [{"type": "NoSuchComponent"}]})"), "NoSuchComponent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = content_ / c.rel;
    const std::string original = ReadFile(file);
    RunResult r;
    if (c.damage) {
      const std::string damaged = (*c.damage)(original);
      ASSERT_NE(damaged, original);
      r = RunWith(c.rel, damaged);
    } else {
      fs::remove(file);
      fs::create_directory(file);
      fs::copy_file(base_, store_, fs::copy_options::overwrite_existing);
      r = reliability::Run({ResortBinary(), "sim", "--content", content_.string(), "--store", store_, "--seconds", "2"});
      fs::remove(file);
      WriteFile(file, original);
    }
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exitCode, kExitStartup) << r.err;
    std::vector<std::string> naming;
    for (const auto& line : Lines(r.err))
      if (line.find(c.named ? c.named : c.rel) != std::string::npos) naming.push_back(line);
    ASSERT_EQ(naming.size(), 1u) << r.err;
    EXPECT_NE(naming[0].find(c.mentions), std::string::npos) << naming[0];
    EXPECT_TRUE(ReadFile(store_) == baseBytes_) << "the store changed";
  }
}

// The settings hold keys and tokens: an error about them gives the place, never their text.
TEST_F(BadContent, AMalformedSettingsFileIsNamedWithoutQuotingIt) {
  for (const std::string broken : {R"({"AttributionDevKey": "s3cr3t: k3y", oops})", R"({"Token": "s3cr3t: k3y" "Host": 1})",
                                   R"({"Token": "s3cr3t: k3y", "N": 1e999})"}) {
    SCOPED_TRACE(broken);
    const RunResult r = RunWith("Configs/Settings.json", broken);
    EXPECT_EQ(r.exitCode, kExitStartup) << r.err;
    EXPECT_NE(r.err.find("Configs/Settings.json: line 1, column "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("s3cr3t"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("k3y"), std::string::npos) << r.err;
  }
}

// A configuration record nested past any real file is refused with its position instead of
// overflowing the stack; the game goes on with the record's defaults.
TEST_F(BadContent, ADeeplyNestedConfigurationRecordIsRefusedNotACrash) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "{\"a\":";
  text += "1" + std::string(50000, '}');
  const RunResult r = RunWith("Configs/GameConfig.json", text);
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Configs/GameConfig.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nesting deeper than"), std::string::npos) << r.err;
}

// The two configuration records are optional: a broken one is named once, with its position, and
// the game goes on with the record's defaults.
TEST_F(BadContent, ADamagedConfigurationRecordIsReportedAndTheGameGoesOn) {
  for (const std::string rel : {"Configs/GameConfig.json", "Configs/TestConfig.json"}) {
    SCOPED_TRACE(rel);
    const RunResult r = RunWith(rel, Truncated(ReadFile(content_ / rel)));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> naming;
    for (const auto& line : Lines(r.err))
      if (line.find(rel) != std::string::npos) naming.push_back(line);
    ASSERT_EQ(naming.size(), 1u) << r.err;
    EXPECT_TRUE(NamesAPosition(naming[0])) << naming[0];
  }
}

// The same through the start-up inside the process: a table that does not parse stops it with the
// file and the position, and a store holding progress keeps every key as it was.
TEST(BadContentInProcess, ABrokenTableStopsTheStartUpBeforeAnythingIsStored) {
  GameWorld world;
  TempContent content;
  for (const auto& rel : ContentFiles()) content.CopyShipped(rel);
  content.Write("JsonData/Task.json", Truncated(ReadFile(fs::path(RESORT_CONTENT_DIR) / "JsonData/Task.json")));
  content.Use();

  const std::string problem = ZorviGame::CheckContentFiles(content.root().string());
  EXPECT_EQ(problem.rfind("JsonData/Task.json: line ", 0), 0u) << problem;

  auto& store = world.store();
  store.SetString("Email", "a@b.cn");
  store.SetInt("GuideID新手引导", 1);
  store.SetString("Money", "123456");
  store.SetInt("BuildingLv前厅", 3);
  const auto keys = store.Keys();
  engine::log::Capture cap;
  auto* entry = world.Start();
  EXPECT_FALSE(entry->result().ok);
  EXPECT_EQ(entry->result().error.rfind("JsonData/Task.json: line ", 0), 0u) << entry->result().error;
  EXPECT_EQ(store.Keys(), keys);
  EXPECT_EQ(store.GetString("Money"), "123456");
  EXPECT_EQ(store.GetInt("BuildingLv前厅"), 3);
}

}  // namespace
