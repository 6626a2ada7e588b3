/*
 * Runs the steps of a tutorial tree as small state machines: Configure fills a step's settings,
 * OnStart produces its effect and clears its flags, and OnUpdate answers Running until a flag says
 * the step is over. The flags are set from outside the tick, by DoEvent when a FinishOneGuide
 * report arrives or by a callback from a tap, a camera flight or the HUD. Time scale and camera
 * touch are global and outlive the step that changed them, so one step may pause the world and a
 * later one let it go on; the order of steps in the tree matters. Guide_ShowTip also borrows a
 * pooled pointer, which it must hand back however it ends.
 */
#include "game/ui/guide/GuideTasks.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/agents/CarDispatcher.h"
#include "game/agents/tasks/TaskUtil.h"
#include "game/core/LocalizationManager.h"
#include "game/core/PoolManager.h"
#include "game/progression/GuideManager.h"
#include "game/ui/Page_DataUI.h"
#include "game/ui/Page_LevelUp_Item.h"
#include "game/ui/Page_Task.h"
#include "game/ui/Page_Treasury.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIData.h"
#include "game/ui/guide/Guide2D.h"
#include "game/ui/guide/Page_Guide.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

namespace bt = engine::bt;
using bt::Status;

namespace guide {
// The scale is set outright, not counted: one Resume undoes several Pauses, and it also replaces a
// custom scale such as the one Guide_CameraALong sets.
void Pause() { engine::Time::SetTimeScale(0); }
void Resume() { engine::Time::SetTimeScale(1); }
// Waiting steps repeat this on every tick, so the lock holds even if something else turns touch
// back on in between. Nothing among these steps turns it on again.
void CameraTouchOff() { CameraManager::Instance()->EnableCameraTouch(false); }
}  // namespace guide

namespace {

// The action runs only while the step that started it still exists.
template <class F>
auto WhileAlive(const std::shared_ptr<int>& alive, F f) {
  // The weak pointer does not keep the step alive; it expires when the step object is destroyed,
  // not when the step merely ends. The check comes before f because f usually holds a bare this.
  // The generic parameters let one wrapper serve callbacks with a token and callbacks without
  // arguments.
  return [weak = std::weak_ptr<int>(alive), f = std::move(f)](const auto&... a) {
    if (!weak.expired()) f(a...);
  };
}

bool IsFinishOneGuide(int eventID) { return eventID == static_cast<int>(EventID::FinishOneGuide); }

UIManager* UI() { return UIManager::Instance(); }

Page_DataUI* HUD() { return UI()->GetUI<Page_DataUI>(); }

void SendRefresh() { EventManager::Instance()->Send(EventID::RefreshDataUI); }

// Null in gives null out, so callers can pass the result of a failed search straight in and test
// once.
engine::ui::RectTransform* GuideRectOf(engine::SceneObject* o) {
  return o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
}

// "Finding a panel": the first active object named after the panel where the panels live.
UIBase* FindPanel(UIID id, engine::render::Camera** uiCamera) {
  // Three things count as not found: an id without a name, no active object of that name, and an
  // object without a UIBase. In those cases uiCamera is left untouched; once the panel is found it
  // is written, possibly with null.
  const std::string_view name = UIIDName(id);
  if (name.empty()) return nullptr;
  engine::SceneObject* found = widgets::FindActive(UI()->GetUIRoot(), name);
  UIBase* panel = found ? found->GetComponent<UIBase>() : nullptr;
  if (!panel) return nullptr;
  engine::log::Info("使用UI的名字为：" + std::string(name));
  if (uiCamera) {
    // The camera is looked up from the panel's grandparent, so moving panels to another depth in
    // the hierarchy makes this lookup come back null.
    engine::SceneObject* grand = found->parent() ? found->parent()->parent() : nullptr;
    engine::SceneObject* cam = grand ? grand->Find("UICamera") : nullptr;
    *uiCamera = cam ? cam->GetComponent<engine::render::Camera>() : nullptr;
  }
  return panel;
}

// Accepts a number from 0 to 5 or a panel's exact name, and leaves out unchanged on failure. For
// example 3 is cast directly, 6 is refused, and 3.0 is refused too, since it is neither an integer
// nor a string in JSON.
bool ReadUIID(const nlohmann::json& j, UIID& out) {
  if (j.is_number_integer()) {
    const int v = j.get<int>();
    if (v < 0 || v > 5) return false;
    out = static_cast<UIID>(v);
    return true;
  }
  if (!j.is_string()) return false;
  // The range here and in the numeric branch must grow together when a panel is added to UIID, or
  // the new one cannot be named in a tree.
  for (int v = 0; v <= 5; ++v)
    if (UIIDName(static_cast<UIID>(v)) == j.get<std::string>()) {
      out = static_cast<UIID>(v);
      return true;
    }
  return false;
}

// Same contract as ReadUIID, with 0 to 7 as the numeric range and ParseGuideID deciding which
// names are known.
bool ReadGuideID(const nlohmann::json& j, GuideID& out) {
  if (j.is_number_integer()) {
    const int v = j.get<int>();
    if (v < 0 || v > 7) return false;
    out = static_cast<GuideID>(v);
    return true;
  }
  if (!j.is_string()) return false;
  const auto id = ParseGuideID(j.get<std::string>());
  if (id) out = *id;
  return id.has_value();
}

}  // namespace

