#pragma once
// A list of listeners for one UI event (a button's click, a toggle's change, ...).
// Invoke calls a snapshot of the listeners in the order they were added, so a listener may add
// or remove listeners, or close the panel the widget is on, while being called.
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  Id AddListener(Listener fn) {
    Id id = next_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(Id id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == id) {
        listeners_.erase(it);
        return;
      }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
      if (fn) fn(args...);
  }

 private:
  std::vector<std::pair<Id, Listener>> listeners_;
  Id next_ = 1;
};

}  // namespace engine::ui
