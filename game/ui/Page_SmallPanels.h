#pragma once
// Two small panels: the tutorial's full-screen input mask (no behaviour of its own: its layout
// catches every tap under the tutorial's prompts) and the money tip, which closes at the first
// step of its scale-in motion (nothing in the game opens it).
#include "engine/scene/Scene.h"
#include "game/ui/UIData.h"

namespace ZorviGame {

class Page_MaskPanel : public UIPanel<Page_MaskPanelData> {
 public:
  static constexpr const char* Name = "Page_MaskPanel";
};

class Page_ShowTip : public UIPanel<Page_ShowTipData> {
 public:
  static constexpr const char* Name = "Page_ShowTip";
  engine::SceneObject* Main = nullptr;
  engine::SceneObject* Text_Money = nullptr;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;
};

}  // namespace ZorviGame