// ---- NpcTalk ------------------------------------------------------------------------------------

void NpcTalk::Configure(bt::Settings& s) {
  s.Require("DialogeKey", DialogeKey);
  s.Read("NeedTimeScale", NeedTimeScale);
  s.Read("NeedRecoveryTimeScale", NeedRecoveryTimeScale);
  s.Read("NeedShowOrHideDataUI", NeedShowOrHideDataUI);
  s.Bind("Ui", Ui);
}

// The flag is cleared here because the same step object may be started again. If the page cannot
// be opened no line is shown, yet the step still waits for its report.
void NpcTalk::OnStart() {
  Action_Ex::OnStart();
  IsFinish = false;
  auto* page = dynamic_cast<Page_Guide*>(UI()->OpenUI(Page_Guide::Name, UILevel::PopUI));
  Ui.Set(page);
  if (page) page->ShowDialoge(LocalizationManager::Instance()->GetValue(DialogeKey), {}, {});
  if (NeedTimeScale) guide::Pause();
}

Status NpcTalk::OnUpdate() {
  guide::CameraTouchOff();
  if (!IsFinish) return Status::Running;
  // Resuming is a setting of its own, apart from NeedTimeScale: several lines in a row can keep
  // the world stopped, with just the last one letting it go.
  if (NeedRecoveryTimeScale) guide::Resume();
  if (NeedShowOrHideDataUI) UI()->OpenUI(Page_DataUI::Name, UILevel::PopUI);
  return Status::Success;
}

void NpcTalk::DoEvent(int eventID, const EventArgs&) {
  // The IsFinish test makes a second report harmless: without it the page, perhaps reopened by
  // another step, would be closed again before this step's next tick.
  if (!IsFinishOneGuide(eventID) || IsFinish) return;
  UI()->CloseUI(Page_Guide::Name);
  IsFinish = true;
}

// ---- GuideBase ----------------------------------------------------------------------------------

void GuideBase::Configure(bt::Settings& s) {
  s.Read("Auto", Auto);
  s.Read("Event", Event);
  s.Read("EventIndex", EventIndex);
  s.Read("NoTimeScale", NoTimeScale);
}

void GuideBase::OnStart() {
  Action_Ex::OnStart();
  IsComplete = false;
}

// True just for a report whose first argument is an int equal to EventIndex. The pointer form of
// any_cast yields null on another type instead of throwing, so with EventIndex 3 the argument 3
// matches, while 3.0f or an empty argument list does not.
bool GuideBase::IsMyEvent(int eventID, const EventArgs& args) const {
  if (!IsFinishOneGuide(eventID) || !Event || args.empty()) return false;
  const int* index = std::any_cast<int>(&args.front());
  return index && *index == EventIndex;
}

// ---- Guide_ShowTip ------------------------------------------------------------------------------

