/*
 * Collects input events in a queue and folds them into one shared state that game code reads.
 * HandleSdlEvent translates SDL events and Push appends them; they take effect when a query calls
 * Latched, which compares the engine's frame number with the last one taken in. On a new frame it
 * clears the one-frame values, then runs the queue through Apply in order of arrival. An event
 * pushed after the first query of a frame is therefore seen in the next frame.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Screen.h"

namespace engine::input {

namespace {

constexpr int kButtons = 3;

struct Finger {
  int64_t id;
  Vec2 pos, last;
  TouchPhase phase;
};

struct State {
  // Compared by address and not dereferenced, so it may outlive the engine it points to.
  const void* engine = nullptr;
  // Starts at -1 so that frame 0 already counts as new.
  int64_t frame = -1;
  std::vector<InputEvent> queue;
  bool held[kButtons] = {};
  // A press and a release inside one frame leave both down and up set while held is false.
  bool down[kButtons] = {};
  bool up[kButtons] = {};
  Vec2 pos{}, lastPos{};
  Vec2 wheel{};
  std::string typed;
  std::vector<Key> keys;
  std::vector<Finger> fingers;  // real fingers other than the one driving the primary pointer
  TouchPhase primaryPhase = TouchPhase::Ended;
};

State& S() {
  static State s;
  return s;
}

void Apply(State& s, const InputEvent& e) {
  // Out-of-range buttons fold onto the nearest one: 5 becomes 2 and -1 becomes 0.
  const int b = std::clamp(e.button, 0, kButtons - 1);
  switch (e.kind) {
    case InputEvent::Kind::Down:
      s.pos = e.position;
      if (!s.held[b]) s.down[b] = true;
      s.held[b] = true;
      if (b == 0) s.primaryPhase = TouchPhase::Began;
      break;
    case InputEvent::Kind::Up:
      s.pos = e.position;
      // A release without a press raises no up, which covers presses that HandleSdlEvent dropped
      // outside the Screen.
      if (s.held[b]) s.up[b] = true;
      s.held[b] = false;
      if (b == 0) s.primaryPhase = TouchPhase::Ended;
      break;
    case InputEvent::Kind::Move:
      s.pos = e.position;
      // Began outlasts moves in the same frame, so a reader can't miss the start of a touch.
      if (s.held[0] && s.primaryPhase != TouchPhase::Began) s.primaryPhase = TouchPhase::Moved;
      break;
    case InputEvent::Kind::Wheel:
      s.wheel = s.wheel + e.wheel;
      break;
    case InputEvent::Kind::FingerDown:
      // Each finger is stored, including one that also drives the primary pointer; touchCount and
      // GetTouch take out the overlap.
      s.fingers.push_back({e.finger, e.position, e.position, TouchPhase::Began});
      break;
    case InputEvent::Kind::FingerMove:
      for (auto& f : s.fingers)
        if (f.id == e.finger) {
          f.pos = e.position;
          if (f.phase != TouchPhase::Began) f.phase = TouchPhase::Moved;
        }
      break;
    case InputEvent::Kind::FingerUp:
      for (auto& f : s.fingers)
        if (f.id == e.finger) {
          f.pos = e.position;
          // The entry stays until the next frame is taken in, which gives readers one frame to see
          // Ended.
          f.phase = TouchPhase::Ended;
        }
      break;
    case InputEvent::Kind::Text:
      s.typed += e.text;
      break;
    case InputEvent::Kind::KeyDown:
      s.keys.push_back(e.key);
      break;
  }
}

// Takes queued events into the state when a new frame (or a new engine) has started.
State& Latched() {
  State& s = S();
  const void* eng = Engine::HasCurrent() ? &Engine::Current() : nullptr;
  const int64_t frame = eng ? Engine::Current().loop().frameCount : 0;
  if (eng != s.engine) {
    // A different engine: nothing of the old one's pointer carries over, but queued events do.
    auto queued = std::move(s.queue);
    // A fresh State has frame -1, so the check below can't return early even when both engines
    // stand at the same frame number.
    s = State{};
    s.queue = std::move(queued);
    s.engine = eng;
  }
  if (frame == s.frame) return s;
  s.frame = frame;
  for (int i = 0; i < kButtons; ++i) s.down[i] = s.up[i] = false;
  s.wheel = {};
  s.typed.clear();
  s.keys.clear();
  // Taken before the queue is applied, so the delta spans all of its moves: from x 100, moves to
  // 150 and then 300 give 200.
  s.lastPos = s.pos;
  // Fingers that ended last frame are gone; the rest are stationary until they move.
  s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(),
                                 [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; }),
                  s.fingers.end());
  for (auto& f : s.fingers) {
    f.last = f.pos;
    f.phase = TouchPhase::Stationary;
  }
  if (s.held[0]) s.primaryPhase = TouchPhase::Stationary;
  for (const auto& e : s.queue) Apply(s, e);
  s.queue.clear();
  return s;
}

}  // namespace

bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && Latched().down[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && Latched().held[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && Latched().up[b]; }
Vec2 Input::mousePosition() { return Latched().pos; }
Vec2 Input::mouseDelta() {
  State& s = Latched();
  return s.pos - s.lastPos;
}
Vec2 Input::mouseScrollDelta() { return Latched().wheel; }

// The release frame still counts as a touch, matching the Ended phase that GetTouch reports. With
// the primary held and two fingers stored the result is 1 + (2 - 1) = 2; the mouse alone gives 1.
int Input::touchCount() {
  State& s = Latched();
  bool primary = s.held[0] || s.up[0];
  // A finger that drives the primary pointer is not counted twice.
  int extra = static_cast<int>(s.fingers.size());
  if (primary && extra > 0) --extra;
  return (primary ? 1 : 0) + extra;
}

Touch Input::GetTouch(int index) {
  State& s = Latched();
  bool primary = s.held[0] || s.up[0];
  if (primary && index == 0) return {0, s.pos, s.pos - s.lastPos, s.primaryPhase};
  // With the primary pointer held, the first finger is that pointer, so index i is finger i.
  const int fi = index;
  if (fi >= 0 && fi < static_cast<int>(s.fingers.size())) {
    const Finger& f = s.fingers[fi];
    return {f.id, f.pos, f.pos - f.last, f.phase};
  }
  return {};
}

// The reference points into the shared state, and its text is cleared when the next frame is taken
// in; copy it to keep it.
const std::string& Input::inputString() { return Latched().typed; }

bool Input::GetKeyDown(Key k) {
  const auto& keys = Latched().keys;
  return std::find(keys.begin(), keys.end(), k) != keys.end();
}

bool Input::GetBackDown() { return GetKeyDown(Key::Back) || GetKeyDown(Key::Escape); }

void Input::Push(InputEvent e) { S().queue.push_back(std::move(e)); }

void Input::Reset() { S() = State{}; }

bool Input::HandleSdlEvent(const SDL_Event& e, const WindowMapping& m) {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  // SDL counts y downwards from the top: with h 1000, scale 2 and offset 50, window y 100 becomes
  // 1000 - (200 - 50) = 850.
  auto fromWindow = [&](int x, int y) { return Vec2{x * m.scaleX - m.offsetX, h - (y * m.scaleY - m.offsetY)}; };
  auto onScreen = [&](Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x < w && p.y < h; };
  // Finger coordinates come from SDL as fractions of the window, so they scale by its pixel size
  // rather than by scaleX and scaleY.
  const float touchW = m.windowPixelsX > 0 ? m.windowPixelsX : w;
  const float touchH = m.windowPixelsY > 0 ? m.windowPixelsY : h;
  auto button = [](uint8_t b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; };
  InputEvent ev;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // The mouse's back button is the back action, not a pointer.
      if (e.button.button == SDL_BUTTON_X1) {
        ev.kind = InputEvent::Kind::KeyDown;
        ev.key = Key::Back;
        break;
      }
      ev.kind = InputEvent::Kind::Down;
      ev.button = button(e.button.button);
      ev.position = fromWindow(e.button.x, e.button.y);
      if (!onScreen(ev.position)) return false;
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_X1) return false;
      ev.kind = InputEvent::Kind::Up;
      ev.button = button(e.button.button);
      // Not tested against the Screen: a drag that ends outside must still clear held.
      ev.position = fromWindow(e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      ev.kind = InputEvent::Kind::Move;
      ev.position = fromWindow(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEWHEEL:
      ev.kind = InputEvent::Kind::Wheel;
      ev.wheel = {e.wheel.preciseX, e.wheel.preciseY};
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ev.wheel = ev.wheel * -1.0f;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      ev.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::FingerDown
                : e.type == SDL_FINGERUP ? InputEvent::Kind::FingerUp
                                         : InputEvent::Kind::FingerMove;
      ev.finger = static_cast<int64_t>(e.tfinger.fingerId);
      ev.position = {e.tfinger.x * touchW - m.offsetX, h - (e.tfinger.y * touchH - m.offsetY)};
      if (e.type == SDL_FINGERDOWN && !onScreen(ev.position)) return false;
      break;
    case SDL_TEXTINPUT:
      ev.kind = InputEvent::Kind::Text;
      ev.text = e.text.text;
      break;
    case SDL_KEYDOWN: {
      // SDL's auto-repeat also arrives as SDL_KEYDOWN and isn't filtered, so a held Backspace
      // reports again on each repeat.
      ev.kind = InputEvent::Kind::KeyDown;
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: ev.key = Key::Backspace; break;
        case SDLK_DELETE: ev.key = Key::Delete; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: ev.key = Key::Return; break;
        case SDLK_ESCAPE: ev.key = Key::Escape; break;
        case SDLK_TAB: ev.key = Key::Tab; break;
        case SDLK_LEFT: ev.key = Key::Left; break;
        case SDLK_RIGHT: ev.key = Key::Right; break;
        case SDLK_HOME: ev.key = Key::Home; break;
        case SDLK_END: ev.key = Key::End; break;
        case SDLK_AC_BACK: ev.key = Key::Back; break;
        default: return false;
      }
      break;
    }
    default:
      return false;
  }
  Push(std::move(ev));
  return true;
}

}  // namespace engine::input
