/*
 * Connects agent classes and tree tasks to the names that content files use. RegisterAgents fills
 * the component and task registries, giving each component a function that copies prefab fields
 * into a new instance; StartAgents later hands over to the vehicle dispatcher.
 */
#include "game/agents/AgentComponents.h"

#include "engine/assets/SceneLoader.h"
#include "game/agents/CarBase.h"
#include "game/agents/CarDispatcher.h"
#include "game/agents/Customer.h"
#include "game/agents/Doctor.h"
#include "game/agents/GeneralTasks.h"
#include "game/agents/ShareVariables.h"
#include "game/agents/tasks/CarTasks.h"
#include "game/agents/tasks/GuestTasks.h"

namespace ZorviGame {

namespace {
using engine::assets::ComponentRegistry;
using engine::assets::FieldReader;

template <class T>
void ReadMoveSpeed(T& a, FieldReader& f) {
  // AIBase::OnCreate copies this value to the path follower on the object's first use only, so it
  // has to be read before then; a later change to the field does not reach the follower.
  f.Read("MoveSpeed", a.MoveSpeed);
}

template <class T>
void VehicleType(const char* name) {
  // Vehicles take nothing else from the prefab: their animator, effect child and points are looked
  // up in OnCreate.
  ComponentRegistry::Register<T>(name, [](T& c, FieldReader& f) { ReadMoveSpeed(c, f); });
}

void RegisterGeneralTasks() {
  namespace bt = engine::bt;
  bt::Registry::Register<PlayAnim>("PlayAnim");
  bt::Registry::Register<DoRotate>("DoRotate");
  bt::Registry::Register<ReturnSuccess>("ReturnSuccess");
  bt::Registry::Register<RecycleSelf>("RecycleSelf");
  bt::Registry::Register<ShowStateIcon>("ShowStateIcon");
}
}  // namespace

void RegisterAgents() {
  // The flag lasts for the whole process, so starting another game in it registers nothing again.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterShareKinds();
  RegisterGeneralTasks();
  RegisterCarTasks();
  RegisterGuestTasks();

  // ReadRef fills pointers to objects or components of the prefab, while Read copies plain values
  // such as the two material look names.
  ComponentRegistry::Register<Customer>("Customer", [](Customer& c, FieldReader& f) {
    ReadMoveSpeed(c, f);
    f.Read("Rich", c.Rich);
    f.ReadRef("HumanObj", c.HumanObj);
    f.ReadRef("objShowerMod", c.objShowerMod);
    f.ReadRef("BathtowelMod2", c.BathtowelMod2);
    f.ReadRef("BathtowelMod_Anim", c.BathtowelMod_Anim);
    f.ReadRef("p", c.p);
    f.ReadRef("p1", c.p1);
    f.ReadRef("p2", c.p2);
    f.ReadRef("SkinMesh", c.SkinMesh);
    f.Read("Burning_Material", c.Burning_Material);
    f.Read("Normal_Material", c.Normal_Material);
  });
  ComponentRegistry::Register<Doctor>("Doctor", [](Doctor& d, FieldReader& f) {
    ReadMoveSpeed(d, f);
    f.Read("TreeName", d.TreeName);
  });
  VehicleType<Bus>("Bus");
  VehicleType<Bus2>("Bus2");
  VehicleType<SuperCar>("SuperCar");
  VehicleType<TheShip>("TheShip");
}

// Repeating this adds no second timer, because StartCreatCar returns while its timer is running.
void StartAgents() { CarDispatcher::Instance()->Setup(); }

}  // namespace ZorviGame