void Guide_ShowTip::Configure(bt::Settings& s) {
  GuideBase::Configure(s);
  s.Read("Bool3D", Bool3D);
  s.Read("Bool2D", Bool2D);
  s.Read("BuildingID", BuildingID, tasks::ParseBuildingID, "a building (\"淋浴室\" or 10004, ...)");
  s.Read("PointName", PointName);
  s.Read("SelectUi", SelectUi, ReadUIID, "a panel (1 to 5 or its name)");
  s.Read("ButtonName", ButtonName);
  s.Read("ItemIndex", ItemIndex);
}

// The scene listener holds a bare this, so it must be removed before the step's memory goes.
Guide_ShowTip::~Guide_ShowTip() { StopWatching(); }

void Guide_ShowTip::WatchPointer() {
  // Dropping the earlier listener first keeps at most one registered per step; otherwise its id
  // would be overwritten and could no longer be removed.
  StopWatching();
  if (!Guide2D) return;
  // The object is captured by value because the Guide2D member may be cleared or replaced, while
  // the listener must keep comparing against the object it was made for.
  engine::SceneObject* watched = Guide2D->gameObject();
  _watch = engine::Engine::Current().scene().AddObjectListener(
      [this, watched](engine::SceneObject* o, engine::Scene::ObjectEvent e) {
        if (o != watched) return;
        if (e == engine::Scene::ObjectEvent::Destroyed) {
          // Gone with its panel: there is nothing left to return to the pool.
          Guide2D = nullptr;
          _pointerLost = true;
        } else if (e == engine::Scene::ObjectEvent::Deactivated) {
          // Hidden with its panel, or with a list row going back to its pool; it goes home at
          // the next tick (not while the hierarchy is still switching off).
          _pointerLost = true;
        }
      });
}

void Guide_ShowTip::StopWatching() {
  // Zero means no listener is registered, which makes repeated calls harmless. The engine is
  // checked because the destructor can run after the engine itself is gone.
  if (!_watch) return;
  if (engine::Engine::HasCurrent()) engine::Engine::Current().scene().RemoveObjectListener(_watch);
  _watch = 0;
}

void Guide_ShowTip::OnStart() {
  GuideBase::OnStart();
  _pointerLost = false;
  Ui = nullptr;
  Guide2D = nullptr;
  TarGetButton = Item = Target = nullptr;
  GameEntery = engine::Engine::Current().scene().Find("GameEntry");
  if (!GameEntery) engine::log::Warning("没有找到GameEntery");
  // Bool3D wins when both are set. With neither, no pointer appears and the step waits for its
  // numbered report alone.
  if (Bool3D) PointAtWorld();
  else if (Bool2D) PointAtButton();
  if (!NoTimeScale) guide::Pause();
}

void Guide_ShowTip::PointAtWorld() {
  // The pointer lives on the HUD even for a thing in the world, so a SelectUi from the settings is
  // overwritten here.
  SelectUi = UIID::Page_DataUI;
  Ui = FindPanel(SelectUi, &UiCamera);
  // A PointName takes precedence: when it is set but unknown, BuildingID is not tried as a
  // substitute for the target.
  if (!PointName.empty()) {
    PointNode* node = PointManager::Instance()->FindNode(PointName);
    Target = node ? node->gameObject() : nullptr;
  } else if (BuildingBase* b = MapManager::Instance()->GetBuilding(BuildingID)) {
    Target = b->gameObject();
  }
  engine::render::Camera* cam = CameraManager::Instance()->MainCamera();
  auto* panelRect = Ui ? GuideRectOf(Ui->gameObject()) : nullptr;
  if (!Target || !cam || !panelRect) {
    NothingToPointAt(Target ? "Page_DataUI" : EnumName(BuildingID) + PointName);
    return;
  }
  // The screen position is taken once and nothing later moves the pointer, so it fits its target
  // just as long as the camera stands still.
  const engine::Vec3 s = cam->WorldToScreenPoint(Target->position());
  // The member named Guide2D hides the class, but a name before :: is looked up as a type, so this
  // still calls the class's Create.
  Guide2D = Guide2D::Create(Ui->gameObject());
  if (!Guide2D) return;
  // The panel's rectangle is as the last layout pass left it; a panel opened this frame has none.
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(panelRect);
  const engine::Vec2 local = panelRect->ScreenToLocal({s.x, s.y});
  // If the projection or the empty rectangle gives no finite number, the arrow keeps the place and
  // side it got on creation.
  if (std::isfinite(local.x) && std::isfinite(local.y)) {
    const engine::ui::Rect r = panelRect->rect();
    // Both coordinates are turned into offsets from the panel's centre, whatever its pivot. With
    // r.x = 0 and a width of 1080 the centre is 540, so a local x of 740 becomes 200. The side
    // test below uses the same origin: at a height of 1920, a y above 480, the top quarter, puts
    // the arrow below the target.
    const float y = local.y - (r.y + r.height / 2);
    Guide2D->GuideSkeletonSetPos(local.x - (r.x + r.width / 2), y, 0);
    // Near the top the arrow would cover the HUD's numbers.
    Guide2D->PointFrom(y > r.height / 4 ? Guide2D::Side::Below : Guide2D::Side::Above);
  }
  Guide2D->GuideSkeletAddListen([this](ZorviGame::BuildingID id) { AddListener3D(id); }, BuildingID);
  WatchPointer();
}

