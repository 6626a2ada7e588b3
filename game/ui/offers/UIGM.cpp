/*
 * Runs a developer overlay that changes live game state: the time scale, the balances, the ads
 * switch and the stored data. Create loads the layout and calls Setup, which sets Instance, finds
 * the widgets, connects the buttons and applies TestConfig. ShowGMPanel opens only once
 * GameManager's press count has reached the AppSettings limit; it takes camera touch away and
 * HideGMPanel gives it back. Update does not depend on the panel, so the frame rate and the
 * console keep refreshing while it is closed.
 */
#include "game/ui/offers/UIGM.h"

#include "game/services/pay/PayMethodDialog.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/offers/Page_SetUp.h"
#include "game/world/CameraManager.h"

namespace ZorviGame {

namespace {

constexpr size_t kConsoleLines = 14;
constexpr double kClearConfirmSeconds = 5;  // the second press must come this soon

std::string OnOff(bool on) { return on ? "(<color=green>ON</color>)" : "(<color=red>OFF</color>)"; }

// The whole text as a number the economy can hold: finite and not below zero.
template <class T>
bool ParseAmount(std::string_view text, T& out) {
  text = Util::Trim(text);
  // from_chars does not accept a leading plus, so one is taken off here: "+50" reads as 50, while
  // "++50" is still refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T v{};
  // from_chars stops at the first character it cannot use, so comparing the end turns down "12abc"
  // and "1,000". For int32_t it also turns down "2.5", and "3000000000" fails as out of range. The
  // caller's value is written only on success.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  // from_chars reads "inf" and "nan" as valid floating-point numbers, so they have to be turned
  // away separately.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return false;
  if (v < 0) return false;
  out = v;
  return true;
}

std::string SpeedText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return std::string("游戏速度:<color=green>") + buf + "</color>";
}

}  // namespace

UIGM* UIGM::Create(engine::SceneObject* layer) {
  // A second call returns the existing panel and ignores the layer it was given. Instance is set
  // in Setup, so a failed load leaves it null and a later call can try again.
  if (Instance) return Instance;
  engine::ui::LayoutResult loaded = engine::ui::LoadLayout(kLayout, layer);
  if (!loaded) return nullptr;  // the loader has said why
  loaded.root->SetName(kLayout);
  auto* gm = loaded.root->AddComponent<UIGM>();
  gm->Setup();
  return gm;
}

void UIGM::Setup() {
  Instance = this;
  engine::SceneObject* root = gameObject();
  btnGM = widgets::Find(root, "btnGM");
  objGMPanel = widgets::Find(root, "GMPanel");
  Connect = widgets::Find(root, "Connect");
  objLogTool = widgets::Find(root, "LogTool");
  txtFPS = widgets::Find(root, "txtFPS");
  txtLog = widgets::Find(root, "txtLog");
  txtAds = widgets::Find(root, "txtAds");
  txtSpeed = widgets::Find(root, "txtSpeed");
  txtTips = widgets::Find(root, "txtTips");
  Money = widgets::Get<engine::ui::InputField>(root, "Money");
  Diamond = widgets::Get<engine::ui::InputField>(root, "Diamond");
  speed = widgets::Get<engine::ui::Slider>(root, "speed");
  _fpsLabel = widgets::Find(root, "txtFPSLabel");
  _consoleText = widgets::Get<engine::ui::Text>(root, "txtLogLines");

  widgets::OnClick(btnGM, [this] { ShowGMPanel(); });
  widgets::OnClick(widgets::Find(root, "Btn_Close"), [this] { HideGMPanel(); });
  widgets::OnClick(widgets::Find(root, "Btn_FPS"), [this] { OnFPSClick(); });
  widgets::OnClick(widgets::Find(root, "Btn_Log"), [this] { OnLogClick(); });
  widgets::OnClick(widgets::Find(root, "Btn_Ads"), [this] { OnAdsClick(); });
  widgets::OnClick(widgets::Find(root, "Btn_SetMoney"), [this] { SetMoney(); });
  widgets::OnClick(widgets::Find(root, "Btn_SetDiamond"), [this] { SetDiamond(); });
  widgets::OnClick(widgets::Find(root, "Btn_ClearData"), [this] { ClearData(); });
  if (speed) speed->onValueChanged.AddListener([this](float) { OnSpeedChange(); });
  // The checkout tools: a small payment of each size through the method sheet, and a toast.
  const std::vector<PayDeveloperEntry> pay = PayDeveloperEntries();
  // Buttons are matched to entries by number, and the first missing one ends the loop: with
  // Btn_Pay0 and Btn_Pay2 in the layout but no Btn_Pay1, only the first is connected. Each handler
  // copies its action because the list is local to Setup.
  for (size_t i = 0; i < pay.size(); ++i) {
    engine::SceneObject* button = widgets::Find(root, "Btn_Pay" + std::to_string(i));
    if (!button) break;
    widgets::SetText(button, pay[i].label);
    // The panel steps aside: the sheet and the toast open on a layer below it.
    widgets::OnClick(button, [this, action = pay[i].action] {
      HideGMPanel();
      action();
    });
  }

  // This points at the shared configuration object, not a copy, so that OnAdsClick can change the
  // setting for its other readers.
  _config = &ConfigManager::Instance()->GetConfigOrDefault<TestConfig>();
  isShowAds = _config->AdOpen;
  EnableGM(_config->ShowTestButton);
  if (_config->ShowTestButton) {
    // Both switches start as false, so calling the click handler once turns them on and updates
    // the label and the display together.
    if (_config->ShowFPS) OnFPSClick();
    if (_config->ShowConsole) OnLogClick();
    // Nobody sees it, but it still takes taps.
    if (btnGM) Util::GetOrAddComponent<engine::ui::CanvasGroup>(btnGM)->alpha = 0;
  }
  widgets::SetText(txtFPS, "FPS" + OnOff(isShowFPS));
  widgets::SetText(txtLog, "Log" + OnOff(isShowLog));
  widgets::SetActive(objGMPanel, false);
}

