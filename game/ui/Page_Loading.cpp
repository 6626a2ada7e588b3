/*
 * Starts the music and runs a linear fill of the progress image whose completion closes the panel;
 * without that image the panel closes as soon as it opens.
 */
#include "game/ui/Page_Loading.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITween.h"
#include "game/core/AudioManager.h"
#include "game/ui/Page_Widgets.h"

namespace ZorviGame {

void Page_Loading::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  _progress = widgets::Find(gameObject(), "Image_ProgressFn");
}

void Page_Loading::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  AudioManager::Instance()->PlayMusic("yx_bgm", true);
  auto* image = _progress ? _progress->GetComponent<engine::ui::Image>() : nullptr;
  if (!image) {
    CloseSelf();
    return;
  }
  engine::tween::Kill(_progress);
  image->fillAmount = 0;
  engine::ui::DOFillAmount(image, 1, kFillSeconds).SetEase(engine::tween::Ease::Linear).OnComplete([this] {
    CloseSelf();
  });
}

void Page_Loading::OnClose() {
  UIPanel::OnClose();
  // A close before the bar is full has to end the tween, or its completion would call CloseSelf on
  // a panel that is already closed.
  if (_progress) engine::tween::Kill(_progress);
}

}  // namespace ZorviGame
