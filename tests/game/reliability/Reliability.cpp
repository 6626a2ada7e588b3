/*
 * Lists the store keys with their kinds, checks that a stored value decodes as its kind, runs
 * child processes and handles test folders. The catalogue is built once from fixed keys plus one
 * key per table row, and KindOf turns it into a lookup map. DecodeProblem takes the kind from its
 * caller, so it never consults the catalogue itself. Run and Spawn share Argv and Environment to
 * prepare what execve needs; Run collects output and waits for the end, while Spawn leaves the
 * child to its caller.
 */
#include "Reliability.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "game/core/NumberText.h"
#include "game/data/DataIDs.h"
#include "game/data/GameDataManager.h"
#include "game/data/KivPayData.h"
#include "game/data/RecordJson.h"
#include "game/data/StudyItemData.h"
#include "game/data/TableLoader.h"
#include "game/data/UserData.h"
#include "game/progression/GuideID.h"

// POSIX leaves it to the program to declare this variable; no header has to.
extern char** environ;

namespace reliability {

namespace fs = std::filesystem;
using namespace ZorviGame;

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Int: return "int";
    case Kind::Bool: return "bool";
    case Kind::Float: return "float";
    case Kind::Text: return "text";
    case Kind::Double: return "double";
    case Kind::Date: return "date";
    case Kind::StudyData: return "StudyData";
    case Kind::SpinData: return "SpinData";
    case Kind::PriceTable: return "price table";
  }
  return "?";
}

namespace {

// Stations and parking spaces are numbered from 1; no building has more than this.
constexpr int kMaxStations = 8;

// Visits only the enumerators whose names IsRowID accepts, so entries that are not table rows
// produce no keys.
template <class E, class F>
void ForEachRow(F f) {
  for (const auto& e : EnumEntries<E>())
    if (IsRowID<E>(e.name)) f(std::string(e.name));
}

// Starts with the keys that exist once, then appends the per-row keys. A new per-row key belongs
// in the loop of its table, so that new rows are picked up without touching this function.
std::vector<CatalogueKey> BuildCatalogue() {
  std::vector<CatalogueKey> keys = {
      {StoreKey::Email, Kind::Text},
      {UserData::Vibrate, Kind::Bool},
      {UserData::Language, Kind::Int},
      {UserData::Money, Kind::Double},
      {UserData::Diamond, Kind::Double},
      {UserData::WorkerNum, Kind::Int},
      {UserData::ResearcherNum, Kind::Int},
      {UserData::MapLv, Kind::Int},
      {UserData::LuckySpinData, Kind::Int},
      {StoreKey::SpinData, Kind::SpinData},
      {StoreKey::KivPay, Kind::PriceTable},
      {UserData::StudyData, Kind::StudyData},
      {UserData::TaskStateID, Kind::Int},
      {StoreKey::InDoubleTime, Kind::Bool},
      {StoreKey::CurBuildTime, Kind::Int},
      {StoreKey::DoubleTimeDate, Kind::Date},
      {UserData::FreeFullAdsCount, Kind::Int},
      {engine::audio::kMusicVolumeKey, Kind::Float},
      {engine::audio::kSoundVolumeKey, Kind::Float},
      {engine::audio::kMusicOnKey, Kind::Bool},
      {engine::audio::kSoundOnKey, Kind::Bool},
      {"KEY_AUDIO_MANAGER_VOICE_VOLUME", Kind::Float},
      {"KEY_AUDIO_MANAGER_VOICE_ON", Kind::Bool},
  };
  auto add = [&](std::string key, Kind kind) { keys.push_back({std::move(key), kind}); };
  // The pier is the building row of BuildingID None.
  auto buildings = [](auto f) {
    f(EnumName(BuildingID::None));
    ForEachRow<BuildingID>(f);
  };
  buildings([&](const std::string& id) {
    add(UserData::BuildingLv + id, Kind::Int);
    add(UserData::BuildDate + id, Kind::Date);
    add(UserData::InBuilding + id, Kind::Bool);
    add(UserData::RevenueBuffByStudy + id, Kind::Int);
    add(UserData::PriceBuffByStudy + id, Kind::Int);
    add(id + StoreKey::BuildingStateSuffix, Kind::Bool);
    // The station number follows the ID with no separator: an ID X gives X1 to X8.
    for (int i = 1; i <= kMaxStations; ++i) add(id + std::to_string(i), Kind::Bool);
  });
  ForEachRow<BuildingItemID>([&](const std::string& id) {
    add(UserData::BuildingItemLv + id, Kind::Int);
    add(UserData::QueueNum + id, Kind::Int);
  });
  ForEachRow<StaffID>([&](const std::string& id) { add(UserData::StaffLv + id, Kind::Int); });
  ForEachRow<StudyItemID>([&](const std::string& id) {
    add(UserData::Studied + id, Kind::Bool);
    add(UserData::BuildDate + id, Kind::Date);
    add(UserData::InBuilding + id, Kind::Bool);
  });
  ForEachRow<TaskID>([&](const std::string& id) { add(UserData::TaskID + id, Kind::Bool); });
  for (GuideID g : AllGuideIDs()) add(GuideKey(g), Kind::Bool);
  return keys;
}

// Giving rfind the start position 0 lets it match only at the front, so the rest of the string is
// not searched.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The range of the platform's date type: 0100-01-01 to 9999-12-31.
constexpr double kOleMin = -657434.0;
// This bound is exclusive, since a date carries its time of day as a fraction: 2958465.75 is still
// 9999-12-31 and passes, 2958466 does not.
constexpr double kOleMax = 2958466.0;

}  // namespace

