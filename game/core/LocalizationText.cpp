/*
 * Each refresh, whether from enabling, a new key or the language event, reads the stored language
 * again and looks the key up in it. The handler is registered once and the bus it went to is
 * remembered. Destruction and the destructor both end in Unregister, which does nothing the second
 * time.
 */
#include "game/core/LocalizationText.h"

#include "game/core/Singleton.h"

namespace ZorviGame {

LocalizationText::~LocalizationText() { Unregister(); }

void LocalizationText::OnEnable() {
  engine::ui::Text::OnEnable();
  // Outside a game (a bare engine scene) the label keeps the text it was given.
  if (m_isRegister || !GameContext::HasCurrent()) return;
  OnLocalize();
  registeredWith_ = EventManager::Instance();
  registeredWith_->Register(EventID::LanguageChanged, this, &LocalizationText::OnLanguageChanged);
  m_isRegister = true;
}

void LocalizationText::OnLocalize() {
  Language = LocalizationManager::StoredOrDeviceLanguage();
  SetText(LocalizationManager::Instance()->GetValue(Key, Language));
}

void LocalizationText::ChangeKey(std::string_view key) {
  Key = std::string(key);
  OnLocalize();
}

void LocalizationText::OnLanguageChanged(int, const EventArgs&) { OnLocalize(); }

void LocalizationText::OnDestroy() {
  engine::ui::Text::OnDestroy();
  Unregister();
}

void LocalizationText::Unregister() {
  if (!m_isRegister) return;
  m_isRegister = false;
  // The remembered bus may have gone with its context, so the pointer is first only compared. Peek
  // is used because Instance would create a new bus.
  if (GameContext::HasCurrent() && GameContext::Current().Peek<EventManager>() == registeredWith_)
    registeredWith_->UnRegister(EventID::LanguageChanged, this, &LocalizationText::OnLanguageChanged);
  registeredWith_ = nullptr;
}

}  // namespace ZorviGame