void UIGM::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void UIGM::EnableGM(bool enable) {
  widgets::SetActive(btnGM, enable);
  widgets::SetActive(objLogTool, isShowLog);
}

void UIGM::ShowGMPanel() {
  GameManager* gm = GameManager::Instance();
  if (gm->GMCount < AppSettings::Get().DevPanelUnlockCount) return;
  IsUsed = true;
  widgets::SetText(txtTips, "");
  if (Money) Money->SetTextWithoutNotify("");
  if (Diamond) Diamond->SetTextWithoutNotify("");
  widgets::SetText(txtSpeed, SpeedText(speed ? speed->value() : engine::Time::timeScale()));
  widgets::SetActive(objGMPanel, true);
  widgets::SetText(txtAds, "广告" + OnOff(isShowAds));
  CameraManager* camera = CameraManager::Instance();
  // Remembers whether touch was on before the panel opened, so that closing the panel does not
  // enable a camera that something else had locked.
  _needLockCameraTouch = camera->IsEnableCameraTouch();
  if (_needLockCameraTouch) camera->EnableCameraTouch(false);
  if (Connect)
    if (auto* rt = Connect->GetComponent<engine::ui::RectTransform>()) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void UIGM::HideGMPanel() {
  widgets::SetActive(objGMPanel, false);
  if (_needLockCameraTouch) CameraManager::Instance()->EnableCameraTouch(true);
  _needLockCameraTouch = false;
  // Closing the panel withdraws a pending wipe question, so after reopening it takes two presses
  // again.
  _clearAskedAt = -1;
}

void UIGM::OnFPSClick() {
  isShowFPS = !isShowFPS;
  widgets::SetText(txtFPS, "FPS" + OnOff(isShowFPS));
  widgets::SetActive(_fpsLabel, isShowFPS);
}

void UIGM::OnLogClick() {
  isShowLog = !isShowLog;
  widgets::SetText(txtLog, "Log" + OnOff(isShowLog));
  widgets::SetActive(objLogTool, isShowLog);
  if (isShowLog) RefreshConsole();
}

void UIGM::OnAdsClick() {
  isShowAds = !isShowAds;
  widgets::SetText(txtAds, "广告" + OnOff(isShowAds));
  // The next rewarded request reads it.
  if (_config) _config->AdOpen = isShowAds;
}

void UIGM::SetMoney() {
  const std::string text = Money ? Money->text() : std::string();
  double value = 0;
  if (!ParseAmount(text, value)) {
    widgets::SetText(txtTips, widgets::Localized("不是有效的数字") + text);
    return;
  }
  DataManager::Instance()->SetMoney(value);
  EventManager::Instance()->Send(EventID::RefreshDataUI);
  widgets::SetText(txtTips, "钞票设置成功:" + text);
}

void UIGM::SetDiamond() {
  const std::string text = Diamond ? Diamond->text() : std::string();
  int32_t value = 0;
  // Read before anything is spent: a bad entry leaves the balance as it was.
  if (!ParseAmount(text, value)) {
    widgets::SetText(txtTips, widgets::Localized("不是有效的数字") + text);
    return;
  }
  DataManager* dm = DataManager::Instance();
  // The new balance is reached by spending everything and then adding the entry: from 300 with an
  // entry of 50 it goes to 0 and then to 50. Both changes belong in one group, since the state
  // between them is an empty balance.
  GameDataManager::WriteTogether([&] {
    dm->UseDiamond(dm->Diamond());
    dm->AddDiamond(value);
  });
  widgets::SetText(txtTips, "钻石设置成功:" + text);
}

void UIGM::OnSpeedChange() {
  const float v = speed ? speed->value() : 1.0f;
  engine::Time::SetTimeScale(v);
  widgets::SetText(txtSpeed, SpeedText(v));
}

void UIGM::ClearData() {
  const double now = engine::Time::unscaledTime();
  // A negative time means that no question is pending. If the first press comes at 100 s, a second
  // at 104 s wipes the data, while one at 106 s only asks again. Unscaled time keeps the speed
  // slider from stretching or shortening this window.
  if (_clearAskedAt < 0 || now - _clearAskedAt > kClearConfirmSeconds) {
    _clearAskedAt = now;
    widgets::SetText(txtTips, widgets::Localized("再点一次清除所有数据"));
    return;
  }
  _clearAskedAt = -1;
  GameDataManager::Instance()->DeleteAll();
  engine::log::Info(widgets::Localized("数据已清除"));
  // The speed set by the slider is held by engine::Time, not among the stored values, so it is put
  // back separately.
  engine::Time::SetTimeScale(1);
  // The game in the window starts again from the empty store.
  GameManager::Instance()->RequestRestart();
}

engine::Color UIGM::FPSColor(float fps) {
  if (fps < 30) return {1, 0, 0, 1};
  if (fps < 45) return {1, 0.9216f, 0.0157f, 1};
  return {0, 1, 0, 1};
}

void UIGM::Update() {
  ++FrameCount;
  timePassed += engine::Time::deltaTime();
  if (timePassed > 1) {
    // The time scale is multiplied back in so that the result counts frames per real second. At
    // scale 2 and 60 real frames per second, each frame adds 2/60, the sum passes 1 at frame 31
    // with 31/30, and 2 * 31 / (31/30) gives 60.
    FPS = engine::Time::timeScale() * static_cast<float>(FrameCount) / timePassed;
    FrameCount = 0;
    timePassed = 0;
  }
  if (isShowFPS && _fpsLabel) {
    widgets::SetText(_fpsLabel, "FPS: " + std::to_string(static_cast<int>(std::lround(FPS))));
    // The colour uses the unrounded rate while the text is rounded, so 44.6 is printed as 45 but
    // is still yellow.
    if (auto* t = _fpsLabel->GetComponent<engine::ui::Text>()) t->color = FPSColor(FPS);
  }
  if (isShowLog) RefreshConsole();
}

void UIGM::RefreshConsole() {
  if (!_consoleText) return;
  // Update calls this every frame while the log is on, and the serial spares rebuilding the text
  // when nothing was logged. It is read before the lines, so a line arriving in between changes
  // the serial and is picked up next time at the latest.
  const uint64_t serial = engine::log::RecentSerial();
  if (serial == _consoleSerial) return;
  _consoleSerial = serial;
  const std::vector<engine::log::RecentLine> lines = engine::log::Recent();
  std::string text;
  // Keeps the newest lines: with 20 available the loop starts at 6 and shows 6 to 19.
  const size_t from = lines.size() > kConsoleLines ? lines.size() - kConsoleLines : 0;
  for (size_t i = from; i < lines.size(); ++i) {
    if (!text.empty()) text += '\n';
    text += lines[i].text;
  }
  _consoleText->SetText(text);
}

}  // namespace ZorviGame
