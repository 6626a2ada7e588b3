#pragma once
// The audio kit: one music channel and any number of sound effects, played by clip name from the
// data folder ("Audio/<name>.wav" or ".ogg"), with music and sound volumes kept in the store.
// Without an audio device (headless runs, CI, SDL_AUDIODRIVER=dummy) it runs silent: every call
// behaves the same, clips "play" for their length in frame time, and nothing fails.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Store;
}

namespace engine::audio {

// The kit's own store keys.
inline constexpr const char* kMusicVolumeKey = "KEY_AUDIO_MANAGER_MUSIC_VOLUME";
inline constexpr const char* kSoundVolumeKey = "KEY_AUDIO_MANAGER_SOUND_VOLUME";
inline constexpr const char* kMusicOnKey = "KEY_AUDIO_MANAGER_MUSIC_ON";
inline constexpr const char* kSoundOnKey = "KEY_AUDIO_MANAGER_SOUND_ON";
inline constexpr float kDefaultVolume = 1.0f;

// Process-wide: whether a kit may open the audio device at all (off for tests and headless runs).
void SetDeviceEnabled(bool enabled);
bool DeviceEnabled();

// A handle to one playing effect; it stays valid (and harmless) after the effect ends.
class SoundPlayer {
 public:
  SoundPlayer() = default;
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  bool valid() const { return id_ != 0; }
  explicit operator bool() const { return valid(); }
  bool operator==(const SoundPlayer& o) const { return id_ == o.id_; }

 private:
  friend class AudioKit;
  SoundPlayer(uint64_t id, std::string name) : id_(id), name_(std::move(name)) {}
  uint64_t id_ = 0;
  std::string name_;
};

struct AudioOptions {
  bool useDevice = true;         // false: silent whatever the machine has
  std::string folder = "Audio";  // clip folder inside the data folder
};

class AudioKit {
 public:
  using Callback = std::function<void()>;
  using SoundCallback = std::function<void(SoundPlayer)>;
  using Options = AudioOptions;

  explicit AudioKit(Store& store);
  ~AudioKit();
  AudioKit(const AudioKit&) = delete;
  AudioKit& operator=(const AudioKit&) = delete;

  // Opens the device when one is available and allowed; otherwise the kit stays silent. Never fails.
  void Init(Options opts = {});
  bool Silent() const { return !device_; }

  // Volumes 0..1 (clamped on write), read from the store on every access; 1 when never set.
  float MusicVolume() const;
  void SetMusicVolume(float v);
  float SoundVolume() const;
  void SetSoundVolume(float v);
  // Mute switches that keep the volumes; on when never set.
  bool MusicOn() const;
  void SetMusicOn(bool on);
  bool SoundOn() const;
  void SetSoundOn(bool on);

  // Plays `name` on the music channel, replacing what plays there. onBegan runs at once when the
  // clip starts; onEnd when it ends, is stopped or is replaced. False when the clip is missing.
  bool PlayMusic(const std::string& name, bool loop = true, Callback onBegan = {}, Callback onEnd = {});
  void StopMusic();
  void PauseMusic();
  void ResumeMusic();
  const std::string& MusicName() const { return music_.name; }  // empty when nothing plays
  bool MusicPlaying() const { return !music_.name.empty(); }
  bool MusicPaused() const { return music_.paused; }

  // Plays an effect; onEnd receives the player when it ends or is stopped. An invalid player when
  // the clip is missing or every channel is busy.
  SoundPlayer PlaySound(const std::string& name, bool loop = false, SoundCallback onEnd = {});
  void StopSound(const SoundPlayer& player);
  void StopSound(const std::string& name);
  void StopAllSound();
  bool IsPlaying(const SoundPlayer& player) const;
  int PlayingCount() const { return static_cast<int>(sounds_.size()); }

  // Once per frame on the main thread: finds finished clips and runs their end callbacks. Silent
  // clips advance by dt (real seconds).
  void Update(float dt);

  // Whether the data folder holds the clip, and its length in seconds when it can be read.
  bool HasClip(const std::string& name) const;
  std::optional<double> ClipLength(const std::string& name);

 private:
  struct Clip;
  struct Music {
    std::string name;
    bool loop = false, paused = false;
    double remaining = 0;  // silent playback only
    Callback onEnd;
  };
  struct Sound {
    std::string name;
    int channel = -1;
    bool loop = false;
    double remaining = 0;
    SoundCallback onEnd;
  };

  std::optional<std::string> ClipPath(const std::string& name) const;
  Clip* LoadClip(const std::string& name, bool asMusic);
  void ApplyVolumes();
  Callback TakeMusicEnd();
  void EndSound(uint64_t id, std::vector<std::function<void()>>& calls);

  Store& store_;
  Options opts_;
  bool device_ = false;
  std::map<std::string, std::unique_ptr<Clip>> clips_;
  std::map<std::string, std::optional<double>> lengths_;
  mutable std::set<std::string> warned_;
  Music music_;
  std::map<uint64_t, Sound> sounds_;
  uint64_t nextId_ = 1;
  int appliedMusic_ = -1, appliedSound_ = -1;
};

}  // namespace engine::audio
