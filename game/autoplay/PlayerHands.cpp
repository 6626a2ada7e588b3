/*
 * Turns requests such as "tap this button" or "tap that building" into pointer presses, moves and
 * releases, stepping the game through _frame between them so that it reacts as it would to a
 * finger. Widget taps resolve a name, let CanTap test the widget's centre with the UI raycast, and
 * end in Press. World taps look for a screen point whose ray reaches the target, dragging the map
 * when there is none. The const queries run no frame, so their answer holds only until the next
 * one. A refused tap leaves its reason in _refusal, which a later success does not clear.
 */
#include "game/autoplay/PlayerHands.h"

#include "engine/core/Engine.h"
#include "engine/input/Picking.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/CameraManager.h"

namespace ZorviGame::autoplay {

namespace {

bool OnScreen(engine::Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width()) &&
         p.y < static_cast<float>(engine::Screen::height());
}

engine::Vec2 Centre(const engine::ui::Rect& box) { return {box.x + box.width / 2, box.y + box.height / 2}; }

}  // namespace

// Without a parent to search under, the search starts at the UI root and so covers the whole
// interface.
engine::SceneObject* PlayerHands::Find(std::string_view name, engine::SceneObject* under) const {
  if (!under) under = UIManager::Instance()->GetUIRoot();
  return widgets::FindActive(under, name);
}

// The checks run from cheap to costly, and each relies on the ones before it: the centre needs a
// RectTransform, and the raycast needs a point on screen. Only the centre is tested, so a widget
// whose middle is hidden is refused even when its edge shows.
bool PlayerHands::CanTap(engine::SceneObject* w, std::string* why) const {
  auto refuse = [why](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (!w || !w->activeInHierarchy()) return refuse("not shown");
  auto* rt = w->GetComponent<engine::ui::RectTransform>();
  if (!rt) return refuse(w->name() + " is not a widget");
  const engine::Vec2 p = Centre(rt->ScreenBounds());
  if (!OnScreen(p)) return refuse(w->name() + " is off screen");
  if (auto* s = w->GetComponent<engine::ui::Selectable>(); s && !s->IsInteractable())
    return refuse(w->name() + " is disabled");
  // A widget can be enabled itself and still sit in a group that is switched off, so the group is
  // asked separately.
  if (!engine::ui::GroupInteractable(w)) return refuse(w->name() + " is disabled");
  const auto hit = engine::ui::RaycastUI(engine::Engine::Current().scene(), p);
  if (!hit.object) return refuse(w->name() + " does not take taps");
  // A hit on a child, such as a label drawn over its button, counts as a hit on the widget;
  // anything else in front covers it.
  if (hit.object != w && !hit.object->IsChildOf(w)) return refuse(w->name() + " is covered by " + hit.object->name());
  return true;
}

// Press and release fall in separate frames, so the game sees the pointer down before it sees it
// up. Callers have already checked the point; nothing is tested here, and the tap is counted
// whatever the game makes of it.
bool PlayerHands::Press(engine::Vec2 p) {
  _ptr.Press(p);
  _frame();
  _ptr.Release(p);
  _frame();
  ++_taps;
  return true;
}

bool PlayerHands::Tap(engine::SceneObject* w) {
  _frame();  // the UI is laid out as it is now
  if (!CanTap(w, &_refusal)) return false;
  return Press(Centre(w->GetComponent<engine::ui::RectTransform>()->ScreenBounds()));
}

bool PlayerHands::Tap(std::string_view name, engine::SceneObject* under) {
  engine::SceneObject* w = Find(name, under);
  if (!w) {
    _refusal = std::string(name) + " is not shown";
    return false;
  }
  return Tap(w);
}

// Makes up to eight drags, testing the widget before each one. The tests in the loop keep no
// reason, so the closing Tap either succeeds after the last drag or records why not. A null
// widget, or one outside any ScrollRect, leaves the loop at once and gets its refusal there.
bool PlayerHands::TapInList(engine::SceneObject* w) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    _frame();
    if (CanTap(w)) return Tap(w);
    auto* list = w ? w->GetComponentInParent<engine::ui::ScrollRect>() : nullptr;
    auto* view = list ? list->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* rt = w ? w->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!view || !rt) break;
    const engine::ui::Rect box = view->ScreenBounds();
    const engine::Vec2 c = Centre(box), target = Centre(rt->ScreenBounds());
    float dy = c.y - target.y, dx = c.x - target.x;
    // The drag is centred on the list and capped at 0.4 of its shorter side, so both ends stay
    // inside it. In a list 400 wide and 600 high the cap is 160: a target 500 beyond the centre in
    // y gives dy = -160, a drag from c.y + 80 to c.y - 80, and later rounds cover the rest.
    const float limit = 0.4f * std::min(box.height, box.width);
    dy = std::clamp(dy, -limit, limit);
    dx = std::clamp(dx, -limit, limit);
    Drag({c.x - dx / 2, c.y - dy / 2}, {c.x + dx / 2, c.y + dy / 2});
    for (int i = 0; i < 30; ++i) _frame();  // the list settles
  }
  return Tap(w);
}

