/*
 * Plays the tutorial by polling the UI. Step asks Look for the current prompt and its target,
 * waits until both have stayed the same for a pause, presses the target's centre and releases on
 * the next call. _seen, _seenTarget and _seenSince carry that wait from one call to the next.
 */
#include "game/ui/guide/TutorialPlayer.h"

#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/GuideID.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/SmallWidgets.h"
#include "game/ui/UIManager.h"
#include "game/ui/guide/Guide2D.h"
#include "game/ui/guide/Page_Guide.h"

namespace ZorviGame {

namespace {
// The pointer shown now: an active pooled pointer somewhere under the UI root.
Guide2D* ActivePointer() {
  engine::SceneObject* root = UIManager::Instance()->GetUIRoot();
  // A pointer without a button is passed over because it would give Look nothing to tap; the first
  // usable one wins.
  for (Guide2D* g : root->GetComponentsInChildren<Guide2D>(false))
    if (g->gameObject()->activeInHierarchy() && g->MyButton) return g;
  return nullptr;
}
}  // namespace

TutorialPlayer::Prompt TutorialPlayer::Look(engine::SceneObject** target) const {
  if (target) *target = nullptr;
  // A pointer takes precedence over an open dialogue panel.
  if (Guide2D* g = ActivePointer()) {
    if (target) *target = g->MyButton->gameObject();
    return Prompt::Pointer;
  }
  if (auto* page = UIManager::Instance()->GetUI<Page_Guide>()) {
    // The target stays null here, which keeps Step from tapping in the middle of a line.
    if (page->Index == 0) return Prompt::Typing;
    if (target) *target = widgets::FindActive(page->gameObject(), "Button_Dialoge");
    return Prompt::Line;
  }
  return Prompt::None;
}

bool TutorialPlayer::PointsAtWorld() const {
  Guide2D* g = ActivePointer();
  Page_DataUI* hud = UIManager::Instance()->GetUI<Page_DataUI>();
  return g && hud && g->gameObject()->parent() == hud->gameObject();
}

bool TutorialPlayer::Finished() const { return IsGuideClear(GuideID::新手引导); }

void TutorialPlayer::Step() {
  const double now = engine::Time::unscaledTime();
  // The release takes a call of its own, so the press is held from one Step to the next.
  if (_pressed) {
    _ptr.Release();
    _pressed = false;
    return;
  }
  engine::SceneObject* target = nullptr;
  const Prompt prompt = Look(&target);
  // A change of prompt or target restarts the clock: a line that is first seen whole at 10.0 is
  // tapped at 10.8 at the earliest.
  if (prompt != _seen || target != _seenTarget) {
    _seen = prompt;
    _seenTarget = target;
    _seenSince = now;
    return;
  }
  if (!target) return;
  const double wait = prompt == Prompt::Line ? kReadPause : kTapPause;
  if (now - _seenSince < wait) return;
  auto* rt = target->GetComponent<engine::ui::RectTransform>();
  if (!rt) return;
  const engine::ui::Rect box = rt->ScreenBounds();
  _ptr.Press({box.x + box.width / 2, box.y + box.height / 2});
  _pressed = true;
  ++_taps;
  _lastTarget = target->name();
  // The same prompt again waits afresh (a second line in the same panel).
  _seen = Prompt::None;
  _seenTarget = nullptr;
}

}  // namespace ZorviGame
