/*
 * Supplies small components for layouts and scenes and registers them by name. The folding menu
 * takes several steps: the layout reader adds ToggleGroupControll, a deferred call finds the three
 * parts and records their folded positions, and each later toggle change tweens the parts from
 * there. PSHelper works by itself, advancing its effect by the real clock while the time scale is
 * zero.
 */
#include "game/ui/SmallWidgets.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/assets/SceneLoader.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITween.h"
#include "game/ui/Page_Widgets.h"

namespace ZorviGame {

// ---- MyButton -----------------------------------------------------------------------------------

void MyButton::Awake() {
  engine::ui::Button::Awake();
  onClick.AddListener([] { widgets::PlayClick(); });
}

// ---- HoldButton ---------------------------------------------------------------------------------

void HoldButton::OnPointerDown(engine::ui::PointerEventData&) {
  engine::log::Info("OnPointerDown");
  // Ends a repeat still running from an earlier press; otherwise its id would be overwritten and
  // the release could no longer stop it.
  engine::Routines::Stop(_repeat);
  _repeat = engine::Routines::Repeat(gameObject(), kFirstAfter, kEvery, [] { engine::log::Info("Update"); });
}

void HoldButton::OnPointerUp(engine::ui::PointerEventData&) {
  engine::Routines::Stop(_repeat);
  _repeat = 0;
  engine::log::Info("OnPointerUp");
}

// The id alone is not enough, since it stays set if the routine ends without a release.
bool HoldButton::IsRepeating() const { return _repeat != 0 && engine::Routines::IsRunning(_repeat); }

// ---- Folding menu -------------------------------------------------------------------------------

namespace {
engine::ui::RectTransform* PartRect(engine::SceneObject* o) {
  return o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
}
}  // namespace

// Must run while the menu is folded, because the positions read here become the folded ones that
// every later move is measured from. A missing part leaves its value as it was.
void FoldMenu::SetData() {
  if (auto* rt = PartRect(Up)) UpPosY = rt->anchoredPosition.y;
  if (auto* rt = PartRect(Mid)) {
    // Right after the layout is built no layout pass has measured it yet; a part of fixed height
    // has its height in its size.
    const float height = rt->anchorMin.y == rt->anchorMax.y ? rt->sizeDelta.y : rt->rect().height;
    // Half, because the outer parts share the opening: a height of 200 gives 100, so Up moves from
    // 40 to 140 and Down from -40 to -140.
    MidHeight = height / 2;
  }
  if (auto* rt = PartRect(Down)) DownPosY = rt->anchoredPosition.y;
}

void FoldMenu::DoFoldUpDown(bool OpenState) {
  // The parts start together with the same duration, so Up answers for all three. Old tweens must
  // go first, or they would write the same positions and scale as the new ones.
  if (Up && engine::tween::IsTweening(Up)) {
    for (engine::SceneObject* part : {Up, Mid, Down})
      if (part) engine::tween::Kill(part);
  }
  // Targets come from the recorded positions, not the current ones, so interrupting a move again
  // and again causes no drift.
  const float up = OpenState ? UpPosY + MidHeight : UpPosY;
  const float down = OpenState ? DownPosY - MidHeight : DownPosY;
  if (auto* rt = PartRect(Up)) engine::ui::DOAnchorPosY(rt, up, kSeconds);
  if (Mid) engine::tween::DOScaleY(Mid, OpenState ? 1.0f : 0.0f, kSeconds);
  if (auto* rt = PartRect(Down)) engine::ui::DOAnchorPosY(rt, down, kSeconds);
}

void ToggleGroupControll::ChangeToggerGroup(bool isOn) {
  engine::log::Info(gameObject()->name() + " ToggleState: " + (isOn ? "True" : "False"));
  Menu.DoFoldUpDown(isOn);
}

// ---- PSHelper -----------------------------------------------------------------------------------

void PSHelper::Awake() {
  _ps = gameObject()->GetComponent<engine::anim::ParticleEffect>();
  _timeAtLastFrame = engine::Time::realtimeSinceStartup();
}

void PSHelper::Update() {
  if (!_ps) return;
  // The clock is read on every frame, paused or not, so the first paused frame advances the effect
  // by one frame's time and not by all the time since Awake.
  const double now = engine::Time::realtimeSinceStartup();
  _deltaTime = now - _timeAtLastFrame;
  _timeAtLastFrame = now;
  // Real-time stepping applies only at a time scale of practically zero; at 0.5, for example, this
  // component leaves the effect alone.
  if (std::fabs(engine::Time::timeScale()) < 1e-6f) {
    _ps->Simulate(static_cast<float>(_deltaTime), false);
    if (!_ps->isPlaying()) _ps->Play(false);
  }
}

// ---- Registration -------------------------------------------------------------------------------

namespace {
// The menu is built once the whole layout is there: its parts are the toggle's children.
void SetUpFoldMenu(engine::SceneObject* o) {
  auto* control = o->GetComponent<ToggleGroupControll>();
  auto* toggle = o->GetComponent<engine::ui::Toggle>();
  if (!control) return;
  // A part that is not found stays null, and the menu then skips it and moves the others.
  control->Menu.Up = widgets::Find(o, "ImgRT");
  control->Menu.Mid = widgets::Find(o, "ImgRM");
  control->Menu.Down = widgets::Find(o, "ImgRD");
  control->Menu.SetData();
  if (toggle) toggle->onValueChanged.AddListener([control](bool on) { control->ChangeToggerGroup(on); });
}

// Accepts only an empty object; null, an array or an object with any key is reported as a failure.
void ExpectNoSettings(const char* type, const nlohmann::json& j, engine::ui::LayoutReader& reader) {
  if (!j.is_object() || !j.empty()) reader.Fail(std::string(type) + ": takes no settings ({})");
}
}  // namespace

void RegisterSmallWidgets() {
  // Keeps a repeated call from registering the same names again.
  static bool done = false;
  if (done) return;
  done = true;
  engine::ui::RegisterLayoutComponent("MyButton", [](engine::SceneObject* o, const nlohmann::json& j,
                                                     engine::ui::LayoutReader& reader) {
    ExpectNoSettings("MyButton", j, reader);
    o->AddComponent<MyButton>();
  });
  engine::ui::RegisterLayoutComponent("HoldButton", [](engine::SceneObject* o, const nlohmann::json& j,
                                                       engine::ui::LayoutReader& reader) {
    ExpectNoSettings("HoldButton", j, reader);
    o->AddComponent<HoldButton>();
  });
  engine::ui::RegisterLayoutComponent("ToggleGroupControll", [](engine::SceneObject* o, const nlohmann::json& j,
                                                                engine::ui::LayoutReader& reader) {
    ExpectNoSettings("ToggleGroupControll", j, reader);
    o->AddComponent<ToggleGroupControll>();
    reader.Defer([o] { SetUpFoldMenu(o); });
  });
  engine::assets::ComponentRegistry::Register<PSHelper>("PSHelper");
}

}  // namespace ZorviGame
