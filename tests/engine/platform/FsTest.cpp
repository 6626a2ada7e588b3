/*
 * Checks how names relative to a data root turn into paths and file text, and which names are
 * refused. The fixture builds a throwaway folder, points the root at its content subfolder and
 * leaves one file outside as bait for names that climb out. The root is shared by the whole
 * process, so each test that changes it puts the old one back.
 */
#include "engine/fs/Fs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace stdfs = std::filesystem;

// A small data folder of its own; the previous root comes back afterwards.
class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::fs::DataRoot();
    // The process id keeps test programs that run at the same time out of each other's folders.
    base_ = stdfs::temp_directory_path() / ("resort_fs_" + std::to_string(getpid()));
    stdfs::remove_all(base_);
    stdfs::create_directories(base_ / "content" / "JsonData");
    Write("content/JsonData/Building.json", "[{\"ID\":\"前厅\"}]");
    // The first three bytes are the UTF-8 mark; the text proper starts at the brace.
    Write("content/Configs/GameConfig.json", "\xEF\xBB\xBF{\"a\":1}");
    Write("content/empty.txt", "");
    Write("secret.txt", "outside the data folder");
    engine::fs::SetDataRoot((base_ / "content").string());
  }
  void TearDown() override {
    // The root is put back first, so it does not name a deleted folder.
    engine::fs::SetDataRoot(saved_);
    stdfs::remove_all(base_);
  }
  void Write(const std::string& rel, const std::string& text) {
    stdfs::create_directories((base_ / rel).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it. Binary mode keeps the bytes as given.
    std::ofstream(base_ / rel, std::ios::binary) << text;
  }
  std::string saved_;
  stdfs::path base_;
};

TEST_F(DataFolder, ReadsWholeFilesAsText) {
  EXPECT_EQ(engine::fs::ReadText("JsonData/Building.json"), "[{\"ID\":\"前厅\"}]");
  // A byte-order mark from a Windows editor does not reach the JSON reader.
  EXPECT_EQ(engine::fs::ReadText("Configs/GameConfig.json"), "{\"a\":1}");
  // An empty file is a successful read of no text, unlike a missing one, whose result tests false.
  EXPECT_EQ(engine::fs::ReadText("empty.txt"), "");
  EXPECT_TRUE(engine::fs::Exists("JsonData/Building.json"));
}

TEST_F(DataFolder, MissingFoldersAndEscapesGiveNothing) {
  // Without this the climbing names below could pass merely because the file was not there.
  ASSERT_TRUE(stdfs::exists(base_ / "secret.txt"));
  for (const char* rel : {"JsonData/Missing.json", "JsonData", "", "../secret.txt", "JsonData/../../secret.txt",
                          "..\\secret.txt"}) {
    EXPECT_FALSE(engine::fs::ReadText(rel)) << rel;
    EXPECT_FALSE(engine::fs::Exists(rel)) << rel;
  }
  const std::string absolute = (base_ / "secret.txt").string();
  EXPECT_FALSE(engine::fs::ReadText(absolute));
  // Names that merely contain dots are fine.
  EXPECT_TRUE(engine::fs::IsSafeRelative("Audio/yx..bgm.wav"));
  EXPECT_TRUE(engine::fs::IsSafeRelative("./JsonData/Task.json"));
}

TEST(DataPath, JoinsRootAndRelativePath) {
  // There is no fixture here, so the root is saved and put back by hand.
  const std::string saved = engine::fs::DataRoot();
  struct Case { const char* root; const char* rel; const char* want; };
  // Exactly one slash joins the parts, whichever side brings it. A leading slash does not make the
  // name absolute, and an empty name gives the root without a slash at its end.
  for (const Case& c : {Case{"content", "JsonData/Task.json", "content/JsonData/Task.json"},
                        Case{"content/", "JsonData/Task.json", "content/JsonData/Task.json"},
                        Case{"/opt/game/content", "/Audio/x.wav", "/opt/game/content/Audio/x.wav"},
                        Case{"content", "", "content"}}) {
    engine::fs::SetDataRoot(c.root);
    EXPECT_EQ(engine::fs::DataPath(c.rel), c.want) << c.root << " + " << c.rel;
  }
  engine::fs::SetDataRoot(saved);
}

TEST(DataPath, TheShippedContentFolderIsReadable) {
  const std::string saved = engine::fs::DataRoot();
  engine::fs::SetDataRoot(RESORT_CONTENT_DIR);
  EXPECT_TRUE(engine::fs::Exists("Audio/yx_bgm.wav"));
  engine::fs::SetDataRoot(saved);
}

}  // namespace
