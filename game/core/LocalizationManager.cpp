/*
 * Chooses the game's language and looks up texts in the localization table. Initialisation loads
 * the table, then takes the stored language or, without one, the device's. ChangeLanguage stores a
 * new choice and announces it, and GetValue picks the column on each call, so later lookups follow
 * the switch. A load failure is kept as a message, which the start-up plan reads through LoadError
 * to stop the game.
 */
#include "game/core/LocalizationManager.h"

#include <cctype>
#include <cstdlib>

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/TableLoader.h"
#include "game/data/UserData.h"

namespace ZorviGame {

namespace {
// While set, it wins over the environment variables; an empty optional returns control to them.
std::optional<SystemLanguage> g_deviceOverride;

// Several codes may share one language, as nb, nn and no do, so the table is searched from code to
// language only.
struct LocaleCode {
  const char* code;
  SystemLanguage language;
};
// ISO 639-1 codes of the languages the numbering knows.
constexpr LocaleCode kCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},    {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},   {"cs", SystemLanguage::Czech},     {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},     {"en", SystemLanguage::English},   {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},   {"fi", SystemLanguage::Finnish},   {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},    {"el", SystemLanguage::Greek},     {"he", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},   {"ja", SystemLanguage::Japanese},  {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},   {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian}, {"no", SystemLanguage::Norwegian}, {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian}, {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},   {"sv", SystemLanguage::Swedish},   {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},   {"uk", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
};
}  // namespace

const std::string& LocalizationData::Column(SystemLanguage language) const {
  switch (language) {
    case SystemLanguage::Japanese: return Japan;
    case SystemLanguage::Korean: return Korean;
    case SystemLanguage::Russian: return Russia;
    case SystemLanguage::Spanish: return Spain;
    // Languages without a column of their own, Unknown included, read the English text: French
    // shows English.
    default: return English;
  }
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
  // "ja_JP.UTF-8@euro" -> "ja"; "C" and "POSIX" are the plain English of the system.
  std::string code;
  for (char c : locale) {
    // Region and script are dropped, so "zh_TW" and "zh-Hans" both become "zh" and give Chinese.
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the unsigned char cast.
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (code.empty() || code == "c" || code == "posix") return SystemLanguage::English;
  for (const auto& e : kCodes)
    if (code == e.code) return e.language;
  // A well-formed but unlisted code such as "hi" ends here, unlike an empty locale, which counts
  // as English.
  return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguage() {
  if (g_deviceOverride) return *g_deviceOverride;
  // The usual POSIX precedence. An empty variable counts as unset, and the first non-empty one
  // decides even if its language is Unknown.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return LanguageFromLocale(v);
  return SystemLanguage::English;
}

void SetDeviceLanguageOverride(std::optional<SystemLanguage> language) { g_deviceOverride = language; }

SystemLanguage LocalizationManager::StoredOrDeviceLanguage() {
  auto* store = GameDataManager::Instance();
  // The device language is not written back, so a player who has never chosen one keeps following
  // the device on later starts.
  if (!store->HasKey(UserData::Language)) return DeviceLanguage();
  const int device = static_cast<int>(DeviceLanguage());
  return static_cast<SystemLanguage>(
      store->GetInt(UserData::Language, device, 0, static_cast<int>(SystemLanguage::Unknown)));
}

void LocalizationManager::OnSingletonInit() {
  auto load = LoadTable<LocalizationData>("Localization", DataFolderReader());
  if (!load.ok()) {
    // The rows stay unfilled, so GetValue would return the keys themselves.
    _loadError = load.error->Message();
    engine::log::Error(_loadError);
  } else {
    m_Language.clear();
    m_Language.reserve(load.rows.size());
    for (auto& row : load.rows) m_Language.push_back(std::move(*row));
  }
  // Runs after a failed load as well, so curLanguage is set either way.
  curLanguage = StoredOrDeviceLanguage();
}

void LocalizationManager::ChangeLanguage(SystemLanguage language) {
  // Send calls its handlers before returning, so the language is set and stored first; a handler
  // that calls GetValue already gets the new texts. The event goes out even when the language is
  // unchanged.
  curLanguage = language;
  GameDataManager::Instance()->SetInt(UserData::Language, static_cast<int>(language));
  EventManager::Instance()->Send(EventID::LanguageChanged);
}

std::string LocalizationManager::GetValue(std::string_view key, SystemLanguage language) const {
  if (key.empty()) return {};
  if (language == kCurrentLanguage) language = curLanguage;
  // The key is the fallback text, so a missing entry shows up on screen as its key.
  std::string result(key);
  bool found = false;
  // The scan runs through the whole table without stopping at a match: when a key occurs twice,
  // the later row wins. A matching row with an empty cell gives empty text, not the key, and logs
  // nothing.
  for (const auto& row : m_Language) {
    if (row.Key != key) continue;
    result = row.Column(language);
    found = true;
  }
  if (!found) engine::log::Error("不存在Key为<color=red>" + std::string(key) + "</color>的多语言字段");
  return result;
}

}  // namespace ZorviGame
