/*
 * Keeps typed key/value pairs (integer, float, string) in one SQLite table, with a full copy in
 * memory that answers the reads. Open checks the file, loads that copy and prepares the statements
 * for later writes. A change updates the copy and a list of pending changes, which Flush then
 * writes in one transaction; after a failure the list stays and goes out with the next attempt. A
 * group holds that write back until its outermost level ends, then writes everything or puts both
 * the copy and the list back as they were.
 */
#include "engine/store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>
#include <unordered_map>
#include <variant>

#include "engine/log/Log.h"

namespace engine {

namespace {

// The variant's index is the Type.
using Value = std::variant<int32_t, float, std::string>;

bool SameValue(const Value& a, const Value& b) {
  // The type counts, so replacing integer 1 with float 1 is a change. It also makes std::get<1>(b)
  // below valid, which would throw on another type.
  if (a.index() != b.index()) return false;
  // Floats compare by bits: NaN equals itself and -0 stays distinct from 0.
  if (a.index() == 1) return std::bit_cast<uint32_t>(std::get<1>(a)) == std::bit_cast<uint32_t>(std::get<1>(b));
  return a == b;
}

// Owns one statement. Finalizing null does nothing, so an unprepared or already released one may
// be destroyed.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

struct Store::Impl {
  sqlite3* db = nullptr;
  std::string path;
  // Every readable row of the table plus the changes still pending; reads never go to disk.
  std::unordered_map<std::string, Value> mirror;
  // Changes not yet on disk (a failed write keeps them here); nullopt = deleted.
  std::map<std::string, std::optional<Value>> pending;
  // The table is to be emptied before pending is applied, so pending then holds just the changes
  // made after the wipe.
  bool pendingWipe = false;
  // The open group: its depth, whether an inner group gave up, and what it must restore when it
  // is undone (each key's value before the group first touched it; nullopt = absent).
  int groupDepth = 0;
  bool groupAbandoned = false;
  std::map<std::string, std::optional<Value>> groupBefore;
  // The pending list as the outermost group found it. It can hold earlier failed writes, which
  // must outlive an undo of the group.
  std::map<std::string, std::optional<Value>> pendingBefore;
  bool pendingWipeBefore = false;
  // Last failure reported by Flush; empty again once a write succeeds.
  std::string lastError;
  Stmt upsert, erase, eraseAll, begin, commit, rollback;

  ~Impl() {
    // Statements first, then the connection (the Stmt members die after this body).
    for (Stmt* s : {&upsert, &erase, &eraseAll, &begin, &commit, &rollback}) {
      sqlite3_finalize(s->s);
      s->s = nullptr;
    }
    if (db) sqlite3_close_v2(db);
  }

  std::string Why() const { return sqlite3_errmsg(db); }

  bool Prepare(Stmt& st, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.s, nullptr) == SQLITE_OK;
  }

  // Resetting right after the step makes the statement reusable and ends its hold on the database;
  // clearing the bindings frees the copied text. Only SQLITE_DONE counts, as none of these
  // statements returns rows.
  bool Run(Stmt& st) {
    int rc = sqlite3_step(st.s);
    sqlite3_reset(st.s);
    sqlite3_clear_bindings(st.s);
    return rc == SQLITE_DONE;
  }

