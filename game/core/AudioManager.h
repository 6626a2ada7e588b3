#pragma once
// The game's face over the audio kit: one music channel, effects by name, and the two volumes
// the settings page switches between on (exactly 1) and off.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "game/core/Singleton.h"

namespace engine {
class Engine;
class Store;
}  // namespace engine

namespace ZorviGame {

class AudioManager : public Singleton<AudioManager> {
 public:
  using Player = engine::audio::SoundPlayer;

  AudioManager();
  ~AudioManager() override;

  // Binds the kit to the current engine's store and frame loop, and opens the device if allowed.
  void OnSingletonInit() override;
  // Binds to a given store without a frame loop (tests drive Update themselves).
  void Bind(engine::Store& store, engine::audio::AudioOptions opts = {});

  float BGMVolume() const;
  void SetBGMVolume(float v);
  float SoundVolume() const;
  void SetSoundVolume(float v);
  // Toggles: exactly 1 becomes 0, anything else becomes 1.
  void SetBGMVolume();
  void SetSoundVolume();

  void PlayMusic(const std::string& musicName, bool loop = true, std::function<void()> onBeganCallback = {},
                 std::function<void()> onEndCallback = {});
  void StopMusic();
  void PauseMusic();
  void ResumeMusic();

  // callBack receives the player when the effect ends or is stopped.
  Player PlaySound(const std::string& soundName, bool loop = false, std::function<void(Player)> callBack = {});
  void StopAllSound();
  void StopSound(const std::string& soundName);
  void StopSound(const Player& player);

  // The frame step (the engine's loop calls it once bound through OnSingletonInit).
  void Update(float dt);
  // Null until bound.
  engine::audio::AudioKit* Kit() { return _kit.get(); }

 private:
  void Unhook();

  std::unique_ptr<engine::audio::AudioKit> _kit;
  engine::Engine* _engine = nullptr;
  int _frameHandle = 0;
};

}  // namespace ZorviGame
