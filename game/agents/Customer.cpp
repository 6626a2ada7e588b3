/*
 * Runs a guest's performance at each kind of station. Each paid one sets an animation, a pose and
 * effects, then hands the timing to HumanBase::DoAction. The callback it passes undoes the pose,
 * releases the station and calls onComplete; DoAction pays after that. The change of clothes
 * drives the progress bar directly, so it earns nothing. Init must run before any bath, because
 * pos, which it computes, places the bathing body and the head tips. TargetBuilding must be set
 * before a paid performance, since it supplies the duration and the revenue.
 */
#include "game/agents/Customer.h"

#include <algorithm>

#include "engine/time/Routine.h"
#include "game/agents/AgentTrees.h"
#include "game/core/EventManager.h"
#include "game/progression/GuideID.h"
#include "game/world/BuildingBase.h"
#include "game/world/EquipmentBase.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

namespace {
constexpr float kGuideReportDelay = 1.75f;
constexpr float kSparkleDelay = 0.25f;
constexpr float kChangeSeconds = 0.65f;
constexpr float kSteamSeconds = 1.0f;
constexpr float kSkinBackDelay = 2.0f;
// One blink of the towel takes 2 + 2.167 = 4.167 s, plus the frame that TowelBlink waits in each
// round.
constexpr float kTowelShown = 2.0f;
constexpr float kTowelHidden = 2.167f;
constexpr float kTipsY = 1.2f;

void ReportGuideStep(int step) { EventManager::Instance()->Send(EventID::FinishOneGuide, {step}); }

// Keeps the first match in visiting order and ignores later ones. The root is excluded even if it
// bears the name; with no match the result is null.
engine::SceneObject* FindBelow(engine::SceneObject* root, std::string_view name) {
  engine::SceneObject* found = nullptr;
  root->Visit(true, [&](engine::SceneObject* o) {
    if (!found && o != root && o->name() == name) found = o;
  });
  return found;
}

template <class C>
C* ComponentBelow(engine::SceneObject* root, std::string_view name) {
  engine::SceneObject* o = FindBelow(root, name);
  return o ? o->GetComponentInChildren<C>(true) : nullptr;
}
}  // namespace

void Customer::ResolveParts() {
  // Parts already assigned are kept; only null ones are looked up by name. The flag is set even if
  // some are not found, so those stay null and their users must test for it.
  if (_partsResolved) return;
  _partsResolved = true;
  engine::SceneObject* self = gameObject();
  if (!HumanObj) HumanObj = FindBelow(self, "HumanObj");
  if (!objShowerMod) objShowerMod = FindBelow(self, "objShowerMod");
  if (!BathtowelMod2) BathtowelMod2 = FindBelow(self, "BathtowelMod2");
  if (BathtowelMod2 && !BathtowelMod_Anim) BathtowelMod_Anim = BathtowelMod2->GetComponentInChildren<engine::anim::Animator>(true);
  if (!p) p = ComponentBelow<engine::anim::ParticleEffect>(self, "p");
  if (!p1) p1 = ComponentBelow<engine::anim::ParticleEffect>(self, "p1");
  if (!p2) p2 = ComponentBelow<engine::anim::ParticleEffect>(self, "p2");
  if (!SkinMesh) SkinMesh = ComponentBelow<engine::anim::MaterialSlot>(self, "SkinMesh");
}

void Customer::OnCreate(const std::string& poolName) {
  if (!_isInit) {
    ResolveParts();
    objVFX = gameObject()->Find("VFX");
  }
  HumanBase::OnCreate(poolName);
}

void Customer::Init(PointNode* point, CarBase* car) {
  ResolveParts();
  HumanBase::Init(point, car);
  // With the dressed body at (0, 0, 0) this gives (0, 0.3, 0). The performances below take only x
  // and z from it and choose their own height.
  pos = (HumanObj ? HumanObj->localPosition() : engine::Vec3{}) + engine::Vec3{0, 0.3f, 0};
  ShowEffect(p, false);
  // Forgets the last visit's refusals, so NoteQueueFull answers true again for each building.
  _queueFullAt.clear();
}

// Rich picks the tree here, so it must be set before this call; changing it later does not swap a
// tree already loaded.
void Customer::LoadBehavior() { LoadTree(Rich ? AgentTree::RichMan : AgentTree::Guest); }

void Customer::DoEvent(int, const EventArgs&) {}

// True only for the first refusal by a building in one visit: refusals by 3, 3 and 5 give true,
// false, true.
bool Customer::NoteQueueFull(int buildingID) {
  if (std::find(_queueFullAt.begin(), _queueFullAt.end(), buildingID) != _queueFullAt.end()) return false;
  _queueFullAt.push_back(buildingID);
  return true;
}

void Customer::ShowEffect(engine::anim::ParticleEffect* e, bool on) {
  if (!e) return;
  e->Show(on);
  if (on) e->Play();
}

