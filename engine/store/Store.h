#pragma once
// The persistent key-value store: 32-bit integers, 32-bit floats and texts by key.
// Backed by SQLite (WAL); every write is committed before the call returns (inside a Group:
// when the group commits); reads come from an in-memory mirror.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Store {
 public:
  enum class Type { Int, Float, Text };

  // Opens (creating if needed) the store at `path`; ":memory:" gives a throw-away store.
  // On failure returns null and sets `error` to a message naming the file and the cause.
  // A file that is not a store, is damaged, or is held by another running game is refused;
  // it is never overwritten.
  static std::unique_ptr<Store> Open(const std::string& path, std::string* error = nullptr);
  ~Store();

  // A key stored with another type reads as the default.
  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  // Writes return true once the change is on disk. On a failed write the change stays in memory
  // (the game goes on coherently), an error is logged, and the next write retries it.
  bool SetInt(const std::string& key, int32_t v);
  bool SetFloat(const std::string& key, float v);
  bool SetString(const std::string& key, const std::string& v);
  bool HasKey(const std::string& key) const;
  std::optional<Type> TypeOf(const std::string& key) const;
  bool DeleteKey(const std::string& key);
  bool DeleteAll();
  std::vector<std::string> Keys() const;  // sorted
  const std::string& path() const;
  // Runs SQLite's integrity check; true when it reports "ok".
  bool CheckIntegrity(std::string* report = nullptr) const;

  // Writes that belong together (pay, then raise a level): every write and delete made while a
  // Group lives reaches the disk in one transaction with one sync at Commit(), or none does.
  // Reads inside the group see its writes. A group that fails to commit, or ends without
  // Commit(), is undone in memory as well, so the mirror holds what is on disk (plus what an
  // earlier failed single write left pending). Groups nest: an inner one joins the outermost,
  // its Commit() only says it is done; an inner one left without Commit() undoes the whole.
  class Group {
   public:
    explicit Group(Store& store);
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    // True once the group's changes are on disk (for an inner group: once the outermost may go on).
    bool Commit();

   private:
    Store& store_;
    bool done_ = false;
  };
  // True while a Group is open.
  bool InGroup() const;

  // Writes any changes a failed write left in memory only; true when nothing is pending.
  // Inside a group it waits for the group.
  bool Flush();
  // False while some change has not reached the disk; LastError() says why.
  bool Healthy() const;
  const std::string& LastError() const;
  // The underlying sqlite3 connection; only for tests that simulate disk faults.
  void* NativeHandle() const;

 private:
  struct Impl;
  explicit Store(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
