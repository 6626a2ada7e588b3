// The loading screen, the sign-up page and the settings page, as a player meets them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>


#include "PlayableFixture.h"
#include "engine/log/Log.h"
#include "engine/ui/InputField.h"
#include "game/core/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/LocalizationManager.h"
#include "game/progression/TipsManager.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/offers/Page_ACCOUNT.h"
#include "game/ui/offers/Page_SetUp.h"

using namespace ZorviGame;
using playable::PlayableTest;

namespace {

// Drives the loading bar, the sign-up form and the settings panel with simulated taps and typed
// text, then reads back widgets, the key-value store, the log and the audio volumes. One fixture
// starts fresh, which leaves the sign-up page open; the other starts signed up and swaps the
// browser hook for a recorder. Both run past the loading screen before a test body begins, while
// the loading test starts the game itself so it can watch the bar. The plain TEST cases check the
// format rules and the system browser launch without a fixture.
std::string TipText() {
  auto* tips = TipsManager::Instance();
  return tips->_txtMsg ? tips->_txtMsg->GetText() : std::string();
}

using LoadingTest = PlayableTest;

struct AccountTest : PlayableTest {
  void SetUp() override {
    PlayableTest::SetUp();
    StartFresh();
    Run(Page_Loading::kFillSeconds + 0.1);  // the loading screen has gone
  }
  // Looks the page up afresh on each call, so it gives null once the page has closed. Tests rely
  // on this to see whether the form is still open.
  Page_ACCOUNT* Account() { return UIManager::Instance()->GetUI<Page_ACCOUNT>(); }
  // An empty phone is skipped instead of typed, because the field is optional; the other three are
  // typed even when empty.
  void Fill(const std::string& email, const std::string& password, const std::string& confirm,
            const std::string& phone) {
    Type("InputField_Email", email);
    Type("InputField_Password", password);
    Type("InputField_ConfirmPassword", confirm);
    if (!phone.empty()) Type("InputField_Phone", phone);
  }
};

TEST_F(LoadingTest, TheBarFillsOverThreeSecondsThenTheScreenCloses) {
  StartFresh();
  auto* ui = UIManager::Instance();
  auto* loading = ui->GetUI<Page_Loading>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(AudioManager::Instance()->Kit()->MusicName(), "yx_bgm");
  EXPECT_EQ(ui->GetAllTopUICount(), 2);  // the loading screen and the sign-up page

  Run(1.5);
  auto* bar = widgets::Get<engine::ui::Image>(loading->gameObject(), "Image_ProgressFn");
  ASSERT_NE(bar, nullptr);
  // Half of three seconds is a fill of 0.5. The tolerance of 0.02 equals 0.06 s, which absorbs
  // frame rounding.
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.02f);
  // The sign-up page the launcher opened after it draws above it: a later panel is in front.
  auto* account = ui->GetUI<Page_ACCOUNT>();
  ASSERT_NE(account, nullptr);
  // Sibling indexes can be compared only between children of one parent, so the shared parent is
  // asserted first.
  ASSERT_EQ(account->gameObject()->parent(), loading->gameObject()->parent());
  EXPECT_GT(account->gameObject()->GetSiblingIndex(), loading->gameObject()->GetSiblingIndex());
  EXPECT_TRUE(Visible("InputField_Email"));
  // The hit may be a child of the card, so the owner is found by searching up through its parents.
  engine::SceneObject* hit = engine::ui::RaycastUI(world.engine().scene(), {270, 480}).object;
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetComponentInParent<Page_ACCOUNT>(), account) << "the sign-up card takes the taps";

  // The waits bracket the closing time from both sides: 1.5 + 1.45 = 2.95 s and still open, then
  // 3.05 s and gone.
  Run(1.45);
  EXPECT_NE(ui->GetUI<Page_Loading>(), nullptr);
  Run(0.1);
  EXPECT_EQ(ui->GetUI<Page_Loading>(), nullptr);
  EXPECT_EQ(ui->GetAllTopUICount(), 1);
}

