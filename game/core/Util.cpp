/*
 * Helpers for number and time texts, shipped files, the device and a text cipher. The constructor
 * reads the cipher's key and IV once, so a later change of those settings does not reach an
 * existing instance. ReadJson hands its text to ParseJson, and both report failure as false with
 * an error text that starts with the path. The vibration switch lives in the game's stored data,
 * not here.
 */
#include "game/core/Util.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/JsonDepth.h"
#include "engine/crypto/Crypto.h"
#include "engine/device/Device.h"
#include "engine/fs/Fs.h"
#include "engine/log/Log.h"
#include "game/core/NumberText.h"
#include "game/core/Settings.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

namespace ZorviGame {

namespace {
constexpr const char* kCipherKeySetting = "UtilCipherKey";
constexpr const char* kCipherIVSetting = "UtilCipherIV";
}  // namespace

Util::Util() {
  // The cipher's key and IV are settings; without them the cipher simply fails.
  KEY = Settings::Get(kCipherKeySetting).value_or("");
  IV = Settings::Get(kCipherIVSetting).value_or("");
  if (!HasCipherKey()) engine::log::Warning("文本加密的KEY或IV设置无效,加密不可用");
}

// ---- Formats ---------------------------------------------------------------------------

std::string_view Util::Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The unit comes from the length of the rounded text, but the value shown is scaled from the
// unrounded number. 999.6 rounds to "1000", four characters, and 0.9996 at two places gives "1K";
// 1234567 gives "1.23M". Rounding does not move a value up a unit: 999999 has six digits and gives
// "1000K".
std::string Util::NumDispose(double num) {
  if (std::isnan(num)) return "NaN";
  if (std::isinf(num)) return num > 0 ? "∞" : "-∞";
  // Whole-number text, halves away from zero; the length (minus sign included) picks the unit.
  double whole = std::round(num);
  if (whole == 0) whole = 0;  // no "-0"
  // Large enough for the longest case: the largest double has 309 digits before the point, plus a
  // sign and the terminator.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  const std::string s = buf;
  if (s.size() < 4) return s;
  double v;
  const char* suffix;
  if (s.size() <= 6) {
    v = num / 1000.0;
    suffix = "K";
  } else if (s.size() <= 9) {
    v = num / 1000000.0;
    suffix = "M";
  } else {
    v = num / 1000000000.0;
    suffix = "B";
  }
  return RoundedText(v, 2) + suffix;
}

// Parts that are zero are left out: 3661 gives "1h1m1s", 3605 gives "1h5s", and 0 gives an empty
// text.
std::string Util::Second2Times(int second) {
  const int h = second / 3600;
  const int m = second / 60 - h * 60;
  const int s = second % 60;
  std::string out;
  if (h != 0) out += std::to_string(h);
  if (second >= 3600) out += "h";
  if (m != 0) out += std::to_string(m);
  if (m > 0) out += "m";
  if (s != 0) out += std::to_string(s);
  if (s > 0) out += "s";
  return out;
}

// One for each minute begun: 60 seconds cost 1, 61 cost 2, and 0 cost nothing.
int Util::Second2Diamond(int second) {
  // Single precision on purpose: the price must match what the panels have always shown.
  const float minutes = static_cast<float>(second) / 60.0f;
  return static_cast<int>(std::ceil(minutes));
}

// ---- Shipped files ---------------------------------------------------------------------

std::string Util::GetStreamingAssetsPath(std::string_view path) { return engine::fs::DataPath(path); }

// A file that cannot be read gives the same empty text as an empty file; use ReadJson where the
// difference matters.
std::string Util::ReadFromStreamAssets(std::string_view path) { return engine::fs::ReadText(path).value_or(""); }

bool Util::ReadJson(std::string_view path, Json& out, std::string& error) {
  const auto text = engine::fs::ReadText(path);
  if (!text) {
    error = std::string(path) + ": file missing or unreadable";
    return false;
  }
  return ParseJson(*text, path, out, error);
}

bool Util::ParseJson(std::string_view text, std::string_view path, Json& out, std::string& error) {
  try {
    // Checked before parsing, so text rejected here never reaches the parser.
    engine::assets::CheckJsonDepth(text);
    // Assigned only after a successful parse, so out keeps its old value on failure.
    out = Json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = std::string(path) + ": " + e.what();
    return false;
  }
  return true;
}

// ---- Device ----------------------------------------------------------------------------

bool Util::IsNetworkReachability() {
  switch (engine::device::NetworkReachability()) {
    case engine::device::Reachability::ReachableViaCarrierDataNetwork:
      engine::log::Info("当前网络环境:移动数据");
      return true;
    case engine::device::Reachability::ReachableViaLocalAreaNetwork:
      engine::log::Info("当前网络环境:WIFI");
      return true;
    // Any other answer from the device counts as no network.
    default:
      engine::log::Info("当前网络环境:无网络");
      return false;
  }
}

bool Util::IsEnableVibrate() const { return GameDataManager::Instance()->GetBool(UserData::Vibrate, StoreDefault::Vibrate); }

void Util::SetIsEnableVibrate(bool on) { GameDataManager::Instance()->SetBool(UserData::Vibrate, on); }

void Util::Vibrate(long milliseconds) {
  // The switch is read on each call, so a change applies from the next vibration.
  if (IsEnableVibrate()) engine::device::Vibrate(milliseconds);
}

// ---- Text cipher -----------------------------------------------------------------------

std::optional<std::string> Util::EnCode(std::string_view text) const {
  // No result here means the key or IV is unusable, so callers must handle none even for valid
  // text.
  if (!HasCipherKey()) return std::nullopt;
  return engine::crypto::AesEncryptText(text, KEY, IV);
}

std::optional<std::string> Util::DeCode(std::string_view base64) const {
  if (!HasCipherKey()) return std::nullopt;
  return engine::crypto::AesDecryptText(base64, KEY, IV);
}

}  // namespace ZorviGame
