/*
 * Runs one dialogue line as a two-state machine on Index. ShowDialoge resets it to 0 and starts
 * the typing tween; either the tween's completion or a tap on the box moves it to 1. The skip
 * button stays hidden until that move, and after it a tap on either one sends the same event.
 */
#include "game/ui/guide/Page_Guide.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "game/core/EventManager.h"
#include "game/core/Util.h"
#include "game/ui/Page_Widgets.h"

namespace ZorviGame {

namespace {
// Characters, not bytes: the lines are in five languages.
size_t CharCount(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, so passing over them counts each code point
  // once: a two-byte "é" adds 1.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

void Page_Guide::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  engine::SceneObject* root = gameObject();
  Down = widgets::Find(root, "Down");
  Image_Icon = widgets::Find(root, "Image_Icon");
  Text_NpcDialoge = widgets::Find(root, "Text_NpcDialoge");
  Button_Skip = widgets::Find(root, "Button_Skip");
  widgets::OnClick(widgets::Find(root, "Button_Dialoge"), [this] { ShowAllText(); });
  widgets::OnClick(Button_Skip, [this] { Skip(); });
  widgets::SetActive(Button_Skip, false);
  widgets::SetActive(Down, false);
}

void Page_Guide::OnClose() {
  UIPanel::OnClose();
  // The tween's completion captures this panel, so it must not go on running after the close.
  if (Tweener.IsActive()) Tweener.Kill();
}

void Page_Guide::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  Down = Image_Icon = Text_NpcDialoge = Button_Skip = nullptr;
}

void Page_Guide::ShowDialoge(const std::string& NpcDialoge, const std::string&, std::function<void()> action) {
  Dialoge = NpcDialoge;
  Index = 0;
  widgets::SetActive(Button_Skip, false);
  if (Down) {
    Down->SetActive(true);
    Util::DoRectMoveUp(Down);
  }
  auto* text = widgets::TextOf(Text_NpcDialoge);
  auto done = [this, action = std::move(action)] {
    widgets::SetActive(Button_Skip, true);
    Index = 1;
    if (action) action();
  };
  // Without a text component there is nothing to type, so the line counts as whole at once and
  // action runs before this method returns.
  if (!text) {
    done();
    return;
  }
  text->SetText({});
  // A line of 60 characters types for 2 seconds, whatever its length in bytes.
  const float seconds = static_cast<float>(CharCount(Dialoge)) / kCharsPerSecond;
  Tweener = engine::ui::DOText(text, Dialoge, seconds)
                .SetEase(engine::tween::Ease::Linear)
                .SetUpdate(true)
                .OnComplete(std::move(done));
}

void Page_Guide::ShowAllText() {
  if (Index == 1) {
    EventManager::Instance()->Send(EventID::FinishOneGuide);
    return;
  }
  if (Index != 0) return;
  // The tween has to stop first, or its next update would overwrite the full line.
  if (Tweener.IsActive()) Tweener.Kill();
  widgets::SetText(Text_NpcDialoge, Dialoge);
  widgets::SetActive(Button_Skip, true);
  Index = 1;
}

void Page_Guide::Skip() { EventManager::Instance()->Send(EventID::FinishOneGuide); }

engine::ui::Button* Page_Guide::BackButton() const {
  return Button_Skip ? Button_Skip->GetComponent<engine::ui::Button>() : nullptr;
}

}  // namespace ZorviGame