const std::vector<CatalogueKey>& KeyCatalogue() {
  static const std::vector<CatalogueKey> keys = BuildCatalogue();
  return keys;
}

// Looks for an exact catalogue key first and falls back to the prefixes, which cover keys whose
// endings the catalogue does not list.
std::optional<Kind> KindOf(const std::string& key) {
  static const std::unordered_map<std::string, Kind> byKey = [] {
    std::unordered_map<std::string, Kind> m;
    for (const auto& k : KeyCatalogue()) m.emplace(k.key, k.kind);
    return m;
  }();
  if (auto it = byKey.find(key); it != byKey.end()) return it->second;
  // One-time analytics marks: only their presence counts.
  if (StartsWith(key, StoreKey::FunnelPrefix) || StartsWith(key, StoreKey::EventIDPrefix)) return Kind::Bool;
  return std::nullopt;
}

// Checks the stored type before reading, so each getter is only used on a value of its own type.
// For the text-based kinds the content is then parsed as well.
std::string DecodeProblem(const engine::Store& store, const std::string& key, Kind kind) {
  const auto type = store.TypeOf(key);
  if (!type) return "missing";
  auto wantType = [&](engine::Store::Type t, const char* name) -> std::string {
    return *type == t ? std::string() : std::string("not stored as ") + name;
  };
  switch (kind) {
    case Kind::Int: return wantType(engine::Store::Type::Int, "an integer");
    case Kind::Bool: {
      if (auto e = wantType(engine::Store::Type::Int, "an integer"); !e.empty()) return e;
      const int v = store.GetInt(key);
      // An integer is not enough for a flag: a stored 2 gives "flag value 2".
      return v == 0 || v == 1 ? "" : "flag value " + std::to_string(v);
    }
    case Kind::Float: {
      if (auto e = wantType(engine::Store::Type::Float, "a float"); !e.empty()) return e;
      return std::isfinite(store.GetFloat(key)) ? "" : "not a finite number";
    }
    case Kind::Text: return wantType(engine::Store::Type::Text, "text");
    case Kind::Double:
    case Kind::Date: {
      if (auto e = wantType(engine::Store::Type::Text, "text"); !e.empty()) return e;
      const std::string text = store.GetString(key);
      const auto v = TextToDouble(text);
      // Text that does not parse and text that parses to infinity or NaN end in the same message.
      if (!v || !std::isfinite(*v)) return "\"" + text + "\" is not a finite number";
      if (kind == Kind::Date && (*v < kOleMin || *v >= kOleMax)) return "\"" + text + "\" is not a date";
      return "";
    }
    case Kind::StudyData:
    case Kind::SpinData:
    case Kind::PriceTable: {
      if (auto e = wantType(engine::Store::Type::Text, "text"); !e.empty()) return e;
      const std::string text = store.GetString(key);
      if (kind == Kind::PriceTable) {
        // The price table goes through the table loader, so its message is the loader's own; the
        // key is passed along as the table's name.
        auto load = ParseTable<KivPayData>(text, key);
        return load.ok() ? "" : load.error->Message();
      }
      // Both malformed JSON and records that do not convert throw, and the handler below turns the
      // exception text into the problem.
      try {
        const auto j = nlohmann::ordered_json::parse(text);
        if (kind == Kind::StudyData) {
          (void)j.get<Serialization<StudyItemData>>();
          return "";
        }
        // The order matters: j is const, and operator[] on a const object requires the key to
        // exist, so contains must come first.
        if (!j.is_object() || !j.contains("ItemList") || !j["ItemList"].is_array()) return "no ItemList array";
        for (const auto& e : j["ItemList"])
          if (!e.is_number_integer()) return "ItemList holds " + e.dump();
        return "";
      } catch (const std::exception& e) {
        return e.what();
      }
    }
  }
  return "unknown kind";
}