bool PlayerHands::TapWorld(engine::Vec3 world) {
  _frame();
  engine::render::Camera* cam = CameraManager::Instance()->MainCamera();
  if (!cam) {
    _refusal = "no camera";
    return false;
  }
  const engine::Vec3 s = cam->WorldToScreenPoint(world);
  const engine::Vec2 p{s.x, s.y};
  // A point behind the camera can still project to coordinates inside the window, so the sign of
  // the depth is checked as well.
  if (s.z < 0 || !OnScreen(p)) {
    _refusal = "the point is off screen";
    return false;
  }
  if (auto hit = engine::ui::RaycastUI(engine::Engine::Current().scene(), p); hit.object) {
    _refusal = "a panel covers the point (" + hit.object->name() + ")";
    return false;
  }
  return Press(p);
}

// Samples up to 45 points in each matching collider's bounds and returns the first whose ray meets
// the target. On failure, towards holds the projected middle of the first matching collider, or
// the caller's value when none matched, and out is left alone.
bool PlayerHands::FindWorldPoint(engine::SceneObject* target, uint32_t layerMask, engine::Vec2& out,
                                 engine::Vec2& towards) const {
  engine::render::Camera* cam = CameraManager::Instance()->MainCamera();
  if (!cam || !target) return false;
  std::vector<engine::physics::Collider*> shapes;
  if (auto* own = target->GetComponent<engine::physics::Collider>()) shapes.push_back(own);
  for (auto* c : target->GetComponentsInChildren<engine::physics::Collider>()) shapes.push_back(c);
  const engine::Scene& scene = engine::Engine::Current().scene();
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  bool any = false;
  for (engine::physics::Collider* c : shapes) {
    if (!c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
    // The mask has one bit per layer: a collider on layer 3 is considered only when bit 3, value
    // 8, is set.
    if (!(layerMask & (1u << c->gameObject()->layer()))) continue;
    const engine::physics::Bounds b = c->WorldBounds();
    const engine::Vec3 mid{(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2};
    const engine::Vec3 sm = cam->WorldToScreenPoint(mid);
    if (!any) towards = {sm.x, sm.y};
    any = true;
    // A grid over the top of the shape, the part a player sees first, then the middle.
    for (float fy : {0.8f, 0.5f, 0.2f})
      for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
        for (float fz : {0.5f, 0.3f, 0.7f}) {
          const engine::Vec3 wp{b.min.x + (b.max.x - b.min.x) * fx, b.min.y + (b.max.y - b.min.y) * fy,
                                b.min.z + (b.max.z - b.min.z) * fz};
          const engine::Vec3 sp = cam->WorldToScreenPoint(wp);
          const engine::Vec2 p{sp.x, sp.y};
          // Keep clear of the screen's edges, where the HUD's bars sit.
          if (sp.z < 0 || p.x < 0.05f * w || p.x > 0.95f * w || p.y < 0.12f * h || p.y > 0.85f * h) continue;
          if (engine::ui::RaycastUI(scene, p).object) continue;
          auto hit = engine::input::RaycastFromScreen(*cam, p, layerMask);
          // The bounds are a box around the shape, so a sample may miss the shape itself or lie
          // behind another object; the ray decides, and a hit on a child of the target counts.
          if (hit && hit->object && (hit->object == target || hit->object->IsChildOf(target))) {
            out = p;
            return true;
          }
        }
  }
  return false;
}

// Each round waits for the camera, looks for a tappable point and, failing that, drags the map.
// The tenth round only looks, so there are at most nine drags.
bool PlayerHands::TapObject(engine::SceneObject* target, uint32_t layerMask) {
  const engine::Vec2 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
  constexpr int kAttempts = 10;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // The map takes taps only while the camera is free (not gliding to or from a panel).
    for (int i = 0; i < 60 * 5 && !CameraManager::Instance()->IsEnableCameraTouch(); ++i) _frame();
    for (int i = 0; i < 10; ++i) _frame();
    engine::Vec2 p{}, towards = centre;
    if (FindWorldPoint(target, layerMask, p, towards)) return Press(p);
    if (attempt == kAttempts - 1) break;
    // Off screen or hidden behind something: bring it towards the middle in steps short enough
    // that the map's glide after a drag does not carry it past.
    engine::Vec2 d{0.6f * (centre.x - towards.x), 0.6f * (centre.y - towards.y)};
    // On a screen 1000 high the limit is 200: a target 500 from the centre asks for 300 and is cut
    // to 200, while one 100 away moves 60.
    const float limit = 0.2f * static_cast<float>(engine::Screen::height());
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // The target is already central but hidden, or no collider matched and towards kept the
    // centre. There is no direction to follow, so a small vertical drag, 40 on that screen,
    // changes the view.
    if (len < 1) d = {0, 0.2f * limit};
    else if (len > limit) d = {d.x * limit / len, d.y * limit / len};
    // The finger goes down on open ground: a press on a widget would not move the map, and a
    // short drag from a building would be a tap on it.
    engine::Vec2 from{centre.x - d.x / 2, centre.y - d.y / 2};
    const engine::Scene& scene = engine::Engine::Current().scene();
    engine::render::Camera* cam = CameraManager::Instance()->MainCamera();
    // Both ends of the drag must be on screen, but only the start must be clear of widgets and of
    // objects on the mask.
    auto open = [&](engine::Vec2 p0) {
      return OnScreen(p0) && OnScreen({p0.x + d.x, p0.y + d.y}) && !engine::ui::RaycastUI(scene, p0).object &&
             !(cam && engine::input::RaycastFromScreen(*cam, p0, layerMask));
    };
    bool found = false;
    const float sh = static_cast<float>(engine::Screen::height()), sw = static_cast<float>(engine::Screen::width());
    // Tries the centred start first, then shifts of up to 0.3 of the height and 0.35 of the width.
    // The found flag keeps the first open start, and also stops later shifts from being measured
    // from the new one.
    for (float ky : {0.0f, 0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f})
      for (float kx : {0.0f, 0.2f, -0.2f, 0.35f, -0.35f}) {
        const engine::Vec2 p0{from.x + kx * sw, from.y + ky * sh};
        if (!found && open(p0)) {
          from = p0;
          found = true;
        }
      }
    if (!found) break;
    Drag(from, {from.x + d.x, from.y + d.y});
    for (int i = 0; i < 40; ++i) _frame();  // the camera settles
  }
  _refusal = (target ? target->name() : std::string("nothing")) + " cannot be reached on screen";
  return false;
}

// With the default 20 frames the finger covers a twentieth of the way per frame and the last move
// lands exactly on to, so the release adds no jump. Drags are not counted in _taps.
void PlayerHands::Drag(engine::Vec2 from, engine::Vec2 to, int frames) {
  _ptr.Press(from);
  _frame();
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    _ptr.MoveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    _frame();
  }
  // Held still a moment before letting go, so the map does not glide on.
  for (int i = 0; i < 12; ++i) _frame();
  _ptr.Release(to);
  _frame();
}

// The tap comes first because it is what gives the field the focus; if it is refused, nothing is
// typed and its reason stands.
bool PlayerHands::Type(std::string_view field, const std::string& text) {
  if (!Tap(field)) return false;
  _ptr.Type(text);
  _frame();
  return true;
}

}  // namespace ZorviGame::autoplay