void Guide_ShowTip::PointAtButton() {
  Ui = FindPanel(SelectUi, &UiCamera);
  if (!Ui) {
    NothingToPointAt(std::string(UIIDName(SelectUi)));
    return;
  }
  // The tap carries out the target's own action and does not touch IsComplete; the step ends when
  // the report of that action reaches DoEvent. The callbacks read TarGetButton and Item at the
  // moment of the tap, and check them and their component for null.
  std::function<void()> onTap;
  switch (SelectUi) {
    case UIID::Page_UnLockBuilding:
    case UIID::Page_Treasury:
    case UIID::Page_DataUI:
      TarGetButton = widgets::FindActive(Ui->gameObject(), ButtonName);
      onTap = [this] {
        if (auto* b = TarGetButton ? TarGetButton->GetComponent<engine::ui::Button>() : nullptr) b->onClick.Invoke();
      };
      break;
    case UIID::Page_Task:
    case UIID::Page_LevelUp: {
      engine::SceneObject* content = widgets::FindActive(Ui->gameObject(), "Content");
      // The rows are the active children: a pooled row that went back is not one.
      int seen = 0;
      // Counts active rows only. With ItemIndex 1 and children active, inactive, active, the first
      // raises seen to 1, the second is skipped, and the third is taken. With too few active rows
      // Item stays null.
      for (int i = 0; content && i < content->childCount(); ++i) {
        engine::SceneObject* c = content->GetChild(i);
        if (!c->activeSelf()) continue;
        if (seen++ == ItemIndex) {
          Item = c;
          break;
        }
      }
      if (Item) TarGetButton = widgets::FindActive(Item, ButtonName);
      if (SelectUi == UIID::Page_LevelUp) {
        onTap = [this] {
          if (auto* row = Item ? Item->GetComponent<Page_LevelUp_Item>() : nullptr) row->LevelUp();
        };
      } else {
        onTap = [this] {
          if (auto* row = Item ? Item->GetComponent<Page_TaskItem>() : nullptr) row->OnButtonClick();
        };
      }
      break;
    }
    default: break;
  }
  // One test covers a missing row, a missing button, an unsupported panel and a button without a
  // rectangle, since each leaves the result null.
  auto* targetRect = GuideRectOf(TarGetButton);
  if (!targetRect) {
    NothingToPointAt(std::string(UIIDName(SelectUi)) + "/" + ButtonName);
    return;
  }
  // The pointer becomes a sibling of the button: under the same parent the copied anchors,
  // position, pivot and size describe the same rectangle, and inside a list it scrolls along with
  // the row.
  Guide2D = Guide2D::Create(TarGetButton->parent());
  if (!Guide2D) return;
  if (auto* rt = GuideRectOf(Guide2D->gameObject())) {
    rt->anchorMin = targetRect->anchorMin;
    rt->anchorMax = targetRect->anchorMax;
    rt->anchoredPosition = targetRect->anchoredPosition;
    // The same pivot and size too, so the pointer covers the whole button.
    rt->pivot = targetRect->pivot;
    rt->sizeDelta = targetRect->sizeDelta;
  }
  const bool inList = SelectUi == UIID::Page_LevelUp || SelectUi == UIID::Page_Task;
  Guide2D->PointFrom(inList ? Guide2D::Side::Left : Guide2D::Side::Above);
  Guide2D->GuideSkeletAddListen(std::move(onTap));
  // Watching starts last, once the pointer is placed, so nothing done while setting it up can
  // count as losing it.
  WatchPointer();
}

