#pragma once
// The displays over an agent's head: a service progress bar, the money pop-up (ShowPay, the one
// place where service and parking income reaches the wallet) and a state icon.
#include <functional>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/SceneObject_Ex.h"

namespace ZorviGame {

enum class StateIcon : int {
  停车位已满 = 0,  // parking spaces full ("img_zy_cwm")
  餐位已满 = 1,
  淋浴间已满 = 2,
  武器店已满 = 3,
  靶场已满 = 4,
  排队已满 = 5,  // queue full ("img_zy_pdm")
};

// Turns an overlay to face the main camera (its rotation looks along the camera's forward).
void FaceCamera(engine::SceneObject* o);

// FaceCamera for an overlay that turns every frame: it remembers what it set last, and while
// neither the camera nor the overlay's parent has turned (and nobody else turned the overlay) it
// leaves the rotation as it is instead of working it out again. The turn it sets depends on
// nothing else, and what it remembers fits one cache line.
class CameraFacing {
 public:
  void Face(engine::SceneObject* o);

 private:
  engine::Quat cameraRotation_{};
  engine::Quat lastParent_{};
  engine::Quat local_{};
  bool faced_ = false;  // nothing is remembered before the first turn
  bool rooted_ = false;  // turned without a parent (not the same sum as under an unturned one)
};

class HeadTips : public SceneObject_Ex {
 public:
  // Scene data (objects; defaults "Bar/Progress", "Pop/Msg", "Money", "State/Icon").
  engine::SceneObject* _imgProgressObj = nullptr;
  engine::SceneObject* _txtMsgObj = nullptr;
  engine::SceneObject* _psMoneyObj = nullptr;
  engine::SceneObject* _imgStateObj = nullptr;

 private:
  // LateUpdate reads it every frame: after the base (96 bytes) and the four pointers above, it
  // fills the object's third cache line on its own.
  CameraFacing _facing;

 public:

  static constexpr float kPopDelay = 0.2f;
  static constexpr float kPopRise = 1.5f;
  static constexpr float kPopFadeAfter = 1.0f;
  static constexpr float kPopFade = 0.5f;
  static constexpr float kPopTopY = 45;
  static constexpr float kPopRestY = -15;

  // Shows the bar filling from 0 to 1 over `seconds` (linear); when full, hides it and calls back.
  void ShowProgress(float seconds, std::function<void()> callback);
  // Adds value to the wallet (capped by the treasury), plays "yx_money" and the coin effect, and
  // pops up "+value".
  void ShowPay(int value);
  // Pops the icon in, keeps it 1 s and pops it out (1.5 s in all).
  void ShowState(StateIcon icon);

  engine::ui::Image* _imgProgress = nullptr;
  engine::ui::Text* _txtMsg = nullptr;
  engine::anim::ParticleEffect* _psMoney = nullptr;
  engine::ui::Image* _imgState = nullptr;

  // The parents the displays live in (bar, pop-up, icon frame) and the pop-up's fade group.
  engine::SceneObject* Bar() const;
  engine::SceneObject* Pop() const;
  engine::SceneObject* StateFrame() const;
  engine::ui::CanvasGroup* FadeGroup() const { return _fade; }

  void LateUpdate() override;

 protected:
  void OnEnable() override;
  // The facing lies deep in the object: asked for with the frame loop's look-ahead.
  void Prefetch() const override;

 private:
  void Resolve();
  engine::ui::CanvasGroup* _fade = nullptr;
  bool _resolved = false;
};

}  // namespace ZorviGame
