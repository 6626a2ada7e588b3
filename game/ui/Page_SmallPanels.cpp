#include "game/ui/Page_SmallPanels.h"

#include "engine/tween/Tween.h"
#include "game/core/Util.h"
#include "game/ui/Page_Widgets.h"

namespace ZorviGame {

void Page_ShowTip::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  Main = widgets::Find(gameObject(), "Main");
  Text_Money = widgets::Find(gameObject(), "Text_Money");
}

void Page_ShowTip::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  // The panel's own close is the motion's step action, so it closes at the first step.
  Util::DoScale(Main, [this] { CloseSelf(); });
}

void Page_ShowTip::OnClose() {
  UIPanel::OnClose();
  if (Main) engine::tween::Kill(Main);
}

void Page_ShowTip::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  Main = Text_Money = nullptr;
}

}  // namespace ZorviGame
