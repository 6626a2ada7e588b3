#pragma once
// The settings page: music and sound on/off, the signed-up e-mail, the two legal documents in the
// system browser, and the hidden counter that unlocks the developer panel (press the music
// button as many times as the unlock count, then close the page).
#include <functional>
#include <string>
#include <vector>

#include "game/ui/UIData.h"

namespace engine::ui {
class Slider;
}

namespace ZorviGame {

// "Configs/AppSettings.json": the document addresses and the developer-panel unlock count.
struct AppSettings {
  static constexpr const char* kFile = "Configs/AppSettings.json";
  std::string TermsOfUseUrl;
  std::string PrivacyPolicyUrl;
  int DevPanelUnlockCount = 5;

  // The file's values; defaults (with one warning) when it cannot be read.
  static const AppSettings& Get();
};

struct Page_SetUpData : IUIData {};

class Page_SetUp : public UIPanel<Page_SetUpData> {
 public:
  static constexpr const char* Name = "Page_SetUp";

  // Opens an address in the system browser; true when it was handed over. Tests replace it.
  using BrowserFn = std::function<bool(const std::string& url)>;
  static BrowserFn& Browser();
  // Launchers of the system browser that ended reporting no browser, so far.
  static int BrowserFailures();
  static constexpr float kLaunchCheckEvery = 0.25f;
  static constexpr float kLaunchCheckFor = 5.0f;
  // The desktop browser: only http and https addresses, started without a shell.
  static bool OpenInSystemBrowser(const std::string& url);

  std::vector<engine::SceneObject*> BtnGroupOff;  // [0] music, [1] sound
  std::vector<engine::SceneObject*> BtnGroupOn;
  engine::SceneObject* Music = nullptr;
  engine::SceneObject* Sound = nullptr;
  engine::ui::Slider* Slider_Music = nullptr;
  engine::ui::Slider* Slider_Sound = nullptr;
  engine::ui::Slider* Slider_Vibrate = nullptr;  // no control behind it
  engine::SceneObject* Text_Email = nullptr;
  engine::SceneObject* Text_TermsOfUse = nullptr;
  engine::SceneObject* Text_PrivacyPolisy = nullptr;
  engine::SceneObject* Main = nullptr;
  std::string url1;  // terms of use
  std::string url2;  // privacy policy

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void ClearUIComponents() override;

  void MusicBtn();
  void SoundBtn();
  void OnclickClose();
  void OpenURL1();
  void OpenURL2();
  // Opens a document in the system browser; a tip when none could be opened.
  void OpenDocument(const std::string& url);

 private:
  void ShowOff(int index, bool off);
  bool IsOff(int index) const;
};

}  // namespace ZorviGame
