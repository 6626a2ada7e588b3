#pragma once
// The steps a tutorial tree is made of: talk, point at a building or a button, follow something
// with the camera, fly the camera to a building, reveal or highlight a HUD button, mask the input,
// close a panel, lock the camera, and complete the tutorial. Most hear FinishOneGuide, the report
// of the player's actions; a step that waits for a numbered report finishes only on its number.
// RegisterGuideTasks() makes them tree tasks under their class names.
#include <memory>
#include <string>

#include "engine/bt/Task.h"
#include "engine/bt/Variables.h"
#include "game/agents/Action_Ex.h"
#include "game/data/DataIDs.h"
#include "game/progression/GuideID.h"
#include "game/ui/UIManager.h"

namespace engine {
class SceneObject;
namespace render {
class Camera;
}
}  // namespace engine

namespace ZorviGame {

class Guide2D;
class Page_Guide;

namespace guide {
// The world stops (time scale 0) or goes on (1).
void Pause();
void Resume();
// The player can no longer drag or pinch the world camera.
void CameraTouchOff();
}  // namespace guide

// A line of the host's, typed into the dialogue panel; done when the player moves on.
class NpcTalk : public Action_Ex {
 public:
  std::string DialogeKey;
  bool NeedTimeScale = false;
  bool NeedRecoveryTimeScale = false;
  bool NeedShowOrHideDataUI = false;
  bool IsFinish = false;
  engine::bt::Var<UIBase*> Ui;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;
};

// Settings of every pointing or waiting step.
class GuideBase : public Action_Ex {
 public:
  bool Auto = false;  // read by no step
  bool Event = false;
  int EventIndex = 0;
  bool IsComplete = false;
  bool NoTimeScale = false;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;

 protected:
  // A FinishOneGuide carrying EventIndex (only when Event is set).
  bool IsMyEvent(int eventID, const EventArgs& args) const;
};

// Points at a building (Bool3D) or at a button of a panel (Bool2D) and waits for the tap. When
// the panel closes under the pointer before the step is done (its close button, its countdown),
// the step fails, so that the tree can lead the player back to it.
class Guide_ShowTip : public GuideBase {
 public:
  ~Guide_ShowTip() override;
  bool Bool3D = false;
  bool Bool2D = false;
  ZorviGame::BuildingID BuildingID = ZorviGame::BuildingID::None;
  std::string PointName;
  UIID SelectUi = UIID::None;
  std::string ButtonName;
  int ItemIndex = 0;

  UIBase* Ui = nullptr;
  ZorviGame::Guide2D* Guide2D = nullptr;
  engine::SceneObject* GameEntery = nullptr;
  engine::render::Camera* UiCamera = nullptr;
  std::string _cameraMoveGuid;
  engine::SceneObject* TarGetButton = nullptr;
  engine::SceneObject* Item = nullptr;
  engine::SceneObject* Target = nullptr;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
  void OnEnd() override;
  void DoEvent(int eventID, const EventArgs& args) override;
  // The pointer on a building was tapped.
  void AddListener3D(ZorviGame::BuildingID id);

 private:
  void PointAtWorld();
  void WatchPointer();
  void StopWatching();
  int _watch = 0;
  bool _pointerLost = false;
  // Expires with the step, so a camera flight that arrives later finds it gone.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
  void PointAtButton();
  void ReturnPointer();
  // A pointer with nothing to point at would wait for a tap no one can make.
  void NothingToPointAt(const std::string& what);
};

// The camera follows a bus (a new one from the pool "Bus1") or a named thing on the map until it
// reaches a point, or until a numbered report.
class Guide_CameraALong : public GuideBase {
 public:
  static constexpr float kReachDistance = 1.2f;
  std::string TargetName;
  std::string PointName;
  int TimeScale = 1;
  bool NeedFindCustomer = false;
  engine::SceneObject* Target = nullptr;
  engine::SceneObject* Pos = nullptr;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;

 private:
  void FindTarget();
  bool _following = false;
};

// Flies the camera to a building; without JustMove the treasury panel opens there.
class CameraFocus : public Action_Ex {
 public:
  ZorviGame::BuildingID BuildingID = ZorviGame::BuildingID::None;
  bool JustMove = false;
  float Speed = 100;
  bool IsFinish = false;
  std::string _cameraMoveGuid;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;

 private:
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// Reveals the HUD's task ("任务") or research ("研究") button.
class ShowDataUI : public Action_Ex {
 public:
  std::string UIName;
  bool CompleteByEvent = false;
  bool IsComplete = false;
  engine::bt::Var<UIBase*> Ui;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;

 protected:
  virtual bool LocksCamera() const { return false; }
};

class Guide_ShowDataUI : public ShowDataUI {
 protected:
  bool LocksCamera() const override { return true; }
};

// Asks the HUD to highlight an icon; the HUD's highlight never calls back, so these stay Running
// until the tree leaves them (a parallel branch ends them).
class ShowDataUIButton : public Action_Ex {
 public:
  std::string IconName;
  bool CompleteByEvent = false;
  bool IsComplete = false;
  bool EventReceved = false;
  engine::bt::Var<UIBase*> Ui;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;

 protected:
  virtual float Seconds() const { return 1; }
  virtual bool ByEvent() const { return CompleteByEvent; }
};

class Guide_ButtonShow : public GuideBase {
 public:
  std::string IconName;
  bool EventReceved = false;
  engine::bt::Var<UIBase*> Ui;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;
};

// Opens (MaskOpen) or closes the full-screen input mask under the tutorial's prompts.
class Guide_BoolMask : public GuideBase {
 public:
  bool MaskOpen = false;
  UIBase* Ui = nullptr;
  UIBase* Page_Mask = nullptr;

  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override { return engine::bt::Status::Success; }
};

// Shows the treasury panel's unlock button.
class ShowUnlockButton : public Action_Ex {
 public:
  engine::bt::Var<UIBase*> Ui;
  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override { return engine::bt::Status::Success; }
};

// Closes the building upgrade panel.
class CloseUi : public Action_Ex {
 public:
  engine::bt::Var<UIBase*> Ui;
  void Configure(engine::bt::Settings& s) override;
  void OnStart() override;
  engine::bt::Status OnUpdate() override { return engine::bt::Status::Success; }
};

class SetCameraTouch : public Action_Ex {
 public:
  void OnStart() override;
  engine::bt::Status OnUpdate() override { return engine::bt::Status::Success; }
};

// Completes the tutorial (after a report, with CompleteByEvent): vehicles start and the HUD
// refreshes.
class CompleteGuide : public Action_Ex {
 public:
  ZorviGame::GuideID GuideID = ZorviGame::GuideID::新手引导;
  bool CompleteByEvent = false;
  bool IsComplete = false;

  void Configure(engine::bt::Settings& s) override;
  engine::bt::Status OnUpdate() override;
  void DoEvent(int eventID, const EventArgs& args) override;
};

// Marks a tutorial done without touching the tutorial manager.
class JustCompleteGuide : public engine::bt::Task {
 public:
  ZorviGame::GuideID GuideID = ZorviGame::GuideID::新手引导;
  void Configure(engine::bt::Settings& s) override;
  engine::bt::Status OnUpdate() override;
};

// Registers the steps above as tree tasks (idempotent).
void RegisterGuideTasks();

}  // namespace ZorviGame
