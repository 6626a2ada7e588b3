/*
 * Shows one short message at a time by animating a single box and the opacity of the object that
 * holds it. Initialisation builds whatever the scene did not supply and hides the result through
 * alpha; each ShowTips resets that state before starting new tweens. The purchasing cover is
 * switched separately.
 */
#include "game/progression/TipsManager.h"

#include "engine/tween/Shortcuts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "game/core/LocalizationManager.h"
#include "game/core/Util.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

using engine::tween::Ease;

void TipsManager::OnSingletonInit() {
  // A repeated call must not build again or hide a tip that is showing.
  if (_initialised) return;
  _initialised = true;
  if (!_transBg) BuildFromLayouts();
  _canvasGroup = Util::GetOrAddComponent<engine::ui::CanvasGroup>(gameObject());
  _canvasGroup->alpha = 0;
  // An invisible tip never swallows a tap.
  _canvasGroup->blocksRaycasts = false;
}

void TipsManager::BuildFromLayouts() {
  engine::SceneObject* layer = UIManager::Instance()->GetLayer(UILevel::CanvasPanel);
  engine::SceneObject* self = gameObject();
  // Without a RectTransform the object is not yet a UI element, so it is moved into the layer and
  // stretched over it.
  if (!self->GetComponent<engine::ui::RectTransform>()) {
    self->SetParent(layer, false);
    self->SetName("TipsManager");
    self->AddComponent<engine::ui::RectTransform>()->Stretch();
  }
  if (engine::SceneObject* box = engine::ui::LoadLayout("Page_Tips", self).root) {
    _transBg = box;
    if (engine::SceneObject* msg = box->Find("Text_Msg")) _txtMsg = msg->GetComponent<engine::ui::Text>();
  }
  if (!objPuchasing) {
    objPuchasing = engine::ui::LoadLayout("Page_Puchasing", layer).root;
    if (objPuchasing) objPuchasing->SetActive(false);
  }
  // A tip ("Pay Successful!") shows over the purchasing cover.
  if (self->parent() == layer) self->SetAsLastSibling();
}

void TipsManager::OnDestroy() {
  SceneObject_Ex::OnDestroy();
  // The slot is cleared only if it still holds this object, so a successor stays registered.
  if (GameContext::HasCurrent() && GameContext::Current().Peek<TipsManager>() == this)
    GameContext::Current().Adopt<TipsManager>(nullptr);
}

void TipsManager::ShowTips(std::string_view key, bool isLocalization) {
  const std::string text = isLocalization ? LocalizationManager::Instance()->GetValue(key) : std::string(key);
  if (_txtMsg) _txtMsg->SetText(text);
  if (!_transBg || !_canvasGroup) return;
  // A tip still on screen is cut off.
  engine::tween::Kill(_transBg);
  // The fade belongs to the group's object, not the box. Left running, it would pull the new tip's
  // alpha down.
  engine::tween::Kill(_canvasGroup->gameObject());
  _canvasGroup->alpha = 1;
  _transBg->SetLocalPosition({0, 0, 0});
  _transBg->SetLocalScale({0, 0, 0});
  // UI motions keep their pace whatever the game speed.
  engine::tween::DOScale(_transBg, 1.0f, kPopSeconds).SetEase(Ease::OutBack).SetUpdate(true);
  // The delay counts from the start of the pop: full size at 0.25 s, leaving at 0.75 s, gone at
  // 1.25 s. Move and fade share delay and length so they end together.
  engine::tween::DOLocalMoveY(_transBg, kRise, kLeaveSeconds).SetDelay(kStaySeconds).SetEase(Ease::Linear).SetUpdate(true);
  engine::ui::DOFade(_canvasGroup, 0, kLeaveSeconds).SetDelay(kStaySeconds).SetEase(Ease::Linear).SetUpdate(true);
}

void TipsManager::ShowPuchasing(bool show) {
  if (objPuchasing) objPuchasing->SetActive(show);
}

}  // namespace ZorviGame
