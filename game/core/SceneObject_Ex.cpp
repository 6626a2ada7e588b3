#include "game/core/SceneObject_Ex.h"

#include "game/ui/ResLoader.h"

namespace ZorviGame {

namespace {
// The gate's identity: (object, this tag) stands for (object, gate member).
constexpr int kGateTag = 1;
}  // namespace

SceneObject_Ex::~SceneObject_Ex() { Unsubscribe(); }

void SceneObject_Ex::DoEvent(int, const EventArgs&) {}

void SceneObject_Ex::Awake() {
  if (!_resLoader) _resLoader = ResLoader::Allocate();
  if (subscribedTo_) return;
  auto* bus = EventManager::Instance();
  _events.assign(AllEventIDs().begin(), AllEventIDs().end());
  for (EventID id : _events) {
    EventHandler gate(this, kGateTag, [this](int e, const EventArgs& a) { Gate(e, a); });
    gate.GuardedBy(life_);
    bus->Register(id, std::move(gate));
  }
  subscribedTo_ = bus;
}

void SceneObject_Ex::OnDestroy() { Unsubscribe(); }

void SceneObject_Ex::Gate(int eventID, const EventArgs& args) {
  if (gameObject() && gameObject()->activeInHierarchy()) DoEvent(eventID, args);
}

void SceneObject_Ex::Unsubscribe() {
  life_.reset();
  ResLoader::Recycle(_resLoader);
  _resLoader = nullptr;
  if (!subscribedTo_) return;
  // The game context may already be gone (a test tearing its world down): only a bus that is
  // still the current one is touched.
  if (GameContext::HasCurrent() && GameContext::Current().Peek<EventManager>() == subscribedTo_) {
    const EventHandler gate(this, kGateTag, {});
    for (EventID id : _events) subscribedTo_->UnRegister(id, gate);
  }
  subscribedTo_ = nullptr;
}

}  // namespace ZorviGame
