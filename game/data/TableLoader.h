#pragma once
// Loading the data tables: one JSON array of row objects per file "JsonData/<table>.json".
// A field absent from a row (or null) keeps the record's default. Anything else that is wrong
// (no file, bad JSON, a row that is not an object, a field of the wrong type) is an error that
// names the file and the position: line and column for bad JSON, row and field otherwise.
// Rows are numbered from 1 in messages. Fields the record does not know are kept as warnings.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace ZorviGame {

// "line 3, column 14" (characters, from 1) of a byte offset into the text.
std::string LineColumn(std::string_view text, size_t byte);

struct TableError {
  std::string file;      // "JsonData/Building.json"
  std::string position;  // "line 3, column 14" or "row 2 (ID \"前厅\"), field Price[3]"; may be empty
  std::string reason;
  std::string Message() const;
};

template <class T>
using TableRows = std::vector<std::unique_ptr<T>>;

template <class T>
struct TableLoad {
  TableRows<T> rows;
  std::optional<TableError> error;
  std::vector<std::string> warnings;
  bool ok() const { return !error.has_value(); }
};

// Reads a file of the data folder by its relative path; none when it cannot be read.
using TableReader = std::function<std::optional<std::string>(std::string_view relPath)>;
// The engine's data folder.
TableReader DataFolderReader();
// Each relative path is looked up in the folders in order; the first that holds it wins. Lets a
// small test fixture override single tables of a base set.
TableReader DirectoriesReader(std::vector<std::string> folders);

// "JsonData/" + table + ".json".
std::string TablePath(std::string_view table);

namespace table_detail {

using Json = nlohmann::ordered_json;

// Walks a record's fields against one row object; stops at the first mistake.
class RowReader {
 public:
  RowReader(const Json& row, std::string where, std::optional<TableError>& error,
            const std::string& file)
      : row_(row), where_(std::move(where)), error_(error), file_(file) {}

  template <class F>
  void operator()(const char* name, F& field) {
    known_.push_back(name);
    if (error_) return;
    auto it = row_.find(name);
    if (it == row_.end() || it->is_null()) return;
    Read(*it, field, prefix_ + name);
  }

  // Names of the row's fields that no record field matched.
  std::vector<std::string> UnknownFields() const;

 private:
  void Read(const Json& v, std::string& out, const std::string& path);
  void Read(const Json& v, int32_t& out, const std::string& path);
  void Read(const Json& v, float& out, const std::string& path);
  void Read(const Json& v, double& out, const std::string& path);
  template <class E>
  void Read(const Json& v, std::vector<E>& out, const std::string& path) {
    if (!v.is_array()) return Fail(path, "expected an array", v);
    out.clear();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size() && !error_; ++i) {
      E e{};
      const std::string sub = path + "[" + std::to_string(i) + "]";
      if (!v[i].is_null()) Read(v[i], e, sub);
      out.push_back(std::move(e));
    }
  }
  template <class S>
    requires requires(RowReader& r, S& s) { S::VisitFields(r, s); }
  void Read(const Json& v, S& out, const std::string& path) {
    if (!v.is_object()) return Fail(path, "expected an object", v);
    RowReader inner(v, where_, error_, file_);
    inner.prefix_ = path + ".";
    S::VisitFields(inner, out);
  }
  void Fail(const std::string& path, const std::string& expected, const Json& got);

  const Json& row_;
  std::string where_;
  std::string prefix_;
  std::optional<TableError>& error_;
  const std::string& file_;
  std::vector<const char*> known_;
};

// Parses the text into a JSON array; on failure fills error with the line and column.
bool ParseArray(std::string_view text, const std::string& file, Json& out,
                std::optional<TableError>& error);
std::string RowLabel(size_t index, const Json& row);

}  // namespace table_detail

// Parses the text of one table file; `file` names it in messages.
template <class T>
TableLoad<T> ParseTable(std::string_view text, const std::string& file) {
  TableLoad<T> result;
  table_detail::Json rows;
  if (!table_detail::ParseArray(text, file, rows, result.error)) return result;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const std::string where = table_detail::RowLabel(i, row);
    if (!row.is_object()) {
      result.error = TableError{file, where, "expected an object, found " + std::string(row.type_name())};
      break;
    }
    auto record = std::make_unique<T>();
    table_detail::RowReader reader(row, where, result.error, file);
    T::VisitFields(reader, *record);
    if (result.error) break;
    for (const auto& f : reader.UnknownFields())
      result.warnings.push_back(file + ": " + where + ": unknown field \"" + f + "\" (ignored)");
    result.rows.push_back(std::move(record));
  }
  if (result.error) result.rows.clear();
  return result;
}

// Reads and parses "JsonData/<table>.json" through `read`.
template <class T>
TableLoad<T> LoadTable(std::string_view table, const TableReader& read) {
  const std::string file = TablePath(table);
  auto text = read(file);
  if (!text) {
    TableLoad<T> result;
    result.error = TableError{file, "", "the file is missing or cannot be read"};
    return result;
  }
  return ParseTable<T>(*text, file);
}

}  // namespace ZorviGame
