#pragma once
// Helpers shared by the reliability tests: the key catalogue with the kind of each key, a check
// that a stored value decodes as its kind, a child-process runner for the real `resort` binary,
// and a scratch folder per test.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace reliability {

// How a key's value is encoded in the store.
enum class Kind {
  Int,        // 32-bit integer
  Bool,       // integer, 1 = true
  Float,      // 32-bit float (the audio kit's volumes)
  Text,       // free text
  Double,     // decimal text of a double
  Date,       // decimal text of an OLE Automation date
  StudyData,  // JSON {"Data": [research records]}
  SpinData,   // JSON {"ItemList": [int]}
  PriceTable, // JSON array of price rows
};
const char* KindName(Kind kind);

struct CatalogueKey {
  std::string key;
  Kind kind;
};

// Every key the game reads or writes, each record key expanded for every row ID of its table
// (every building, item, staff member, research item, task, tutorial and station).
const std::vector<CatalogueKey>& KeyCatalogue();
// The kind of a key found in a store; none for a key the catalogue does not know.
std::optional<Kind> KindOf(const std::string& key);
// Empty when the stored value of `key` decodes as `kind`; otherwise what is wrong with it.
std::string DecodeProblem(const engine::Store& store, const std::string& key, Kind kind);

// What a finished child process left behind.
struct RunResult {
  int exitCode = -1;    // -1 when killed by a signal
  int signal = 0;       // the signal that ended it, 0 when it exited
  bool timedOut = false;
  std::string out, err;
};
// Runs a program with arguments (argv[0] included), a time limit in seconds, and extra
// environment entries ("NAME=value") on top of the current environment.
RunResult Run(const std::vector<std::string>& argv, double timeoutSeconds = 60,
              const std::vector<std::string>& env = {});
// Starts a program without waiting; stdout and stderr go to /dev/null. Returns its pid.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// The `resort` binary of this build.
std::string ResortBinary();

// A folder of its own for one test, removed afterwards.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& data);
// Copies a whole folder tree (the shipped content, for a test to damage one file of it).
void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace reliability
