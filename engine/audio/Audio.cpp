/*
 * Plays one music track and a set of sound effects through SDL_mixer, or imitates them with
 * countdown timers while no device is open. Init picks between the two modes, and play calls made
 * before it run silent. A play call goes from name to path to cached clip, then records what is
 * playing in music_ or sounds_. Update has to run each frame, because it alone notices that a clip
 * has ended by itself. End callbacks run after the records are changed, so they can safely call
 * back into the kit.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/fs/Fs.h"
#include "engine/log/Log.h"
#include "engine/store/Store.h"

namespace engine::audio {

namespace {

bool g_deviceEnabled = true;
// SDL_mixer has one output and one music channel per process: one kit owns them at a time.
AudioKit* g_deviceOwner = nullptr;
// Limits simultaneous effects with a device only; silent playback has no such limit.
constexpr int kChannels = 16;

// NaN is handled first because std::clamp would pass it through.
float Clamp01(float v) {
  if (std::isnan(v)) return kDefaultVolume;
  return std::clamp(v, 0.0f, 1.0f);
}

// Scales to the mixer's 0 to 128 range, so 0.5 gives 64 and a muted switch gives 0. Clamping again
// here covers stored values that did not come through the setters.
int MixerLevel(bool on, float volume) {
  return on ? static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)) : 0;
}

}  // namespace

// Only Init looks at this flag, so switching it off does not silence a kit that already holds the
// device.
void SetDeviceEnabled(bool enabled) { g_deviceEnabled = enabled; }
bool DeviceEnabled() { return g_deviceEnabled; }

// One name can be loaded both as an effect and as music, each on first use. In silent mode both
// pointers stay null.
struct AudioKit::Clip {
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  ~Clip() {
    if (chunk) Mix_FreeChunk(chunk);
    if (music) Mix_FreeMusic(music);
  }
};

AudioKit::AudioKit(Store& store) : store_(store) {}

AudioKit::~AudioKit() {
  // No callbacks here: whoever registered them may already be gone.
  if (device_) {
    // Playback stops before the clips are freed, and the clips are freed before the mixer closes,
    // since their memory belongs to it.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  clips_.clear();
  if (device_) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOwner = nullptr;
  }
}

void AudioKit::Init(Options opts) {
  opts_ = std::move(opts);
  // With the device already open, a repeated call only replaces the options. A silent kit tries to
  // open the device again.
  if (device_) return;
  std::string why;
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (!opts_.useDevice || !g_deviceEnabled) {
    why = "audio output switched off";
  } else if (driver && std::strcmp(driver, "dummy") == 0) {
    why = "SDL_AUDIODRIVER=dummy";
  } else if (g_deviceOwner) {
    why = "the device belongs to another audio kit";
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("no audio system (") + SDL_GetError() + ")";
  } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    why = std::string("no audio device (") + Mix_GetError() + ")";
    // Undoes the successful SDL_InitSubSystem from the condition above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    device_ = true;
    g_deviceOwner = this;
  }
  if (!device_) log::Info("audio: running silent: " + why);
  // Real levels are never negative, so -1 forces both to be sent to the newly opened mixer.
  appliedMusic_ = appliedSound_ = -1;
  ApplyVolumes();
}

// ---- Settings ----

float AudioKit::MusicVolume() const { return store_.GetFloat(kMusicVolumeKey, kDefaultVolume); }
float AudioKit::SoundVolume() const { return store_.GetFloat(kSoundVolumeKey, kDefaultVolume); }
bool AudioKit::MusicOn() const { return store_.GetInt(kMusicOnKey, 1) == 1; }
bool AudioKit::SoundOn() const { return store_.GetInt(kSoundOnKey, 1) == 1; }

void AudioKit::SetMusicVolume(float v) {
  store_.SetFloat(kMusicVolumeKey, Clamp01(v));
  ApplyVolumes();
}
void AudioKit::SetSoundVolume(float v) {
  store_.SetFloat(kSoundVolumeKey, Clamp01(v));
  ApplyVolumes();
}
void AudioKit::SetMusicOn(bool on) {
  store_.SetInt(kMusicOnKey, on ? 1 : 0);
  ApplyVolumes();
}
void AudioKit::SetSoundOn(bool on) {
  store_.SetInt(kSoundOnKey, on ? 1 : 0);
  ApplyVolumes();
}

void AudioKit::ApplyVolumes() {
  if (!device_) return;
  // The store may change under us (a delete-all resets the volumes), so this runs every frame too.
  const int m = MixerLevel(MusicOn(), MusicVolume());
  const int s = MixerLevel(SoundOn(), SoundVolume());
  if (m != appliedMusic_) Mix_VolumeMusic(appliedMusic_ = m);
  if (s != appliedSound_) Mix_Volume(-1, appliedSound_ = s);
}

// ---- Clips ----

std::optional<std::string> AudioKit::ClipPath(const std::string& name) const {
  // Refusing separators keeps a name from reaching outside the clip folder.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos) return std::nullopt;
  // When both files exist, the .wav wins.
  for (const char* ext : {".wav", ".ogg"}) {
    std::string rel = opts_.folder + "/" + name + ext;
    if (fs::IsSafeRelative(rel) && fs::Exists(rel)) return fs::DataPath(rel);
  }
  return std::nullopt;
}

bool AudioKit::HasClip(const std::string& name) const { return ClipPath(name).has_value(); }

AudioKit::Clip* AudioKit::LoadClip(const std::string& name, bool asMusic) {
  auto path = ClipPath(name);
  if (!path) {
    // The set is shared with the read failure below, so a name is logged once at most.
    if (warned_.insert(name).second) {
      log::Warning("audio: no clip \"" + name + "\" in " + opts_.folder + "/ (.wav or .ogg)");
    }
    return nullptr;
  }
  auto& clip = clips_[name];
  if (!clip) clip = std::make_unique<Clip>();
  if (!device_) return clip.get();
  if (asMusic && !clip->music) clip->music = Mix_LoadMUS(path->c_str());
  if (!asMusic && !clip->chunk) clip->chunk = Mix_LoadWAV(path->c_str());
  if ((asMusic && !clip->music) || (!asMusic && !clip->chunk)) {
    if (warned_.insert(name).second) log::Warning("audio: cannot read \"" + *path + "\": " + Mix_GetError());
    return nullptr;
  }
  return clip.get();
}

// Failures are cached as well, so a file SDL_LoadWAV cannot read, such as an .ogg, is tried once
// and has no length.
std::optional<double> AudioKit::ClipLength(const std::string& name) {
  if (auto it = lengths_.find(name); it != lengths_.end()) return it->second;
  std::optional<double> len;
  if (auto path = ClipPath(name)) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(path->c_str(), &wav, &buf, &bytes)) {
      // Bytes per second: 44100 Hz, 2 channels and 16 bits give 176400, so 352800 bytes last 2
      // seconds.
      const double frame = wav.freq * wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8.0);
      if (frame > 0) len = bytes / frame;
      SDL_FreeWAV(buf);
    }
  }
  lengths_[name] = len;
  return len;
}

// ---- Music ----

AudioKit::Callback AudioKit::TakeMusicEnd() {
  Callback cb = std::move(music_.onEnd);
  music_ = Music{};
  return cb;
}

bool AudioKit::PlayMusic(const std::string& name, bool loop, Callback onBegan, Callback onEnd) {
  Clip* clip = LoadClip(name, true);
  if (!clip) return false;
  Callback ended = TakeMusicEnd();
  if (device_) {
    Mix_HaltMusic();
    ApplyVolumes();
    // Music counts plays, so 1 means once, whereas Mix_PlayChannel below counts repeats and takes
    // 0 for once.
    if (Mix_PlayMusic(clip->music, loop ? -1 : 1) != 0) {
      log::Warning("audio: cannot play \"" + name + "\": " + Mix_GetError());
      // The old music is already halted and forgotten, so its end is still reported; the new
      // clip's callbacks never run.
      if (ended) ended();
      return false;
    }
  }
  music_.name = name;
  music_.loop = loop;
  // An unknown length counts as 0, so a silent, non-looping clip ends at the next Update.
  music_.remaining = device_ ? 0 : ClipLength(name).value_or(0);
  music_.onEnd = std::move(onEnd);
  // The replaced music ends before the new one begins.
  if (ended) ended();
  if (onBegan) onBegan();
  return true;
}

void AudioKit::StopMusic() {
  if (music_.name.empty()) return;
  if (device_) Mix_HaltMusic();
  if (Callback cb = TakeMusicEnd()) cb();
}

void AudioKit::PauseMusic() {
  if (music_.name.empty() || music_.paused) return;
  if (device_) Mix_PauseMusic();
  music_.paused = true;
}

void AudioKit::ResumeMusic() {
  if (!music_.paused) return;
  if (device_) Mix_ResumeMusic();
  music_.paused = false;
}

// ---- Effects ----

SoundPlayer AudioKit::PlaySound(const std::string& name, bool loop, SoundCallback onEnd) {
  Clip* clip = LoadClip(name, false);
  if (!clip) return {};
  std::vector<std::function<void()>> calls;
  Sound s;
  s.name = name;
  s.loop = loop;
  s.onEnd = std::move(onEnd);
  if (device_) {
    ApplyVolumes();
    s.channel = Mix_PlayChannel(-1, clip->chunk, loop ? -1 : 0);
    // The new sound's onEnd is dropped without being called.
    if (s.channel < 0) return {};  // every channel busy: skipping an effect is harmless
    // A channel is only reused once its last sound has finished; retire that sound first.
    for (auto it = sounds_.begin(); it != sounds_.end(); ++it) {
      if (it->second.channel == s.channel) {
        // Erasing invalidates the iterator, so the loop must stop here.
        EndSound(it->first, calls);
        break;
      }
    }
  } else {
    s.remaining = ClipLength(name).value_or(0);
  }
  const uint64_t id = nextId_++;
  sounds_.emplace(id, std::move(s));
  for (auto& c : calls) c();
  return SoundPlayer(id, name);
}

// Removes the record and queues its callback instead of running it, so callers can finish walking
// sounds_ first. It does not halt the channel.
void AudioKit::EndSound(uint64_t id, std::vector<std::function<void()>>& calls) {
  auto it = sounds_.find(id);
  if (it == sounds_.end()) return;
  if (it->second.onEnd) {
    calls.push_back([cb = std::move(it->second.onEnd), p = SoundPlayer(id, it->second.name)] { cb(p); });
  }
  sounds_.erase(it);
}

void AudioKit::StopSound(const SoundPlayer& player) {
  // Ids start at 1, so a default player matches nothing, and stopping an ended sound does nothing.
  auto it = sounds_.find(player.id());
  if (it == sounds_.end()) return;
  if (device_ && it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
  std::vector<std::function<void()>> calls;
  EndSound(player.id(), calls);
  for (auto& c : calls) c();
}

void AudioKit::StopSound(const std::string& name) {
  // Ids are collected first because EndSound erases from the map being searched.
  std::vector<uint64_t> ids;
  for (const auto& [id, s] : sounds_) {
    if (s.name == name) ids.push_back(id);
  }
  std::vector<std::function<void()>> calls;
  for (uint64_t id : ids) {
    if (device_) Mix_HaltChannel(sounds_[id].channel);
    EndSound(id, calls);
  }
  for (auto& c : calls) c();
}

void AudioKit::StopAllSound() {
  if (device_) Mix_HaltChannel(-1);
  std::vector<std::function<void()>> calls;
  while (!sounds_.empty()) EndSound(sounds_.begin()->first, calls);
  // Sounds started by these callbacks survive, as the emptying loop is already over.
  for (auto& c : calls) c();
}

// Stays true after the audio runs out until Update or a stop call removes the record.
bool AudioKit::IsPlaying(const SoundPlayer& player) const { return sounds_.count(player.id()) > 0; }

// ---- Frame ----

void AudioKit::Update(float dt) {
  ApplyVolumes();
  std::vector<std::function<void()>> calls;
  std::vector<uint64_t> done;
  for (auto& [id, s] : sounds_) {
    if (device_) {
      if (!Mix_Playing(s.channel)) done.push_back(id);
    } else if (!s.loop) {
      // A 0.5 s clip at 0.2 s per frame goes to 0.3, 0.1, then -0.1, and ends on the third frame.
      // Looping silent clips end only when stopped.
      s.remaining -= dt;
      if (s.remaining <= 0) done.push_back(id);
    }
  }
  for (uint64_t id : done) EndSound(id, calls);
  if (!music_.name.empty() && !music_.paused && !music_.loop) {
    // The countdown runs only without a device, and paused music never gets here, so its remaining
    // time is kept.
    bool finished = device_ ? !Mix_PlayingMusic() : (music_.remaining -= dt) <= 0;
    if (finished) {
      if (Callback cb = TakeMusicEnd()) calls.push_back(std::move(cb));
    }
  }
  // Callbacks last: they may start new clips.
  for (auto& c : calls) c();
}

}  // namespace engine::audio