TEST(AccountRulesTest, EmailPatternAndPhoneLengths) {
  struct Case {
    const char* email;
    bool ok;
  };
  // Together the rows fix the rule: the address ends in lower-case ".com", an underscore is
  // accepted before the @ but not in the domain, and nothing is trimmed, so a trailing space
  // fails.
  const Case emails[] = {
      {"player.one_2%+x-y@mail-box.example.com", true},
      {"a@b.com", true},
      {"player@mail.co", false},
      {"player@mail.COM", false},
      {"player@mailcom", false},
      {"play er@mail.com", false},
      {"player@ma_il.com", false},
      {"@mail.com", false},
      {"player@mail.com ", false},
      {"", false},
  };
  for (const auto& c : emails) EXPECT_EQ(Page_ACCOUNT::CheckEmailFormat(c.email), c.ok) << c.email;

  struct Phone {
    const char* phone;
    bool ok;
  };
  // Empty passes because the phone is optional. Otherwise the minimum of 7 applies: six digits
  // fail, seven pass.
  const Phone phones[] = {{"", true}, {"1234567", true}, {"123456789012", true}, {"123", false}, {"123456", false}};
  for (const auto& p : phones) EXPECT_EQ(Page_ACCOUNT::CheckPhoneFormat(p.phone, 7), p.ok) << p.phone;
  // In UTF-8 each of these characters takes three bytes. The first text is 8 characters; the
  // second is 4 characters but 12 bytes, so a check that counted bytes would wrongly accept it.
  EXPECT_TRUE(Page_ACCOUNT::CheckLengthCondition("密码密码密码密码", 8));  // characters, not bytes
  EXPECT_FALSE(Page_ACCOUNT::CheckLengthCondition("密码密码", 8));
}

TEST_F(AccountTest, PasswordsWithSurroundingSpacesAndTheTwoConfirmationHints) {
  ASSERT_NE(Account(), nullptr);
  // Surrounding spaces are ignored in the comparison; the untrimmed confirmation counts.
  Fill("player@resort.com", "abcdefgh", "  abcdefgh  ", "");
  // The check is called directly instead of through Btn_Confirm, so the flags and hints can be
  // read between edits of one open form.
  Account()->CheckConditions();
  EXPECT_TRUE(Account()->condition2);
  EXPECT_TRUE(Account()->condition3);
  EXPECT_FALSE(Visible("Text_Hit_ConfirmPassword"));

  // This text breaks both rules, and the length hint is expected, so length takes precedence over
  // the mismatch.
  Account()->InputField_ConfirmPassword->SetText("abcdefx");  // 7 characters and different
  Account()->CheckConditions();
  EXPECT_FALSE(Account()->condition3);
  EXPECT_EQ(TextOf("Text_Hit_ConfirmPassword"), Page_ACCOUNT::kHintPasswordLength);

  Account()->InputField_ConfirmPassword->SetText("abcdefgX");  // long enough, different
  Account()->CheckConditions();
  EXPECT_EQ(TextOf("Text_Hit_ConfirmPassword"), Page_ACCOUNT::kHintSamePassword);

  // Both fields hold the same text, so a mismatch cannot be the cause; condition2 fails on length
  // alone.
  Account()->InputField_Password->SetText("abc1234");  // 7 characters: too short
  Account()->InputField_ConfirmPassword->SetText("abc1234");
  Account()->CheckConditions();
  EXPECT_FALSE(Account()->condition2);
  EXPECT_TRUE(Visible("Text_Hit_Password"));
}

TEST_F(AccountTest, ARejectedFormShowsItsHintsAndClearsTheEmail) {
  world.store().SetString("Email", "old@resort.com");
  // The address ends in ".co" and the phone has three digits, while the passwords are valid, so
  // exactly two of the four hints should show.
  Fill("player@resort.co", "abcdefgh", "abcdefgh", "123");
  Tap("Btn_Confirm");
  EXPECT_TRUE(Visible("Text_Hit_Email"));
  EXPECT_TRUE(Visible("Text_Hit_Phone"));
  EXPECT_FALSE(Visible("Text_Hit_Password"));
  EXPECT_FALSE(Visible("Text_Hit_ConfirmPassword"));
  // A missing key would return the default "x", so an empty result proves the old address was
  // overwritten with an empty string.
  EXPECT_EQ(world.store().GetString("Email", "x"), "");
  Run(2);
  EXPECT_NE(Account(), nullptr);  // still there to correct
}

