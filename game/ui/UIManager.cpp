#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRoot.h"
#include "game/ui/GameUIComponents.h"
#include "game/ui/StandInPanels.h"

namespace ZorviGame {

std::string_view UILevelName(UILevel level) {
  switch (level) {
    case UILevel::Bg: return "Bg";
    case UILevel::Common: return "Common";
    case UILevel::PopUI: return "PopUI";
    case UILevel::CanvasPanel: return "CanvasPanel";
  }
  return "";
}

std::string_view UIIDName(UIID id) {
  switch (id) {
    case UIID::Page_LevelUp: return "Page_LevelUp";
    case UIID::Page_Task: return "Page_Task";
    case UIID::Page_UnLockBuilding: return "Page_UnLockBuilding";
    case UIID::Page_Treasury: return "Page_Treasury";
    case UIID::Page_DataUI: return "Page_DataUI";
    case UIID::None: break;
  }
  return "";
}

std::vector<UIManager::ResidentFactory>& UIManager::Residents() {
  static std::vector<ResidentFactory> residents;
  return residents;
}

std::unordered_map<std::string, UIManager::PanelFactory>& UIManager::Factories() {
  static std::unordered_map<std::string, PanelFactory> factories;
  return factories;
}

UIManager::~UIManager() {
  // The panels stay in the scene, which owns them; they only stop reporting here.
  for (auto& p : panels_) p.panel = nullptr;
  // Only a scene that is still the current engine's is touched (a test may have dropped it first).
  if (rootListener_ && engine::Engine::HasCurrent() && &engine::Engine::Current().scene() == listenScene_)
    listenScene_->RemoveObjectListener(rootListener_);
}

void UIManager::OnSingletonInit() { RegisterGameUIComponents(); }

namespace {
// Hands the system back action of each frame to the panel manager.
class BackAction : public engine::Behaviour {
 public:
  void Update() override {
    if (engine::input::Input::GetBackDown() && GameContext::HasCurrent())
      if (auto* ui = GameContext::Current().Peek<UIManager>()) ui->Back();
  }
};
}  // namespace

engine::SceneObject* UIManager::GetUIRoot() {
  if (root_) return root_;
  auto& scene = engine::Engine::Current().scene();
  // A root the scene already has (built by a tool or an earlier manager) is used as it is.
  engine::SceneObject* found = scene.Find("UIRoot");
  if (found && engine::ui::FindUIRoot(found).Layer(engine::ui::Layer::CanvasPanel)) {
    root_ = found;
  } else {
    root_ = engine::ui::CreateUIRoot(scene).root;
  }
  if (!root_->GetComponent<BackAction>()) root_->AddComponent<BackAction>();
  for (const ResidentFactory& make : Residents()) make(*this);
  if (rootListener_ && listenScene_ == &scene) scene.RemoveObjectListener(rootListener_);
  listenScene_ = &scene;
  rootListener_ = scene.AddObjectListener([this](engine::SceneObject* o, engine::Scene::ObjectEvent e) {
    if (e == engine::Scene::ObjectEvent::Destroyed && o == root_) root_ = nullptr;
  });
  return root_;
}

engine::SceneObject* UIManager::GetLayer(UILevel level) {
  const int i = std::clamp(static_cast<int>(level), 0, 3);
  return engine::ui::FindUIRoot(GetUIRoot()).Layer(static_cast<engine::ui::Layer>(i));
}

engine::render::Camera* UIManager::GetUICamera() {
  engine::SceneObject* cam = GetUIRoot()->Find("UICamera");
  return cam ? cam->GetComponent<engine::render::Camera>() : nullptr;
}

UIManager::OpenedPanel* UIManager::FindOpen(std::string_view name) {
  for (auto& p : panels_)
    if (p.open && p.name == name) return &p;
  return nullptr;
}

const UIManager::OpenedPanel* UIManager::FindOpen(std::string_view name) const {
  return const_cast<UIManager*>(this)->FindOpen(name);
}

UIManager::OpenedPanel* UIManager::FindOpen(const UIBase* ui) {
  if (!ui) return nullptr;
  for (auto& p : panels_)
    if (p.open && p.panel == ui) return &p;
  return nullptr;
}

UIBase* UIManager::OpenUI(std::string_view name, UILevel canvasLevel, std::shared_ptr<IUIData> uiData) {
  auto it = Factories().find(std::string(name));
  if (it != Factories().end()) return Open(name, canvasLevel, std::move(uiData), it->second);
  // Without its own class or layout a panel gets its stand-in, if it has one, else the base.
  const bool hasLayout = engine::ui::LayoutExists(name);
  return Open(name, canvasLevel, std::move(uiData), [hasLayout, n = std::string(name)](engine::SceneObject* root) {
    UIBase* standIn = hasLayout ? nullptr : MakeStandInPanel(n, root);
    return standIn ? standIn : root->AddComponent<UIBase>();
  });
}

UIBase* UIManager::OpenUI(UIID id, UILevel canvasLevel, std::shared_ptr<IUIData> uiData) {
  return OpenUI(UIIDName(id), canvasLevel, std::move(uiData));
}

UIBase* UIManager::Open(std::string_view name, UILevel level, std::shared_ptr<IUIData> data,
                        const PanelFactory& make) {
  if (name.empty()) {
    engine::log::Warning("打开界面失败:没有界面名");
    return nullptr;
  }
  calls_.push_back(OpenCall{std::string(name), level, data});
  OpenedPanel* record = FindOpen(name);
  if (!record) {
    engine::SceneObject* layer = GetLayer(level);
    engine::SceneObject* root = nullptr;
    if (engine::ui::LayoutExists(name)) root = engine::ui::LoadLayout(name, layer).root;  // errors are logged
    if (!root) {
      // No layout (yet): an empty full-screen panel that lets taps through.
      root = engine::Engine::Current().scene().CreateObject(std::string(name), layer);
      root->AddComponent<engine::ui::RectTransform>()->Stretch();
    }
    root->SetName(std::string(name));
    UIBase* panel = make(root);
    panel->_panelName = std::string(name);
    panel->_level = level;
    panels_.push_back(OpenedPanel{std::string(name), level, nullptr, true, nextSerial_++, panel});
    const int serial = panels_.back().serial;
    panel->OnInit(data);
    // OnInit may have closed the panel again; look the record up afresh (the list may have grown).
    auto rec = std::find_if(panels_.begin(), panels_.end(), [&](const OpenedPanel& p) { return p.serial == serial; });
    if (rec == panels_.end() || !rec->open) return nullptr;
    rec->data = panel->UIData();
    record = &*rec;
    engine::log::Info("打开界面:" + std::string(name) + " (" + std::string(UILevelName(level)) + ")");
  }
  const int serial = record->serial;
  UIBase* panel = record->panel;
  if (level == UILevel::PopUI) AllPopUI.push_back(PopEntry{std::string(name), serial});
  panel->OnOpen(data);
  if (!FindOpen(panel)) return nullptr;  // closed itself while opening
  if (!panel->gameObject()->activeSelf()) panel->gameObject()->SetActive(true);
  panel->OnShow();
  return FindOpen(panel) ? panel : nullptr;
}

void UIManager::Close(OpenedPanel* record) {
  UIBase* panel = record->panel;
  // Forgotten first, so the panel's own close code sees it gone and a nested close does nothing.
  record->open = false;
  record->panel = nullptr;
  if (!panel) return;
  panel->OnClose();
  engine::SceneObject* o = panel->gameObject();
  if (o && !o->destroyed()) {
    o->SetActive(false);  // out of events and drawing for the rest of this frame
    o->scene()->Destroy(o);
  }
}

void UIManager::CloseUI(std::string_view name) {
  if (OpenedPanel* r = FindOpen(name)) Close(r);
}

void UIManager::CloseUI(UIBase* ui) {
  if (OpenedPanel* r = FindOpen(ui)) Close(r);
}

void UIManager::PanelDestroyed(UIBase* ui) {
  OpenedPanel* r = FindOpen(ui);
  if (!r) return;
  r->open = false;
  r->panel = nullptr;
  ui->OnClose();
}

void UIManager::HideUI(std::string_view name) {
  OpenedPanel* r = FindOpen(name);
  if (!r || !r->panel->gameObject()->activeSelf()) return;
  r->panel->gameObject()->SetActive(false);
  r->panel->OnHide();
}

void UIManager::ShowUI(std::string_view name) {
  OpenedPanel* r = FindOpen(name);
  if (!r || r->panel->gameObject()->activeSelf()) return;
  r->panel->gameObject()->SetActive(true);
  r->panel->OnShow();
}

UIBase* UIManager::GetUI(std::string_view name) const {
  const OpenedPanel* r = FindOpen(name);
  return r ? r->panel : nullptr;
}

void UIManager::HideAllUI() {
  std::vector<std::string> names;
  for (const auto& p : panels_)
    if (p.open) names.push_back(p.name);
  for (const auto& n : names) HideUI(n);
}

void UIManager::CloseAllUI() {
  std::vector<std::string> names;
  for (const auto& p : panels_)
    if (p.open) names.push_back(p.name);
  for (const auto& n : names) CloseUI(n);
}

UIBase* UIManager::BackTarget() {
  if (!root_) return nullptr;
  // Drawing order: the higher layer first, within a layer the panel opened last.
  for (int level = static_cast<int>(UILevel::CanvasPanel); level >= static_cast<int>(UILevel::Bg); --level) {
    engine::SceneObject* layer = GetLayer(static_cast<UILevel>(level));
    for (int i = layer ? layer->childCount() - 1 : -1; i >= 0; --i) {
      engine::SceneObject* o = layer->GetChild(i);
      if (!o->activeInHierarchy() || o->destroyed()) continue;
      for (auto& p : panels_)
        if (p.open && p.panel && p.panel->gameObject() == o && p.panel->BackButton()) return p.panel;
    }
  }
  return nullptr;
}

bool UIManager::Back() {
  UIBase* top = BackTarget();
  if (!top || !top->AllowBack()) return false;
  engine::ui::Button* button = top->BackButton();
  // A close button the panel hides for now (a step that must be finished) closes nothing.
  if (!button->gameObject()->activeInHierarchy() || !button->IsInteractable()) return false;
  button->Click();
  return true;
}

int UIManager::GetAllTopUICount() const {
  int n = 0;
  for (const auto& e : AllPopUI)
    for (const auto& p : panels_)
      if (p.serial == e.serial && p.open) ++n;
  return n;
}

}  // namespace ZorviGame
