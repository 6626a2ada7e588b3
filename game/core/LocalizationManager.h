#pragma once
// Localized texts: the "Localization" table (one column per language) and the current language.
//
//   GameEntry::Localization()->GetValue("钱不够了");               // current language
//   GameEntry::Localization()->ChangeLanguage(SystemLanguage::Korean);  // live labels follow
//
// A key missing from the table is shown as the key itself (with an error in the log), so Chinese
// keys double as readable fallbacks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"

namespace ZorviGame {

// The system-language numbering of the platform. Indonesian doubles as "the current language"
// when passed to GetValue.
enum class SystemLanguage : int {
  Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6,
  Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13,
  French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19,
  Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24, Lithuanian = 25,
  Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30, SerboCroatian = 31,
  Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36, Turkish = 37,
  Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
};
inline constexpr SystemLanguage kCurrentLanguage = SystemLanguage::Indonesian;

// One row of the table.
struct LocalizationData {
  std::string Key, English, Japan, Korean, Russia, Spain;

  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    v("Key", s.Key);
    v("English", s.English);
    v("Japan", s.Japan);
    v("Korean", s.Korean);
    v("Russia", s.Russia);
    v("Spain", s.Spain);
  }
  // The column of a language (English for every language without one of its own).
  const std::string& Column(SystemLanguage language) const;
};

// The desktop's language from a locale name such as "ja_JP.UTF-8", "zh_CN" or "C".
SystemLanguage LanguageFromLocale(std::string_view locale);
// The device's language: from LC_ALL, LC_MESSAGES, LANG (the first that is set), unless a test
// has fixed it.
SystemLanguage DeviceLanguage();
void SetDeviceLanguageOverride(std::optional<SystemLanguage> language);

class LocalizationManager : public Singleton<LocalizationManager> {
 public:
  SystemLanguage curLanguage = SystemLanguage::Chinese;
  std::vector<LocalizationData> m_Language;

  // Loads the table; the language is the stored "Language", else the device's.
  void OnSingletonInit() override;
  // Empty when the table loaded, else why not (start-up stops on it).
  const std::string& LoadError() const { return _loadError; }

  // Switches, stores under "Language" and posts LanguageChanged.
  void ChangeLanguage(SystemLanguage language);
  // The text of key in the language (Indonesian: the current one); the key itself when the
  // table has no such row; "" for an empty key. With duplicate keys the last row wins.
  std::string GetValue(std::string_view key, SystemLanguage language = kCurrentLanguage) const;

  // The stored "Language" value, or the device's language when none is stored.
  static SystemLanguage StoredOrDeviceLanguage();

 private:
  std::string _loadError;
};

}  // namespace ZorviGame
