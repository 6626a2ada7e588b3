#pragma once
// The persistent key-value store: 32-bit integers, 32-bit floats and texts by key.
// Backed by SQLite (WAL); every write is committed before the call returns; reads come
// from an in-memory mirror.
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
  static std::unique_ptr<Store> Open(const std::string& path, std::string* error = nullptr);
  ~Store();

  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int32_t v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);
  bool HasKey(const std::string& key) const;
  std::optional<Type> TypeOf(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  std::vector<std::string> Keys() const;  // sorted
  const std::string& path() const;
  // Runs SQLite's integrity check; true when it reports "ok".
  bool CheckIntegrity(std::string* report = nullptr) const;

 private:
  struct Impl;
  explicit Store(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