  // nullopt deletes the row, and deleting a key that was never on disk succeeds too.
  bool WriteOne(const std::string& key, const std::optional<Value>& v) {
    if (!v) {
      sqlite3_bind_text(erase.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      return Run(erase);
    }
    sqlite3_bind_text(upsert.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The variant's index goes to disk as the type (0 integer, 1 float, 2 string) and the loader
    // relies on it, so reordering the variant would misread existing files.
    sqlite3_bind_int(upsert.s, 2, static_cast<int>(v->index()));
    switch (v->index()) {
      case 0: sqlite3_bind_int(upsert.s, 3, std::get<0>(*v)); break;
      case 1: {
        // SQLite keeps NaN as NULL; the loader turns NULL back into NaN for float rows.
        float f = std::get<1>(*v);
        if (std::isnan(f)) sqlite3_bind_null(upsert.s, 3);
        else sqlite3_bind_double(upsert.s, 3, f);
        break;
      }
      default: {
        const std::string& s = std::get<2>(*v);
        sqlite3_bind_text(upsert.s, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    return Run(upsert);
  }

  // One transaction for everything pending; false (rolled back, still pending) when any step fails.
  bool WritePending(std::string* why) {
    if (pending.empty() && !pendingWipe) return true;
    bool ok = Run(begin);
    // The wipe must run before the single changes: after DeleteAll and SetInt("a", 1), the table
    // is emptied and then gets "a" back. The other order would lose it.
    if (ok && pendingWipe) ok = Run(eraseAll);
    for (auto it = pending.begin(); ok && it != pending.end(); ++it) ok = WriteOne(it->first, it->second);
    if (ok) ok = Run(commit);
    // The message is fetched before the rollback, because the next call on the connection can
    // replace it.
    if (!ok) {
      *why = Why();
      // Autocommit is on when BEGIN itself failed or SQLite has already rolled back on its own;
      // there is then no transaction left to end.
      if (!sqlite3_get_autocommit(db)) Run(rollback);
      return false;
    }
    // Forgotten only after COMMIT succeeded, so a failure at any earlier step loses nothing.
    pending.clear();
    pendingWipe = false;
    if (!lastError.empty()) {
      log::Info("store " + Quoted(path) + ": pending changes written");
      lastError.clear();
    }
    return true;
  }

  // Inside a group, true means only that the change was accepted; the outermost Commit tells
  // whether it reached the disk.
  bool Flush() {
    if (groupDepth > 0) return true;  // the group writes when it commits
    std::string why;
    if (WritePending(&why)) return true;
    std::string msg = "store " + Quoted(path) + ": a change could not be written (" + why +
                      "); it is kept in memory and retried with the next write";
    if (msg != lastError) log::Error(msg);  // once per cause, not once per write
    lastError = std::move(msg);
    return false;
  }

  // Must run before the mirror changes. Only the first touch is kept: if a key holds 1 and a group
  // sets 2, then 3, the undo brings back 1.
  void Remember(const std::string& key) {
    if (groupDepth == 0 || groupBefore.count(key)) return;
    const Value* v = Find(key);
    groupBefore.emplace(key, v ? std::optional<Value>(*v) : std::nullopt);
  }

  // Only the outermost group takes the snapshot; inner ones just raise the depth and share it.
  void BeginGroup() {
    if (groupDepth++ > 0) return;
    groupAbandoned = false;
    groupBefore.clear();
    pendingBefore = pending;
    pendingWipeBefore = pendingWipe;
  }

  // Mirror and pending must go back together, or the next Flush would write changes that reads no
  // longer show.
  void UndoGroup() {
    for (auto& [key, v] : groupBefore) {
      if (v) mirror.insert_or_assign(key, std::move(*v));
      else mirror.erase(key);
    }
    groupBefore.clear();
    pending = std::move(pendingBefore);
    pendingBefore.clear();
    pendingWipe = pendingWipeBefore;
  }

  // Ends one level of the group; the outermost writes (commit) or undoes it.
  bool EndGroup(bool commitIt) {
    if (!commitIt) groupAbandoned = true;
    // An inner commit writes nothing yet, and its true can still be followed by an undo of the
    // whole group.
    if (--groupDepth > 0) return commitIt;
    if (groupAbandoned) {
      UndoGroup();
      return false;
    }
    std::string why;
    // Earlier failed changes go out in the same transaction. If it fails, they stay pending while
    // the group's own are dropped, unlike a single change, which Flush keeps for a retry.
    if (!WritePending(&why)) {
      UndoGroup();
      log::Error("store " + Quoted(path) + ": changes that belong together could not be written (" + why +
                 "); none of them was made");
      return false;
    }
    groupBefore.clear();
    pendingBefore.clear();
    return true;
  }

  bool Set(const std::string& key, Value v) {
    // Taken before the early return as well, which is harmless: an undo then restores the same
    // value.
    Remember(key);
    auto it = mirror.find(key);
    // Rewriting the same value costs a disk sync for nothing; the game does it often.
    if (it != mirror.end() && SameValue(it->second, v)) return Flush();
    // One entry per key, so a newer value replaces an older unwritten one or an unwritten delete.
    pending[key] = v;
    mirror.insert_or_assign(key, std::move(v));
    return Flush();
  }

  // The pointer leads into the mirror and is good only until that key is erased; its value changes
  // when the key is set again.
  const Value* Find(const std::string& key) const {
    auto it = mirror.find(key);
    return it == mirror.end() ? nullptr : &it->second;
  }
};

namespace {

// Runs one statement and returns the first column of its first row (if any).
bool QueryText(sqlite3* db, const char* sql, std::string* first, int* rcOut) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      if (first) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        *first = t ? reinterpret_cast<const char*>(t) : "";
      }
      // Steps on to the end, so that an error after the first row still shows in rc. Without rows,
      // *first keeps its old content.
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      }
    }
  }
  sqlite3_finalize(st);
  if (rcOut) *rcOut = rc;
  return rc == SQLITE_DONE;
}

std::string OpenFailure(const std::string& path, sqlite3* db, int rc) {
  const std::string where = "cannot open the store " + Quoted(path) + ": ";
  // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
  // & 0xFF is 5, SQLITE_BUSY.
  switch (rc & 0xFF) {
    case SQLITE_NOTADB: return where + "the file is not a store database";
    case SQLITE_CORRUPT: return where + "the file is damaged (" + sqlite3_errmsg(db) + ")";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return where + "it is in use by another running copy of the game";
    default: return where + sqlite3_errmsg(db);
  }
}

}  // namespace

// Returns null and fills *error on failure. Each early return destroys impl, which closes the
// connection.
std::unique_ptr<Store> Store::Open(const std::string& path, std::string* error) {
  auto fail = [&](std::string msg) -> std::unique_ptr<Store> {
    if (error) *error = std::move(msg);
    return nullptr;
  };
  if (path.empty()) return fail("cannot open the store: no file given");
  const bool memory = path == ":memory:";
  if (!memory) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (std::filesystem::is_directory(p, ec)) {
      return fail("cannot open the store " + Quoted(path) + ": it is a folder");
    }
    // SQLite creates a missing file but not its folders.
    if (p.has_parent_path() && !std::filesystem::exists(p.parent_path(), ec)) {
      std::filesystem::create_directories(p.parent_path(), ec);
      if (ec) return fail("cannot open the store " + Quoted(path) + ": cannot create its folder (" + ec.message() + ")");
    }
  }

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  int rc = sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // The handle is null only when SQLite could not allocate one; otherwise it exists even after a
    // failed open and holds the detailed message.
    return fail("cannot open the store " + Quoted(path) + ": " +
                (impl->db ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc)));
  }
  sqlite3* db = impl->db;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 250);

  // Everything is checked before anything is written: a refused file stays exactly as it was.
  std::string text;
  if (!memory) {
    // Exclusive locking: a second copy of the game on the same file is refused instead of both
    // writing over each other; it also lets WAL work without a shared-memory index.
    if (!QueryText(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, &rc)) return fail(OpenFailure(path, db, rc));
  }
  std::string hasKv, otherTables;
  // Opening does not read the file yet, so a file that is no database is found out here, at the
  // first query that needs its contents.
  if (!QueryText(db, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='kv'", &hasKv, &rc) ||
      !QueryText(db, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name<>'kv'", &otherTables, &rc)) {
    return fail(OpenFailure(path, db, rc));
  }
  // A new, empty file has neither kind of table and passes; a file with kv passes whatever else it
  // holds.
  if (hasKv == "0" && otherTables != "0") {
    return fail("cannot open the store " + Quoted(path) + ": the file is another program's database");
  }
  if (!memory) {
    if (!QueryText(db, "PRAGMA quick_check", &text, &rc)) return fail(OpenFailure(path, db, rc));
    // The check can run without error and still report damage, so its text must be compared too.
    if (text != "ok") return fail("cannot open the store " + Quoted(path) + ": the file is damaged (" + text + ")");
    // Switching to WAL changes the file itself, so it has to follow the checks above.
    if (!QueryText(db, "PRAGMA journal_mode=WAL", &text, &rc)) return fail(OpenFailure(path, db, rc));
    // FULL: the write-ahead log is synced at every commit, so a write survives a power cut too.
    if (!QueryText(db, "PRAGMA synchronous=FULL", nullptr, &rc)) return fail(OpenFailure(path, db, rc));
  }

  // Take the write lock now, so a second copy fails here and not at its first write.
  if (!QueryText(db, "BEGIN IMMEDIATE", nullptr, &rc)) return fail(OpenFailure(path, db, rc));
  // The value column has no declared type, so SQLite converts nothing: the string "12" stays text
  // and is not turned into a number.
  if (!QueryText(db,
                 "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                 " WITHOUT ROWID",
                 nullptr, &rc) ||
      !QueryText(db, "COMMIT", nullptr, &rc)) {
    // Built before the ROLLBACK, which would replace the connection's error text.
    std::string msg = OpenFailure(path, db, rc);
    QueryText(db, "ROLLBACK", nullptr, nullptr);
    return fail(msg);
  }

  // Load the mirror.
  {
    Stmt all;
    // CREATE TABLE IF NOT EXISTS accepts a kv table with any columns; a missing one shows up here.
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &all.s, nullptr);
    if (rc != SQLITE_OK) {
      return fail("cannot open the store " + Quoted(path) + ": its table has an unexpected shape (" +
                  sqlite3_errmsg(db) + ")");
    }
    while ((rc = sqlite3_step(all.s)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_blob(all.s, 0));
      // Length and bytes are read separately so that zero bytes inside a key survive. An empty
      // blob comes back as a null pointer, hence the fallback.
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(all.s, 0)));
      const int type = sqlite3_column_int(all.s, 1);
      // Asked before the value is read, since reading may convert it and leave the reported type
      // undefined.
      const int vt = sqlite3_column_type(all.s, 2);
      std::optional<Value> v;
      if (type == 0 && vt == SQLITE_INTEGER) {
        sqlite3_int64 i = sqlite3_column_int64(all.s, 2);
        // A number such as 3000000000 does not fit and is treated as unreadable instead of being
        // cut down to another value.
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
          v = Value(std::in_place_index<0>, static_cast<int32_t>(i));
        }
      } else if (type == 1 && (vt == SQLITE_FLOAT || vt == SQLITE_INTEGER)) {
        v = Value(std::in_place_index<1>, static_cast<float>(sqlite3_column_double(all.s, 2)));
      } else if (type == 1 && vt == SQLITE_NULL) {
        v = Value(std::in_place_index<1>, std::numeric_limits<float>::quiet_NaN());
      } else if (type == 2 && (vt == SQLITE_TEXT || vt == SQLITE_BLOB)) {
        const char* s = reinterpret_cast<const char*>(sqlite3_column_blob(all.s, 2));
        v = Value(std::in_place_index<2>, std::string(s ? s : "", static_cast<size_t>(sqlite3_column_bytes(all.s, 2))));
      }
      // Such a key counts as absent, but setting it replaces the row and DeleteAll removes it.
      if (!v) {
        // Left on disk untouched; reads see the caller's default.
        log::Warning("store " + Quoted(path) + ": key \"" + key + "\" holds an unreadable value; ignored");
        continue;
      }
      impl->mirror.emplace(std::move(key), std::move(*v));
    }
    // The loop also ends on an error; without this test a half-loaded mirror would pass for the
    // whole table.
    if (rc != SQLITE_DONE) return fail(OpenFailure(path, db, rc));
  }

  // Prepared only now because SQLite resolves table names while preparing, so kv must already
  // exist.
  if (!impl->Prepare(impl->upsert, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)") ||
      !impl->Prepare(impl->erase, "DELETE FROM kv WHERE key = ?1") ||
      !impl->Prepare(impl->eraseAll, "DELETE FROM kv") || !impl->Prepare(impl->begin, "BEGIN IMMEDIATE") ||
      !impl->Prepare(impl->commit, "COMMIT") || !impl->Prepare(impl->rollback, "ROLLBACK")) {
    return fail("cannot open the store " + Quoted(path) + ": " + sqlite3_errmsg(db));
  }
  return std::unique_ptr<Store>(new Store(std::move(impl)));
}

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Last attempt for changes that failed earlier; whatever cannot be written now is lost with the
// memory.
Store::~Store() {
  if (!impl_->Flush()) {
    log::Error("store " + Quoted(impl_->path) + ": " + std::to_string(impl_->pending.size()) +
               " change(s) could not be written before closing");
  }
}

