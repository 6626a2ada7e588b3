#pragma once
// The agents as prefab files describe them (content/Prefabs/Customer1.json, Bus1.json, ...). Every
// component below is registered with the engine's component factory under its class name by
// RegisterAgents(), which also registers the tree variable kinds and every tree task. Call it
// before any agent prefab is instantiated or any tree is loaded (it is idempotent).
//
// | type      | on                        | prefab fields (all optional)                                  |
// |-----------|---------------------------|---------------------------------------------------------------|
// | Customer  | guest root ("Customer1"…  | Rich (bool; true only for "RichMan"), MoveSpeed (float, 2.5), |
// |           | "Customer10", "RichMan")  | HumanObj, objShowerMod, BathtowelMod2, p, p1, p2, SkinMesh    |
// |           |                           | ({"ref"}; default: the first descendant, hidden ones too, of  |
// |           |                           | that exact name), Burning_Material, Normal_Material (look     |
// |           |                           | names of SkinMesh's MaterialSlot; defaults "Burning","Normal")|
// | Doctor    | a stationary person       | MoveSpeed, TreeName (default empty: no tree)                  |
// | Bus       | "Bus1" … "Bus5"           | MoveSpeed (default 2.5)                                       |
// | Bus2      | "Bus21" … "Bus25"         | MoveSpeed                                                     |
// | SuperCar  | "SuperCar"                | MoveSpeed                                                     |
// | TheShip   | "TheShip"                 | MoveSpeed                                                     |
//
// What each agent object needs besides its component:
//   every agent  a PathFollower on the root (its maxSpeed is set from MoveSpeed; graphs are chosen
//                per move), a Rigidbody (doors and the barrier sense it), a child with HeadTips
//                (any depth). The BehaviorTree component is added by the code: do not put one in.
//   guest        HumanObj (dressed body, active) and objShowerMod (bathing body, hidden), each with
//                an Animator holding the states "Walk" "Idle" "ChangeCloth" "Shower" "HotSpring"
//                "Run" "Massage" "Sleep" "Dance" (the dressed body's Animator must be the first one
//                found under the guest); BathtowelMod2 (a towel prop, hidden, with an Animator that
//                has "Shower"); ParticleEffects p (shower water), p1 (steam), p2 (sparkle), all
//                hidden, playOnAwake false; SkinMesh (MaterialSlot with looks "Normal" and
//                "Burning"); a child "VFX" (hidden burning effect); a CurveMover on the root,
//                "enabled": false (the hot-pot run loop).
//   vehicle      an Animator (root or below) with "Walk" "Idle" "Stop"; a child "VFX" with the
//                exhaust / wake ParticleEffect.
#include <string_view>

namespace ZorviGame {

// Registers the agent components, the tree variable kinds and every agent task (idempotent).
void RegisterAgents();

// The agents' part of starting a game, once the world is set up (StartWorld): the vehicle
// manager's dispenser starts when the first tutorial is complete (else the tutorial starts it).
// Order for a game:  RegisterAgents(); LoadWorldScene(); GameEntry::Create(); StartWorld();
//                    StartAgents();
void StartAgents();

}  // namespace ZorviGame
