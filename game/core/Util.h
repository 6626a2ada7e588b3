#pragma once
// Small services used all over the game: number and countdown formats, the skip price of a
// timer, reading the shipped data files, the network check, the standard panel motions,
// vibration and a symmetric text cipher.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Scene.h"
#include "game/core/Singleton.h"

namespace ZorviGame {

// Vibration lengths in milliseconds.
enum class VibrateType : long { Tap = 5, PEEK = 10, POP = 50, NORMAL = 100 };

// The outcome of reading a shipped file: the value, or an error naming the file and, for JSON
// that does not parse, the line and column
// ("JsonData/Task.json: [json.exception.parse_error.101] parse error at line 3, column 7: ...").
template <class T>
struct LoadResult {
  std::optional<T> value;
  std::string error;
  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
};

class Util : public Singleton<Util> {
 public:
  using Json = nlohmann::ordered_json;

  Util();

  // ---- Formats -------------------------------------------------------------------------
  // Compact money: 999 -> "999", 1234 -> "1.23K", 1500000000 -> "1.5B", -100 -> "-0.1K".
  static std::string NumDispose(double num);
  // The text without the blanks (space, tab, line breaks) at either end.
  static std::string_view Trim(std::string_view s);
  static std::string double2string(double num) { return NumDispose(num); }
  static std::string int2string(int num) { return NumDispose(num); }
  // Countdown: 3661 -> "1h1m1s", 3600 -> "1h", 59 -> "59s", 0 -> "", -5 -> "-5".
  static std::string Second2Times(int second);
  // Skip price: one diamond per started minute (0 -> 0, 1..60 -> 1, 61 -> 2).
  static int Second2Diamond(int second);

