/*
 * Checks a content folder and returns the first problem found as one line of text that starts with
 * the file's relative path, or an empty string when there is none. Tables go through the same
 * ParseTable template with their record types, so wrong fields can show up as well as bad syntax.
 * Scenes, prefabs, trees, layouts and settings are only tested for being valid JSON. Nothing
 * parsed here is kept.
 */
#include "game/core/ContentFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/LocalizationManager.h"
#include "game/data/BuildingData.h"
#include "game/data/BuildingItemData.h"
#include "game/data/KivPayData.h"
#include "game/data/StaffData.h"
#include "game/data/StudyItemData.h"
#include "game/data/StudyUIData.h"
#include "game/data/TableLoader.h"
#include "game/data/TaskData.h"

namespace ZorviGame {

namespace {

namespace fs = std::filesystem;

// The file's text as the data folder hands it out (a leading byte-order mark dropped).
std::optional<std::string> Read(const fs::path& path) {
  // Binary mode leaves line endings untranslated, so the parser's byte offsets match the file
  // apart from a dropped byte-order mark.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

std::string LineColumn(const std::string& text, size_t byte) {
  byte = std::min(byte, text.size());
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      // Bytes of the form 10xxxxxx continue a UTF-8 character and add no column, so a two-byte "é"
      // moves the column by one.
      col = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Empty when the text is one JSON document; else "<position>: invalid JSON: <why>".
std::string JsonProblem(const std::string& text, bool comments) {
  try {
    const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, comments);
    return doc.is_discarded() ? "invalid JSON" : "";
  } catch (const nlohmann::json::parse_error& e) {
    std::string why = e.what();
    if (auto p = why.rfind(": "); p != std::string::npos) why = why.substr(p + 2);
    // The parser counts bytes from 1 and LineColumn takes an offset from 0, hence the subtraction;
    // 0 is kept as it is because the unsigned value would wrap.
    return LineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": invalid JSON: " + why;
  } catch (const nlohmann::json::exception& e) {
    // A number beyond a double: the reader quotes it but gives no position.
    const std::string why = e.what();
    std::string where = "somewhere";
    // For a number such as 1e999 the text between the first and last quote mark is looked up in
    // the file. The first occurrence gives the position, and "somewhere" stays when nothing
    // matches.
    if (auto a = why.find('\''), b = why.rfind('\''); a != std::string::npos && b > a + 1)
      if (auto at = text.find(why.substr(a + 1, b - a - 1)); at != std::string::npos) where = LineColumn(text, at);
    return where + ": invalid JSON: " + why.substr(why.find(']') + 2);
  }
}

template <class T>
std::string TableProblem(const fs::path& root, const char* table) {
  const std::string rel = TablePath(table);
  const auto text = Read(root / rel);
  if (!text) return rel + ": the file is missing or cannot be read";
  auto load = ParseTable<T>(*text, rel);
  return load.ok() ? "" : load.error->Message();
}

// Every JSON file directly in the folder, in name order.
std::vector<fs::path> JsonFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With an error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json" && e.is_regular_file(ec)) files.push_back(e.path());
  // Directory order is unspecified; sorting makes the same file be reported first on each run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string CheckContentFiles(const std::string& contentDir) {
  const fs::path root(contentDir);
  // All eight tables are parsed while this list is built, before the loop starts; the order
  // decides only which problem is returned.
  for (const std::string& problem : {
           TableProblem<BuildingData>(root, "Building"),
           TableProblem<BuildingItemData>(root, "BuildingItem"),
           TableProblem<StudyItemData>(root, "StudyItem"),
           TableProblem<StudyUIData>(root, "StudyUI"),
           TableProblem<TaskData>(root, "Task"),
           TableProblem<KivPayData>(root, "KivPay"),
           TableProblem<StaffData>(root, "Staff"),
           TableProblem<LocalizationData>(root, "Localization"),
       })
    if (!problem.empty()) return problem;

  // Layouts may carry comments; the other formats may not (their loaders say the same).
  struct Folder {
    const char* name;
    bool comments;
  };
  for (const Folder& folder : {Folder{"Scenes", false}, Folder{"Prefabs", false}, Folder{"Trees", false},
                               Folder{"Layouts", true}}) {
    for (const fs::path& file : JsonFiles(root / folder.name)) {
      const std::string rel = std::string(folder.name) + "/" + file.filename().string();
      const auto text = Read(file);
      if (!text) return rel + ": the file cannot be read";
      if (std::string why = JsonProblem(*text, folder.comments); !why.empty()) return rel + ": " + why;
    }
  }
  for (const char* rel : {"Configs/Settings.json", "Configs/AppSettings.json", "Configs/PaySettings.json"}) {
    // These settings files are optional, so an absent one is skipped, whereas an absent table is a
    // problem.
    if (!fs::exists(root / rel)) continue;
    const auto text = Read(root / rel);
    if (!text) return std::string(rel) + ": the file cannot be read";
    if (std::string why = JsonProblem(*text, false); !why.empty()) return std::string(rel) + ": " + why;
  }
  return "";
}

}  // namespace ZorviGame
