/*
 * Keeps a UTF-8 string filtered by content type and length, and mirrors it into a label and a
 * placeholder. While the field is focused, OnUpdateSelected feeds keys to Append and Backspace;
 * code comes in through the setters. New characters pass Accepts before they reach text_, and
 * Refresh must follow a change to text_, focused_ or caretOn_, because it alone writes the label
 * and placeholder. Activation and deactivation go through the event system's selection when there
 * is one, while OnSelect and OnDeselect do the actual focus change.
 */
#include "engine/ui/InputField.h"

#include <cmath>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Utf8.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
bool AsciiAlnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Digit(char32_t c) { return c >= '0' && c <= '9'; }
}  // namespace

void InputField::Awake() {
  Selectable::Awake();
  Refresh();
}

// Judges c as the next character after cur, so the sign and point rules depend on what was already
// accepted: for IntegerNumber, "1-2" becomes "12".
bool InputField::Accepts(char32_t c, const std::string& cur) const {
  // Must come before the control character test, which would reject '\n' as well.
  if (c == '\n') return lineType == LineType::MultiLineNewline && contentType == ContentType::Standard;
  if (c < 0x20 || c == 0x7F) return false;
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::Pin: return Digit(c);
    case ContentType::IntegerNumber: return Digit(c) || (c == '-' && cur.empty());
    case ContentType::DecimalNumber:
      return Digit(c) || (c == '-' && cur.empty()) || (c == '.' && cur.find('.') == std::string::npos);
    case ContentType::Alphanumeric: return AsciiAlnum(c);
    case ContentType::Name: return c == ' ' || c == '\'' || c == '-' || AsciiAlnum(c) || c >= 0x80;
    case ContentType::EmailAddress:
      if (c == '@') return cur.find('@') == std::string::npos;
      return AsciiAlnum(c) || std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.").find(c) != std::u32string_view::npos;
  }
  return false;
}

// Dropped characters do not use up the limit: a Pin with limit 2 turns "1a23" into "12".
std::string InputField::Filter(std::string_view t) const {
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < t.size();) {
    size_t start = i;
    char32_t cp = render::utf8::Next(t, i);
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    if (!Accepts(cp, out)) continue;
    out.append(t.substr(start, i - start));
    ++count;
  }
  return out;
}

void InputField::SetTextWithoutNotify(std::string_view t) {
  text_ = Filter(t);
  Refresh();
}

void InputField::SetText(std::string_view t) {
  // Compared after filtering, so input that filters down to the present text fires no event.
  std::string before = text_;
  SetTextWithoutNotify(t);
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Append(std::string_view typed) {
  if (readOnly || typed.empty()) return;
  // Built on a copy so that Accepts sees the old text plus what this call has added, and an
  // unchanged result can leave quietly.
  std::string next = text_;
  size_t count = render::utf8::Length(text_);
  for (size_t i = 0; i < typed.size();) {
    size_t start = i;
    char32_t cp = render::utf8::Next(typed, i);
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    if (!Accepts(cp, next)) continue;
    next.append(typed.substr(start, i - start));
    ++count;
  }
  if (next == text_) return;
  text_ = std::move(next);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
  if (readOnly || text_.empty()) return;
  text_ = std::string(render::utf8::DropLast(text_));
  Refresh();
  onValueChanged.Invoke(text_);
}

std::string InputField::DisplayText() const {
  if (!isPassword()) return text_;
  return std::string(render::utf8::Length(text_), asteriskChar);
}

void InputField::Refresh() {
  if (textComponent) {
    // Typed text is shown as it is: a "<color=...>" typed by the player stays text.
    textComponent->richText = false;
    // The caret exists only in the label; text_ and the events do not contain it.
    textComponent->text = DisplayText() + (focused_ && caretOn_ ? "|" : "");
  }
  if (placeholder) placeholder->SetEnabled(text_.empty() && !(focused_ && caretOn_));
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  else OnSelect();
}

void InputField::DeactivateInputField() {
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
  else if (focused_) OnDeselect();
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!focused_) ActivateInputField();
}

void InputField::OnSelect() {
  if (!IsInteractable()) return;
  focused_ = true;
  caretOn_ = true;
  Refresh();
}

void InputField::OnDeselect() {
  // This guard keeps onEndEdit to one call per loss of focus.
  if (!focused_) return;
  focused_ = false;
  caretOn_ = false;
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnUpdateSelected() {
  if (!focused_) return;
  using input::Input;
  using input::Key;
  if (Input::GetKeyDown(Key::Backspace)) Backspace();
  if (!Input::inputString().empty()) Append(Input::inputString());
  // Handled after the typed characters, so those arriving in the same frame are part of the text
  // given to onEndEdit.
  if (Input::GetKeyDown(Key::Return)) {
    if (lineType == LineType::MultiLineNewline && contentType == ContentType::Standard) {
      Append("\n");
    } else {
      DeactivateInputField();
      return;
    }
  }
  // The caret blinks twice a second.
  double t = Engine::HasCurrent() ? Engine::Current().loop().unscaledTime : 0;
  // On in the first half of each second: 12.3 gives on, 12.7 gives off. Without an engine t stays
  // 0 and the caret stays on.
  bool on = std::fmod(t, 1.0) < 0.5;
  if (on != caretOn_) {
    caretOn_ = on;
    Refresh();
  }
}

}  // namespace engine::ui
