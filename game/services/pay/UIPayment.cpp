/*
 * Drives the payment sheet: it slides in on opening, builds a row for each channel of a received
 * configuration and slides out on closing. A configuration comes in through DoEvent, ListMethods
 * turns it into rows, and a tapped row hands its channel code to the caller's onPick. OnInit has
 * to find the scene nodes before the other methods can use them, and a node that is missing is
 * skipped.
 */
#include "game/services/pay/UIPayment.h"

#include <any>

#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "engine/ui/Selectable.h"
#include "game/services/pay/IAPManager.h"
#include "game/services/pay/WebViewDialog.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

using engine::tween::Ease;

void PaymethodItem::SetTitle(std::string title) {
  // The title is stored even without a text component, so Title() still answers.
  _title = std::move(title);
  if (name) name->SetText(_title);
}

void UIPayment::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  engine::SceneObject* root = gameObject();
  imgMask = widgets::Find(root, "imgMask");
  Bg = widgets::Find(root, "Bg");
  btnClose = widgets::Find(root, "btnClose");
  Content = widgets::Find(root, "Content");
  widgets::OnClick(btnClose, [this] { OnCloseClick(); });
}

void UIPayment::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  imgMask = Bg = btnClose = Content = nullptr;
  uiItems.clear();
}

bool UIPayment::AllowBack() {
  WebViewDialog* web = GameContext::HasCurrent() ? GameContext::Current().Peek<WebViewDialog>() : nullptr;
  // onClose is true while no checkout is open, also before the first Open, so in that state the
  // back action falls through to the sheet.
  if (web && !web->onClose) {
    web->needClose = true;
    return false;
  }
  return true;
}

engine::ui::Button* UIPayment::BackButton() const {
  return btnClose ? btnClose->GetComponent<engine::ui::Button>() : nullptr;
}

void UIPayment::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  // Without this reset a sheet opened again would ignore its close button, as OnCloseClick leaves
  // the flag set.
  _closing = false;
  // A new purchase lists its own methods once they come.
  ClearItems();
  widgets::PlaySound("yx_popup");
  if (auto* mask = imgMask ? imgMask->GetComponent<engine::ui::Image>() : nullptr) {
    engine::tween::Kill(imgMask);
    mask->color.a = 0;
    engine::ui::DOFade(mask, 0.5f, 0.25f).SetUpdate(true);
  }
  if (auto* rt = Bg ? Bg->GetComponent<engine::ui::RectTransform>() : nullptr) {
    // Stops a slide left over from the last close, which would otherwise move the sheet against
    // the new one.
    engine::tween::Kill(Bg);
    rt->anchoredPosition.y = 0;
    engine::ui::DOAnchorPosY(rt, kBodyTop, 0.25f).SetEase(Ease::OutBack).SetUpdate(true);
  }
}

void UIPayment::DoEvent(int eventID, const EventArgs& param) {
  if (eventID == static_cast<int>(EventID::UpdateMethod) && !param.empty()) {
    // The pointer form of any_cast gives null for another type, so an event with an unexpected
    // parameter is ignored instead of throwing.
    if (const auto* config = std::any_cast<Pay::PayConfigResp>(&param[0])) UpdateMethod(*config);
  } else if (eventID == static_cast<int>(EventID::Purchasing) && !param.empty()) {
    const auto* ok = std::any_cast<bool>(&param[0]);
    // Closes at once without the slide; a false value leaves the sheet open.
    if (ok && *ok) UIManager::Instance()->CloseUI(this);
  }
}

void UIPayment::ClearItems() {
  // Hidden at once (a new list never shows old entries), destroyed at the end of the frame.
  for (PaymethodItem* item : uiItems) {
    engine::SceneObject* o = item ? item->gameObject() : nullptr;
    if (!o) continue;
    o->SetActive(false);
    o->scene()->Destroy(o);
  }
  uiItems.clear();
}

void UIPayment::UpdateMethod(const Pay::PayConfigResp& config) {
  ListMethods(config, [](const Pay::Attributions& g, const Pay::ChannelInfo&) { return g.desc; },
              [](const std::string& channel) { IAPManager::Instance()->OnPaymethodClick(channel); });
}

// Rows follow the configuration's own order, group by group: groups with two channels and one
// channel give three rows, and a group without channels gives none. The old rows go first, even
// when there is nothing new to list.
void UIPayment::ListMethods(const Pay::PayConfigResp& config, const TitleFn& title,
                            const std::function<void(const std::string&)>& onPick) {
  ClearItems();
  if (!Content) return;
  for (const auto& group : config.attributions) {
    for (const auto& channel : group.channel_infos) {
      engine::SceneObject* o = engine::ui::LoadLayout(kItemLayout, Content).root;
      if (!o) return;
      auto* item = o->AddComponent<PaymethodItem>();
      item->name = widgets::TextOf(widgets::Find(o, "name"));
      item->SetTitle(title(group, channel));
      item->attribution = channel.attribution_code;
      item->channelName = channel.channel_code;
      widgets::SetText(widgets::Find(o, "Text_Channel"), channel.channel_code);
      // The click comes long after this loop, when config may be gone, so the handler holds its
      // own copies of the code and of onPick.
      const std::string channelName = channel.channel_code;
      widgets::OnClick(widgets::Find(o, "Button"), [onPick, channelName] { onPick(channelName); });
      o->SetActive(true);
      uiItems.push_back(item);
    }
  }
}

void UIPayment::OnCloseClick() {
  if (_closing) return;
  // Set before the slide starts, so a second tap during its 0.25 s does not start another close.
  _closing = true;
  if (auto* mask = imgMask ? imgMask->GetComponent<engine::ui::Image>() : nullptr) engine::ui::DOFade(mask, 0, 0.1f).SetUpdate(true);
  auto close = [this] { UIManager::Instance()->CloseUI(this); };
  if (auto* rt = Bg ? Bg->GetComponent<engine::ui::RectTransform>() : nullptr) {
    engine::tween::Kill(Bg);
    // The panel is closed only when the slide has ended; without a body to slide it closes
    // immediately.
    engine::ui::DOAnchorPosY(rt, 0, 0.25f).SetEase(Ease::InBack).SetUpdate(true).OnComplete(close);
  } else {
    close();
  }
}

}  // namespace ZorviGame