void Guide_ShowTip::NothingToPointAt(const std::string& what) {
  // Without a pointer the step waits for a tap that cannot be made: it is skipped instead.
  engine::log::Warning("引导找不到目标:" + what);
  // OnUpdate then takes its normal finishing path, which matters because OnStart still pauses the
  // world after this call and that path resumes it.
  IsComplete = true;
}

Status Guide_ShowTip::OnUpdate() {
  guide::CameraTouchOff();
  // Completion is tested first: an action that both finishes the step and closes the panel must
  // count as success, not as a lost pointer.
  if (!IsComplete && _pointerLost) {
    engine::log::Warning("引导目标所在界面已关闭:" + std::string(UIIDName(SelectUi)) + "/" + ButtonName);
    ReturnPointer();
    // The failing path resumes as well, or the world would stay stopped while the tree finds its
    // way back.
    guide::Resume();
    return Status::Failure;
  }
  if (!IsComplete) return Status::Running;
  guide::Resume();
  SendRefresh();
  return Status::Success;
}

// Covers a step the tree leaves early. After a normal finish the pointer is usually home already,
// and the call does nothing.
void Guide_ShowTip::OnEnd() {
  ReturnPointer();
  GuideBase::OnEnd();
}

void Guide_ShowTip::DoEvent(int eventID, const EventArgs& args) {
  if (!IsMyEvent(eventID, args)) return;
  IsComplete = true;
  // The pointer goes at once instead of at the next tick, so the button under it cannot be tapped
  // through it a second time.
  ReturnPointer();
}

void Guide_ShowTip::ReturnPointer() {
  // Watching must stop before the recycling below, since the pointer going inactive would
  // otherwise be heard by this step's own listener and set _pointerLost.
  StopWatching();
  if (!Guide2D) return;
  ZorviGame::Guide2D* g = Guide2D;
  // The member is cleared before the pointer is recycled, so a nested call finds nothing left to
  // return.
  Guide2D = nullptr;
  // A pointer already back in its pool (a recycled parent took it along) is not taken back twice.
  if (g->gameObject()->activeSelf() && !g->gameObject()->destroyed()) g->RecycleSelf();
}

void Guide_ShowTip::AddListener3D(ZorviGame::BuildingID id) {
  ReturnPointer();
  BuildingBase* b = MapManager::Instance()->GetBuilding(id);
  if (!b) {
    NothingToPointAt(EnumName(id));
    return;
  }
  CameraManager* camera = CameraManager::Instance();
  // A shower room at level 0 or lower gets the unlock panel instead of the upgrade panel. This
  // branch leaves IsComplete alone, so the step goes on until its numbered report, which needs
  // Event to be set. The callback captures the building and not the step, which is why it is not
  // wrapped in WhileAlive.
  if (id == ZorviGame::BuildingID::淋浴室 && b->Level() <= 0) {
    engine::log::Info("引导点击建筑:" + std::to_string(static_cast<int>(id)));
    _cameraMoveGuid = camera->Move2BuildingWithToken(b, CameraMoveType::ShowerRoom, [b](const std::string& token) {
      auto d = std::make_shared<Page_UnLockBuildingData>();
      d->buildingBase = b;
      d->Guid = token;
      UIManager::Instance()->OpenUI("Page_UnLockBuilding", UILevel::PopUI, d);
    });
    return;
  }
  // Here arrival itself completes the step: the panel opens with the flight's token and IsComplete
  // is set. Writing to the step is what makes the WhileAlive wrapper necessary.
  _cameraMoveGuid = camera->Move2BuildingWithToken(
      b, CameraMoveType::LevelUp, WhileAlive(_alive, [this, b](const std::string& token) {
        auto d = std::make_shared<Page_LevelUpData>();
        d->BuildingBase = b;
        d->guid = token;
        UIManager::Instance()->OpenUI("Page_LevelUp", UILevel::PopUI, d);
        IsComplete = true;
      }));
}

// ---- Guide_CameraALong --------------------------------------------------------------------------