int32_t Store::GetInt(const std::string& key, int32_t def) const {
  const Value* v = impl_->Find(key);
  // A value of another type gives the default, with no conversion: GetInt on a key holding 2.5f
  // returns def.
  return v && v->index() == 0 ? std::get<0>(*v) : def;
}

float Store::GetFloat(const std::string& key, float def) const {
  const Value* v = impl_->Find(key);
  return v && v->index() == 1 ? std::get<1>(*v) : def;
}

std::string Store::GetString(const std::string& key, const std::string& def) const {
  const Value* v = impl_->Find(key);
  return v && v->index() == 2 ? std::get<2>(*v) : def;
}

bool Store::SetInt(const std::string& key, int32_t v) { return impl_->Set(key, Value(std::in_place_index<0>, v)); }
bool Store::SetFloat(const std::string& key, float v) { return impl_->Set(key, Value(std::in_place_index<1>, v)); }
bool Store::SetString(const std::string& key, const std::string& v) {
  return impl_->Set(key, Value(std::in_place_index<2>, v));
}

bool Store::HasKey(const std::string& key) const { return impl_->Find(key) != nullptr; }

std::optional<Store::Type> Store::TypeOf(const std::string& key) const {
  const Value* v = impl_->Find(key);
  if (!v) return std::nullopt;
  // Works only while the Type enumerators follow the order of the variant's alternatives.
  return static_cast<Type>(v->index());
}

