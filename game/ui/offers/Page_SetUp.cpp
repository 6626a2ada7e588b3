/*
 * Drives the sound switches, the legal links and the press count behind the developer panel.
 * AppSettings is loaded once and supplies both the addresses that OnInit copies and the limit that
 * OnclickClose tests. OnInit must come before OnOpen, which works through the objects it found.
 * OnOpen sets the markers from AudioManager's volumes; after that each press flips its own marker,
 * calls AudioManager and reads the volume back for the slider. The press count lives in
 * GameManager, where UIGM checks it against the same limit.
 */
#include "game/ui/offers/Page_SetUp.h"

#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/ui/Selectable.h"
#include "game/core/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/Util.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"

// POSIX leaves this declaration to the program. It is passed on so that the browser inherits the
// game's environment, such as the display to open on.
extern char** environ;

namespace ZorviGame {

// A key missing from the JSON takes its value from a default-constructed AppSettings, so a file
// without DevPanelUnlockCount still gives 5.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(AppSettings, TermsOfUseUrl, PrivacyPolicyUrl, DevPanelUnlockCount)

const AppSettings& AppSettings::Get() {
  // Read once per run; the file never changes while the game runs.
  static const AppSettings settings = [] {
    auto loaded = Util::ReadFromStreamAssets<AppSettings>(kFile);
    if (!loaded) {
      engine::log::Warning("设置文件读取失败,使用默认值:" + loaded.error);
      return AppSettings{};
    }
    AppSettings s = *loaded.value;
    // The limit must be at least 1: with 0, a press count of 0 would already pass UIGM's check and
    // open the panel without the gesture.
    if (s.DevPanelUnlockCount < 1) s.DevPanelUnlockCount = AppSettings{}.DevPanelUnlockCount;
    return s;
  }();
  return settings;
}

Page_SetUp::BrowserFn& Page_SetUp::Browser() {
  static BrowserFn fn = &Page_SetUp::OpenInSystemBrowser;
  return fn;
}

bool Page_SetUp::OpenInSystemBrowser(const std::string& url) {
  // Only web addresses go to the browser; the address is one argument, never shell text.
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web || url.find_first_of(" \t\r\n\"'`") != std::string::npos) {
    engine::log::Warning("无效的网址,未打开");
    return false;
  }
  // Browsers started earlier are reaped without waiting; the main thread never blocks here.
  static std::vector<pid_t> started;
  // waitpid with WNOHANG returns 0 only while the child still runs. Its pid means it has just been
  // reaped and -1 that there is nothing to wait for, so both drop out of the list.
  std::erase_if(started, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
  char program[] = "xdg-open";
  std::string arg = url;
  // The argument list takes non-const char pointers and must end in null, hence the local copies.
  // The child has its own memory, so they may go when this returns.
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    engine::log::Warning("无法打开系统浏览器");
    return false;
  }
  started.push_back(pid);
  return true;
}

void Page_SetUp::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  engine::SceneObject* root = gameObject();
  BtnGroupOff = {widgets::Find(root, "Music_Off"), widgets::Find(root, "Sound_Off")};
  BtnGroupOn = {widgets::Find(root, "Music_On"), widgets::Find(root, "Sound_On")};
  Music = widgets::Find(root, "Music");
  Sound = widgets::Find(root, "Sound");
  Slider_Music = widgets::Get<engine::ui::Slider>(root, "Slider_Music");
  Slider_Sound = widgets::Get<engine::ui::Slider>(root, "Slider_Sound");
  Slider_Vibrate = widgets::Get<engine::ui::Slider>(root, "Slider_Vibrate");
  Text_Email = widgets::Find(root, "Text_Email");
  Text_TermsOfUse = widgets::Find(root, "Text_TermsOfUse");
  Text_PrivacyPolisy = widgets::Find(root, "Text_PrivacyPolisy");
  Main = widgets::Find(root, "Main");
  url1 = AppSettings::Get().TermsOfUseUrl;
  url2 = AppSettings::Get().PrivacyPolicyUrl;

  widgets::OnClick(widgets::Find(root, "Btn_Music"), [this] { MusicBtn(); });
  widgets::OnClick(widgets::Find(root, "Btn_Sound"), [this] { SoundBtn(); });
  widgets::OnClick(widgets::Find(root, "Btn_Close"), [this] { OnclickClose(); });
  widgets::OnClick(Text_TermsOfUse, [this] { OpenURL1(); });
  widgets::OnClick(Text_PrivacyPolisy, [this] { OpenURL2(); });
}

void Page_SetUp::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  BtnGroupOff.clear();
  BtnGroupOn.clear();
  Music = Sound = Text_Email = Text_TermsOfUse = Text_PrivacyPolisy = Main = nullptr;
  Slider_Music = Slider_Sound = Slider_Vibrate = nullptr;
}

void Page_SetUp::ShowOff(int index, bool off) {
  if (index < static_cast<int>(BtnGroupOff.size())) widgets::SetActive(BtnGroupOff[index], off);
  // The "on" look is the opposite of the "off" marker.
  if (index < static_cast<int>(BtnGroupOn.size())) widgets::SetActive(BtnGroupOn[index], !off);
}

bool Page_SetUp::IsOff(int index) const {
  return index < static_cast<int>(BtnGroupOff.size()) && BtnGroupOff[index] && BtnGroupOff[index]->activeSelf();
}

void Page_SetUp::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  auto* audio = AudioManager::Instance();
  ShowOff(0, audio->BGMVolume() <= 0);
  ShowOff(1, audio->SoundVolume() <= 0);
  widgets::PlaySound("yx_popup");
  if (Main) Util::DoScale(Main);
  if (Slider_Music) Slider_Music->SetValueWithoutNotify(audio->BGMVolume() == 1.0f ? 1.0f : 0.0f);
  if (Slider_Sound) Slider_Sound->SetValueWithoutNotify(audio->SoundVolume() == 1.0f ? 1.0f : 0.0f);
  const std::string email = GameDataManager::Instance()->GetString(StoreKey::Email, "");
  if (!email.empty()) widgets::SetText(Text_Email, "User:" + email);
}

void Page_SetUp::MusicBtn() {
  GameManager::Instance()->GMCount += 1;
  // The marker is flipped from its own state, not from the volume, so it relies on OnOpen having
  // matched the two. The slider is read back from AudioManager and must therefore come after
  // SetBGMVolume.
  ShowOff(0, !IsOff(0));
  AudioManager::Instance()->SetBGMVolume();
  if (Slider_Music) Slider_Music->SetValueWithoutNotify(AudioManager::Instance()->BGMVolume() == 1.0f ? 1.0f : 0.0f);
}

void Page_SetUp::SoundBtn() {
  ShowOff(1, !IsOff(1));
  AudioManager::Instance()->SetSoundVolume();
  if (Slider_Sound) Slider_Sound->SetValueWithoutNotify(AudioManager::Instance()->SoundVolume() == 1.0f ? 1.0f : 0.0f);
}

void Page_SetUp::OnclickClose() {
  auto* gm = GameManager::Instance();
  // With a limit of 5, four music presses and a close fall back to 0, so presses do not add up
  // over several visits. Five presses become 6 here, and the panel stays unlocked.
  if (gm->GMCount < AppSettings::Get().DevPanelUnlockCount)
    gm->GMCount = 0;
  else
    gm->GMCount += 1;
  // The guard makes a second press during the hide motion do nothing.
  CloseSelfAfter(&Util::DoHide, Main);
}

void Page_SetUp::OpenURL1() { Browser()(url1); }
void Page_SetUp::OpenURL2() { Browser()(url2); }

}  // namespace ZorviGame