TEST_F(AccountTest, OfflineAValidFormShowsNoNetworkAndStoresNothing) {
  engine::device::SetReachabilityOverride(engine::device::Reachability::NotReachable);
  Fill("player@resort.com", "abcdefgh", "abcdefgh", "");
  Tap("Btn_Confirm");
  EXPECT_EQ(TipText(), LocalizationManager::Instance()->GetValue("无网络"));
  // The key must be absent altogether, unlike after a rejected form, which writes an empty value.
  EXPECT_FALSE(world.store().HasKey("Email"));
  Run(2);
  EXPECT_NE(Account(), nullptr);
}

TEST_F(AccountTest, ASignUpStoresTheEmailNeverThePasswordAndClosesAfterAMoment) {
  world.store().SetInt(kFirstGuideKey, 1);  // the first tutorial is behind the player
  // The capture has to exist before the form is filled, so that lines logged while typing and
  // submitting are searched too.
  engine::log::Capture log;
  const std::string password = "s3cret-Pass";
  Fill("player@resort.com", password, password, "5551234");
  Tap("Btn_Confirm");
  EXPECT_EQ(TipText(), LocalizationManager::Instance()->GetValue("注册成功"));
  EXPECT_EQ(world.store().GetString("Email", ""), "player@resort.com");
  EXPECT_FALSE(widgets::Get<engine::ui::Button>(Widget("Btn_Confirm"), "Btn_Confirm")->interactable);
  EXPECT_TRUE(UIManager::Instance()->IsOpen("Page_DataUI"));

  // Values and log lines are searched for the password as a substring, so it is also found inside
  // a longer text.
  for (const auto& key : world.store().Keys())
    EXPECT_EQ(world.store().GetString(key, "").find(password), std::string::npos) << key;
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
  // What the field shows is masked.
  EXPECT_EQ(Account()->InputField_Password->DisplayText(), std::string(password.size(), '*'));

  // The page is still open 1.6 s after the tap and gone by about 1.9 s, so its closing delay must
  // fall between the two.
  Run(1.6);
  EXPECT_NE(Account(), nullptr);
  Run(0.3);
  EXPECT_EQ(Account(), nullptr);
}

struct SettingsTest : PlayableTest {
  void SetUp() override {
    PlayableTest::SetUp();
    StartSignedUp(/*withResort=*/false);
    Run(Page_Loading::kFillSeconds + 0.1);
    // Browser() gives access to a replaceable hook shared beyond this fixture. Returning true
    // reports that the address was opened.
    Page_SetUp::Browser() = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
  }
  void TearDown() override {
    // The recorder captures this fixture, so leaving it installed would give later callers a
    // dangling pointer.
    Page_SetUp::Browser() = &Page_SetUp::OpenInSystemBrowser;
    PlayableTest::TearDown();
  }
  std::vector<std::string> opened;
};

TEST_F(SettingsTest, SwitchesEmailAndDocuments) {
  auto* audio = AudioManager::Instance();
  Tap("Btn_SetUp");
  ASSERT_TRUE(UIManager::Instance()->IsOpen("Page_SetUp"));
  Run(0.8);
  EXPECT_EQ(TextOf("Text_Email"), "User:player@resort.com");
  EXPECT_TRUE(Visible("Music_On"));
  EXPECT_FALSE(Visible("Music_Off"));

  Tap("Btn_Music");
  EXPECT_EQ(audio->BGMVolume(), 0.0f);
  EXPECT_TRUE(Visible("Music_Off"));
  Tap("Btn_Sound");
  EXPECT_EQ(audio->SoundVolume(), 0.0f);
  EXPECT_TRUE(Visible("Sound_Off"));
  Tap("Btn_Sound");
  EXPECT_EQ(audio->SoundVolume(), 1.0f);

  Tap("Text_TermsOfUse");
  Tap("Text_PrivacyPolisy");
  const AppSettings& s = AppSettings::Get();
  // Comparing whole vectors checks order and count as well, so swapped links or a link opened
  // twice would fail.
  EXPECT_EQ(opened, (std::vector<std::string>{s.TermsOfUseUrl, s.PrivacyPolicyUrl}));
  EXPECT_FALSE(s.TermsOfUseUrl.empty());
}