bool Store::DeleteKey(const std::string& key) {
  impl_->Remember(key);
  // An absent key adds nothing to pending, yet Flush still retries older failed changes.
  if (impl_->mirror.erase(key) == 0) return impl_->Flush();
  impl_->pending[key] = std::nullopt;
  return impl_->Flush();
}

bool Store::DeleteAll() {
  if (impl_->groupDepth > 0) {
    // Every key is about to go, so each one's value is saved first for a possible undo.
    for (const auto& kv : impl_->mirror) impl_->Remember(kv.first);
  }
  impl_->mirror.clear();
  // Older unwritten changes are covered by the wipe; left in place, they would be written after it
  // and bring deleted keys back.
  impl_->pending.clear();
  impl_->pendingWipe = true;
  return impl_->Flush();
}

std::vector<std::string> Store::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(impl_->mirror.size());
  for (const auto& [k, v] : impl_->mirror) keys.push_back(k);
  // The mirror has no fixed order; sorting makes the result the same for the same keys.
  std::sort(keys.begin(), keys.end());
  return keys;
}

const std::string& Store::path() const { return impl_->path; }

// Examines the database on disk, not the mirror. SQLite answers with a single "ok" or a row per
// problem, which are joined by line breaks into the report.
bool Store::CheckIntegrity(std::string* report) const {
  sqlite3_stmt* st = nullptr;
  std::string out;
  bool ok = false;
  if (sqlite3_prepare_v2(impl_->db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      if (!out.empty()) out += '\n';
      out += t ? reinterpret_cast<const char*>(t) : "";
    }
    ok = rc == SQLITE_DONE && out == "ok";
    if (rc != SQLITE_DONE && out.empty()) out = sqlite3_errmsg(impl_->db);
  } else {
    out = sqlite3_errmsg(impl_->db);
  }
  sqlite3_finalize(st);
  if (report) *report = out;
  return ok;
}

// The store must outlive the group, whose destructor calls back into it.
Store::Group::Group(Store& store) : store_(store) { store_.impl_->BeginGroup(); }
Store::Group::~Group() {
  // Leaving the scope without Commit, by an early return or an exception, gives the group up.
  if (!done_) store_.impl_->EndGroup(false);
}
bool Store::Group::Commit() {
  if (done_) return false;
  // Set before the outcome is known, so the destructor cannot end the same level twice even if the
  // write fails.
  done_ = true;
  return store_.impl_->EndGroup(true);
}
bool Store::InGroup() const { return impl_->groupDepth > 0; }

bool Store::Flush() { return impl_->Flush(); }
// Also false inside a group that has made changes, since they stay pending until it commits.
bool Store::Healthy() const { return impl_->pending.empty() && !impl_->pendingWipe; }
const std::string& Store::LastError() const { return impl_->lastError; }
void* Store::NativeHandle() const { return impl_->db; }

}  // namespace engine
