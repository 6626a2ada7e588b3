#pragma once
// A pointer that tests drive by hand: press, move, release, wheel, fingers, typing. Each call
// queues an event; the next engine frame sees it (see Input.h).
//
//   input::ScriptedPointer ptr;        // starts from a clean input state
//   ptr.Press({100, 200}); world.Step();
//   ptr.MoveTo({300, 200}); ptr.Release(); world.Step();
#include <string>

#include "engine/input/Input.h"

namespace engine::input {

class ScriptedPointer {
 public:
  ScriptedPointer() { Input::Reset(); }
  void Press(Vec2 p, int button = 0) { Send(InputEvent::Kind::Down, p, button); pos_ = p; }
  void MoveTo(Vec2 p) { Send(InputEvent::Kind::Move, p, 0); pos_ = p; }
  void Release(int button = 0) { Send(InputEvent::Kind::Up, pos_, button); }
  void Release(Vec2 p, int button = 0) { MoveTo(p); Release(button); }
  void Wheel(float dy) {
    auto e = InputEvent::Of(InputEvent::Kind::Wheel);
    e.wheel = {0, dy};
    Input::Push(e);
  }
  void FingerDown(int64_t id, Vec2 p) { Finger(InputEvent::Kind::FingerDown, id, p); }
  void FingerMove(int64_t id, Vec2 p) { Finger(InputEvent::Kind::FingerMove, id, p); }
  void FingerUp(int64_t id, Vec2 p) { Finger(InputEvent::Kind::FingerUp, id, p); }
  void Type(std::string text) {
    auto e = InputEvent::Of(InputEvent::Kind::Text);
    e.text = std::move(text);
    Input::Push(e);
  }
  void PressKey(Key k) {
    auto e = InputEvent::Of(InputEvent::Kind::KeyDown);
    e.key = k;
    Input::Push(e);
  }
  Vec2 position() const { return pos_; }

 private:
  void Send(InputEvent::Kind k, Vec2 p, int button) {
    auto e = InputEvent::Of(k);
    e.position = p;
    e.button = button;
    Input::Push(e);
  }
  void Finger(InputEvent::Kind k, int64_t id, Vec2 p) {
    auto e = InputEvent::Of(k);
    e.finger = id;
    e.position = p;
    Input::Push(e);
  }
  Vec2 pos_{};
};

}  // namespace engine::input