// Moves the bathing body relative to the guest. The guest's own object stays at the station, so
// zeros for both bring the body back onto it.
void Customer::SetBath(engine::Vec3 euler, engine::Vec3 local) {
  if (!objShowerMod) return;
  objShowerMod->SetLocalEulerAngles(euler);
  objShowerMod->SetLocalPosition(local);
}

void Customer::SetTipsAt(engine::Vec3 local) { Tips()->gameObject()->SetLocalPosition(local); }

// ---- Check-in ---------------------------------------------------------------------------------

void Customer::DoLoginAction(EquipmentBase* desk, std::function<void()> onComplete) {
  engine::SceneObject* self = gameObject();
  if (InFirstTutorial())
    engine::Routines::Delay(self, kGuideReportDelay, [] { ReportGuideStep(GuideStep::CheckInStarted); });
  IsReach = false;
  PlayAnim(Idle);
  DoAction(
      [this, self, desk, onComplete = std::move(onComplete)] {
        // Asked again instead of remembered from the start, because the tutorial may have moved on
        // while the bar filled.
        if (InFirstTutorial())
          engine::Routines::Delay(self, kGuideReportDelay, [] { ReportGuideStep(GuideStep::CheckInFinished); });
        ReleaseStation(desk);
        if (onComplete) onComplete();
      },
      true);
}

// ---- Change of clothes ------------------------------------------------------------------------

void Customer::DoChangeCloth(bool isShower, std::function<void()> onComplete) {
  IsReach = false;
  PlayAnim(ChangeCloth);
  _isShower = isShower;
  // The sparkle starts 0.25 s into the 0.65 s change, so it plays for 0.4 s before the bodies are
  // swapped.
  engine::Routines::Delay(gameObject(), kSparkleDelay, [this] { ShowEffect(p2, true); });
  Tips()->ShowProgress(kChangeSeconds, [this, isShower, onComplete = std::move(onComplete)] {
    if (HumanObj) HumanObj->SetActive(isShower);
    if (objShowerMod) objShowerMod->SetActive(!isShower);
    // PlayAnim must now drive the body that is visible, so _anim moves to its animator before
    // onComplete can start another clip. If the body has no animator, the old one stays.
    engine::SceneObject* body = isShower ? HumanObj : objShowerMod;
    if (body)
      if (auto* a = body->GetComponentInChildren<engine::anim::Animator>(true)) _anim = a;
    if (onComplete) onComplete();
  });
}

// ---- Shower -----------------------------------------------------------------------------------

void Customer::Blink(bool on) {
  if (on) {
    // Stops a blink already running; otherwise its id would be overwritten and Blink(false) could
    // no longer end it.
    engine::Routines::Stop(_blink);
    _blink = engine::Routines::Start(gameObject(), TowelBlink());
  } else {
    engine::Routines::Stop(_blink);
    _blink = 0;
  }
}

engine::Routine Customer::TowelBlink() {
  // The loop has no exit of its own; Blink(false) ends it when the shower is over. It begins with
  // the visible phase, matching the towel DoShowerAction has just shown.
  for (;;) {
    co_await engine::WaitFrame{};
    co_await engine::WaitSeconds{kTowelShown};
    if (BathtowelMod2) BathtowelMod2->SetActive(false);
    co_await engine::WaitSeconds{kTowelHidden};
    if (BathtowelMod2) BathtowelMod2->SetActive(true);
  }
}

void Customer::DoShowerAction(EquipmentBase* cubicle, std::function<void()> onComplete) {
  if (InFirstTutorial()) ReportGuideStep(GuideStep::ShowerStarted);
  IsReach = false;
  PlayAnim(Shower);
  if (BathtowelMod2) BathtowelMod2->SetActive(true);
  if (BathtowelMod_Anim) BathtowelMod_Anim->Play("Shower");
  Blink(true);

  gameObject()->SetLocalEulerAngles({0, 0, 0});
  ShowEffect(p, true);
  // Body and tips shift by the same 1.1 in x: with pos.x at 0 both stand at 1.1, so the bar stays
  // above the bather.
  SetBath({0, 90, 0}, {pos.x + 1.1f, 0, pos.z});
  SetTipsAt({pos.x + 1.1f, kTipsY, pos.z});

  DoAction(
      [this, cubicle, onComplete = std::move(onComplete)] {
        if (BathtowelMod2) BathtowelMod2->SetActive(false);
        Blink(false);
        ShowEffect(p, false);
        ShowEffect(p1, true);
        // The steam outlasts the service by a second, so it is still showing when the station is
        // released and the guest moves on.
        engine::Routines::Delay(gameObject(), kSteamSeconds, [this] { ShowEffect(p1, false); });
        SetBath({0, 0, 0}, {0, 0, 0});
        SetTipsAt({pos.x, kTipsY, pos.z});
        // Released before onComplete, so whatever the guest does next already finds the cubicle
        // free.
        ReleaseStation(cubicle);
        if (onComplete) onComplete();
      },
      true);
}

// ---- Springs ----------------------------------------------------------------------------------

