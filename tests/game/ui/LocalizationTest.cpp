// Localized texts: lookups, the language rules, live labels, and the desktop's locale.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/GameWorld.h"
#include "engine/log/Log.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UIRoot.h"
#include "game/core/LocalizationManager.h"
#include "game/core/LocalizationText.h"
#include "game/data/GameDataManager.h"
#include "game/ui/GameUIComponents.h"
#include "game/ui/UIManager.h"

using namespace ZorviGame;

namespace {

// Feeds a small table to the localization manager and checks what text comes out for a key, a
// language, a stored choice and a device locale. The fixture writes the table as game content, and
// Start() sets the device's language before it asks for the manager. Lookups then go through
// GetValue, while labels built from a layout follow ChangeLanguage on their own. The rows hold the
// edge cases: one key appears twice, one has an empty English cell, and there is no Chinese
// column.
constexpr const char* kTable = R"([
  {"Key": "确定", "English": "OK", "Japan": "決定", "Korean": "확인", "Russia": "ОК", "Spain": "Aceptar"},
  {"Key": "温泉", "English": "Hot Spring", "Japan": "温泉", "Korean": "온천", "Russia": "Источник", "Spain": "Termas"},
  {"Key": "温泉", "English": "Hot Spring Baths", "Japan": "露天風呂", "Korean": "노천탕", "Russia": "Купальня", "Spain": "Baños"},
  {"Key": "空", "English": ""}
])";

struct LocalizationTest : ::testing::Test {
  void SetUp() override {
    content.Write("JsonData/Localization.json", kTable);
    content.Use();
  }
  // The override is not part of the fixture, so without this reset the language of one test would
  // still be set in the next.
  void TearDown() override { SetDeviceLanguageOverride(std::nullopt); }
  LocalizationManager* Start(std::optional<SystemLanguage> device) {
    // Set before Instance(), so that a manager created by this call already sees this device
    // language.
    SetDeviceLanguageOverride(device);
    return LocalizationManager::Instance();
  }

  GameWorld world;
  TempContent content;
};

TEST_F(LocalizationTest, LookupsFollowTheTable) {
  auto* loc = Start(SystemLanguage::English);
  // Collects the log from here on, which lets the test tell a quiet lookup from one that reports
  // an error.
  engine::log::Capture log;
  EXPECT_EQ(loc->GetValue(""), "");
  // An empty key is a normal case, not a missing one: it gives an empty text and logs nothing.
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(loc->GetValue("确定"), "OK");
  EXPECT_EQ(loc->GetValue("温泉"), "Hot Spring Baths");  // a key twice: the last row wins
  EXPECT_EQ(loc->GetValue("空"), "");                    // an empty cell is shown as it is
  EXPECT_EQ(log.lines().size(), 0u);

  // The key comes back as the text, so a label still shows something, and exactly one error names
  // the key.
  EXPECT_EQ(loc->GetValue("钱不够了"), "钱不够了");  // missing: the key itself
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1);
  EXPECT_TRUE(log.Contains("不存在Key为<color=red>钱不够了</color>的多语言字段"));
}

// Chinese, French and Unknown have no column of their own and fall back to English. The manager
// runs in Japanese throughout, so the results also show that a language passed to GetValue beats
// the current one.
TEST_F(LocalizationTest, EachLanguageReadsItsColumn) {
  struct Case {
    SystemLanguage language;
    const char* text;
  } cases[] = {
      {SystemLanguage::Chinese, "OK"},  {SystemLanguage::English, "OK"},     {SystemLanguage::Japanese, "決定"},
      {SystemLanguage::Korean, "확인"}, {SystemLanguage::Russian, "ОК"},     {SystemLanguage::Spanish, "Aceptar"},
      {SystemLanguage::French, "OK"},   {SystemLanguage::Unknown, "OK"},
  };
  auto* loc = Start(SystemLanguage::Japanese);
  for (const auto& c : cases) EXPECT_EQ(loc->GetValue("确定", c.language), c.text) << static_cast<int>(c.language);
  // Indonesian stands for the current language.
  EXPECT_EQ(loc->GetValue("确定", SystemLanguage::Indonesian), "決定");
}

