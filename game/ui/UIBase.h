#pragma once
// The base of every panel, its data record and the drawing layers.
//
//   struct Page_TaskData : IUIData {};
//   class Page_Task : public UIPanel<Page_TaskData> {
//    public:
//     static constexpr const char* Name = "Page_Task";
//     void OnOpen(std::shared_ptr<IUIData> d) override { UIPanel::OnOpen(d); ... }
//   };
//
// The panel manager creates the panel on its layout's root object and runs the hooks in this
// order: OnInit (first open only), OnOpen, OnShow; OnHide / OnShow while it is hidden and shown;
// OnClose when it closes; ClearUIComponents when its object is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/EventManager.h"
#include "game/ui/ResLoader.h"

namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace ZorviGame {

// Drawing layers, lowest first.
enum class UILevel : int { Bg = 0, Common = 1, PopUI = 2, CanvasPanel = 3 };

// Base of every panel's data record.
struct IUIData {
  virtual ~IUIData() = default;
};

class UIBase : public engine::Behaviour {
 public:
  ~UIBase() override;

  // The panel accepts a close request (set at init and on show; cleared on hide, close, and
  // once a close has been requested).
  bool m_HandleAble = false;

  // ---- Hooks, in slot order -------------------------------------------------------------
  virtual void OnShow();
  virtual void OnHide();
  // Drops the references to child widgets and the data object.
  virtual void ClearUIComponents();
  virtual void OnInit(std::shared_ptr<IUIData> uiData);
  // The argument is ignored here: a re-open keeps the data of the first open.
  virtual void OnOpen(std::shared_ptr<IUIData> uiData);
  virtual void OnClose();
  virtual void DoEvent(int eventID, const EventArgs& param);

  // Runs `action` (the closing motion that ends in UIManager::CloseUI) only when the panel
  // accepts a close; a second request, or one while hidden, is ignored.
  void CloseUI(std::function<void()> action);
  // Closes this panel through the manager, once (the common close button).
  void CloseSelf();
  // The same once `motion` (a panel motion such as Util::DoRectMoveDown) has run on target; at
  // once without a target.
  using CloseMotion = void (*)(engine::SceneObject*, std::function<void()>);
  void CloseSelfAfter(CloseMotion motion, engine::SceneObject* target);

  // ---- The system back action (Escape, the mouse's back button) -------------------------
  // Whether the back action may close this panel when it is the topmost one; refusing also
  // keeps the panels below it open. The web checkout refuses, as it refuses the system back.
  virtual bool AllowBack() { return true; }
  // The control the back action presses: the panel's close button ("Btn_Close"), so the same
  // guards hold as for a tap. Null for a panel without one (the HUD, the loading screen): the
  // back action passes over it.
  virtual engine::ui::Button* BackButton() const;

  // Shows or hides the whole panel by the game's panel switch (GameManager::ShowUI).
  void ApplyShowUISwitch();

  // Gray look for every image under btn (and every text when isText); the look only.
  void SetState(engine::SceneObject* btn, bool isGray, bool isText);

  // The panel's data object (an empty IUIData when none was given).
  const std::shared_ptr<IUIData>& UIData() const { return _uiData; }
  ResLoader* Loader() const { return _loader; }
  const std::string& PanelName() const { return _panelName; }
  UILevel Level() const { return _level; }
  bool IsInit() const { return m_IsInit; }
  bool NeedLockCameraTouch() const { return _needLockCameraTouch; }
  // A child widget by name or path ("Main/Btn_Close"); null when it is not there.
  engine::SceneObject* Child(std::string_view path) const;

 protected:
  void OnDestroy() override;
  // Stores the data for this panel; typed panels keep only their own data class.
  virtual void StoreData(std::shared_ptr<IUIData> uiData);

  std::vector<EventID> _events;
  bool m_IsInit = false;
  bool _needLockCameraTouch = false;
  std::shared_ptr<IUIData> _uiData;
  ResLoader* _loader = nullptr;

 private:
  friend class UIManager;
  void Gate(int eventID, const EventArgs& args);
  void Unsubscribe();
  std::string _panelName;
  UILevel _level = UILevel::PopUI;
  EventManager* subscribedTo_ = nullptr;
  std::shared_ptr<int> life_;
};

// A panel with its own data class: OnInit keeps the given data when it is a TData, else a new
// empty one; Data() makes an empty one when none is stored.
template <class TData>
class UIPanel : public UIBase {
 public:
  using DataType = TData;
  TData& Data() {
    if (!_data) {
      _data = std::make_shared<TData>();
      _uiData = _data;
    }
    return *_data;
  }
  void ClearUIComponents() override {
    UIBase::ClearUIComponents();
    _data.reset();
  }

 protected:
  void StoreData(std::shared_ptr<IUIData> uiData) override {
    _data = std::dynamic_pointer_cast<TData>(uiData);
    if (!_data) _data = std::make_shared<TData>();
    _uiData = _data;
  }
  std::shared_ptr<TData> _data;
};

}  // namespace ZorviGame
