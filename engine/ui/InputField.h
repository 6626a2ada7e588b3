#pragma once
// A one-line (or multi-line) text entry: tap to focus, type, Backspace to delete, Return to
// finish (single line). What is typed is shown literally (no markup); passwords and PINs show
// one asterisk per character. characterLimit counts characters, not bytes; 0 is no limit.
// Characters the content type does not accept are dropped as they are typed or set.
#include <string>

#include "engine/ui/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Text;
class Graphic;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
enum class LineType { SingleLine, MultiLineNewline };

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IUpdateSelectedHandler {
 public:
  Text* textComponent = nullptr;  // shows the text
  Graphic* placeholder = nullptr; // shown while the text is empty
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;
  char asteriskChar = '*';
  bool readOnly = false;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (filtered by the content type and limit) and reports the change.
  void SetText(std::string_view t);
  void SetTextWithoutNotify(std::string_view t);
  bool isFocused() const { return focused_; }
  bool isPassword() const { return contentType == ContentType::Password || contentType == ContentType::Pin; }
  // What the label shows (masked for passwords), without the caret.
  std::string DisplayText() const;
  // Focus from code (through the current event system when there is one).
  void ActivateInputField();
  void DeactivateInputField();
  // Types text as if from the keyboard (filtered like typing).
  void Append(std::string_view typed);
  void Backspace();

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnUpdateSelected() override;

 protected:
  void Awake() override;

 private:
  bool Accepts(char32_t cp, const std::string& current) const;
  std::string Filter(std::string_view t) const;
  void Refresh();
  std::string text_;
  bool focused_ = false;
  bool caretOn_ = false;
};

}  // namespace engine::ui
