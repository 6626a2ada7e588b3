/*
 * Carries out small steps of an agent's behaviour tree. Configure reads the settings, OnStart does
 * or launches the work, and OnUpdate reports Running while an awaited clip or turn lasts. The
 * agent is looked up at each start, and a task that finds none ends instead of holding up the
 * tree.
 */
#include "game/agents/GeneralTasks.h"

#include "engine/tween/Shortcuts.h"
#include "game/agents/AIBase.h"
#include "game/agents/tasks/TaskUtil.h"

namespace ZorviGame {

using engine::bt::Status;
namespace tw = engine::tween;

// ---- PlayAnim -----------------------------------------------------------------------------------

void PlayAnim::Configure(engine::bt::Settings& s) {
  s.Read("ClipName", ClipName);
  s.Read("Dir", Dir);
  s.Read("NeedSetRotate", NeedSetRotate);
  s.Read("RotateAngle", RotateAngle);
  s.Read("NeedWait", NeedWait);
}

void PlayAnim::OnStart() {
  _complete = false;
  // Numbers each start so that a late callback cannot finish a newer one: if run 1 is restarted as
  // run 2, the callback of run 1 finds 2 in _run and leaves _complete false.
  const int run = ++_run;
  AIBase* agent = tasks::AgentAs<AIBase>(*this);
  if (!agent) {
    _complete = true;
    return;
  }
  engine::SceneObject* o = agent->gameObject();
  if (!(Dir == engine::Vec3{1, 1, 1})) tw::DOLocalRotate(o, Dir, 0.1f);
  if (NeedSetRotate) tw::DOLocalRotate(o, RotateAngle, 0.1f);
  if (NeedWait) {
    agent->PlayAnim(ClipName, [this, run] {
      if (run == _run) _complete = true;
    });
  } else {
    agent->PlayAnim(ClipName);
    _complete = true;
  }
}

Status PlayAnim::OnUpdate() { return _complete ? Status::Success : Status::Running; }

// ---- DoRotate -----------------------------------------------------------------------------------

void DoRotate::Configure(engine::bt::Settings& s) {
  s.Read("Angle", Angle);
  s.Read("Duration", Duration);
  s.Read(
      "Ease", Ease,
      [](const nlohmann::json& j, tw::Ease& out) {
        // Anything but a string with a known ease name is refused, and Ease then keeps its earlier
        // value.
        if (!j.is_string()) return false;
        auto e = tw::ParseEase(j.get<std::string>());
        if (!e) return false;
        out = *e;
        return true;
      },
      "the name of an ease (\"Linear\", \"OutQuad\", ...)");
}

void DoRotate::OnStart() {
  engine::SceneObject* o = gameObject();
  // Without an object the tween is empty, leaving OnUpdate nothing to wait for.
  _turn = o ? tw::DORotate(o, Angle, Duration).SetEase(Ease) : tw::Tween();
}

Status DoRotate::OnUpdate() { return _turn.IsActive() ? Status::Running : Status::Success; }

void DoRotate::OnEnd() { _turn = tw::Tween(); }

// ---- RecycleSelf / ShowStateIcon ----------------------------------------------------------------

void RecycleSelf::OnStart() {
  if (auto* agent = tasks::AgentAs<PoolObj>(*this)) agent->RecycleSelf(false);
}

void ShowStateIcon::Configure(engine::bt::Settings& s) {
  s.Read("Icon", Icon, tasks::ParseStateIcon, "a state icon (\"停车位已满\" … \"排队已满\", or 0 … 5)");
}

void ShowStateIcon::OnStart() {
  if (auto* agent = tasks::AgentAs<AIBase>(*this)) agent->ShowState(Icon);
}

// The icon alone decides the result, even if no agent was found to show it.
Status ShowStateIcon::OnUpdate() { return Icon == StateIcon::停车位已满 ? Status::Success : Status::Failure; }

}  // namespace ZorviGame
