#pragma once
// The on-screen tip: a short message that pops up in the middle of the screen, stays a moment,
// then drifts up and fades ("钱不够了", "无网络", "Pay Successful!"). One tip at a time: a new one
// cuts the old one off. It also switches the indicator that covers a purchase in progress.
//
// It lives in the top UI layer: its own object (with the opacity group) holds the tip box from
// the layout "Page_Tips" ("Bg" with the label "Bg/Text_Msg"); the purchasing indicator is the
// layout "Page_Puchasing" beside it.
#include <string>
#include <string_view>

#include "game/core/SceneObject_Ex.h"
#include "game/core/Singleton.h"

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace ZorviGame {

class TipsManager : public SceneObject_Ex, public Singleton<TipsManager> {
 public:
  static constexpr float kPopSeconds = 0.25f;
  static constexpr float kStaySeconds = 0.75f;
  static constexpr float kLeaveSeconds = 0.5f;
  static constexpr float kRise = 100;  // canvas units

  engine::SceneObject* _transBg = nullptr;
  engine::ui::Text* _txtMsg = nullptr;
  engine::ui::CanvasGroup* _canvasGroup = nullptr;
  engine::SceneObject* objPuchasing = nullptr;

  // Places itself in the top UI layer with its layouts (when the scene has not), hides the tip.
  void OnSingletonInit() override;

  // The text is the key's localized value, or the key itself when isLocalization is false.
  void ShowTips(std::string_view key, bool isLocalization = true);
  void ShowPuchasing(bool show);

 protected:
  void OnDestroy() override;

 private:
  void BuildFromLayouts();
  bool _initialised = false;
};

}  // namespace ZorviGame