TEST_F(SettingsTest, ADocumentLinkWithNoBrowserToOpenItSaysSo) {
  // Replaces the recorder set in SetUp; TearDown restores the real opener either way.
  Page_SetUp::Browser() = [](const std::string&) { return false; };
  Tap("Btn_SetUp");
  Run(0.8);
  Tap("Text_TermsOfUse");
  auto* tips = TipsManager::Instance();
  ASSERT_NE(tips->_txtMsg, nullptr);
  // The Chinese text is the lookup key. The first check expects its translation, and the next one
  // rules out the bare key being shown.
  EXPECT_EQ(tips->_txtMsg->GetText(), LocalizationManager::Instance()->GetValue("无法打开浏览器"));
  EXPECT_NE(tips->_txtMsg->GetText(), "无法打开浏览器") << "the tip is in the player's language";
}

TEST(BrowserTest, ALauncherThatFindsNoBrowserCountsAsAFailure) {
  // The launcher starts, then reports that no browser took the address.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "resort-no-browser";
  std::filesystem::create_directories(dir);
  {
    std::ofstream f(dir / "xdg-open");
    f << "#!/bin/sh\nexit 3\n";
  }
  // Without the execute permission the shell script could not be started as a command.
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The directory goes in front of the old PATH, so this xdg-open is found before an installed
  // one. The old value is put back at the end.
  setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
  const int before = Page_SetUp::BrowserFailures();
  // True means only that the launcher started. Its exit status of 3 shows up later in the failure
  // counter, which is compared with its earlier value.
  EXPECT_TRUE(Page_SetUp::OpenInSystemBrowser("https://example.com/terms"));
  // Polls for at most 200 × 10 ms = 2 s and stops as soon as the counter moves.
  for (int i = 0; i < 200 && Page_SetUp::BrowserFailures() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Page_SetUp::BrowserFailures(), before + 1);
  setenv("PATH", path.c_str(), 1);
  std::filesystem::remove_all(dir);
}

// Text from the player or the store is shown as it stands: markup in the stored e-mail is not
// obeyed (it used to draw the address big and red).
TEST_F(SettingsTest, TheStoredEmailIsShownAsPlainText) {
  // The samples are balanced markup, an unclosed tag and a lone tag. Each is stored before the
  // panel opens, and the panel is closed again so that the next pass shows the new value.
  for (const std::string email : {"<size=150><color=red>a@b.cn</color></size>", "<b>x@y.com", "<color=#ff0000>"}) {
    SCOPED_TRACE(email);
    world.store().SetString("Email", email);
    Tap("Btn_SetUp");
    Run(0.8);
    engine::ui::Text* label = widgets::TextOf(Widget("Text_Email"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "User:" + email);
    EXPECT_FALSE(label->richText);
    Tap("Btn_Close");
    Run(0.5);
  }
}

TEST_F(SettingsTest, TheMusicButtonCounterUnlocksTheDeveloperPanel) {
  auto* gm = GameManager::Instance();
  const int unlock = AppSettings::Get().DevPanelUnlockCount;
  // A failed ASSERT inside the lambda returns from the lambda alone, not from the test, and it
  // needs the void return type.
  auto visit = [&](int presses) {
    Tap("Btn_SetUp");
    Run(0.8);
    for (int i = 0; i < presses; ++i) Tap("Btn_Music");
    Tap("Btn_Close");
    Run(0.5);
    ASSERT_FALSE(UIManager::Instance()->IsOpen("Page_SetUp"));
  };
  // One press short of the threshold, the count is back at 0 after the close, so presses do not
  // add up across visits. With a threshold of 3, two presses end at 0 and three end at 3 or more.
  visit(unlock - 1);
  EXPECT_EQ(gm->GMCount, 0);
  visit(unlock);
  EXPECT_GE(gm->GMCount, unlock);  // unlocked: the close counts on from the presses
  const int unlocked = gm->GMCount;
  visit(0);
  EXPECT_EQ(gm->GMCount, unlocked + 1);  // stays unlocked, one more at every close
}

TEST(BrowserTest, OnlyWebAddressesAreHandedOver) {
  // The refused inputs are a scheme other than web, a space and shell characters behind an https
  // prefix, and text a launcher could read as an option.
  engine::log::Capture log;
  EXPECT_FALSE(Page_SetUp::OpenInSystemBrowser("file:///etc/passwd"));
  EXPECT_FALSE(Page_SetUp::OpenInSystemBrowser("https://example.com/x; rm -rf ~"));
  EXPECT_FALSE(Page_SetUp::OpenInSystemBrowser("--help"));
}

}  // namespace
