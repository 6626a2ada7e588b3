#pragma once
// What a player's finger can do, and nothing more: tap a widget that is on screen, shown, enabled
// and not covered by another; tap a point of the world that no panel covers; type into a field it
// has tapped. Every act goes through the pointer the engine reads, one frame for the press and one
// for the release, so the game sees exactly what a tap on the glass gives it.
//
//   PlayerHands hands([&] { resort.Step(dt); wall.Advance(dt); });
//   if (!hands.Tap("Button_Task")) log(hands.LastRefusal());
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Math.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/scene/Scene.h"

namespace ZorviGame::autoplay {

class PlayerHands {
 public:
  explicit PlayerHands(std::function<void()> frame) : _frame(std::move(frame)) {}

  // The widget by name anywhere in the UI that is active (null when none is).
  engine::SceneObject* Find(std::string_view name, engine::SceneObject* under = nullptr) const;
  // True when a tap on it would reach it: active, inside the screen, enabled, in front.
  bool CanTap(engine::SceneObject* widget, std::string* why = nullptr) const;
  bool CanTap(std::string_view name) const { return CanTap(Find(name)); }

  // Taps the centre of the widget. False (and nothing pressed) when it cannot be tapped; the
  // reason is kept in LastRefusal().
  bool Tap(engine::SceneObject* widget);
  bool Tap(std::string_view name, engine::SceneObject* under = nullptr);
  // Taps a widget of a scroll list, scrolling the list first until it is in view.
  bool TapInList(engine::SceneObject* widget);
  // Taps the point of the world at `world` (through the main camera); refused when it is off
  // screen or a widget covers it.
  bool TapWorld(engine::Vec3 world);
  // Taps the object of the world where the player sees it: a point of its colliders on `layerMask`
  // whose ray hits it (or a part of it) first and that no widget covers. When none is on screen
  // the map is dragged towards it first (a few times at most).
  bool TapObject(engine::SceneObject* target, uint32_t layerMask);
  // Drags the map with the finger from one screen point to another over a few frames.
  void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 20);
  // Taps the field, then types.
  bool Type(std::string_view field, const std::string& text);

  // Lets the game run one frame without touching anything.
  void Wait() { _frame(); }

  const std::string& LastRefusal() const { return _refusal; }
  void SetRefusal(std::string why) { _refusal = std::move(why); }
  long Taps() const { return _taps; }

 private:
  bool Press(engine::Vec2 p);
  // A screen point where a tap reaches the target, if there is one.
  bool FindWorldPoint(engine::SceneObject* target, uint32_t layerMask, engine::Vec2& out, engine::Vec2& towards) const;
  std::function<void()> _frame;
  engine::input::ScriptedPointer _ptr;
  std::string _refusal;
  long _taps = 0;
};

}  // namespace ZorviGame::autoplay
