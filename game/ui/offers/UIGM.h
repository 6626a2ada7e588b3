#pragma once
// The hidden developer panel, present from start-up on the top layer: a see-through entry button
// (only when the test configuration asks for it) that opens the panel once the settings page's
// unlock gesture has been made; a frame-rate readout, a log console in the window, the ads switch,
// money and diamonds, the game speed, and wiping every stored value.
#include <string>

#include "engine/scene/Scene.h"

namespace engine::ui {
class InputField;
class Slider;
class Text;
}  // namespace engine::ui

namespace ZorviGame {

struct TestConfig;

class UIGM : public engine::Behaviour {
 public:
  static constexpr const char* kLayout = "UIGM";
  static inline UIGM* Instance = nullptr;
  // Loads the layout under `layer` and sets it up; the one instance.
  static UIGM* Create(engine::SceneObject* layer);

  TestConfig* _config = nullptr;
  engine::SceneObject* btnGM = nullptr;
  engine::SceneObject* objGMPanel = nullptr;
  engine::SceneObject* Connect = nullptr;
  engine::SceneObject* objLogTool = nullptr;
  engine::SceneObject* txtFPS = nullptr;
  engine::SceneObject* txtLog = nullptr;
  engine::SceneObject* txtAds = nullptr;
  engine::SceneObject* txtSpeed = nullptr;
  engine::SceneObject* txtTips = nullptr;
  engine::ui::InputField* Money = nullptr;
  engine::ui::InputField* Diamond = nullptr;
  engine::ui::Slider* speed = nullptr;

  bool isShowFPS = false;
  bool isShowLog = false;
  bool isShowAds = false;
  bool IsUsed = false;
  bool _needLockCameraTouch = false;

  int FrameCount = 0;
  float timePassed = 0;
  float FPS = 0;

  void EnableGM(bool enable);
  void ShowGMPanel();
  void HideGMPanel();
  void OnFPSClick();
  void OnLogClick();
  void OnAdsClick();
  // A clear message (and no change) for text that is not a number.
  void SetMoney();
  void SetDiamond();
  void OnSpeedChange();
  // Asks once; the second press within a few seconds wipes every stored value and starts the
  // game afresh.
  void ClearData();

  void Update() override;
  // "FPS: 60" in red below 30, yellow below 45, green from 45.
  static engine::Color FPSColor(float fps);

 protected:
  void OnDestroy() override;

 private:
  void Setup();
  void RefreshConsole();
  engine::SceneObject* _fpsLabel = nullptr;
  engine::ui::Text* _consoleText = nullptr;
  uint64_t _consoleSerial = 0;
  double _clearAskedAt = -1;
};

}  // namespace ZorviGame
