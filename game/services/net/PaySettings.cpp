/*
 * Builds the payment settings in layers and keeps one copy in force for the process. Load starts
 * from the struct's defaults and lets each later source override single fields, so a partial file
 * or one variable is enough to change one value. Get fills the shared slot on first use; Set and
 * Reload replace its content.
 */
#include "game/services/net/PaySettings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/log/Log.h"
#include "game/core/Util.h"

namespace Net {

namespace {

std::optional<PaySettings>& Current() {
  static std::optional<PaySettings> current;
  return current;
}

// An empty variable counts as unset, so the environment can replace a field but not blank it.
void FromEnv(const char* name, std::string& field) {
  if (const char* v = std::getenv(name); v && *v) field = v;
}

}  // namespace

// Parsing reports bad text as a discarded value instead of throwing, and the return comes before
// any field has changed.
bool PaySettings::MergeJson(const std::string& text) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  // A value that is not a string is skipped and the earlier layer's value stays. An empty string
  // does count: "Host": "" clears the host.
  auto take = [&j](const char* key, std::string& field) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) field = it->get<std::string>();
  };
  take("Host", Host);
  take("PUBLIC_KEY_RSA_XML", PUBLIC_KEY_RSA_XML);
  take("SIGN_KEY", SIGN_KEY);
  take("AES_KEY", AES_KEY);
  take("AES_INITVECTOR", AES_INITVECTOR);
  take("ClientToken", ClientToken);
  take("FileHost", FileHost);
  take("CAFile", CAFile);
  take("IP", IP);
  take("CreateTime", CreateTime);
  take("Birthday", Birthday);
  take("UserAgent", UserAgent);
  return true;
}

PaySettings PaySettings::Load(std::string* problem) {
  PaySettings s;
  // Keeps the first problem only; later ones do not overwrite it.
  auto note = [problem](std::string what) {
    if (problem && problem->empty()) *problem = std::move(what);
  };
  const std::string shipped = ZorviGame::Util::ReadFromStreamAssets(kFile);
  if (!s.MergeJson(shipped)) note(kFile);
  if (const char* path = std::getenv("RESORT_PAY_SETTINGS"); path && *path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in || !s.MergeJson(text.str())) note(path);
  }
  FromEnv("RESORT_PAY_HOST", s.Host);
  FromEnv("RESORT_PAY_PUBLIC_KEY", s.PUBLIC_KEY_RSA_XML);
  FromEnv("RESORT_PAY_SIGN_KEY", s.SIGN_KEY);
  FromEnv("RESORT_PAY_AES_KEY", s.AES_KEY);
  FromEnv("RESORT_PAY_AES_IV", s.AES_INITVECTOR);
  FromEnv("RESORT_PAY_CLIENT_TOKEN", s.ClientToken);
  FromEnv("RESORT_PAY_FILE_HOST", s.FileHost);
  FromEnv("RESORT_PAY_CA_FILE", s.CAFile);
  return s;
}

// The reference points into the shared slot, so its holder sees new values after Set or Reload.
// Copy a field that must stay fixed.
const PaySettings& PaySettings::Get() {
  if (!Current()) Reload();
  return *Current();
}

void PaySettings::Set(PaySettings settings) { Current() = std::move(settings); }

void PaySettings::Reload() {
  std::string problem;
  PaySettings s = Load(&problem);
  // Names the file only; its contents are secret.
  if (!problem.empty()) engine::log::Warning("支付设置文件读取失败:" + problem);
  Current() = std::move(s);
}

// Sizes are in bytes, so a non-ASCII character counts more than once towards the 16. FileHost and
// CAFile are left out because requests can be built without them.
bool PaySettings::ApiConfigured() const {
  return !Host.empty() && !PUBLIC_KEY_RSA_XML.empty() && !SIGN_KEY.empty() && AES_KEY.size() == 16 &&
         AES_INITVECTOR.size() == 16 && !ClientToken.empty();
}

}  // namespace Net
