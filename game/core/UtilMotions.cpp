// The standard opening and closing motions of panels.
#include <algorithm>

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Util.h"

namespace ZorviGame {

namespace {
using engine::SceneObject;
using engine::tween::Ease;
using engine::tween::Sequence;
using engine::tween::Tween;
namespace tw = engine::tween;

// The list form of DoScale also starts from this delay and adds 0.1 s per target to it.
constexpr float kStartDelay = 0.01f;
constexpr float kReferenceHeight = 1920;  // the canvas height when the target is under no canvas

engine::ui::RectTransform* RectOf(SceneObject* o) { return o->GetComponent<engine::ui::RectTransform>(); }

// The target's anchored y (its local y outside the UI).
float GetY(SceneObject* o) {
  if (auto* rt = RectOf(o)) return rt->anchoredPosition.y;
  return o->localPosition().y;
}
void SetY(SceneObject* o, float y) {
  if (auto* rt = RectOf(o)) {
    rt->anchoredPosition.y = y;
  } else {
    auto p = o->localPosition();
    p.y = y;
    o->SetLocalPosition(p);
  }
}

// A target without a RectTransform gives 0, so DoRectMoveUp on it would run from 0 to 0.
float Height(SceneObject* o) {
  auto* rt = RectOf(o);
  if (!rt) return 0;
  // With both vertical anchors together the height is the size itself, laid out or not.
  if (rt->anchorMin.y == rt->anchorMax.y) return rt->sizeDelta.y;
  // With the vertical anchors apart, sizeDelta holds only the difference from the anchored span,
  // so the resolved rect is needed.
  return rt->rect().height;
}

float ScreenHeight(SceneObject* o) {
  if (auto* rt = RectOf(o))
    if (auto* canvas = rt->rootCanvas()) return canvas->canvasSize().y;
  return kReferenceHeight;
}

engine::ui::CanvasGroup* Group(SceneObject* o) { return Util::GetOrAddComponent<engine::ui::CanvasGroup>(o); }

// The closures keep the raw pointer, so they may only run while the object lives.
Tween MoveY(SceneObject* o, float to, float duration) {
  return tw::To([o] { return GetY(o); }, [o](float y) { SetY(o, y); }, to, duration).SetTarget(o);
}
Tween Fade(SceneObject* o, float to, float duration) {
  // The group is looked up once, when the tween is made; the closures then write to that same
  // component, which must stay on the object until the fade ends.
  auto* g = Group(o);
  // The tween is tied to the object rather than the group, because the object is what the openers
  // pass to tw::Kill.
  return tw::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, duration).SetTarget(o);
}
Tween ScaleY(SceneObject* o, float to, float duration) { return tw::DOScaleY(o, to, duration); }
Tween Scale(SceneObject* o, float to, float duration) { return tw::DOScale(o, to, duration); }

// A sequence on the target starting after the standard delay.
Sequence Begin(SceneObject* o, bool unscaled) {
  Sequence s = tw::NewSequence();
  s.SetDelay(kStartDelay).SetUpdate(unscaled).SetTarget(o);
  return s;
}
// An empty action is not registered, so callers can pass their onComplete on unchecked.
void Finish(Sequence& s, Util::Action onComplete) {
  if (onComplete) s.OnComplete(std::move(onComplete));
}
void SetScale(SceneObject* o, float s) { o->SetLocalScale({s, s, s}); }
}  // namespace

void Util::DoScale(SceneObject* target, Action onUpdate, Action onComplete) {
  // A null target ends the call here and onComplete never runs; the other motions do the same.
  if (!target) return;
  // DoHide may still be running on this target. Left alive, it would go on pulling opacity and
  // scale to 0 against the pop-in.
  tw::Kill(target);
  // Undoes the opacity 0 that DoHide leaves behind.
  Group(target)->alpha = 1;
  SetScale(target, 0);
  Sequence s = Begin(target, true);
  // The stages run one after another, so with the start delay the pop-in takes 0.01 + 0.25 + 0.3 +
  // 0.2 = 0.76 s.
  s.Append(Scale(target, 1.1f, 0.25f).SetEase(Ease::OutQuad))
      .Append(Scale(target, 0.96f, 0.3f).SetEase(Ease::InOutQuad))
      .Append(Scale(target, 1.0f, 0.2f).SetEase(Ease::OutQuad));
  if (onUpdate) s.OnUpdate(std::move(onUpdate));
  Finish(s, std::move(onComplete));
}