  // ---- Shipped files -------------------------------------------------------------------
  // The data folder joined with path.
  static std::string GetStreamingAssetsPath(std::string_view path);
  // The whole text of the file; empty when it cannot be read.
  static std::string ReadFromStreamAssets(std::string_view path);
  // The text parsed as the readers below do (nesting limited); `path` names it in the error.
  static bool ParseJson(std::string_view text, std::string_view path, Json& out, std::string& error);
  // The file parsed as one JSON object of T (fields missing from the file keep T's defaults,
  // as T's from_json decides).
  template <class T>
  static LoadResult<T> ReadFromStreamAssets(std::string_view path) {
    LoadResult<T> r;
    Json j;
    if (!ReadJson(path, j, r.error)) return r;
    if (!j.is_object()) {
      r.error = std::string(path) + ": expected one JSON object";
      return r;
    }
    try {
      r.value = j.get<T>();
    } catch (const nlohmann::json::exception& e) {
      r.error = std::string(path) + ": " + e.what();
    }
    return r;
  }
  // "JsonData/" + name + ".json" parsed as an array of T. A bad row is reported by its index.
  template <class T>
  static LoadResult<std::vector<T>> ReadJsonDataFromStreamAssets(std::string_view name) {
    LoadResult<std::vector<T>> r;
    const std::string path = "JsonData/" + std::string(name) + ".json";
    Json j;
    if (!ReadJson(path, j, r.error)) return r;
    if (!j.is_array()) {
      r.error = path + ": expected a JSON array of rows";
      return r;
    }
    std::vector<T> rows;
    rows.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        rows.push_back(j[i].get<T>());
      } catch (const nlohmann::json::exception& e) {
        r.error = path + ": row " + std::to_string(i) + ": " + e.what();
        return r;
      }
    }
    r.value = std::move(rows);
    return r;
  }

  // ---- Device --------------------------------------------------------------------------
  // Asks for the network state and logs it; true for carrier data and local network.
  static bool IsNetworkReachability();
  // Over the store key "Vibrate" (default true).
  bool IsEnableVibrate() const;
  void SetIsEnableVibrate(bool on);
  void Vibrate(long milliseconds);
  void Vibrate(VibrateType type) { Vibrate(static_cast<long>(type)); }

  // ---- Text cipher ---------------------------------------------------------------------
  // AES-128-CBC with PKCS#7 over the UTF-8 bytes; Base64 text out. Key and IV come from the
  // settings (never compiled in). Any failure gives none.
  std::optional<std::string> EnCode(std::string_view text) const;
  std::optional<std::string> DeCode(std::string_view base64) const;
  bool HasCipherKey() const { return KEY.size() == 16 && IV.size() == 16; }

  // ---- Panel motions -------------------------------------------------------------------
  // Targets are UI widget objects (anchored position, height, scale; a fade uses the target's
  // group opacity, added when missing). Each sequence starts after 0.01 s; onComplete runs
  // when it ends.
  using Action = std::function<void()>;
  // Pop-in: opacity 1, scale 0, then 1.1 (0.25 s out-quad), 0.96 (0.3 s in-out-quad),
  // 1 (0.2 s out-quad); onUpdate on every step; unscaled time.
  static void DoScale(engine::SceneObject* target, Action onUpdate = {}, Action onComplete = {});
  // Fade to 0 and scale to 0 in 0.25 s (in-out-quad); running motions are not killed.
  static void DoHide(engine::SceneObject* target, Action onComplete = {});
  // Bottom sheet: opacity 1, y = -h/2, then y = +h/2 in 0.2 s (out-quad); unscaled time.
  static void DoRectMoveUp(engine::SceneObject* target, Action onComplete = {});
  // y = -h/2 in 0.2 s (in-back); no kill, no fade.
  static void DoRectMoveDown(engine::SceneObject* target, Action onComplete = {});
  // Full panel: opacity 1, y = screen height, then y = 0 in 0.25 s (in-back).
  static void DoAnimInstudyCome(engine::SceneObject* target, Action onComplete = {});
  // y = 0, then y = screen height in 0.4 s (in-back); no kill, no fade.
  static void DoAnimInstudyHide(engine::SceneObject* target, Action onComplete = {});
  // Opacity 1; vertical scale 1.05 (0.2 s out-back), 0.95 (0.1 s in-out-back), 1 (0.02 s out-back).
  static void DoScaleY(engine::SceneObject* target, Action onComplete = {});
  // Opacity 1; vertical scale to 0 in 0.2 s (out-quad).
  static void DoScaleYHide(engine::SceneObject* target, Action onComplete = {});
  // Present for completeness; nothing in the game calls these.
  static void DoScaleWithMask(engine::SceneObject* mask, engine::SceneObject* target, float alpha = 0.8f,
                              Action onComplete = {});
  static void DoMoveUpWithMask(engine::SceneObject* mask, engine::SceneObject* target, float alpha = 0.4f,
                               Action onComplete = {});
  static void DoHideWithMask(engine::SceneObject* mask, engine::SceneObject* target, Action onComplete = {});
  static void DoMoveUpBackWithMask(engine::SceneObject* mask, engine::SceneObject* target,
                                   Action onComplete = {});
  static void DoMoveUp(engine::SceneObject* target, Action onComplete = {});
  static void DoMoveUpBack(engine::SceneObject* target, Action onComplete = {});
  static void DoRectMoveUp2Down(engine::SceneObject* target, Action onComplete = {});
  static void DoRectMoveDown2Up(engine::SceneObject* target, Action onComplete = {});
  static void DoScale(bool isScaleIn, const std::vector<engine::SceneObject*>& targets);

  // ---- Components ----------------------------------------------------------------------
  template <class T>
  static T* GetOrAddComponent(engine::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* c = object->GetComponent<T>()) return c;
    return object->AddComponent<T>();
  }

 private:
  // Reads path from the data folder and parses it; on failure sets error (file and position).
  static bool ReadJson(std::string_view path, Json& out, std::string& error);

  std::string KEY;
  std::string IV;
};

}  // namespace ZorviGame
