/*
 * Checks that AudioManager passes the game's audio calls on to an AudioKit and keeps its volumes
 * in the store. The fixture binds a manager directly to an in-memory store with no device. A
 * further test reaches the shared instance through a running engine, whose frames advance the
 * sounds, and the last one uses a manager that was never bound. In the bound cases, playing,
 * stopping and toggling go through the manager, and the results are read from its Kit() or from
 * the store.
 */
#include "game/core/AudioManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/fs/Fs.h"
#include "engine/store/Store.h"

namespace {

using ZorviGame::AudioManager;

class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::fs::DataRoot();
    engine::fs::SetDataRoot(RESORT_CONTENT_DIR);
    store_ = engine::Store::Open(":memory:");
    ASSERT_TRUE(store_);
    audio_.Bind(*store_, {.useDevice = false});
  }
  void TearDown() override { engine::fs::SetDataRoot(saved_); }
  std::string saved_;
  std::unique_ptr<engine::Store> store_;
  // Declared after store_ and so destroyed before it, which keeps the bound store alive for as
  // long as the manager.
  AudioManager audio_;
};

TEST_F(Audio, TogglesTurnOnlyExactlyOneOff) {
  struct Case { std::optional<float> start; float after; };
  // Never set reads as 1 (on).
  for (const Case& c : {Case{std::nullopt, 0.f}, Case{1.f, 0.f}, Case{0.f, 1.f}, Case{0.5f, 1.f},
                        Case{0.99f, 1.f}}) {
    // Each case starts from an empty store; otherwise the never-set case would read what an
    // earlier test or case left behind.
    store_->DeleteAll();
    if (c.start) audio_.SetBGMVolume(*c.start), audio_.SetSoundVolume(*c.start);
    // Without an argument the setters toggle. Exactly 1 becomes 0 and any other value becomes 1,
    // so 0.99 goes up to 1 and is not treated as on.
    audio_.SetBGMVolume();
    audio_.SetSoundVolume();
    // A failure labelled -1 is the case that was never set.
    EXPECT_EQ(audio_.BGMVolume(), c.after) << c.start.value_or(-1);
    EXPECT_EQ(audio_.SoundVolume(), c.after) << c.start.value_or(-1);
  }
  // Two toggles come back to where they started from on or off.
  for (float start : {0.f, 1.f}) {
    audio_.SetSoundVolume(start);
    audio_.SetSoundVolume();
    audio_.SetSoundVolume();
    EXPECT_EQ(audio_.SoundVolume(), start);
  }
  // Both volumes stand at 1 here, the music from the 0.99 case and the sound from the second loop,
  // and both must have reached the store.
  EXPECT_EQ(store_->GetFloat("KEY_AUDIO_MANAGER_MUSIC_VOLUME", -1), audio_.BGMVolume());
  EXPECT_EQ(store_->GetFloat("KEY_AUDIO_MANAGER_SOUND_VOLUME", -1), audio_.SoundVolume());
}

TEST_F(Audio, PlaysByNameAndHandsThePlayerToTheCallback) {
  AudioManager::Player got;
  auto p = audio_.PlaySound("yx_levelup", false, [&](AudioManager::Player done) { got = done; });
  ASSERT_TRUE(p);
  // One second is longer than any of the short clips, so the effect ends in this step and its
  // callback receives the same handle that PlaySound returned.
  audio_.Update(1.0f);
  EXPECT_EQ(got, p);

  bool began = false;
  audio_.PlayMusic("yx_bgm", true, [&] { began = true; });
  EXPECT_TRUE(began);
  EXPECT_EQ(audio_.Kit()->MusicName(), "yx_bgm");
  audio_.PauseMusic();
  EXPECT_TRUE(audio_.Kit()->MusicPaused());
  audio_.ResumeMusic();
  audio_.StopMusic();
  EXPECT_FALSE(audio_.Kit()->MusicPlaying());

  auto a = audio_.PlaySound("yx_popup", true);
  auto b = audio_.PlaySound("yx_box", true);
  // The two ways to stop are tried in turn: by name here, by handle below.
  audio_.StopSound("yx_popup");
  EXPECT_FALSE(audio_.Kit()->IsPlaying(a));
  audio_.StopSound(b);
  EXPECT_FALSE(audio_.Kit()->IsPlaying(b));
  audio_.PlaySound("yx_money", true);
  audio_.StopAllSound();
  EXPECT_EQ(audio_.Kit()->PlayingCount(), 0);
}

TEST(AudioInGame, UsesTheEnginesStoreAndIsSteppedByItsFrames) {
  const std::string saved = engine::fs::DataRoot();
  // The device is switched off before the engine exists, so the kit that comes up with it is
  // silent from the start.
  engine::audio::SetDeviceEnabled(false);
  {
    engine::EngineOptions opts;
    opts.dataRoot = RESORT_CONTENT_DIR;
    engine::Engine eng(std::move(opts));
    // Built after the engine and destroyed before it, so the game side never outlives the store it
    // uses.
    ZorviGame::GameContext ctx;
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio->Kit(), nullptr);
    EXPECT_TRUE(audio->Kit()->Silent());
    // The toggle starts from on, so the engine's own store must now hold 0. This shows that the
    // manager was bound to that store without a Bind call in the test.
    audio->SetBGMVolume();
    EXPECT_EQ(eng.store().GetFloat(engine::audio::kMusicVolumeKey, -1), 0.f);

    bool done = false;
    audio->PlaySound("yx_button", false, [&](AudioManager::Player) { done = true; });
    // At most ten frames of 0.05 s, half a second in all, and the loop leaves early once the sound
    // has ended. Nothing here calls the manager's Update.
    for (int i = 0; i < 10 && !done; ++i) eng.Step(0.05f);
    EXPECT_TRUE(done) << "the frame loop drives the audio kit";
  }
  engine::audio::SetDeviceEnabled(true);
  engine::fs::SetDataRoot(saved);
}

TEST(AudioUnbound, WithoutAnEngineEverythingIsAHarmlessNoOp) {
  AudioManager audio;
  audio.OnSingletonInit();
  // Initialising with no engine running leaves the manager without a kit. From here on, reads give
  // the default, a sound gives an empty handle and the other calls return quietly.
  EXPECT_EQ(audio.Kit(), nullptr);
  EXPECT_EQ(audio.BGMVolume(), 1.0f);
  EXPECT_FALSE(audio.PlaySound("yx_button"));
  audio.PlayMusic("yx_bgm");
  audio.SetBGMVolume();
  audio.Update(0.1f);
}

}  // namespace