void Customer::DoHotSpringAction(EquipmentBase* seat, std::function<void()> onComplete) {
  IsReach = false;
  PlayAnim("HotSpring");
  gameObject()->SetLocalEulerAngles({0, 0, 0});
  const int index = seat ? seat->Index : 1;
  // Seats up to 3 face 90 degrees, 4 and 5 face 0, and higher ones -90. Without a seat, index 1
  // applies, giving 90.
  const float y = index <= 3 ? 90.0f : index <= 5 ? 0.0f : -90.0f;
  SetBath({0, y, 0}, {pos.x, -0.7f, pos.z});
  // The body sits 0.7 lower than usual, so the tips drop by the same amount: 1.2 - 0.7 = 0.5.
  SetTipsAt({pos.x, 0.5f, pos.z});

  DoAction(
      [this, seat, onComplete = std::move(onComplete)] {
        ShowEffect(p2, false);
        ShowEffect(p1, true);
        engine::Routines::Delay(gameObject(), kSteamSeconds, [this] { ShowEffect(p1, false); });
        SetBath({0, 0, 0}, {0, 0, 0});
        SetTipsAt({pos.x, kTipsY, pos.z});
        ReleaseStation(seat);
        if (onComplete) onComplete();
      },
      true);
}

void Customer::DoHotPotSpringAction(EquipmentBase* seat, std::function<void()> onComplete) {
  IsReach = false;
  PlayAnim("HotSpring");
  gameObject()->SetLocalEulerAngles({0, 0, 0});
  const int index = seat ? seat->Index : 1;
  SetBath({0, index <= 7 ? 90.0f : -90.0f, 0}, {pos.x, -0.7f, pos.z});
  SetTipsAt({pos.x, 0.5f, pos.z});

  if (BezierMover) {
    std::vector<engine::Vec3> points;
    // The loop is taken from the seat's run points as they stand now, skipping null entries. A
    // seat of another type leaves the list empty, and then the mover is not enabled at half-time.
    if (auto* pool = dynamic_cast<HotpotSpringPool*>(seat))
      for (engine::SceneObject* o : pool->RunPoints)
        if (o) points.push_back(o->position());
    BezierMover->SetPoints(std::move(points));
  }

  // Half the service time, in whole seconds.
  BuildingData* data = TargetBuilding ? TargetBuilding->Data() : nullptr;
  // Integer division: a Duration of 5 gives 2, so the guest bathes for 2 s and runs for the
  // remaining 3.
  const int half = (data ? data->Duration() : 0) / 2;
  // Each bath gets a number and its end raises the counter again: bath 1 leaves it at 2, so a
  // half-time step still holding 1 does nothing.
  const int bath = ++_bath;
  engine::Routines::Delay(gameObject(), static_cast<float>(half), [this, bath] {
    if (bath != _bath) return;  // the bath already ended (a service of under a second)
    PlayAnim("Run");
    if (objVFX) objVFX->SetActive(true);
    if (objShowerMod) objShowerMod->SetLocalEulerAngles({0, 0, 0});
    if (BezierMover && !BezierMover->points().empty()) BezierMover->SetEnabled(true);
    if (SkinMesh) SkinMesh->SetMaterial(Burning_Material);
  });

  DoAction(
      [this, seat, onComplete = std::move(onComplete)] {
        ++_bath;
        if (BezierMover) BezierMover->SetEnabled(false);
        ShowEffect(p2, false);
        ShowEffect(p1, true);
        engine::Routines::Delay(gameObject(), kSteamSeconds, [this] { ShowEffect(p1, false); });
        SetBath({0, 0, 0}, {0, 0, 0});
        SetTipsAt({pos.x, kTipsY, pos.z});
        // The burnt skin and the burning effect last 2 s beyond the bath, so the guest walks off
        // with them.
        engine::Routines::Delay(gameObject(), kSkinBackDelay, [this] {
          if (SkinMesh) SkinMesh->SetMaterial(Normal_Material);
          if (objVFX) objVFX->SetActive(false);
        });
        ReleaseStation(seat);
        if (onComplete) onComplete();
      },
      true);
}

// ---- Massage ----------------------------------------------------------------------------------

void Customer::DoMassageRoomAction(EquipmentBase* bed, std::function<void()> onComplete) {
  IsReach = false;
  PlayAnim("Massage");
  gameObject()->SetLocalEulerAngles({0, 0, 0});
  // Here the body is raised slightly, not sunk as in the springs, so the tips keep their usual
  // height.
  SetBath({0, 90, 0}, {pos.x, 0.118f, pos.z});
  SetTipsAt({pos.x, kTipsY, pos.z});
  DoAction(
      [this, bed, onComplete = std::move(onComplete)] {
        SetBath({0, 0, 0}, {0, 0, 0});
        SetTipsAt({pos.x, kTipsY, pos.z});
        ReleaseStation(bed);
        if (onComplete) onComplete();
      },
      true);
}

}  // namespace ZorviGame
