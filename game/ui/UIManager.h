#pragma once
// The panel manager: opens, closes, hides, shows and finds panels by type (or by name), places
// each in a drawing layer of the UI root, and keeps the record of pop-up opens that the tutorial
// waits on.
//
//   GameEntry::UI()->OpenUI<Page_LevelUp>(UILevel::PopUI, data);   // one instance per type
//   GameEntry::UI()->OpenUI("Page_Loading", UILevel::PopUI);        // by name (registered or not)
//   GameEntry::UI()->CloseUI<Page_LevelUp>();
//
// A panel's layout is "Layouts/<Name>.json"; a name without a layout gets an empty full-screen
// panel. A name without a registered class (RegisterPanel<T>) gets the plain UIBase behaviour.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/Singleton.h"
#include "game/ui/UIBase.h"

namespace engine {
class Scene;
class SceneObject;
namespace render {
class Camera;
}
}  // namespace engine

namespace ZorviGame {

std::string_view UILevelName(UILevel level);

enum class UIID : int { None = 0, Page_LevelUp = 1, Page_Task = 2, Page_UnLockBuilding = 3, Page_Treasury = 4, Page_DataUI = 5 };
// The enumerator's name, which is the panel's name ("" for None or an unknown value).
std::string_view UIIDName(UIID id);

class UIManager : public Singleton<UIManager> {
 public:
  using PanelFactory = std::function<UIBase*(engine::SceneObject* root)>;

  // One record per panel ever created, in creation order; a closed panel's record stays with
  // open cleared and no panel.
  struct OpenedPanel {
    std::string name;
    UILevel level = UILevel::PopUI;
    std::shared_ptr<IUIData> data;  // the panel's data, kept from its first open
    bool open = true;               // not closed (a hidden panel is still open)
    int serial = 0;                 // tells a re-created panel from the one closed before it
    UIBase* panel = nullptr;
  };
  // Every open call in order, for the launcher's report and for tests.
  struct OpenCall {
    std::string name;
    UILevel level = UILevel::PopUI;
    std::shared_ptr<IUIData> data;  // as passed to this call
  };
  // One entry per open call at PopUI; the entry counts while its panel is open.
  struct PopEntry {
    std::string name;
    int serial = 0;
  };

  ~UIManager() override;
  void OnSingletonInit() override;

  // Something that lives with the UI from its start (the developer panel): made whenever a UI
  // root is made.
  using ResidentFactory = std::function<void(UIManager& ui)>;
  static void RegisterResident(ResidentFactory make) { Residents().push_back(std::move(make)); }

  // Makes the class T the panel of the name T::Name for opens by name.
  template <class T>
  static void RegisterPanel() {
    Factories()[T::Name] = [](engine::SceneObject* root) -> UIBase* { return root->AddComponent<T>(); };
  }

  // ---- Opening and closing --------------------------------------------------------------
  // Creates the panel if none of that type is open (layout, layer, name, OnInit), then runs
  // OnOpen and shows it. An open at PopUI is appended to AllPopUI every time.
  template <class T>
  T* OpenUI(UILevel canvasLevel, std::shared_ptr<IUIData> uiData = nullptr) {
    return dynamic_cast<T*>(
        Open(T::Name, canvasLevel, std::move(uiData),
             [](engine::SceneObject* root) -> UIBase* { return root->AddComponent<T>(); }));
  }
  UIBase* OpenUI(std::string_view name, UILevel canvasLevel, std::shared_ptr<IUIData> uiData = nullptr);
  UIBase* OpenUI(UIID id, UILevel canvasLevel, std::shared_ptr<IUIData> uiData = nullptr);

  // Runs OnClose, forgets the panel and destroys it; nothing when none is open.
  template <class T>
  void CloseUI() { CloseUI(std::string_view(T::Name)); }
  void CloseUI(std::string_view name);
  void CloseUI(UIBase* ui);

  // Deactivates / activates the panel (OnHide / OnShow); a hidden panel keeps its state and
  // receives no events.
  template <class T>
  void HideUI() { HideUI(std::string_view(T::Name)); }
  void HideUI(std::string_view name);
  template <class T>
  void ShowUI() { ShowUI(std::string_view(T::Name)); }
  void ShowUI(std::string_view name);

  template <class T>
  T* GetUI() const { return dynamic_cast<T*>(GetUI(std::string_view(T::Name))); }
  UIBase* GetUI(std::string_view name) const;
  bool IsOpen(std::string_view name) const { return GetUI(name) != nullptr; }

  void HideAllUI();
  void CloseAllUI();

  // The UI root (made on first use) and the camera that draws the UI (its child "UICamera").
  engine::SceneObject* GetUIRoot();
  engine::render::Camera* GetUICamera();
  // The container of a layer.
  engine::SceneObject* GetLayer(UILevel level);

  // Entries of AllPopUI whose panel is still open (hidden ones count).
  int GetAllTopUICount() const;

  // The system back action: the topmost shown panel that has a back button (UIBase::BackButton)
  // gets it pressed, unless it refuses (UIBase::AllowBack); panels under it are never reached.
  // Nothing happens on the bare HUD. True when a button was pressed (the panel's own guards may
  // still ignore the press, as during its closing motion).
  bool Back();
  // The panel Back() would act on, or null.
  UIBase* BackTarget();

  const std::vector<OpenCall>& OpenCalls() const { return calls_; }
  const std::vector<OpenedPanel>& Panels() const { return panels_; }
  std::vector<PopEntry> AllPopUI;

 private:
  friend class UIBase;
  // A panel object destroyed from outside (a scene cleared): closed and forgotten.
  void PanelDestroyed(UIBase* ui);
  static std::unordered_map<std::string, PanelFactory>& Factories();
  static std::vector<ResidentFactory>& Residents();
  UIBase* Open(std::string_view name, UILevel level, std::shared_ptr<IUIData> data, const PanelFactory& make);
  OpenedPanel* FindOpen(std::string_view name);
  const OpenedPanel* FindOpen(std::string_view name) const;
  OpenedPanel* FindOpen(const UIBase* ui);
  void Close(OpenedPanel* record);

  std::vector<OpenedPanel> panels_;
  std::vector<OpenCall> calls_;
  engine::SceneObject* root_ = nullptr;
  int rootListener_ = 0;
  engine::Scene* listenScene_ = nullptr;
  int nextSerial_ = 1;
};

}  // namespace ZorviGame
