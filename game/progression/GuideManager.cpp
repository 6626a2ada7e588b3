/*
 * Queues tutorials that are due and runs them one at a time, each as a behavior tree loaded by the
 * tutorial's name. CheckGuide fills the queue, DoGuide starts a routine for its front entry, and
 * CompleteGuide removes the entry and starts the next. _isInGuide is held from the start of the
 * routine until completion.
 */
#include "game/progression/GuideManager.h"

#include <algorithm>

#include "engine/bt/BehaviorTree.h"
#include "engine/log/Log.h"

namespace ZorviGame {

namespace {
std::function<int()>& OpenPopUps() {
  static std::function<int()> count;
  return count;
}
}  // namespace

void GuideManager::SetOpenPopUpCount(std::function<int()> count) { OpenPopUps() = std::move(count); }

void GuideManager::OnSingletonInit() {
  // Only the first-run tutorial is registered; it is always due until done.
  _dicGuides[GuideID::新手引导] = [] { return true; };
}

void GuideManager::CheckGuide() {
  for (const auto& [id, condition] : _dicGuides) {
    if (IsGuideClear(id) || !condition || !condition()) continue;
    // A tutorial stays queued while it runs, so repeated checks do not add it twice.
    if (std::find(_listGuides.begin(), _listGuides.end(), id) != _listGuides.end()) continue;
    _listGuides.push_back(id);
    DoGuide();
  }
}

void GuideManager::DoGuide() {
  if (_listGuides.empty() || _isInGuide) return;
  _isInGuide = true;
  engine::Routines::Start(gameObject(), Ready2Guide());
}

engine::Routine GuideManager::Ready2Guide() {
  // The loading screen, the account page and any offer close first.
  co_await engine::WaitUntil{[] { return !OpenPopUps() || OpenPopUps()() == 0; }};
  // The queue may have been emptied by CompleteGuide while the routine was waiting.
  if (_listGuides.empty()) co_return;
  if (!_behavior) _behavior = gameObject()->AddComponent<engine::bt::BehaviorTree>();
  const std::string name = GuideName(_listGuides.front());
  std::string error;
  auto tree = engine::bt::Trees::Load(name, &error);
  if (!tree || !_behavior->SetTree(tree)) engine::log::Error("引导行为树加载失败:" + name + " " + error);
}

void GuideManager::CompleteGuide(GuideID id) {
  MarkGuideClear(id);
  // Must be cleared before DoGuide, which returns at once while it is set.
  _isInGuide = false;
  auto it = std::find(_listGuides.begin(), _listGuides.end(), id);
  if (it == _listGuides.end()) return;
  _listGuides.erase(it);
  DoGuide();
}

}  // namespace ZorviGame
