/*
 * Plays a chest's states by pairing an Animator, which supplies clip lengths and loop flags, with
 * tweens that move the visible parts. Of equips an object on first use and returns the same
 * component afterwards. Play then clears what the last state left, poses the parts, starts the new
 * tweens and, for a clip that does not loop, schedules the end callback.
 */
#include "game/ui/TaskChest.h"

#include "engine/anim/Animation.h"
#include "engine/time/Routine.h"
#include "engine/tween/Shortcuts.h"
#include "game/ui/Page_Widgets.h"

namespace ZorviGame {

namespace tw = engine::tween;

TaskChest* TaskChest::Of(engine::SceneObject* chest) {
  if (!chest) return nullptr;
  if (auto* c = chest->GetComponent<TaskChest>()) return c;
  auto* anim = chest->AddComponent<engine::anim::Animator>();
  anim->clips = {{"stan01", 1.2f, true}, {"open", kOpenLength, false}, {"stand2", 1.0f, true}, {"stop", kStopLength, false}};
  auto* c = chest->AddComponent<TaskChest>();
  c->_animator = anim;
  return c;
}

// Stopping the routines also drops a pending end callback, so a replaced state never reports its
// end. Scale and rotation are restored because a killed tween leaves its part midway, and "stop"
// shrinks the chest itself to 0.
void TaskChest::Reset() {
  engine::Routines::StopAll(gameObject());
  for (engine::SceneObject* o : {gameObject(), widgets::Find(gameObject(), "Image_Chest"), widgets::Find(gameObject(), "Lid"),
                                 widgets::Find(gameObject(), "Glow")}) {
    if (!o) continue;
    tw::Kill(o);
    o->SetLocalScale({1, 1, 1});
    o->SetLocalEulerAngles({0, 0, 0});
  }
}

void TaskChest::OnDisable() {
  engine::Routines::StopAll(gameObject());
}

void TaskChest::Play(std::string_view state, std::function<void()> onEnd) {
  // A state the animator refuses returns before Reset, so whatever was playing carries on.
  if (!_animator || !_animator->Play(state)) return;
  Reset();
  engine::SceneObject* body = widgets::Find(gameObject(), "Image_Chest");
  // Find also sees hidden objects, which matters because an earlier state may have switched the
  // lid or glow off.
  engine::SceneObject* lid = widgets::Find(gameObject(), "Lid");
  engine::SceneObject* glow = widgets::Find(gameObject(), "Glow");
  widgets::SetActive(lid, state == "open" || state == "stand2");
  widgets::SetActive(glow, state != "stop");
  if (body && state == "stan01") {
    // A wobble that says "tap me", then a short rest.
    auto s = tw::NewSequence();
    s.SetTarget(body);
    s.Append(tw::DOScale(body, engine::Vec3{1.12f, 0.9f, 1}, 0.15f).SetEase(tw::Ease::OutQuad));
    s.Append(tw::DOScale(body, engine::Vec3{0.94f, 1.1f, 1}, 0.15f).SetEase(tw::Ease::OutQuad));
    s.Join(tw::DOLocalRotate(body, {0, 0, 8}, 0.15f));
    s.Append(tw::DOScale(body, 1.0f, 0.2f).SetEase(tw::Ease::OutBack));
    s.Join(tw::DOLocalRotate(body, {0, 0, -6}, 0.2f));
    s.Append(tw::DOLocalRotate(body, {0, 0, 0}, 0.1f));
    s.AppendInterval(0.6f);
    // One round lasts 0.15 + 0.15 + 0.2 + 0.1 + 0.6 = 1.2 s, the length of the "stan01" clip;
    // joined turns run alongside the scaling and add no time.
    s.SetLoops(-1);
    if (glow) tw::DOScale(glow, 1.15f, 0.6f).SetEase(tw::Ease::InOutSine).SetLoops(-1, tw::LoopType::Yoyo);
  } else if (body && state == "open") {
    // The chest swells, the lid flies up and the light bursts out.
    body->SetLocalScale({0.85f, 0.85f, 1});
    tw::DOScale(body, 1.25f, kOpenLength).SetEase(tw::Ease::OutBack);
    if (lid) {
      lid->SetLocalScale({1, 0.2f, 1});
      tw::DOScale(lid, 1.0f, kOpenLength * 0.6f).SetEase(tw::Ease::OutBack);
    }
    if (glow) {
      glow->SetLocalScale({0.3f, 0.3f, 1});
      tw::DOScale(glow, 1.6f, kOpenLength).SetEase(tw::Ease::OutQuad);
    }
  } else if (body && state == "stand2") {
    // Reset has put the scales back to 1, so the end pose of "open", 1.25 for the body and 1.6 for
    // the glow, is set again to let the two states join without a jump.
    body->SetLocalScale({1.25f, 1.25f, 1});
    if (glow) {
      glow->SetLocalScale({1.6f, 1.6f, 1});
      tw::DOScale(glow, 1.35f, 0.5f).SetEase(tw::Ease::InOutSine).SetLoops(-1, tw::LoopType::Yoyo);
      tw::DOLocalRotate(glow, {0, 0, 360}, 4.0f, tw::RotateMode::Beyond360).SetLoops(-1);
    }
  } else if (state == "stop") {
    tw::DOScale(gameObject(), 0.0f, kStopLength).SetEase(tw::Ease::InBack);
  }
  // A looping clip never calls onEnd. Otherwise the delay belongs to this object, so another Play
  // or disabling the chest cancels it.
  if (const engine::anim::AnimationClip* clip = _animator->FindClip(state); clip && !clip->loop && onEnd)
    engine::Routines::Delay(gameObject(), clip->length, std::move(onEnd));
}

}  // namespace ZorviGame
