/*
 * Keeps one handler list per event ID and calls it synchronously from Send. A running send shares
 * ownership of the list it started with, and Register and UnRegister change lists through
 * Writable, which first copies one that is in use. Handlers may therefore register, unregister or
 * send again in the middle of a send.
 */
#include "game/core/EventManager.h"

namespace ZorviGame {

namespace {
// Indexed by the numeric EventID, so the order must match the enumeration. A forgotten name at the
// end still compiles and leaves an empty view there.
constexpr std::array<std::string_view, kEventIDCount> kNames = {
    "None", "EnableTestMode", "LanguageChanged", "RefreshDataUI", "RefreshBuildingUI",
    "RefreshBuildingItemUI", "RefreshStudyBuildItemUI", "RefreshStudyItemUI", "RefreshStaffUI",
    "RefreshTaskUI", "UnlockNewSpace", "OpenGate", "RefreshCarQueue", "JeepSOS", "OpenDependyItem",
    "RefreshStudyBtnProgress", "LeftDiningRoom", "LeftWeaponRoom", "LeftShowerRoom",
    "LeftTrainingGround", "LeftHospital", "DoStudy", "Recover", "CallNextWounded",
    "UpdateHospitalQueue", "HideOrShow", "ForceRebuildLaytout", "FinishOneGuide",
    "StartSpecialReward", "Buses", "Login", "Shower", "Spa", "Sleep", "HotSrping", "HotPotSpring",
    "TheShipBackCar", "UpdateMethod", "Purchasing", "GetDiamond",
};
}  // namespace

const std::array<EventID, kEventIDCount>& AllEventIDs() {
  static const std::array<EventID, kEventIDCount> all = [] {
    std::array<EventID, kEventIDCount> a{};
    for (int i = 0; i < kEventIDCount; ++i) a[i] = static_cast<EventID>(i);
    return a;
  }();
  return all;
}

std::string_view EventIDName(EventID id) {
  const int i = static_cast<int>(id);
  return i >= 0 && i < kEventIDCount ? kNames[i] : std::string_view{};
}

// The kind typeid(int) keeps a tagged handler from equalling one built from a member pointer.
// Bytes beyond the tag stay zero, so whole-array comparison works.
EventHandler::EventHandler(const void* receiver, int tag, Fn fn)
    : receiver_(receiver), kind_(typeid(int)), fn_(std::move(fn)) {
  std::memcpy(memberBytes_.data(), &tag, sizeof(tag));
}

void EventManager::Registration::Undo() {
  // A second Undo does nothing. Without a current context live_ stays set, so a later call can
  // still undo.
  if (!live_ || !GameContext::HasCurrent()) return;
  live_ = false;
  if (auto* bus = GameContext::Current().Peek<EventManager>()) bus->UnRegister(id_, handler_);
}

std::shared_ptr<EventManager::List>& EventManager::Writable(EventID eventID) {
  // Creates the map slot on first use, so callers get a list that is not null and not shared with
  // a send.
  auto& list = lists_[static_cast<int>(eventID)];
  if (!list) {
    list = std::make_shared<List>();
  } else if (list.use_count() > 1) {
    // A send is walking this list: leave its snapshot alone.
    list = std::make_shared<List>(*list);
  }
  return list;
}

EventManager::Registration EventManager::Register(EventID eventID, EventHandler handler) {
  // The list takes its copy before the handler is moved into the Registration; the reverse order
  // would store an emptied handler.
  Writable(eventID)->push_back(Entry{handler});
  return Registration(eventID, std::move(handler));
}

void EventManager::UnRegister(EventID eventID, const EventHandler& handler) {
  auto it = lists_.find(static_cast<int>(eventID));
  if (it == lists_.end() || !it->second) return;
  const List& current = *it->second;
  // Walks from the back to find the latest match. The index is kept rather than an iterator,
  // because Writable may swap in a copy, where the same index still names the same entry.
  for (size_t i = current.size(); i-- > 0;) {
    if (current[i].handler == handler) {
      auto& list = Writable(eventID);
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

// Drops only the map's reference: a send already walking this list still calls its remaining
// handlers, except those whose guard has expired.
void EventManager::UnRegister(EventID eventID) { lists_.erase(static_cast<int>(eventID)); }

void EventManager::UnRegisterAll() { lists_.clear(); }

void EventManager::Send(EventID eventID, const EventArgs& args) {
  auto it = lists_.find(static_cast<int>(eventID));
  if (it == lists_.end() || !it->second || it->second->empty()) return;
  // Holding the list keeps it as it was when the send began (see Writable).
  const std::shared_ptr<List> snapshot = it->second;
  const int id = static_cast<int>(eventID);
  for (const Entry& e : *snapshot) e.handler(id, args);
}

int EventManager::HandlerCount(EventID eventID) const {
  auto it = lists_.find(static_cast<int>(eventID));
  return it == lists_.end() || !it->second ? 0 : static_cast<int>(it->second->size());
}

}  // namespace ZorviGame
