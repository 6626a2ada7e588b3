/*
 * Carries a panel from first open to destruction. OnInit takes a loader, subscribes one gate per
 * event ID, stores the data and may switch off camera dragging; OnClose undoes all but the data.
 * OnDestroy reports to the manager, which runs OnClose if the panel still counts as open.
 * m_HandleAble lets one close request through per show.
 */
#include "game/ui/UIBase.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/Singleton.h"
#include "game/core/Util.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/CameraManager.h"

namespace ZorviGame {

namespace {
// The gate's identity: (panel, this tag) stands for (panel, handler member).
constexpr int kGateTag = 0x55494221;
}  // namespace

UIBase::~UIBase() {
  Unsubscribe();
  ResLoader::Recycle(_loader);
  _loader = nullptr;
}

void UIBase::OnShow() { m_HandleAble = true; }

void UIBase::OnHide() { m_HandleAble = false; }

void UIBase::ClearUIComponents() { _uiData.reset(); }

void UIBase::StoreData(std::shared_ptr<IUIData> uiData) {
  _uiData = uiData ? std::move(uiData) : std::make_shared<IUIData>();
}

void UIBase::OnInit(std::shared_ptr<IUIData> uiData) {
  m_HandleAble = true;
  if (!_loader) _loader = ResLoader::Allocate();
  if (!subscribedTo_) {
    auto* bus = EventManager::Instance();
    life_ = std::make_shared<int>(0);
    _events.assign(AllEventIDs().begin(), AllEventIDs().end());
    for (EventID id : _events) {
      EventHandler gate(this, kGateTag, [this](int e, const EventArgs& a) { Gate(e, a); });
      gate.GuardedBy(life_);
      bus->Register(id, std::move(gate));
    }
    subscribedTo_ = bus;
  }
  m_IsInit = true;
  StoreData(std::move(uiData));
  // The first panel to open while the player can drag the world takes that away until it closes.
  auto* camera = CameraManager::Instance();
  // A panel opened over the first one finds dragging already off and leaves its flag false, so
  // closing it does not switch dragging back on.
  if (camera->IsEnableCameraTouch()) {
    _needLockCameraTouch = true;
    camera->EnableCameraTouch(false);
  }
}

void UIBase::OnOpen(std::shared_ptr<IUIData>) {}

void UIBase::OnClose() {
  m_HandleAble = false;
  if (!m_IsInit) return;
  ResLoader::Recycle(_loader);
  _loader = nullptr;
  Unsubscribe();
  if (_needLockCameraTouch) {
    _needLockCameraTouch = false;
    if (GameContext::HasCurrent()) CameraManager::Instance()->EnableCameraTouch(true);
  }
}

void UIBase::DoEvent(int, const EventArgs&) {}

void UIBase::CloseUI(std::function<void()> action) {
  if (!m_HandleAble) return;
  // Cleared before the action runs, so a second tap during a closing motion is dropped; OnShow
  // sets it again.
  m_HandleAble = false;
  if (action) action();
}

void UIBase::CloseSelf() {
  CloseUI([this] { UIManager::Instance()->CloseUI(this); });
}

engine::ui::Button* UIBase::BackButton() const {
  auto* close = gameObject() ? widgets::Find(gameObject(), "Btn_Close") : nullptr;
  return close ? close->GetComponent<engine::ui::Button>() : nullptr;
}

void UIBase::CloseSelfAfter(CloseMotion motion, engine::SceneObject* target) {
  CloseUI([this, motion, target] {
    auto done = [this] { UIManager::Instance()->CloseUI(this); };
    // The motion has to call done: until then the panel stays open and refuses further close
    // requests.
    if (target && motion)
      motion(target, done);
    else
      done();
  });
}

void UIBase::ApplyShowUISwitch() {
  // Only the alpha changes; the object stays active, so Gate still passes events on.
  Util::GetOrAddComponent<engine::ui::CanvasGroup>(gameObject())->alpha = GameManager::Instance()->ShowUI ? 1.0f : 0.0f;
}

void UIBase::SetState(engine::SceneObject* btn, bool isGray, bool isText) {
  if (!btn) return;
  const std::string material = _loader ? _loader->LoadMaterial(isGray ? engine::ui::kGrayMaterial : "")
                                       : std::string(isGray ? engine::ui::kGrayMaterial : "");
  for (auto* image : btn->GetComponentsInChildren<engine::ui::Image>(true)) image->SetMaterial(material);
  // Text grayed with isText needs isText again when the gray is lifted, or it keeps the gray
  // material.
  if (isText)
    for (auto* text : btn->GetComponentsInChildren<engine::ui::Text>(true)) text->SetMaterial(material);
}

engine::SceneObject* UIBase::Child(std::string_view path) const {
  return gameObject() ? gameObject()->Find(path) : nullptr;
}

void UIBase::OnDestroy() {
  Unsubscribe();
  // When the object is destroyed from outside, the manager calls OnClose after this, so an OnClose
  // override can't count on the data or widget references still being there.
  ClearUIComponents();
  // Destroyed by someone other than the manager (a scene being cleared): the manager forgets it.
  if (GameContext::HasCurrent())
    if (auto* ui = GameContext::Current().Peek<UIManager>()) ui->PanelDestroyed(this);
}

void UIBase::Gate(int eventID, const EventArgs& args) {
  // A hidden panel stays subscribed but its events are dropped, not queued; a panel that must
  // catch up does so in OnShow.
  if (gameObject() && gameObject()->activeInHierarchy()) DoEvent(eventID, args);
}

void UIBase::Unsubscribe() {
  life_.reset();
  if (!subscribedTo_) return;
  // The game may already be gone (a test tearing its world down): only the current bus is touched.
  if (GameContext::HasCurrent() && GameContext::Current().Peek<EventManager>() == subscribedTo_) {
    // The handler body is empty because this and kGateTag alone identify the registered gate.
    const EventHandler gate(this, kGateTag, {});
    for (EventID id : _events) subscribedTo_->UnRegister(id, gate);
  }
  subscribedTo_ = nullptr;
}

}  // namespace ZorviGame