void Guide_CameraALong::Configure(bt::Settings& s) {
  GuideBase::Configure(s);
  s.Read("TargetName", TargetName);
  s.Read("PointName", PointName);
  s.Read("TimeScale", TimeScale);
  s.Read("NeedFindCustomer", NeedFindCustomer);
}

void Guide_CameraALong::OnStart() {
  GuideBase::OnStart();
  engine::Time::SetTimeScale(static_cast<float>(TimeScale));
  Target = nullptr;
  _following = false;
  FindTarget();
  Pos = nullptr;
  // The end point is looked up just for steps that finish by distance; with Event set, PointName
  // has no effect.
  if (!Event) {
    PointNode* node = PointManager::Instance()->FindNode(PointName);
    Pos = node ? node->gameObject() : nullptr;
  }
}

void Guide_CameraALong::FindTarget() {
  MapManager* map = MapManager::Instance();
  // Each call with an empty name takes another bus from the pool, so _following must stop the
  // calls once one has been obtained.
  if (TargetName.empty()) {
    Target = PoolManager::Instance()->CreateObj("Bus1", map->gameObject());
  } else {
    Target = widgets::FindActive(map->gameObject(), TargetName);
    if (Target) engine::log::Info("使用UI的名字为：" + TargetName);
  }
  if (!Target) {
    // With NeedFindCustomer a miss is expected and OnUpdate retries on every tick, so a warning
    // would flood the log.
    if (!NeedFindCustomer) engine::log::Warning("No Found Target");
    return;
  }
  CameraManager::Instance()->GuideAlongWithJeep(Target);
  _following = true;
}

Status Guide_CameraALong::OnUpdate() {
  guide::CameraTouchOff();
  // A guest to follow may step out only later.
  if (!_following && NeedFindCustomer) FindTarget();
  // Waiting for a late target needs Event: without it, a Target that is still null counts as done
  // in the same tick. By distance the test is strict, so 1.1 ends the step and exactly 1.2 does
  // not.
  bool done;
  if (Event) {
    done = IsComplete;
  } else {
    // Without a point there is nothing to reach: the step would never end.
    done = !Target || !Pos || engine::Vec3::Distance(Target->position(), Pos->position()) < kReachDistance;
  }
  if (!done) return Status::Running;
  CameraManager::Instance()->StopGuideAlong();
  // Puts the scale back to 1, whatever TimeScale the step ran with.
  guide::Resume();
  return Status::Success;
}

void Guide_CameraALong::DoEvent(int eventID, const EventArgs& args) {
  if (IsMyEvent(eventID, args)) IsComplete = true;
}

// ---- CameraFocus --------------------------------------------------------------------------------

void CameraFocus::Configure(bt::Settings& s) {
  s.Read("BuildingID", BuildingID, tasks::ParseBuildingID, "a building (\"金库\" or 10007, ...)");
  s.Read("JustMove", JustMove);
  s.Read("Speed", Speed);
}

void CameraFocus::OnStart() {
  Action_Ex::OnStart();
  IsFinish = false;
  BuildingBase* b = MapManager::Instance()->GetBuilding(BuildingID);
  CameraManager* camera = CameraManager::Instance();
  // Leaves before the speed is changed, so there is nothing to put back; the step succeeds on its
  // next tick.
  if (!b) {
    IsFinish = true;
    return;
  }
  // The director's own speed comes back after the flight (rather than a fixed 100, which would
  // leave every later glide ten times faster than the director's setting).
  const float before = camera->_moveSpeed;
  // The speed is set before the flight starts and put back by whichever arrival callback runs. If
  // the director had 10 and Speed is 100, the flight runs at 100 and the captured 10 returns on
  // arrival.
  camera->ChangeSpeed(Speed);
  if (JustMove) {
    camera->Move2Building(b, CameraMoveType::JustMove, WhileAlive(_alive, [this, camera, before] {
                            IsFinish = true;
                            guide::CameraTouchOff();
                            camera->ChangeSpeed(before);
                          }));
    return;
  }
  // The treasury panel opens for whichever building was set, with that building and the flight's
  // token as its data.
  _cameraMoveGuid = camera->Move2BuildingWithToken(
      b, CameraMoveType::LevelUp, WhileAlive(_alive, [this, b, camera, before](const std::string& token) {
        auto d = std::make_shared<Page_TreasuryData>();
        d->BuildingBase = b;
        d->guid = token;
        UIManager::Instance()->OpenUI("Page_Treasury", UILevel::PopUI, d);
        IsFinish = true;
        camera->ChangeSpeed(before);
      }));
}