void Util::DoHide(SceneObject* target, Action onComplete) {
  if (!target) return;
  Sequence s = Begin(target, false);
  // Join runs the shrink alongside the fade. Both stay at 0 afterwards: DoScale restores the two,
  // while DoRectMoveUp restores opacity only.
  s.Append(Fade(target, 0, 0.25f).SetEase(Ease::InOutQuad)).Join(Scale(target, 0, 0.25f).SetEase(Ease::InOutQuad));
  Finish(s, std::move(onComplete));
}

void Util::DoRectMoveUp(SceneObject* target, Action onComplete) {
  if (!target) return;
  tw::Kill(target);
  Group(target)->alpha = 1;
  const float h = Height(target);
  // With a centred pivot anchored to the bottom edge, this puts the sheet just out of view: a
  // height of 600 starts at -300 and ends at 300, resting on the edge.
  SetY(target, -h / 2);
  Sequence s = Begin(target, true);
  s.Append(MoveY(target, h / 2, 0.2f).SetEase(Ease::OutQuad));
  Finish(s, std::move(onComplete));
}

void Util::DoRectMoveDown(SceneObject* target, Action onComplete) {
  if (!target) return;
  Sequence s = Begin(target, false);
  // Starts from the current y, so a sheet that is only partly up goes down from where it is.
  s.Append(MoveY(target, -Height(target) / 2, 0.2f).SetEase(Ease::InBack));
  Finish(s, std::move(onComplete));
}

void Util::DoAnimInstudyCome(SceneObject* target, Action onComplete) {
  if (!target) return;
  tw::Kill(target);
  Group(target)->alpha = 1;
  // Must follow the kill, or a motion still running could overwrite this start position.
  SetY(target, ScreenHeight(target));
  Sequence s = Begin(target, false);
  s.Append(MoveY(target, 0, 0.25f).SetEase(Ease::InBack));
  Finish(s, std::move(onComplete));
}

void Util::DoAnimInstudyHide(SceneObject* target, Action onComplete) {
  if (!target) return;
  // The panel jumps to its open position first, wherever it was, so the exit covers the full
  // screen height.
  SetY(target, 0);
  Sequence s = Begin(target, false);
  s.Append(MoveY(target, ScreenHeight(target), 0.4f).SetEase(Ease::InBack));
  Finish(s, std::move(onComplete));
}

void Util::DoScaleY(SceneObject* target, Action onComplete) {
  if (!target) return;
  tw::Kill(target);
  Group(target)->alpha = 1;
  Sequence s = Begin(target, false);
  // Starts from the current vertical scale, so a target collapsed by DoScaleYHide opens from 0,
  // and one already at 1 only gives a small bounce.
  s.Append(ScaleY(target, 1.05f, 0.2f).SetEase(Ease::OutBack))
      .Append(ScaleY(target, 0.95f, 0.1f).SetEase(Ease::InOutBack))
      .Append(ScaleY(target, 1.0f, 0.02f).SetEase(Ease::OutBack));
  Finish(s, std::move(onComplete));
}

void Util::DoScaleYHide(SceneObject* target, Action onComplete) {
  if (!target) return;
  tw::Kill(target);
  // Opacity stays 1 after the collapse, unlike DoHide; only the vertical scale of 0 hides the
  // target.
  Group(target)->alpha = 1;
  Sequence s = Begin(target, false);
  s.Append(ScaleY(target, 0, 0.2f).SetEase(Ease::OutQuad));
  Finish(s, std::move(onComplete));
}

// ---- Present, not used by the game ---------------------------------------------------------

void Util::DoScaleWithMask(SceneObject* mask, SceneObject* target, float alpha, Action onComplete) {
  // Both objects are required; with either one null, neither moves.
  if (!mask || !target) return;
  Group(mask)->alpha = 0;
  Sequence s = Begin(mask, false);
  // The panel starts only when the mask has finished, and onComplete goes to the panel's own
  // sequence. It therefore runs after about 0.27 + 0.76 = 1.03 s, and target must still exist when
  // the callback fires.
  s.Append(Fade(mask, alpha, 0.26f)).AppendCallback([target, cb = std::move(onComplete)] { DoScale(target, {}, cb); });
}

