/*
 * Checks a typed key-value store that keeps its data in a SQLite file and a copy in memory. The
 * tests write through the store, then close and reopen it, kill a child process or read the file
 * with plain SQLite, to see what really reached the disk. Others make the disk look full by
 * capping the page count on the store's own connection, to check what stays pending and what is
 * undone. A store holds its file exclusively, so a test has to close one before it opens the same
 * path again.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>

#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::Store;

// A fresh folder per test for store files.
class StoreFileTest : public ::testing::Test {
 protected:
  // The folder name holds the test name and process id, so test processes running side by side
  // stay apart. Leftovers under the same name are removed first, since an old store file would
  // change the results.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("resort_store_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const std::string& name = "prefs.sqlite") const { return (dir_ / name).string(); }

  // Records a failure with the store's own message and returns null when the open fails. It uses
  // EXPECT because the fatal ASSERT form cannot be used in a function that returns a value.
  static std::unique_ptr<Store> MustOpen(const std::string& path) {
    std::string err;
    auto s = Store::Open(path, &err);
    EXPECT_TRUE(s) << err;
    return s;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The temporary stream is closed at the end of the statement, so the bytes are written before
  // the next step opens the file.
  static void WriteAll(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
  }
  // Goes around the store to plant content it would not write itself. It is called while no store
  // has the file open.
  static void RawExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  fs::path dir_;
};

TEST(Store, ValuesByTypeWithDefaults) {
  auto s = Store::Open(":memory:");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetInt("Money", 2000), 2000);
  EXPECT_EQ(s->GetString("Email", "none"), "none");
  // Reading with a default does not create the key.
  EXPECT_FALSE(s->TypeOf("Money"));

  EXPECT_TRUE(s->SetInt("WorkerNum", -7));
  EXPECT_TRUE(s->SetFloat("KEY_AUDIO_MANAGER_MUSIC_VOLUME", 0.5f));
  // The text looks like a number on purpose, so the GetInt further down shows that nothing is
  // parsed.
  EXPECT_TRUE(s->SetString("Money", "2000.5"));
  EXPECT_EQ(s->GetInt("WorkerNum"), -7);
  EXPECT_EQ(s->GetFloat("KEY_AUDIO_MANAGER_MUSIC_VOLUME"), 0.5f);
  EXPECT_EQ(s->GetString("Money"), "2000.5");
  EXPECT_EQ(s->TypeOf("WorkerNum"), Store::Type::Int);
  EXPECT_EQ(s->TypeOf("Money"), Store::Type::Text);

  // A key read as another type gives the caller's default, not a conversion.
  EXPECT_EQ(s->GetInt("Money", 3), 3);
  EXPECT_EQ(s->GetString("WorkerNum", "d"), "d");
  EXPECT_EQ(s->GetFloat("WorkerNum", 2.f), 2.f);

  // Overwriting with another type replaces the value.
  EXPECT_TRUE(s->SetInt("Money", 5));
  EXPECT_EQ(s->TypeOf("Money"), Store::Type::Int);
  EXPECT_EQ(s->GetString("Money", "gone"), "gone");

  // Keys come back sorted, not in the order they were written, which began with WorkerNum.
  EXPECT_EQ(s->Keys(), (std::vector<std::string>{"KEY_AUDIO_MANAGER_MUSIC_VOLUME", "Money", "WorkerNum"}));
  EXPECT_TRUE(s->DeleteKey("Money"));
  // Deleting a key that is not there counts as success.
  EXPECT_TRUE(s->DeleteKey("never there"));
  EXPECT_FALSE(s->HasKey("Money"));
  EXPECT_TRUE(s->DeleteAll());
  EXPECT_TRUE(s->Keys().empty());
  EXPECT_TRUE(s->Healthy());
  EXPECT_TRUE(s->CheckIntegrity());
}

TEST_F(StoreFileTest, EveryKindOfValueSurvivesAReopen) {
  const std::string path = File();
  const std::string chinese = "BuildingLv前厅";
  // The length is given because the constructor would otherwise stop at the zero byte and keep
  // just "a".
  const std::string withNul("a\0b", 3);
  {
    auto s = MustOpen(path);
    s->SetInt("max", std::numeric_limits<int32_t>::max());
    s->SetInt("min", std::numeric_limits<int32_t>::min());
    // SQLite stores a NaN bound as a double as NULL, so this value is easily lost. It is checked
    // with isnan below because NaN is not equal to itself.
    s->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s->SetFloat("inf", -std::numeric_limits<float>::infinity());
    s->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    // One third has no exact short decimal form, so the exact comparison after the reopen would
    // show any rounding on the way.
    s->SetFloat("third", 1.0f / 3.0f);
    s->SetInt(chinese, 3);
    s->SetString("json", "{\"Data\":[{\"ID\":\"温泉Ⅰ\"}]}");
    s->SetString("empty", "");
    s->SetString(withNul, withNul);
    s->SetInt("deleted", 1);
    s->DeleteKey("deleted");
  }
  auto s = MustOpen(path);
  EXPECT_EQ(s->GetInt("max"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s->GetInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_TRUE(std::isnan(s->GetFloat("nan")));
  EXPECT_EQ(s->TypeOf("nan"), Store::Type::Float);
  EXPECT_EQ(s->GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(s->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(s->GetFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(s->GetInt(chinese), 3);
  EXPECT_EQ(s->GetString("json"), "{\"Data\":[{\"ID\":\"温泉Ⅰ\"}]}");
  // An empty text is a value like any other, so the key must still exist.
  EXPECT_TRUE(s->HasKey("empty"));
  EXPECT_EQ(s->GetString(withNul), withNul);
  EXPECT_FALSE(s->HasKey("deleted"));

  // A delete-all is durable too.
  s->DeleteAll();
  s->SetString("Email", "a@b.c");
  // The old store must go first: in a plain assignment the new one would be opened while the old
  // one still held the file.
  s.reset();
  s = MustOpen(path);
  EXPECT_EQ(s->Keys(), std::vector<std::string>{"Email"});
}

TEST_F(StoreFileTest, AWriteIsOnDiskWhenTheCallReturns) {
  // The child writes and is killed at once: no destructor, no close, no checkpoint.
  const std::string path = File();
  // No store is open in the parent at this point, so the child starts with no inherited SQLite
  // connection and can take the file for itself.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto s = Store::Open(path);
    // _exit leaves at once, without running the test program's exit handlers a second time in the
    // child.
    if (!s) _exit(2);
    s->SetInt("BuildingLv前厅", 4);
    s->SetString("Money", "12345");
    s->SetInt("Money2", 1);
    s->DeleteKey("Money2");
    // SIGKILL cannot be caught, so whatever the parent finds afterwards was written by the calls
    // above.
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Makes sure the child got as far as the kill; an exit code of 2 means it could not open the
  // store.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
  auto s = MustOpen(path);
  EXPECT_EQ(s->GetInt("BuildingLv前厅"), 4);
  EXPECT_EQ(s->GetString("Money"), "12345");
  EXPECT_FALSE(s->HasKey("Money2"));
  EXPECT_TRUE(s->CheckIntegrity());
}

TEST_F(StoreFileTest, CreatesTheFolderOfANewStore) {
  // Two folder levels are missing here, so creating just the last one would not be enough.
  const std::string path = (dir_ / "xdg" / "resort" / "prefs.sqlite").string();
  auto s = MustOpen(path);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->path(), path);
  EXPECT_TRUE(s->SetInt("a", 1));
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(StoreFileTest, RefusesFilesItCannotUseAndLeavesThemAlone) {
  // A store of many pages, then damaged in the middle of the table.
  const std::string damaged = File("damaged.sqlite");
  {
    auto s = MustOpen(damaged);
    // 400 values of 300 bytes make about 120,000 bytes, or some 30 pages of 4096, well above the
    // 16 required below.
    for (int i = 0; i < 400; ++i) s->SetString("key" + std::to_string(i), std::string(300, 'x'));
  }
  std::string bytes = ReadAll(damaged);
  ASSERT_GT(bytes.size(), 16u * 4096u);
  // Overwrites the fourth to ninth pages. The first page keeps its header, so the file still looks
  // like a SQLite database and the damage has to be found further in.
  for (size_t i = 4096 * 3; i < 4096 * 9; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
  WriteAll(damaged, bytes);

  const std::string notDb = File("notes.sqlite");
  WriteAll(notDb, "this is a text file, not a database at all; long enough to have a header\n");

  // A sound SQLite database with a table that is not the store's: it must be refused, not taken
  // over.
  const std::string foreign = File("foreign.sqlite");
  RawExec(foreign, "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('x');");

  const std::string folder = File("a_folder");
  fs::create_directories(folder);

  // The cause is a piece of text that the error must contain, next to the path, so a user can tell
  // which file is meant and why.
  struct Case {
    std::string path;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {damaged, "damaged"},
      {notDb, "not a store database"},
      {foreign, "another program's database"},
      {folder, "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A folder has no bytes to compare, so its case skips the check for changes.
    const std::string before = fs::is_regular_file(c.path) ? ReadAll(c.path) : "";
    std::string err;
    EXPECT_EQ(Store::Open(c.path, &err), nullptr);
    EXPECT_NE(err.find(c.path), std::string::npos) << err;
    EXPECT_NE(err.find(c.cause), std::string::npos) << err;
    if (fs::is_regular_file(c.path)) {
      // Compares with == inside EXPECT_TRUE so that a failure does not print two whole binary
      // files.
      EXPECT_TRUE(ReadAll(c.path) == before) << "a refused file was changed";
    }
  }
  std::string err;
  EXPECT_EQ(Store::Open("", &err), nullptr);
  EXPECT_FALSE(err.empty());
}

TEST_F(StoreFileTest, ASecondCopyOfTheGameIsRefused) {
  const std::string path = File();
  auto first = MustOpen(path);
  first->SetInt("Money", 1);
  std::string err;
  // Both opens come from one process, so the refusal has to work between two stores there as well.
  EXPECT_EQ(Store::Open(path, &err), nullptr);
  EXPECT_NE(err.find("in use"), std::string::npos) << err;
  EXPECT_NE(err.find(path), std::string::npos) << err;
  // The first copy goes on working, and once it has closed the file opens again.
  EXPECT_TRUE(first->SetInt("Money", 2));
  first.reset();
  auto again = MustOpen(path);
  EXPECT_EQ(again->GetInt("Money"), 2);
}

TEST_F(StoreFileTest, AFailedWriteIsKeptInMemoryAndRetried) {
  const std::string path = File();
  auto s = MustOpen(path);
  s->SetInt("Money", 1);
  // The page limit belongs to a connection, so it has to be set through the store's own handle.
  // SQLite raises a limit of 1 to the number of pages the file already has.
  auto* db = static_cast<sqlite3*>(s->NativeHandle());
  // Simulate a full disk: no page beyond the ones in use.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);

  engine::log::Capture cap;
  // 20,000 bytes need about five pages of 4096; a small value might still fit into free space in a
  // page already in use.
  const std::string big(20000, 'z');
  EXPECT_FALSE(s->SetString("StudyData", big));
  EXPECT_FALSE(s->SetString("SpinData", big));
  EXPECT_FALSE(s->Healthy());
  EXPECT_NE(s->LastError().find(path), std::string::npos);
  EXPECT_EQ(cap.Count(engine::log::Level::Error), 1) << "one error per cause, not per write";
  // The game keeps seeing what it wrote.
  EXPECT_EQ(s->GetString("StudyData"), big);

  ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(s->SetInt("Money", 2));  // the next write carries the pending ones along
  // The store is healthy again once nothing is left pending.
  EXPECT_TRUE(s->Healthy());
  s.reset();
  s = MustOpen(path);
  EXPECT_EQ(s->GetString("StudyData"), big);
  EXPECT_EQ(s->GetString("SpinData"), big);
  EXPECT_EQ(s->GetInt("Money"), 2);
}

TEST_F(StoreFileTest, UnreadableRowsReadAsDefaultAndStayOnDisk) {
  const std::string path = File();
  { MustOpen(path)->SetInt("good", 7); }
  // SQLite accepts these rows but the store cannot read them: an unknown type number, an integer
  // above the 32-bit maximum of 2147483647, and text in a row typed as an integer.
  RawExec(path,
          "INSERT INTO kv VALUES('badtype', 9, 1);"
          "INSERT INTO kv VALUES('toobig', 0, 5000000000);"
          "INSERT INTO kv VALUES('textint', 0, 'abc');");
  // Set up before the open, so that messages logged while the rows are loaded are caught too.
  engine::log::Capture cap;
  auto s = MustOpen(path);
  EXPECT_EQ(s->GetInt("good"), 7);
  for (const char* k : {"badtype", "toobig", "textint"}) {
    EXPECT_FALSE(s->HasKey(k)) << k;
    EXPECT_TRUE(cap.Contains(std::string("\"") + k + "\"")) << k;
  }
  EXPECT_EQ(s->GetInt("toobig", -1), -1);
  s.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // The good row and the three unreadable ones: opening and closing the store has not removed any.
  EXPECT_EQ(sqlite3_column_int(st, 0), 4);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(StoreFileTest, RandomWritesMatchAModelAcrossReopens) {
  const std::string path = File();
  std::map<std::string, int32_t> model;
  // The fixed seed makes a failing run repeatable.
  std::mt19937 rng(42);
  auto s = MustOpen(path);
  for (int i = 0; i < 600; ++i) {
    // With 40 keys over 600 steps, keys are often overwritten, or deleted and written again.
    const std::string key = "k" + std::to_string(rng() % 40);
    switch (rng() % 10) {
      case 0: s->DeleteKey(key); model.erase(key); break;
      case 1:
        // Wipes come about once in 80 steps; more of them would leave little to compare.
        if (rng() % 8 == 0) { s->DeleteAll(); model.clear(); }
        break;
      default: {
        int32_t v = static_cast<int32_t>(rng());
        s->SetInt(key, v);
        model[key] = v;
      }
    }
    // Reopens after steps 149, 299, 449 and 599, so the final comparison reads a store fresh from
    // disk.
    if (i % 150 == 149) {
      s.reset();
      s = MustOpen(path);
    }
  }
  std::vector<std::string> keys;
  for (const auto& [k, v] : model) {
    keys.push_back(k);
    EXPECT_EQ(s->GetInt(k), v) << k;
  }
  // The model map iterates in key order, so this checks the sorting of Keys as well as its
  // content.
  EXPECT_EQ(s->Keys(), keys);
}

// Everything a test can see of a store: each key with its type and value, as text.
std::map<std::string, std::string> Snapshot(const Store& s) {
  // The leading letter keeps types apart: the integer 5 becomes "i5" and the text "5" becomes
  // "t5".
  std::map<std::string, std::string> out;
  for (const std::string& k : s.Keys()) {
    switch (*s.TypeOf(k)) {
      case Store::Type::Int: out[k] = "i" + std::to_string(s.GetInt(k)); break;
      case Store::Type::Float: out[k] = "f" + std::to_string(s.GetFloat(k)); break;
      case Store::Type::Text: {
        // Long texts by their length, so a failure stays readable.
        const std::string t = s.GetString(k);
        out[k] = t.size() > 40 ? "t(" + std::to_string(t.size()) + " bytes)" : "t" + t;
        break;
      }
    }
  }
  return out;
}

// SQLite calls this after a commit in write-ahead mode, with the counter registered beside it as
// the first argument. Any result but SQLITE_OK would be passed on as an error to the statement
// that committed.
int CountCommits(void* count, sqlite3*, const char*, int) {
  ++*static_cast<int*>(count);
  return SQLITE_OK;
}

// The writes of a purchase as a group would make them, each a different kind of change.
void PayThenChange(Store& s) {
  s.SetString("Money", "1500");
  s.SetInt("BuildingLv前厅", 3);
  s.SetFloat("MusicVolume", 0.25f);
  s.DeleteKey("InBuilding前厅");
  s.SetInt("Fresh", 1);
  s.SetString("StudyData", std::string(20000, 'z'));  // big enough to need new pages
}

TEST_F(StoreFileTest, AGroupCommitsWholeWithOneSyncOrLeavesEverythingAsItWas) {
  // A case combines how the group ends with what happens inside it. The outer Commit is expected
  // to return expectWritten, so it must report failure when an inner group gave up.
  struct Case {
    const char* name;
    bool commit;      // the group calls Commit()
    bool diskFull;    // and the disk refuses it
    bool nested;      // the writes happen in an inner group
    bool innerGivesUp;
    bool wipe;        // the group also deletes everything first
    bool expectWritten;
  };
  const Case cases[] = {
      {"committed", true, false, false, false, false, true},
      {"committed with a wipe", true, false, false, false, true, true},
      {"nested, both committed", true, false, true, false, false, true},
      {"left without Commit", false, false, false, false, false, false},
      {"inner group left without Commit", true, false, true, true, false, false},
      {"disk refuses the commit", true, true, false, false, false, false},
      {"disk refuses a wipe", true, true, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The position in the table numbers the file, so a case starts without data from the one
    // before.
    const std::string path = File(std::string("group_") + std::to_string(&c - cases) + ".sqlite");
    auto s = MustOpen(path);
    s->SetString("Money", "2000");
    s->SetInt("BuildingLv前厅", 2);
    s->SetInt("InBuilding前厅", 1);
    const auto before = Snapshot(*s);
    auto* db = static_cast<sqlite3*>(s->NativeHandle());
    int commits = 0;
    // Hooked after the starting values are written, so the count covers the group alone.
    sqlite3_wal_hook(db, CountCommits, &commits);
    if (c.diskFull) {
      ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    engine::log::Capture cap;
    std::map<std::string, std::string> inside;
    bool committed = false;
    {
      // The braces matter: a group left without a successful Commit is undone when it goes out of
      // scope, and the checks after the block look at the result.
      Store::Group group(*s);
      if (c.wipe) {
        EXPECT_TRUE(s->DeleteAll());
      }
      if (c.nested) {
        // The inner group ends with this branch, before the outer one commits.
        Store::Group inner(*s);
        PayThenChange(*s);
        if (!c.innerGivesUp) {
        EXPECT_TRUE(inner.Commit());
      }
      } else {
        PayThenChange(*s);
      }
      EXPECT_TRUE(s->InGroup());
      // Even when the inner group gave up, its writes are still visible here ("t1500" below); they
      // are undone with the outer group.
      inside = Snapshot(*s);  // reads inside the group see its writes
      EXPECT_EQ(commits, 0) << "nothing reaches the disk before the group commits";
      if (c.commit) committed = group.Commit();
    }
    EXPECT_FALSE(s->InGroup());
    EXPECT_EQ(inside.at("Money"), "t1500");
    EXPECT_EQ(inside.count("InBuilding前厅"), 0u);
    EXPECT_EQ(committed, c.expectWritten);
    EXPECT_EQ(commits, c.expectWritten ? 1 : 0) << "one transaction, one sync";
    // The mirror holds exactly what is on disk.
    EXPECT_EQ(Snapshot(*s), c.expectWritten ? inside : before);
    // True after a refused commit too: the group's writes are undone, not kept pending, so memory
    // and disk agree.
    EXPECT_TRUE(s->Healthy());
    if (c.diskFull) {
      EXPECT_EQ(cap.Count(engine::log::Level::Error), 1);
    }
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
    // The counter lives for one round of the loop, so the hook is taken off before the store
    // closes.
    sqlite3_wal_hook(db, nullptr, nullptr);
    s.reset();
    s = MustOpen(path);
    // Repeats the comparison on a reopened store, so the earlier match cannot come from memory
    // alone.
    EXPECT_EQ(Snapshot(*s), c.expectWritten ? inside : before);
  }
}

TEST_F(StoreFileTest, AnUndoneGroupKeepsWhatAnEarlierFailedWriteLeftPending) {
  const std::string path = File();
  auto s = MustOpen(path);
  s->SetInt("Money", 1);
  auto* db = static_cast<sqlite3*>(s->NativeHandle());
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string big(20000, 'z');
  EXPECT_FALSE(s->SetString("StudyData", big));  // kept in memory, pending
  {
    Store::Group group(*s);
    s->SetString("StudyData", "overwritten");
    // 40,000 bytes cannot fit under the page limit, so the commit as a whole must fail.
    s->SetString("SpinData", big + big);
    s->SetInt("Money", 5);
    EXPECT_FALSE(group.Commit());
  }
  // The undo goes back to what memory held before the group, not to what is on disk, where this
  // key does not exist yet.
  EXPECT_TRUE(s->GetString("StudyData") == big);
  EXPECT_FALSE(s->HasKey("SpinData"));
  EXPECT_EQ(s->GetInt("Money"), 1);
  // The earlier write is still waiting, so undoing the group does not make the store healthy.
  EXPECT_FALSE(s->Healthy());
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
  // Flush writes what is pending without needing another change to carry it along.
  EXPECT_TRUE(s->Flush());
  s.reset();
  s = MustOpen(path);
  EXPECT_TRUE(s->GetString("StudyData") == big);
  EXPECT_FALSE(s->HasKey("SpinData"));
  EXPECT_EQ(s->GetInt("Money"), 1);
}

TEST_F(StoreFileTest, AKillBeforeAGroupCommitsLeavesNoneOfItsWrites) {
  const std::string path = File();
  // The temporary store closes at the end of this statement, which frees the file for the child.
  MustOpen(path)->SetInt("BuildingLv前厅", 2);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto s = Store::Open(path);
    if (!s) _exit(2);
    // The child is killed with the group still open, so neither Commit nor the group's destructor
    // runs.
    Store::Group group(*s);
    PayThenChange(*s);
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto s = MustOpen(path);
  // The old level 2 is the sole content; not one of the group's six changes shows.
  EXPECT_EQ(Snapshot(*s), (std::map<std::string, std::string>{{"BuildingLv前厅", "i2"}}));
}

}  // namespace
