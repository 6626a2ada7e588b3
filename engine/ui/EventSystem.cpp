/*
 * Turns the mouse state into calls on UI handler interfaces, once per frame. Process lays out the
 * canvases, casts the pointer position into the element tree, and keeps the press, drag and
 * selection owners in data_ and selected_ from one frame to the next. Those are raw object
 * pointers, so a scene listener added on enable clears them when their object is destroyed. Ray
 * casts share one recursive walk that either stops at the first hit or gathers a list of hits.
 * Handlers run in the middle of Process and may change the tree, which is why the owners are
 * tested again between steps.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Enabled systems in the order they were enabled; current() reads the list from the back, so the
// latest one wins.
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> s;
  return s;
}

// Front-most first: children from the last one, each before its parent.
void Collect(SceneObject* o, Vec2 p, bool blocked, int order, std::vector<RaycastResult>* all, RaycastResult& best) {
  // A null all means first-hit mode, in which a filled best ends the walk. With a list given, best
  // stays empty and the walk goes on.
  if (!o->activeSelf() || (best.object && !all)) return;
  if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
    // The inherited block is lifted before the group's own flag is read, so a group that ignores
    // its parents can still block its own subtree.
    if (g->ignoreParentGroups) blocked = false;
    if (!g->blocksRaycasts) blocked = true;
  }
  RectTransform* rt = o->GetComponent<RectTransform>();
  // Outside the mask the whole subtree is skipped, the masked object included.
  if (rt && o->GetComponent<RectMask2D>() && !rt->ContainsScreenPoint(p)) return;
  for (int i = o->childCount() - 1; i >= 0; --i) {
    Collect(o->GetChild(i), p, blocked, order, all, best);
    if (best.object && !all) return;
  }
  // Tested after the children, because a group deeper down may have lifted the block, and an
  // object without a RectTransform can still have children that are hit.
  if (blocked || !rt) return;
  for (auto& c : o->components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled() || !g->raycastTarget) continue;
    // The graphics of one object share its rectangle, so one miss rules out the rest.
    if (!rt->ContainsScreenPoint(p)) return;
    RaycastResult r{o, g, order};
    if (all) all->push_back(r);
    else best = r;
    // One object gives at most one result, however many graphics it carries.
    return;
  }
}

void Raycast(const Scene& scene, Vec2 p, std::vector<RaycastResult>* all, RaycastResult& best) {
  auto canvases = Canvas::ScreenCanvases(&scene);
  // ScreenCanvases lists from bottom to top, so the reverse order meets the front canvas first.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Collect((*it)->gameObject(), p, false, (*it)->sortingOrder, all, best);
    if (best.object && !all) return;
  }
}

template <class T, class F>
void Send(SceneObject* o, F&& f) {
  if (!o) return;
  // Handlers are gathered before the first call, so one that adds components to the object does
  // not disturb the loop over them.
  std::vector<T*> targets;
  for (auto& c : o->components())
    if (c->enabled())
      if (auto* h = dynamic_cast<T*>(c.get())) targets.push_back(h);
  for (T* h : targets) f(h);
}

}  // namespace

RaycastResult RaycastUI(const Scene& scene, Vec2 screen) {
  RaycastResult best;
  Raycast(scene, screen, nullptr, best);
  return best;
}

std::vector<RaycastResult> RaycastUIAll(const Scene& scene, Vec2 screen) {
  std::vector<RaycastResult> all;
  RaycastResult unused;
  Raycast(scene, screen, &all, unused);
  return all;
}

EventSystem::~EventSystem() {
  auto& s = Systems();
  // After OnDisable this finds nothing to erase and listener_ is 0, so both steps do nothing the
  // second time.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  if (listenScene_ && listener_) listenScene_->RemoveObjectListener(listener_);
}

EventSystem* EventSystem::current() {
  const Scene* scene = Engine::HasCurrent() ? &Engine::Current().scene() : nullptr;
  auto& s = Systems();
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if ((*it)->gameObject()->scene() == scene) return *it;
  return nullptr;
}

void EventSystem::OnEnable() {
  Systems().push_back(this);
  listenScene_ = gameObject()->scene();
  listener_ = listenScene_->AddObjectListener([this](SceneObject* o, Scene::ObjectEvent e) {
    if (e == Scene::ObjectEvent::Destroyed) Forget(o);
  });
}

void EventSystem::OnDisable() {
  auto& s = Systems();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  if (listenScene_ && listener_) listenScene_->RemoveObjectListener(listener_);
  listener_ = 0;
  listenScene_ = nullptr;
  // A press or drag in progress is dropped without up or end-drag calls; the selected element does
  // get OnDeselect.
  data_ = PointerEventData{};
  SetSelectedGameObject(nullptr);
}

void EventSystem::Forget(SceneObject* o) {
  // The object is going away: nothing of it may be called any more.
  if (selected_ == o) selected_ = nullptr;
  if (data_.pointerPress == o) data_.pointerPress = nullptr;
  // The dragging flag goes with its owner, so a later move cannot count as part of the old drag.
  if (data_.pointerDrag == o) data_.pointerDrag = nullptr, data_.dragging = false;
  if (data_.pointerPressRaycast == o) data_.pointerPressRaycast = nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
  return RaycastUI(*gameObject()->scene(), input::Input::mousePosition()).object != nullptr;
}

bool EventSystem::IsPointerOverUI() {
  if (!Engine::HasCurrent()) return false;
  return RaycastUI(Engine::Current().scene(), input::Input::mousePosition()).object != nullptr;
}

void EventSystem::SetSelectedGameObject(SceneObject* o) {
  if (o == selected_) return;
  SceneObject* old = selected_;
  // Stored before the callbacks, so handlers that ask already see the new selection. The second
  // Send reads selected_ again: if OnDeselect destroyed the new object, Forget has cleared it and
  // nothing is sent.
  selected_ = o;
  Send<ISelectHandler>(old, [](ISelectHandler* h) { h->OnDeselect(); });
  Send<ISelectHandler>(selected_, [](ISelectHandler* h) { h->OnSelect(); });
}

void EventSystem::Update() { Process(); }

void EventSystem::Process() {
  Scene& scene = *gameObject()->scene();
  // Must come before the ray casts, which test against the rectangles of the last layout pass.
  UpdateLayouts(scene);
  using input::Input;
  const Vec2 pos = Input::mousePosition();
  data_.delta = pos - data_.position;
  data_.position = pos;
  data_.button = 0;

  if (Input::GetMouseButtonDown(0)) {
    RaycastResult hit = RaycastUI(scene, pos);
    data_.pressPosition = pos;
    data_.pointerPressRaycast = hit.object;
    data_.eligibleForClick = true;
    data_.dragging = false;
    SceneObject* downOwner = nullptr;
    SceneObject* clickOwner = nullptr;
    SceneObject* dragOwner = nullptr;
    SceneObject* selectOwner = nullptr;
    FindHandler<IPointerDownHandler>(hit.object, &downOwner);
    FindHandler<IPointerClickHandler>(hit.object, &clickOwner);
    FindHandler<IDragHandler>(hit.object, &dragOwner);
    FindHandler<ISelectHandler>(hit.object, &selectOwner);
    // The press owner falls back to the click owner when there is no pointer-down handler from the
    // hit object up.
    data_.pointerPress = downOwner ? downOwner : clickOwner;
    data_.pointerDrag = dragOwner;
    // Pressing where nothing selectable is found passes null and so clears the selection.
    SetSelectedGameObject(selectOwner);
    Send<IPointerDownHandler>(data_.pointerPress, [&](IPointerDownHandler* h) { h->OnPointerDown(data_); });
  }

  // The release frame is included, so movement that arrives together with the release can still
  // start or continue a drag.
  if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
    if (data_.pointerDrag && !data_.dragging) {
      // With dragThreshold 10 and a DPI scale of 2, the pointer must move 20 from the press
      // position.
      const float threshold = dragThreshold * Screen::dpiScale();
      if (Vec2::Distance(pos, data_.pressPosition) >= threshold) {
        data_.dragging = true;
        Send<IBeginDragHandler>(data_.pointerDrag, [&](IBeginDragHandler* h) { h->OnBeginDrag(data_); });
        // A button inside a scroll list gets its pointer-up here and loses the click once the list
        // starts dragging. An element that is its own drag handler keeps both press and click.
        if (data_.pointerPress && data_.pointerPress != data_.pointerDrag) {
          Send<IPointerUpHandler>(data_.pointerPress, [&](IPointerUpHandler* h) { h->OnPointerUp(data_); });
          data_.eligibleForClick = false;
          data_.pointerPress = nullptr;
        }
      }
    }
    if (data_.dragging && data_.pointerDrag && (data_.delta.x != 0 || data_.delta.y != 0))
      Send<IDragHandler>(data_.pointerDrag, [&](IDragHandler* h) { h->OnDrag(data_); });
  }

  if (Input::GetMouseButtonUp(0)) {
    SceneObject* pressed = data_.pointerPress;
    Send<IPointerUpHandler>(pressed, [&](IPointerUpHandler* h) { h->OnPointerUp(data_); });
    if (pressed && data_.eligibleForClick) {
      SceneObject* clickOwner = nullptr;
      FindHandler<IPointerClickHandler>(RaycastUI(scene, pos).object, &clickOwner);
      // Compared with data_.pointerPress rather than the local copy, since OnPointerUp may have
      // destroyed the element and Forget then cleared the field.
      if (clickOwner == data_.pointerPress)
        Send<IPointerClickHandler>(data_.pointerPress, [&](IPointerClickHandler* h) { h->OnPointerClick(data_); });
    }
    if (data_.dragging && data_.pointerDrag)
      Send<IEndDragHandler>(data_.pointerDrag, [&](IEndDragHandler* h) { h->OnEndDrag(data_); });
    data_.pointerPress = nullptr;
    data_.pointerDrag = nullptr;
    data_.pointerPressRaycast = nullptr;
    data_.dragging = false;
    data_.eligibleForClick = false;
  }

  if (selected_ && selected_->activeInHierarchy())
    Send<IUpdateSelectedHandler>(selected_, [](IUpdateSelectedHandler* h) { h->OnUpdateSelected(); });

  const Vec2 wheel = Input::mouseScrollDelta();
  // Casts again, because the handlers called above may have changed what lies under the pointer.
  // The scroll delta is set just for this call.
  if (wheel.x != 0 || wheel.y != 0) {
    SceneObject* owner = nullptr;
    FindHandler<IScrollHandler>(RaycastUI(scene, pos).object, &owner);
    data_.scrollDelta = wheel;
    Send<IScrollHandler>(owner, [&](IScrollHandler* h) { h->OnScroll(data_); });
    data_.scrollDelta = {};
  }
}

}  // namespace engine::ui