void Util::DoMoveUpWithMask(SceneObject* mask, SceneObject* target, float alpha, Action onComplete) {
  if (!mask || !target) return;
  Group(mask)->alpha = 0;
  Sequence s = Begin(mask, false);
  s.Append(Fade(mask, alpha, 0.26f)).AppendCallback([target, cb = std::move(onComplete)] { DoMoveUp(target, cb); });
}

void Util::DoHideWithMask(SceneObject* mask, SceneObject* target, Action onComplete) {
  if (!mask || !target) return;
  Sequence s = Begin(mask, false);
  // The mask fades from its current opacity and the panel stays in full view until that is over;
  // only then does DoHide start.
  s.Append(Fade(mask, 0, 0.25f)).AppendCallback([target, cb = std::move(onComplete)] { DoHide(target, cb); });
}

void Util::DoMoveUpBackWithMask(SceneObject* mask, SceneObject* target, Action onComplete) {
  if (!mask || !target) return;
  Sequence s = Begin(mask, false);
  s.Append(Fade(mask, 0, 0.25f)).AppendCallback([target, cb = std::move(onComplete)] { DoMoveUpBack(target, cb); });
}

void Util::DoMoveUp(SceneObject* target, Action onComplete) {
  if (!target) return;
  tw::Kill(target);
  Group(target)->alpha = 1;
  // For a centred panel this is just below the screen: height 800 on a 1920 canvas gives -1360,
  // which puts its top edge at -960, the bottom of the screen.
  SetY(target, -(Height(target) + ScreenHeight(target)) / 2);
  Sequence s = Begin(target, false);
  // Overshoots to 30, dips to -12 and settles at 0, with the same stage times as the pop-in.
  s.Append(MoveY(target, 30, 0.25f).SetEase(Ease::OutQuad))
      .Append(MoveY(target, -12, 0.3f).SetEase(Ease::InOutQuad))
      .Append(MoveY(target, 0, 0.2f).SetEase(Ease::OutQuad));
  Finish(s, std::move(onComplete));
}

void Util::DoMoveUpBack(SceneObject* target, Action onComplete) {
  if (!target) return;
  Sequence s = Begin(target, false);
  // Fade and slide run together towards the point where DoMoveUp starts; opacity stays 0 until an
  // opener such as DoMoveUp resets it.
  s.Append(Fade(target, 0, 0.25f))
      .Join(MoveY(target, -(Height(target) + ScreenHeight(target)) / 2, 0.25f).SetEase(Ease::InQuad));
  Finish(s, std::move(onComplete));
}

void Util::DoRectMoveUp2Down(SceneObject* target, Action onComplete) {
  if (!target) return;
  // Starts one panel height above the resting position; opacity and running motions are left
  // alone.
  SetY(target, Height(target));
  Sequence s = Begin(target, false);
  s.Append(MoveY(target, 0, 0.4f).SetEase(Ease::InBack));
  Finish(s, std::move(onComplete));
}

void Util::DoRectMoveDown2Up(SceneObject* target, Action onComplete) {
  if (!target) return;
  SetY(target, 0);
  Sequence s = Begin(target, false);
  s.Append(MoveY(target, Height(target), 0.4f).SetEase(Ease::InBack));
  Finish(s, std::move(onComplete));
}

// Staggers the targets: three of them start at 0.01, 0.11 and 0.21 s, and the last ends at 0.51 s.
void Util::DoScale(bool isScaleIn, const std::vector<SceneObject*>& targets) {
  float at = 0;
  for (SceneObject* t : targets) {
    // A null entry takes no time slot, so the next target follows without a gap.
    if (!t) continue;
    tw::Kill(t);
    SetScale(t, isScaleIn ? 0.0f : 1.0f);
    Scale(t, isScaleIn ? 1.0f : 0.0f, 0.3f).SetDelay(kStartDelay + at);
    at += 0.1f;
  }
}

}  // namespace ZorviGame
