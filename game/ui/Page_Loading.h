#pragma once
// The loading screen of every start: the music begins, the bar fills over three seconds, then the
// screen closes (which lets the first tutorial start and gives the camera back).
#include "game/ui/UIData.h"

namespace ZorviGame {

class Page_Loading : public UIPanel<Page_LoadingData> {
 public:
  static constexpr const char* Name = "Page_Loading";
  static constexpr float kFillSeconds = 3.0f;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;

 private:
  engine::SceneObject* _progress = nullptr;  // "Image_ProgressFn"
};

}  // namespace ZorviGame
