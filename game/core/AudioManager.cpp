/*
 * Forwards music, effect and volume calls to an AudioKit that exists only after Bind. Until then
 * playback calls do nothing and the volumes read as the default, so callers need no check of their
 * own. OnSingletonInit binds to the current engine and has its frame loop drive Update; a direct
 * Bind leaves Update to the caller.
 */
#include "game/core/AudioManager.h"

#include "engine/core/Engine.h"

namespace ZorviGame {

using engine::audio::kDefaultVolume;

AudioManager::AudioManager() = default;

AudioManager::~AudioManager() { Unhook(); }

// The loop's callback captures this, so it has to be removed before the manager goes away or is
// bound again. Calling this twice is harmless because the handle is zeroed.
void AudioManager::Unhook() {
  // The engine may already be gone (or replaced) when a game context outlives it.
  if (_frameHandle && engine::Engine::HasCurrent() && &engine::Engine::Current() == _engine) {
    _engine->loop().Remove(_frameHandle);
  }
  _frameHandle = 0;
  _engine = nullptr;
}

void AudioManager::OnSingletonInit() {
  if (!engine::Engine::HasCurrent()) return;  // stays silent and unbound
  engine::Engine& eng = engine::Engine::Current();
  Bind(eng.store());
  // Set after Bind, whose call to Unhook clears both the engine pointer and the handle.
  _engine = &eng;
  _frameHandle = eng.loop().Add(engine::FrameLoop::Phase::Late,
                                [this, &eng] { Update(eng.loop().unscaledDeltaTime); });
}

void AudioManager::Bind(engine::Store& store, engine::audio::AudioOptions opts) {
  Unhook();
  _kit.reset();  // release the device before the new kit asks for it
  _kit = std::make_unique<engine::audio::AudioKit>(store);
  _kit->Init(std::move(opts));
}

float AudioManager::BGMVolume() const { return _kit ? _kit->MusicVolume() : kDefaultVolume; }
float AudioManager::SoundVolume() const { return _kit ? _kit->SoundVolume() : kDefaultVolume; }

void AudioManager::SetBGMVolume(float v) {
  if (_kit) _kit->SetMusicVolume(v);
}
void AudioManager::SetSoundVolume(float v) {
  if (_kit) _kit->SetSoundVolume(v);
}

void AudioManager::SetBGMVolume() { SetBGMVolume(BGMVolume() == 1.0f ? 0.0f : 1.0f); }
void AudioManager::SetSoundVolume() { SetSoundVolume(SoundVolume() == 1.0f ? 0.0f : 1.0f); }

void AudioManager::PlayMusic(const std::string& musicName, bool loop, std::function<void()> onBeganCallback,
                             std::function<void()> onEndCallback) {
  if (_kit) _kit->PlayMusic(musicName, loop, std::move(onBeganCallback), std::move(onEndCallback));
}

void AudioManager::StopMusic() {
  if (_kit) _kit->StopMusic();
}
void AudioManager::PauseMusic() {
  if (_kit) _kit->PauseMusic();
}
void AudioManager::ResumeMusic() {
  if (_kit) _kit->ResumeMusic();
}

AudioManager::Player AudioManager::PlaySound(const std::string& soundName, bool loop,
                                             std::function<void(Player)> callBack) {
  // Without a kit the caller gets an empty player and callBack is dropped without being called.
  return _kit ? _kit->PlaySound(soundName, loop, std::move(callBack)) : Player{};
}

void AudioManager::StopAllSound() {
  if (_kit) _kit->StopAllSound();
}
void AudioManager::StopSound(const std::string& soundName) {
  if (_kit) _kit->StopSound(soundName);
}
void AudioManager::StopSound(const Player& player) {
  if (_kit) _kit->StopSound(player);
}

void AudioManager::Update(float dt) {
  if (_kit) _kit->Update(dt);
}

}  // namespace ZorviGame
