/*
 * Drives two bubbles with a progress bar. UICdItem polls a building's remaining time in
 * LateUpdate, redraws bar and label, and completes itself once the time is up, whereas
 * UICdItem_Human leaves timing to tweens. Both look up their parts lazily through Resolve, which
 * the public entry points call first, so they work even before Awake has run.
 */
#include "game/world/UICdItem.h"

#include "engine/tween/Tween.h"
#include "game/core/Util.h"
#include "game/data/BuildingData.h"
#include "game/world/HeadTips.h"
#include "game/world/OverlayParts.h"

namespace ZorviGame {

namespace tw = engine::tween;

// ---- UICdItem -------------------------------------------------------------------------------

void UICdItem::Awake() {
  SceneObject_Ex::Awake();
  Resolve();
}

void UICdItem::Resolve() {
  if (_resolved) return;
  _resolved = true;
  engine::SceneObject* self = gameObject();
  // Objects given by the scene are kept; only unset ones fall back to the defaults, which are
  // created when absent.
  if (!_canvasObj) _canvasObj = self;
  if (!_imgProgressObj) _imgProgressObj = OverlayParts::Ensure(self, "Bar/Progress");
  if (!_txtTimesObj) _txtTimesObj = OverlayParts::Ensure(self, "Times");
  _canvas = _canvasObj->GetComponent<engine::ui::Canvas>();
  _imgProgress = Util::GetOrAddComponent<engine::ui::Image>(_imgProgressObj);
  _txtTimes = Util::GetOrAddComponent<engine::ui::Text>(_txtTimesObj);
}

void UICdItem::Init(BuildingData* data, std::function<void()> onComplete) {
  Resolve();
  _data = data;
  _onComplete = std::move(onComplete);
  gameObject()->SetActive(true);
  if (_canvas) _canvas->renderMode = engine::ui::RenderMode::WorldSpace;
  Refresh();
}

void UICdItem::Refresh() {
  if (!_data) return;
  const int total = _data->CurBuildTime();
  const int remaining = _data->RemainingTime();
  // The elapsed share: 60 seconds in total with 15 left gives 0.75. A total of 0 shows a full bar
  // instead of dividing by zero.
  _imgProgress->fillAmount = total > 0 ? static_cast<float>(total - remaining) / static_cast<float>(total) : 1.0f;
  // Every frame while counting: the label is written only when the shown time changes.
  std::string shown = Util::Second2Times(remaining);
  if (_txtTimes->GetText() != shown) _txtTimes->SetText(std::move(shown));
}

void UICdItem::LateUpdate() {
  if (!_data) return;
  // Completion is detected only here, so a build with no time left still finishes in a later
  // LateUpdate and not inside Init.
  if (_data->RemainingTime() <= 0) {
    Complete();
    return;
  }
  Refresh();
}

void UICdItem::Complete() {
  // Forgotten before the completion runs, so a completion that starts the next build keeps it.
  auto done = std::move(_onComplete);
  Stop();
  if (done) done();
}

void UICdItem::Stop() {
  _onComplete = nullptr;
  // This is what ends the countdown: LateUpdate and Refresh do nothing while _data is null.
  _data = nullptr;
  gameObject()->SetActive(false);
}

// ---- UICdItem_Human -------------------------------------------------------------------------

void UICdItem_Human::Resolve() {
  if (_resolved) return;
  _resolved = true;
  engine::SceneObject* self = gameObject();
  if (!_imgProgressObj) _imgProgressObj = OverlayParts::Ensure(self, "Bar/Progress");
  if (!txtMsgObj) txtMsgObj = OverlayParts::Ensure(self, "Msg");
  _imgProgress = Util::GetOrAddComponent<engine::ui::Image>(_imgProgressObj);
  txtMsg = Util::GetOrAddComponent<engine::ui::Text>(txtMsgObj);
}

void UICdItem_Human::DoAction(float seconds, std::function<void()> callback) {
  Resolve();
  engine::ui::Image* img = _imgProgress;
  engine::SceneObject* bar = _imgProgressObj;
  bar->SetActive(true);
  img->fillAmount = 0;
  tw::To([img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, 1.0f, seconds)
      .SetEase(tw::Ease::Linear)
      .SetTarget(gameObject())
      .OnComplete([bar, callback = std::move(callback)] {
        // Hidden before the callback runs, so a callback that starts another DoAction keeps its
        // bar visible.
        bar->SetActive(false);
        if (callback) callback();
      });
}

void UICdItem_Human::ShowMsg(const std::string& text) {
  Resolve();
  engine::SceneObject* obj = txtMsgObj;
  engine::ui::Text* t = txtMsg;
  obj->SetActive(true);
  t->SetText(text);
  // An earlier message leaves the alpha at 0 after its fade, so it has to be restored or the new
  // text would be invisible.
  t->color.a = 1;
  // The text holds for one second and then fades linearly: alpha is 0.5 at 1.5 seconds, and the
  // object is hidden at 2.
  tw::To([t] { return t->color.a; }, [t](float a) { t->color.a = a; }, 0.0f, 1.0f)
      .SetEase(tw::Ease::Linear)
      .SetDelay(1.0f)
      .SetTarget(gameObject())
      .OnComplete([obj] { obj->SetActive(false); });
}

void UICdItem_Human::LateUpdate() { _facing.Face(gameObject()); }

}  // namespace ZorviGame
