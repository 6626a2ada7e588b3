#pragma once
// Widgets placed in layouts: the button with the click sound, the hold-to-repeat test button, the
// folding menu driven by a toggle, and the particle helper that keeps effects running in real time
// while the game is paused. RegisterSmallWidgets() makes them layout components ("MyButton",
// "HoldButton", "ToggleGroupControll") and scene components ("PSHelper").
#include "engine/scene/Math.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine::anim {
class ParticleEffect;
}

namespace ZorviGame {

// A button whose every click also plays the click sound (only at full sound volume).
class MyButton : public engine::ui::Button {
 protected:
  void Awake() override;
};

// A test button: logs its press, then "Update" 1 s after it and every 0.5 s until the release.
class HoldButton : public engine::Behaviour, public engine::ui::IPointerDownHandler, public engine::ui::IPointerUpHandler {
 public:
  static constexpr float kFirstAfter = 1.0f;
  static constexpr float kEvery = 0.5f;
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  bool IsRepeating() const;

 private:
  engine::Routines::Id _repeat = 0;
};

// The three parts of a folding menu and where they sit when folded.
struct FoldMenu {
  static constexpr float kSeconds = 1.0f;
  engine::SceneObject* Up = nullptr;
  engine::SceneObject* Mid = nullptr;
  engine::SceneObject* Down = nullptr;
  float UpPosY = 0;
  float DownPosY = 0;
  float MidHeight = 0;  // half the middle part's height

  void SetData();
  // Opens (the top part up, the middle part grown, the bottom part down) or folds back; a call
  // while the parts still move starts from where they are.
  void DoFoldUpDown(bool OpenState);
};

// The toggle of a folding menu: its children ImgRT, ImgRM and ImgRD are the menu's parts.
class ToggleGroupControll : public engine::Behaviour {
 public:
  FoldMenu Menu;
  // The toggle changed: open or fold the menu.
  void ChangeToggerGroup(bool isOn);
};

// Keeps the particle effect on its object running in real time while the game is paused.
class PSHelper : public engine::Behaviour {
 public:
  void Update() override;

 protected:
  void Awake() override;

 private:
  engine::anim::ParticleEffect* _ps = nullptr;
  double _deltaTime = 0;
  double _timeAtLastFrame = 0;
};

// Registers the widgets above with the layout loader and the scene loader (idempotent).
void RegisterSmallWidgets();

}  // namespace ZorviGame