Status CameraFocus::OnUpdate() { return IsFinish ? Status::Success : Status::Running; }

void CameraFocus::DoEvent(int eventID, const EventArgs&) {
  // The report's number is not looked at, so a FinishOneGuide from another action also ends the
  // step, even before the camera arrives.
  if (IsFinishOneGuide(eventID)) IsFinish = true;
}

// ---- ShowDataUI / Guide_ShowDataUI --------------------------------------------------------------

void ShowDataUI::Configure(bt::Settings& s) {
  s.Require("UIName", UIName);
  s.Read("CompleteByEvent", CompleteByEvent);
  s.Bind("Ui", Ui);
}

void ShowDataUI::OnStart() {
  Action_Ex::OnStart();
  IsComplete = false;
  Ui.Set(HUD());
  guide::Pause();
  if (LocksCamera()) guide::CameraTouchOff();
}

Status ShowDataUI::OnUpdate() {
  if (LocksCamera()) guide::CameraTouchOff();
  // The button is revealed at the end of the wait, not at the start. Without CompleteByEvent the
  // first tick goes straight through, and the pause from OnStart lasts just until then.
  if (CompleteByEvent && !IsComplete) return Status::Running;
  // The HUD is fetched afresh, as the wait may have been long. Another UIName reveals nothing, yet
  // the step still resumes time and succeeds.
  if (Page_DataUI* hud = HUD()) {
    if (UIName == "任务") widgets::SetActive(hud->Button_Task, true);
    if (UIName == "研究") widgets::SetActive(hud->Button_Study, true);
  }
  guide::Resume();
  SendRefresh();
  return Status::Success;
}

void ShowDataUI::DoEvent(int eventID, const EventArgs&) {
  if (IsFinishOneGuide(eventID)) IsComplete = true;
}

// ---- ShowDataUIButton / Guide_ButtonShow --------------------------------------------------------

void ShowDataUIButton::Configure(bt::Settings& s) {
  s.Require("IconName", IconName);
  s.Read("CompleteByEvent", CompleteByEvent);
  s.Bind("Ui", Ui);
}

void ShowDataUIButton::OnStart() {
  Action_Ex::OnStart();
  IsComplete = false;
  EventReceved = false;
  Page_DataUI* hud = HUD();
  Ui.Set(hud);
  if (hud) hud->IconShow(IconName, Seconds(), [this] { IsComplete = true; });
}

Status ShowDataUIButton::OnUpdate() {
  // Both flags stay set once raised, so the report and the highlight's callback may come in either
  // order. Without ByEvent the report is ignored.
  if (ByEvent()) return EventReceved && IsComplete ? Status::Success : Status::Running;
  return IsComplete ? Status::Success : Status::Running;
}

void ShowDataUIButton::DoEvent(int eventID, const EventArgs&) {
  if (IsFinishOneGuide(eventID)) EventReceved = true;
}

void Guide_ButtonShow::Configure(bt::Settings& s) {
  GuideBase::Configure(s);
  s.Require("IconName", IconName);
  s.Bind("Ui", Ui);
}

void Guide_ButtonShow::OnStart() {
  GuideBase::OnStart();
  EventReceved = false;
  Page_DataUI* hud = HUD();
  Ui.Set(hud);
  // Same scheme as ShowDataUIButton, with a fixed 2 where that class asks Seconds(), and Event in
  // the place of CompleteByEvent.
  if (hud) hud->IconShow(IconName, 2, [this] { IsComplete = true; });
}

Status Guide_ButtonShow::OnUpdate() {
  if (Event) return EventReceved && IsComplete ? Status::Success : Status::Running;
  return IsComplete ? Status::Success : Status::Running;
}

void Guide_ButtonShow::DoEvent(int eventID, const EventArgs&) {
  // Counts a FinishOneGuide whatever number it carries; EventIndex is not compared here.
  if (IsFinishOneGuide(eventID)) EventReceved = true;
}

