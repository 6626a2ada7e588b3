#pragma once
// The tutorial's dialogue panel: the host at the bottom of the screen with a speech box whose line
// types itself at 30 characters a second, also while the world is paused. A tap on the box while
// it types shows the whole line; a tap on a whole line, or on the skip button, tells the running
// tutorial the player is done with it (FinishOneGuide without a step number).
#include <functional>
#include <string>

#include "engine/tween/Tween.h"
#include "game/ui/UIData.h"

namespace ZorviGame {

struct Page_GuideData : IUIData {};

class Page_Guide : public UIPanel<Page_GuideData> {
 public:
  static constexpr const char* Name = "Page_Guide";
  static constexpr float kCharsPerSecond = 30;

  engine::tween::Tween Tweener;
  int Index = 0;  // 0 while the line types, 1 once it is whole
  std::string Dialoge;
  engine::SceneObject* Down = nullptr;
  engine::SceneObject* Image_Icon = nullptr;
  engine::SceneObject* Text_NpcDialoge = nullptr;
  engine::SceneObject* Button_Skip = nullptr;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;

  // Types the line into the box; action runs when the typing ends by itself. IconName is unused.
  void ShowDialoge(const std::string& NpcDialoge, const std::string& IconName, std::function<void()> action);
  // The box's tap: the whole line at once, or (once whole) the step is done.
  void ShowAllText();
  // The skip button: the step is done.
  void Skip();
  // The back action (Escape) is the skip button: it moves the talk on once the line is whole and
  // never reaches the panels under the talk.
  engine::ui::Button* BackButton() const override;
};

}  // namespace ZorviGame
