// Tutorial identifiers and their stored completion flags.
#include <gtest/gtest.h>

#include "DataTestWorld.h"
#include "game/progression/GuideID.h"

using namespace ZorviGame;

namespace {

// Checks how tutorial identifiers map to names and to integer flags in the game store. The key is
// "GuideID" followed by the guide's name, and only a stored 1 reads as clear, so 2 and -1 count as
// not done.
TEST(GuideIDTest, ClearOnlyWhenTheStoredValueIsExactlyOne) {
  data_test::DataTestWorld w;
  for (GuideID id : AllGuideIDs()) EXPECT_FALSE(IsGuideClear(id)) << GuideName(id);
  const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {0, false}, {-1, false}};
  for (const auto& [stored, clear] : cases) {
    w.store()->SetInt("GuideID新手引导", stored);
    EXPECT_EQ(IsGuideClear(GuideID::新手引导), clear) << stored;
  }
  // Each guide has its own key, so the writes above leave this one unset until MarkGuideClear
  // stores 1.
  EXPECT_FALSE(IsGuideClear(GuideID::车间区域引导));
  MarkGuideClear(GuideID::车间区域引导);
  EXPECT_EQ(w.store()->GetInt("GuideID车间区域引导"), 1);
  EXPECT_TRUE(IsGuideClear(GuideID::车间区域引导));
  w.store()->DeleteKey("GuideID车间区域引导");
  EXPECT_FALSE(IsGuideClear(GuideID::车间区域引导));
}

TEST(GuideIDTest, NamesAndKeys) {
  ASSERT_EQ(AllGuideIDs().size(), 8u);
  const char* names[] = {"新手引导", "车间区域引导", "金库升级引导", "研究系统引导",
                         "前厅区域引导", "浴室引导",     "浴室升级引导", "人物引导"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(static_cast<int>(AllGuideIDs()[static_cast<size_t>(i)]), i);
    EXPECT_EQ(GuideName(static_cast<GuideID>(i)), names[i]);
    EXPECT_EQ(ParseGuideID(names[i]), static_cast<GuideID>(i));
  }
  EXPECT_EQ(GuideKey(GuideID::新手引导), "GuideID新手引导");
  // A number with no member falls back to its decimal text, and parsing needs the whole name, so a
  // prefix yields nothing.
  EXPECT_EQ(GuideName(static_cast<GuideID>(9)), "9");
  EXPECT_FALSE(ParseGuideID("新手").has_value());
}

}  // namespace