// ---- Guide_BoolMask / ShowUnlockButton / CloseUi / SetCameraTouch -------------------------------

void Guide_BoolMask::Configure(bt::Settings& s) {
  GuideBase::Configure(s);
  s.Read("MaskOpen", MaskOpen);
}

void Guide_BoolMask::OnStart() {
  GuideBase::OnStart();
  Ui = HUD();
  // The mask outlives the step, which succeeds on its first tick. A tree that opens it needs a
  // later step with MaskOpen false to let input through again.
  if (MaskOpen) Page_Mask = UI()->OpenUI("Page_MaskPanel", UILevel::Common);
  else UI()->CloseUI("Page_MaskPanel");
}

void ShowUnlockButton::Configure(bt::Settings& s) { s.Bind("Ui", Ui); }

void ShowUnlockButton::OnStart() {
  Action_Ex::OnStart();
  auto* treasury = UI()->GetUI<Page_Treasury>();
  Ui.Set(treasury);
  // Does nothing when no treasury panel is found, and the step still succeeds, so the panel has to
  // be opened by an earlier step.
  if (treasury) treasury->ShowUnlockButton();
}

void CloseUi::Configure(bt::Settings& s) { s.Bind("Ui", Ui); }

void CloseUi::OnStart() {
  Action_Ex::OnStart();
  UI()->CloseUI("Page_LevelUp");
  // The lock comes after the closing, so it has the last word on camera touch.
  guide::CameraTouchOff();
}

void SetCameraTouch::OnStart() {
  Action_Ex::OnStart();
  guide::CameraTouchOff();
}

// ---- CompleteGuide / JustCompleteGuide ----------------------------------------------------------

void CompleteGuide::Configure(bt::Settings& s) {
  s.Read("GuideID", GuideID, ReadGuideID, "a tutorial (\"新手引导\" or 0 to 7)");
  s.Read("CompleteByEvent", CompleteByEvent);
}

Status CompleteGuide::OnUpdate() {
  if (CompleteByEvent && !IsComplete) return Status::Running;
  // The tutorial is completed first, so the cars and the HUD refresh that follow already find it
  // done.
  GuideManager::Instance()->CompleteGuide(GuideID);
  CarDispatcher::Instance()->StartCreatCar();
  SendRefresh();
  return Status::Success;
}

void CompleteGuide::DoEvent(int eventID, const EventArgs&) {
  if (IsFinishOneGuide(eventID)) IsComplete = true;
}

void JustCompleteGuide::Configure(bt::Settings& s) {
  s.Read("GuideID", GuideID, ReadGuideID, "a tutorial (\"新手引导\" or 0 to 7)");
}

Status JustCompleteGuide::OnUpdate() {
  // Needs no report and starts no cars: the mark is set on the first tick and the step is over.
  MarkGuideClear(GuideID);
  return Status::Success;
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterGuideTasks() {
  static bool done = false;
  if (done) return;
  done = true;
  // The strings are the names tree data refers to, so renaming one breaks the trees that use it. A
  // new step class needs its own line here, and this must have run before a tree with these steps
  // is built.
  bt::Registry::Register<NpcTalk>("NpcTalk");
  bt::Registry::Register<Guide_ShowTip>("Guide_ShowTip");
  bt::Registry::Register<Guide_CameraALong>("Guide_CameraALong");
  bt::Registry::Register<CameraFocus>("CameraFocus");
  bt::Registry::Register<ShowDataUI>("ShowDataUI");
  bt::Registry::Register<Guide_ShowDataUI>("Guide_ShowDataUI");
  bt::Registry::Register<ShowDataUIButton>("ShowDataUIButton");
  bt::Registry::Register<Guide_ButtonShow>("Guide_ButtonShow");
  bt::Registry::Register<Guide_BoolMask>("Guide_BoolMask");
  bt::Registry::Register<ShowUnlockButton>("ShowUnlockButton");
  bt::Registry::Register<CloseUi>("CloseUi");
  bt::Registry::Register<SetCameraTouch>("SetCameraTouch");
  bt::Registry::Register<CompleteGuide>("CompleteGuide");
  bt::Registry::Register<JustCompleteGuide>("JustCompleteGuide");
}

}  // namespace ZorviGame
