#pragma once
// The guest: two bodies (dressed and bathing), a towel prop, effects, and the service
// performances at the lobby desk, the changing point, the shower, the two springs and the
// massage bed. Each performance releases its station just before its completion callback.
#include <functional>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/time/Routine.h"
#include "game/agents/HumanBase.h"

namespace ZorviGame {

class EquipmentBase;

class Customer : public HumanBase {
 public:
  // Prefab data (see AgentComponents.h).
  engine::SceneObject* HumanObj = nullptr;       // the dressed body
  engine::SceneObject* objShowerMod = nullptr;   // the bathing body
  engine::SceneObject* BathtowelMod2 = nullptr;  // towel prop
  engine::anim::Animator* BathtowelMod_Anim = nullptr;
  engine::anim::ParticleEffect* p = nullptr;   // shower water
  engine::anim::ParticleEffect* p1 = nullptr;  // steam after a bath
  engine::anim::ParticleEffect* p2 = nullptr;  // changing or bathing sparkle
  engine::anim::MaterialSlot* SkinMesh = nullptr;
  std::string Burning_Material = "Burning";
  std::string Normal_Material = "Normal";
  engine::SceneObject* objVFX = nullptr;  // child "VFX": burning
  bool Rich = false;

  // The dressed body's local position raised by 0.3 in y, taken at Init.
  engine::Vec3 pos{};
  bool _isShower = false;

  void OnCreate(const std::string& poolName) override;
  void Init(PointNode* point, CarBase* car) override;
  void LoadBehavior() override;
  void DoEvent(int eventID, const EventArgs& args) override;

  // Check-in at a lobby desk (pays the lobby).
  void DoLoginAction(EquipmentBase* desk, std::function<void()> onComplete);
  // Change of clothes: isShower true ends dressed, false in bathing wear (not paid).
  void DoChangeCloth(bool isShower, std::function<void()> onComplete);
  // Shower in a cubicle (pays the shower room).
  void DoShowerAction(EquipmentBase* cubicle, std::function<void()> onComplete);
  // Bath in a hot-spring seat (pays the hot spring).
  void DoHotSpringAction(EquipmentBase* seat, std::function<void()> onComplete);
  // Bath in a hot-pot seat, then a run round the seat's loop (pays the hot-pot spring).
  void DoHotPotSpringAction(EquipmentBase* seat, std::function<void()> onComplete);
  // Massage on a bed (pays the massage room).
  void DoMassageRoomAction(EquipmentBase* bed, std::function<void()> onComplete);

  // Buildings that turned this guest away with a full queue during this visit.
  bool NoteQueueFull(int buildingID);

  bool TowelBlinking() const { return engine::Routines::IsRunning(_blink); }

 private:
  void ResolveParts();
  void ShowEffect(engine::anim::ParticleEffect* e, bool on);
  void Blink(bool on);
  engine::Routine TowelBlink();
  void SetBath(engine::Vec3 euler, engine::Vec3 local);
  void SetTipsAt(engine::Vec3 local);
  engine::Routines::Id _blink = 0;
  int _bath = 0;  // counts hot-pot baths, so a late half-time step knows its bath is over
  std::vector<int> _queueFullAt;
  bool _partsResolved = false;
};

}  // namespace ZorviGame
