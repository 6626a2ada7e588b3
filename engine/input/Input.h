#pragma once
// The pointer (mouse as finger, touches), the wheel and typed text, as game code reads them in a
// frame: "went down this frame", "is held", "went up this frame", position.
//
// Events are queued by a source (the window, or ScriptedPointer in tests) and taken into the
// state once per engine frame, on the first query of that frame, so every reader in one frame
// sees the same state whatever its order. Positions are Screen pixels: origin bottom left, y up.
//
// Button 0 is the primary pointer (left button, or the first finger). The first finger and the
// mouse are the same pointer: touchCount() is 1 while it is held, 2 or more while several fingers
// are down.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Math.h"

union SDL_Event;

namespace engine::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int64_t fingerId = 0;
  Vec2 position{};
  Vec2 deltaPosition{};
  TouchPhase phase = TouchPhase::Stationary;
};

// Back is the system back action: the phone's back key, the mouse's back button, Escape.
enum class Key { Backspace, Delete, Return, Escape, Tab, Left, Right, Home, End, Back };

struct InputEvent {
  enum class Kind { Down, Up, Move, Wheel, FingerDown, FingerMove, FingerUp, Text, KeyDown } kind = Kind::Move;
  int button = 0;
  Vec2 position{};
  Vec2 wheel{};
  int64_t finger = 0;
  std::string text;
  Key key = Key::Return;
  static InputEvent Of(Kind k) {
    InputEvent e;
    e.kind = k;
    return e;
  }
};

class Input {
 public:
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static Vec2 mousePosition();
  // Pointer movement since the last frame.
  static Vec2 mouseDelta();
  // Wheel turned this frame; y > 0 is away from the user.
  static Vec2 mouseScrollDelta();
  static int touchCount();
  // The held pointers: the primary one first, then other fingers in the order they went down.
  static Touch GetTouch(int index);
  // Text typed this frame, and keys pressed this frame (for input fields).
  static const std::string& inputString();
  static bool GetKeyDown(Key key);
  // The system back action was asked for this frame (Escape, the back key or the mouse's back
  // button).
  static bool GetBackDown();

  // Sources.
  static void Push(InputEvent e);
  // Where the Screen sits in a window: device pixels per window point, and the Screen's offset
  // from the window's top left in device pixels (a letterboxed view).
  struct WindowMapping {
    float scaleX = 1, scaleY = 1;
    float offsetX = 0, offsetY = 0;
    float windowPixelsX = 0, windowPixelsY = 0;  // the whole window, for touches (0: the Screen)
  };
  // Converts one SDL event; window points become Screen pixels (origin bottom left). A press
  // outside the Screen (on a letterbox bar) is dropped. Returns whether it was an input event.
  static bool HandleSdlEvent(const SDL_Event& e, const WindowMapping& map);
  static bool HandleSdlEvent(const SDL_Event& e, float pixelScaleX, float pixelScaleY) {
    return HandleSdlEvent(e, WindowMapping{pixelScaleX, pixelScaleY});
  }
  // Forgets all state and queued events (a fresh engine, a test's start).
  static void Reset();
};

}  // namespace engine::input
