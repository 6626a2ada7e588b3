#include "game/data/ContentFiles.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonDepth.h"
#include "engine/fs/Fs.h"

#include "game/data/ContentCheck.h"
#include "game/data/TableLoader.h"

namespace ZorviGame {

namespace {

namespace fs = std::filesystem;

// The file's text as the data folder hands it out (a leading byte-order mark dropped).
std::optional<std::string> Read(const fs::path& path) {
  auto text = engine::fs::ReadFileAt(path.string());
  if (text && text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
  return text;
}

// Empty when the text is one JSON document; else "<position>: invalid JSON: <why>". With
// `quote` false (files that hold secrets) the reason leaves out every piece of the file's text.
std::string JsonProblem(const std::string& text, bool comments, bool quote = true) {
  try {
    engine::assets::CheckJsonDepth(text);
    const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, comments);
    return doc.is_discarded() ? "invalid JSON" : "";
  } catch (const nlohmann::json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 9: <reason>; last read:
    // '<text>'; expected <token>": the reason is what follows the first ": ".
    std::string why = e.what();
    if (auto p = why.find(": "); p != std::string::npos) why = why.substr(p + 2);
    if (!quote) why = why.substr(0, why.find("; last read"));
    return LineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": invalid JSON: " + why;
  } catch (const nlohmann::json::exception& e) {
    // A number beyond a double: the reader quotes it but gives no position.
    const std::string why = e.what();
    std::string where = "somewhere";
    if (auto a = why.find('\''), b = why.rfind('\''); a != std::string::npos && b > a + 1)
      if (auto at = text.find(why.substr(a + 1, b - a - 1)); at != std::string::npos) where = LineColumn(text, at);
    return where + ": invalid JSON: " + (quote ? why.substr(why.find(']') + 2) : "a number beyond the range of a double");
  }
}

// The tables and the content check's rules on them. A rule's message begins with the table it
// is about ("Building row 3: ..."); it is put after the table's file.
std::string TablesProblem(const fs::path& root) {
  ContentTables tables;
  const TableReader read = [&root](std::string_view rel) { return Read(root / std::string(rel)); };
  if (auto error = LoadContentTables(read, tables)) {
    if (error->position.empty() && !Read(root / error->file)) {
      return error->file + (fs::is_directory(root / error->file) ? ": a folder stands where the file should be"
                                                                 : ": the file is missing or cannot be read");
    }
    return error->Message();
  }
  const ContentReport report = CheckContent(tables);
  if (report.ok()) return "";
  const std::string& first = report.issues.front().message;
  const std::string file = TablePath(first.substr(0, first.find_first_of(" :")));
  return (fs::is_regular_file(root / file) ? file + ": " : std::string()) + report.First();
}

// Every entry named *.json directly in the folder, in name order (a folder so named as well).
std::vector<fs::path> JsonFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Empty when the parsed file holds what its loader needs to make anything at all.
std::string EmptyProblem(const std::string& folder, const nlohmann::json& doc) {
  auto nonEmptyArray = [&doc](const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_array() && !it->empty();
  };
  if (!doc.is_object()) return "the file must hold one JSON object";
  if (folder == "Layouts") {
    // Placement alone makes nothing to see: a layout needs an element, an include or a component.
    static const std::set<std::string> kPlacement{"name",   "active", "layer", "anchor", "anchorMin", "anchorMax",
                                                  "pivot",  "pos",    "size",  "inset",  "scale",     "rotation",
                                                  "comment"};
    bool holds = nonEmptyArray("children");
    for (const auto& [key, value] : doc.items())
      if (key != "children" && !kPlacement.count(key) && key.rfind('_', 0) != 0) holds = true;
    if (!holds) return "the layout is empty (no elements, include or components)";
  }
  if (folder == "Scenes" && !nonEmptyArray("objects")) return "the scene has no \"objects\"";
  if (folder == "Trees" && !(doc.contains("root") && doc["root"].is_object())) return "the tree has no \"root\" node";
  return "";
}

}  // namespace

std::string CheckContentFiles(const std::string& contentDir, const ContentNeeds& needs) {
  const fs::path root(contentDir);
  if (std::string problem = TablesProblem(root); !problem.empty()) return problem;

  struct Needed {
    const char* folder;
    const std::vector<std::string>& names;
  };
  for (const Needed& n : {Needed{"Scenes", needs.scenes}, Needed{"Trees", needs.trees}, Needed{"Layouts", needs.layouts}}) {
    for (const std::string& name : n.names) {
      const std::string rel = std::string(n.folder) + "/" + name + ".json";
      std::error_code ec;
      if (!fs::exists(root / rel, ec)) return rel + ": the file is missing (the game loads it)";
    }
  }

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
      if (!text) return rel + (fs::is_directory(file) ? ": a folder stands where the file should be" : ": the file cannot be read");
      if (std::string why = JsonProblem(*text, folder.comments); !why.empty()) return rel + ": " + why;
      const auto doc = nlohmann::json::parse(*text, nullptr, false, folder.comments);
      if (std::string why = EmptyProblem(folder.name, doc); !why.empty()) return rel + ": " + why;
    }
  }
  for (const char* rel :
       {"Configs/Settings.json", "Configs/AppSettings.json", "Configs/PaySettings.json", "Configs/PacingTargets.json"}) {
    if (!fs::exists(root / rel)) continue;
    const auto text = Read(root / rel);
    if (!text) return std::string(rel) + (fs::is_directory(root / rel) ? ": a folder stands where the file should be" : ": the file cannot be read");
    // The settings hold keys and tokens: the message names the place, never the text.
    if (std::string why = JsonProblem(*text, false, /*quote=*/false); !why.empty()) return std::string(rel) + ": " + why;
  }
  return "";
}

}  // namespace ZorviGame
