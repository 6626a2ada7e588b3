#pragma once
// A UI text label that shows the localized value of its key and follows language changes.
// In layouts: {"LocalizationText": {"Key": "确定", "fontSize": 36, ...}} (any "Text" setting too).
#include <string>
#include <string_view>

#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/LocalizationManager.h"

namespace ZorviGame {

class LocalizationText : public engine::ui::Text {
 public:
  ~LocalizationText() override;

  bool m_isRegister = false;
  std::string Key;
  SystemLanguage Language = SystemLanguage::English;  // as of the last refresh

  // Text = the key's value in the stored (or the device's) language.
  void OnLocalize();
  void ChangeKey(std::string_view key);
  void OnLanguageChanged(int eventID, const EventArgs& args);

 protected:
  // The label's start: refresh and listen for language changes (once).
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Unregister();
  EventManager* registeredWith_ = nullptr;
};

}  // namespace ZorviGame
