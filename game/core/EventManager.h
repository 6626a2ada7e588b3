#pragma once
// The game-wide event bus. Senders post an EventID with loosely typed arguments; every handler
// registered for that ID is called synchronously, in registration order.
//
//   class Shop : public SceneObject_Ex { void DoEvent(int id, const EventArgs& a) override; };
//   EventManager::Instance()->Register(EventID::Purchasing, this, &Shop::OnPurchase);
//   EventManager::Instance()->Send(EventID::GetDiamond, {3});
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/core/Singleton.h"

namespace ZorviGame {

enum class EventID : int {
  None = 0,
  EnableTestMode = 1,
  LanguageChanged = 2,
  RefreshDataUI = 3,
  RefreshBuildingUI = 4,
  RefreshBuildingItemUI = 5,
  RefreshStudyBuildItemUI = 6,
  RefreshStudyItemUI = 7,
  RefreshStaffUI = 8,
  RefreshTaskUI = 9,
  UnlockNewSpace = 10,
  OpenGate = 11,
  RefreshCarQueue = 12,
  JeepSOS = 13,
  OpenDependyItem = 14,
  RefreshStudyBtnProgress = 15,
  LeftDiningRoom = 16,
  LeftWeaponRoom = 17,
  LeftShowerRoom = 18,
  LeftTrainingGround = 19,
  LeftHospital = 20,
  DoStudy = 21,
  Recover = 22,
  CallNextWounded = 23,
  UpdateHospitalQueue = 24,
  HideOrShow = 25,
  ForceRebuildLaytout = 26,
  FinishOneGuide = 27,
  StartSpecialReward = 28,
  Buses = 29,
  Login = 30,
  Shower = 31,
  Spa = 32,
  Sleep = 33,
  HotSrping = 34,
  HotPotSpring = 35,
  TheShipBackCar = 36,
  UpdateMethod = 37,
  Purchasing = 38,
  GetDiamond = 39,
};

// Every member of EventID in declaration order (the values are 0..39).
inline constexpr int kEventIDCount = 40;
const std::array<EventID, kEventIDCount>& AllEventIDs();
// The member's name ("RefreshDataUI"), or an empty view for a value outside the enumeration.
std::string_view EventIDName(EventID id);

// Arguments of one event: text, integers, booleans or record pointers, in order.
using EventArgs = std::vector<std::any>;

// A handler and its identity. Two handlers built from the same (receiver, member) pair are
// equal, so a component can unregister with a freshly built handler.
class EventHandler {
 public:
  using Fn = std::function<void(int eventID, const EventArgs& args)>;

  EventHandler() = default;
  // A handler that calls receiver->member(id, args). The member may belong to a base class.
  template <class U, class T, class R>
    requires std::is_base_of_v<T, U>
  EventHandler(U* receiver, R (T::*member)(int, const EventArgs&))
      : receiver_(static_cast<T*>(receiver)), kind_(typeid(member)),
        fn_([self = static_cast<T*>(receiver), member](int id, const EventArgs& a) { (self->*member)(id, a); }) {
    static_assert(sizeof(member) <= sizeof(memberBytes_));
    std::memcpy(memberBytes_.data(), &member, sizeof(member));
  }
  // A handler with an explicit identity: (receiver, tag) plays the part of (receiver, member).
  EventHandler(const void* receiver, int tag, Fn fn);

  // Ties the handler to a lifetime token: once the token has expired the handler is skipped,
  // even by a send that was already running when its receiver went away.
  EventHandler& GuardedBy(std::weak_ptr<void> life) {
    life_ = std::move(life);
    guarded_ = true;
    return *this;
  }

  void operator()(int eventID, const EventArgs& args) const {
    if (guarded_ && life_.expired()) return;
    if (fn_) fn_(eventID, args);
  }
  bool operator==(const EventHandler& o) const {
    return receiver_ == o.receiver_ && kind_ == o.kind_ && memberBytes_ == o.memberBytes_;
  }
  const void* receiver() const { return receiver_; }

 private:
  const void* receiver_ = nullptr;
  std::type_index kind_ = typeid(void);
  std::array<unsigned char, 2 * sizeof(void*)> memberBytes_{};
  Fn fn_;
  std::weak_ptr<void> life_;
  bool guarded_ = false;
};

class EventManager : public Singleton<EventManager> {
 public:
  // Undoes one registration when asked; the game itself never keeps these.
  class Registration {
   public:
    Registration() = default;
    Registration(EventID id, EventHandler h) : id_(id), handler_(std::move(h)), live_(true) {}
    void Undo();

   private:
    EventID id_ = EventID::None;
    EventHandler handler_;
    bool live_ = false;
  };

  // Appends the handler to the list of eventID. Registering one handler twice runs it twice.
  Registration Register(EventID eventID, EventHandler handler);
  template <class U, class T, class R>
  Registration Register(EventID eventID, U* receiver, R (T::*member)(int, const EventArgs&)) {
    return Register(eventID, EventHandler(receiver, member));
  }
  // Removes the last registration equal to handler; nothing when there is none.
  void UnRegister(EventID eventID, const EventHandler& handler);
  template <class U, class T, class R>
  void UnRegister(EventID eventID, U* receiver, R (T::*member)(int, const EventArgs&)) {
    UnRegister(eventID, EventHandler(receiver, member));
  }
  // Drops every handler of eventID.
  void UnRegister(EventID eventID);
  // Drops every handler of every ID.
  void UnRegisterAll();

  // Calls the handlers registered for eventID when the send starts, in registration order.
  // Changes made by a handler take effect from the next send; nested sends run to completion.
  void Send(EventID eventID, const EventArgs& args = {});

  // Handlers currently registered for eventID (for tests and diagnostics).
  int HandlerCount(EventID eventID) const;

 private:
  struct Entry {
    EventHandler handler;
  };
  using List = std::vector<Entry>;
  // A running send holds a reference to the list it started with; a change while the list is
  // shared replaces it with a copy, so the running send keeps its snapshot.
  std::shared_ptr<List>& Writable(EventID eventID);
  std::unordered_map<int, std::shared_ptr<List>> lists_;
};

}  // namespace ZorviGame