// ---- Child processes ------------------------------------------------------------------------

namespace {

// Holds the null-terminated pointer array that execve expects, together with the strings it points
// into. The pointers are taken once store is complete, because a later change to store could move
// the strings. They refer to this object's own store, so keep it in place and alive until execve.
struct Argv {
  std::vector<std::string> store;
  std::vector<char*> ptrs;
  explicit Argv(const std::vector<std::string>& items) : store(items) {
    for (auto& s : store) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
};

Argv Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> all;
  for (char** e = environ; *e; ++e) all.emplace_back(*e);
  for (const auto& x : extra) {
    // The '=' stays part of the compared name, so replacing A=1 removes an inherited A=0 but
    // leaves AB=0 alone.
    const auto name = x.substr(0, x.find('=') + 1);
    std::erase_if(all, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
    all.push_back(x);
  }
  // A headless child never needs a sound card or a screen.
  for (const char* d : {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"}) {
    const std::string name = std::string(d).substr(0, std::string(d).find('=') + 1);
    // The dummy driver is only a default: a value inherited or passed in extra is kept.
    bool set = false;
    for (const auto& s : all) set = set || s.rfind(name, 0) == 0;
    if (!set) all.emplace_back(d);
  }
  return Argv(all);
}

}  // namespace

// Reads both pipes in one loop, because a child that fills one pipe while the parent waits on the
// other would block. argv[0] must be a usable path, as execve does not search PATH. Output
// gathered before a timeout is kept in the result.
RunResult Run(const std::vector<std::string>& argv, double timeoutSeconds, const std::vector<std::string>& env) {
  int outPipe[2], errPipe[2];
  // Close-on-exec drops the original pipe ends when the program starts; the copies dup2 makes on 1
  // and 2 do not carry the flag and stay open.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Both arrays are built before fork, so the child has nothing to allocate between fork and
  // execve.
  Argv args(argv);
  Argv envp = Environment(env);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    execve(args.ptrs[0], args.ptrs.data(), envp.ptrs.data());
    // Reached only when execve fails, so exit code 127 can mean that the program never started.
    // _exit skips the exit handlers and stream buffers copied from the parent.
    _exit(127);
  }
  // The parent must give up its write ends, or read would never report end of file and the loop
  // would run until the deadline.
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  while (open > 0) {
    // Rounds down to whole milliseconds, so with 0.4 ms left the count is 0 and the time limit is
    // taken as reached.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // After an interrupted wait the loop starts again with the time left worked out afresh, so
    // signals do not extend the limit.
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up also leads to a read, because the pipe may still hold output; the stream ends
      // only when read returns no data.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished stream drops out while the other is
        // still read.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  // Also collects a child killed at the deadline, so that it does not remain as a zombie.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

// The caller owns the returned pid and has to wait for it. A program that cannot be started still
// yields a pid and shows up only as exit code 127.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  Argv args(argv);
  Argv envp = Environment(env);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    execve(args.ptrs[0], args.ptrs.data(), envp.ptrs.data());
    _exit(127);
  }
  return pid;
}

std::string ResortBinary() { return std::string(RESORT_BINARY_DIR) + "/bin/resort"; }

// ---- Files ----------------------------------------------------------------------------------

ScratchDir::ScratchDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  // The pid separates test processes running at once, and the counter separates folders within one
  // process, even with the same tag.
  path_ = fs::temp_directory_path() /
          ("resort-rel-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A pid can be reused, so a folder left by an earlier process is cleared first.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form reports failure without a filesystem exception, which must not escape a
  // destructor.
  fs::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string, so a caller that must tell it from an
// empty file has to check separately.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders and replaces earlier content. A path that cannot be opened ends
// in the exception below.
void WriteFile(const fs::path& path, const std::string& data) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Merges into an existing folder: files with the same name are overwritten, and files found only
// in the target stay.
void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace reliability