TEST_F(LocalizationTest, WithNothingStoredTheDevicesLanguageIsUsed) {
  EXPECT_EQ(Start(SystemLanguage::Japanese)->curLanguage, SystemLanguage::Japanese);
  // If the device's language were stored, it would count as the player's choice and win over a
  // later change on the device.
  EXPECT_FALSE(world.store().HasKey("Language"));  // reading the device's language stores nothing
  EXPECT_EQ(LocalizationManager::Instance()->GetValue("确定"), "決定");
}

TEST_F(LocalizationTest, AStoredLanguageWinsOverTheDevice) {
  // Written before Start(), because the stored choice has to be there when the manager picks its
  // language.
  GameDataManager::Instance()->SetInt("Language", static_cast<int>(SystemLanguage::Spanish));
  EXPECT_EQ(Start(SystemLanguage::French)->curLanguage, SystemLanguage::Spanish);
  EXPECT_EQ(LocalizationManager::Instance()->GetValue("确定"), "Aceptar");
}

TEST_F(LocalizationTest, ChangingTheLanguageUpdatesLiveLabelsAtOnce) {
  // French has no column, so both labels start with the English text.
  auto* loc = Start(SystemLanguage::French);
  RegisterGameUIComponents();
  auto root = engine::ui::CreateUIRoot(world.engine().scene());
  auto layout = engine::ui::LoadLayoutFromText(
      R"({"children": [{"name": "Title", "LocalizationText": {"Key": "确定", "fontSize": 40}},
                       {"name": "Other", "LocalizationText": {"Key": "温泉"}}]})",
      "Layouts/Test.json", root.Layer(engine::ui::Layer::PopUI), "Test");
  ASSERT_TRUE(layout) << layout.error;
  auto* title = layout.root->Find("Title")->GetComponent<LocalizationText>();
  auto* other = layout.root->Find("Other")->GetComponent<LocalizationText>();
  ASSERT_TRUE(title && other);
  EXPECT_EQ(title->text, "OK");
  EXPECT_EQ(title->fontSize, 40);
  EXPECT_EQ(other->text, "Hot Spring Baths");

  // No world step follows: the labels change inside this call, which also stores the new language.
  loc->ChangeLanguage(SystemLanguage::Korean);
  EXPECT_EQ(title->text, "확인");
  EXPECT_EQ(other->text, "노천탕");
  EXPECT_EQ(title->Language, SystemLanguage::Korean);
  EXPECT_EQ(loc->GetValue("确定"), "확인");
  EXPECT_EQ(world.store().GetInt("Language", 0), static_cast<int>(SystemLanguage::Korean));

  title->ChangeKey("温泉");
  EXPECT_EQ(title->text, "노천탕");
  // A destroyed label stops listening.
  world.engine().scene().DestroyImmediate(other->gameObject());
  loc->ChangeLanguage(SystemLanguage::Japanese);
  EXPECT_EQ(title->text, "露天風呂");
}

// Only the language part counts: region, encoding and modifier are ignored, and so are letter case
// and the kind of separator, as "DE-de" shows. "C", "POSIX" and an empty locale mean English, but
// a code that is not known gives Unknown.
TEST(Locale, DesktopLocalesMapToTheLanguageNumbering) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  } cases[] = {
      {"ja_JP.UTF-8", SystemLanguage::Japanese}, {"ko_KR", SystemLanguage::Korean},
      {"zh_CN.UTF-8", SystemLanguage::Chinese},  {"zh_TW", SystemLanguage::Chinese},
      {"ru_RU.KOI8-R", SystemLanguage::Russian}, {"es_ES@euro", SystemLanguage::Spanish},
      {"en_GB.UTF-8", SystemLanguage::English},  {"fr_FR", SystemLanguage::French},
      {"C", SystemLanguage::English},            {"POSIX", SystemLanguage::English},
      {"", SystemLanguage::English},             {"xx_YY", SystemLanguage::Unknown},
      {"DE-de", SystemLanguage::German},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
}

}  // namespace
