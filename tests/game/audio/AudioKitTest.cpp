/*
 * Drives an AudioKit without an audio device, so a clip's time passes only through the seconds
 * handed to Update. The fixture points the process at the shipped clips, opens an in-memory store
 * and builds the kit over it. The tests then step time by hand and watch three things: the handles
 * that PlaySound returns, the begin and end callbacks, and the settings kept in the store. The
 * last test makes its own kits, to check the ways in which a kit started with default options ends
 * up silent.
 */
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/fs/Fs.h"
#include "engine/log/Log.h"
#include "engine/store/Store.h"

namespace {

using engine::audio::AudioKit;
using engine::audio::SoundPlayer;

const char* const kClips[] = {"yx_bgm", "yx_popup", "yx_button", "yx_money", "yx_levelup", "yx_complete1", "yx_box"};

// A silent kit over a throw-away store, reading the shipped clips.
class SilentKit : public ::testing::Test {
 protected:
  // The data root is one setting for the whole process, so the old value is saved before it
  // changes. A failed store assertion leaves kit_ null and skips the test body, but TearDown still
  // runs and copes with that.
  void SetUp() override {
    saved_ = engine::fs::DataRoot();
    engine::fs::SetDataRoot(RESORT_CONTENT_DIR);
    store_ = engine::Store::Open(":memory:");
    ASSERT_TRUE(store_);
    kit_ = std::make_unique<AudioKit>(*store_);
    kit_->Init({.useDevice = false});
  }
  void TearDown() override {
    // The kit was built on a reference to *store_, so it has to go while the store still exists.
    kit_.reset();
    engine::fs::SetDataRoot(saved_);
  }
  std::string saved_;
  std::unique_ptr<engine::Store> store_;
  std::unique_ptr<AudioKit> kit_;
};

TEST_F(SilentKit, ShipsTheSevenClipsAtSensibleLengths) {
  for (const char* name : kClips) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(kit_->HasClip(name));
    auto len = kit_->ClipLength(name);
    ASSERT_TRUE(len) << "not a readable WAV";
    // The one-second ceiling on the other clips matters elsewhere: the music test ends
    // yx_complete1 with a single update of one second.
    if (std::string(name) == "yx_bgm") {
      EXPECT_GE(*len, 20.0);
      EXPECT_LE(*len, 30.0);
    } else {
      EXPECT_GT(*len, 0.03);
      EXPECT_LT(*len, 1.0);
    }
  }
}

TEST_F(SilentKit, VolumesLiveInTheStoreUnderTheKitsKeys) {
  EXPECT_EQ(kit_->MusicVolume(), 1.0f);
  EXPECT_EQ(kit_->SoundVolume(), 1.0f);
  kit_->SetMusicVolume(0.25f);
  kit_->SetSoundVolume(7.0f);  // clamped
  // No volume can be -1, so that default would expose a value that was never written or was
  // written under another key.
  EXPECT_EQ(store_->GetFloat("KEY_AUDIO_MANAGER_MUSIC_VOLUME", -1), 0.25f);
  EXPECT_EQ(store_->GetFloat("KEY_AUDIO_MANAGER_SOUND_VOLUME", -1), 1.0f);
  kit_->SetSoundVolume(-1.0f);
  EXPECT_EQ(kit_->SoundVolume(), 0.0f);
  kit_->SetMusicOn(false);
  EXPECT_EQ(store_->GetInt("KEY_AUDIO_MANAGER_MUSIC_ON", -1), 0);
  EXPECT_FALSE(kit_->MusicOn());
  // A delete-all of the store takes the settings back to their defaults.
  store_->DeleteAll();
  // The defaults return although the same kit is still running, so it cannot be answering from a
  // copy taken at Init.
  EXPECT_EQ(kit_->MusicVolume(), 1.0f);
  EXPECT_EQ(kit_->SoundVolume(), 1.0f);
  EXPECT_TRUE(kit_->MusicOn());
}

TEST_F(SilentKit, EffectsPlayForTheirLengthAndReportTheirEnd) {
  std::vector<uint64_t> ended;
  // The callback fills a local vector, while the kit lives until TearDown. Both sounds are
  // therefore ended before the test returns.
  auto onEnd = [&](SoundPlayer p) { ended.push_back(p.id()); };
  const double len = kit_->ClipLength("yx_money").value();
  SoundPlayer once = kit_->PlaySound("yx_money", false, onEnd);
  SoundPlayer loop = kit_->PlaySound("yx_popup", true, onEnd);
  ASSERT_TRUE(once && loop);
  EXPECT_EQ(once.name(), "yx_money");
  // Two steps of 0.6 lengths put the end inside the second one. For a 0.5 s clip the clock reads
  // 0.3 s, still playing, then 0.6 s, finished.
  kit_->Update(static_cast<float>(len * 0.6));
  EXPECT_TRUE(kit_->IsPlaying(once));
  kit_->Update(static_cast<float>(len * 0.6));
  EXPECT_FALSE(kit_->IsPlaying(once));
  EXPECT_EQ(ended, std::vector<uint64_t>{once.id()});
  kit_->Update(100.f);
  EXPECT_TRUE(kit_->IsPlaying(loop)) << "a looping effect runs until stopped";
  kit_->StopSound(loop);
  kit_->StopSound(loop);  // a stale handle is harmless
  // Stopping a sound by hand reports its end just as running out does, and the second stop of the
  // same handle adds no further report.
  EXPECT_EQ(ended, (std::vector<uint64_t>{once.id(), loop.id()}));
  EXPECT_EQ(kit_->PlayingCount(), 0);
}

TEST_F(SilentKit, StopByNameStopsOnlyThatName) {
  // Looping keeps all three alive until they are stopped, so a sound that is gone was stopped and
  // did not run out.
  auto a1 = kit_->PlaySound("yx_button", true);
  auto a2 = kit_->PlaySound("yx_button", true);
  auto b = kit_->PlaySound("yx_box", true);
  kit_->StopSound("yx_button");
  EXPECT_FALSE(kit_->IsPlaying(a1));
  EXPECT_FALSE(kit_->IsPlaying(a2));
  EXPECT_TRUE(kit_->IsPlaying(b));
  kit_->StopAllSound();
  EXPECT_EQ(kit_->PlayingCount(), 0);
}

TEST_F(SilentKit, AnEndCallbackMayStartTheNextClip) {
  int chained = 0;
  // This callback runs from within Update, so PlaySound is called while the kit is still stepping
  // its sounds. The kit has to allow its set of players to grow at that point.
  kit_->PlaySound("yx_button", false, [&](SoundPlayer) {
    kit_->PlaySound("yx_popup", false, [&](SoundPlayer) { ++chained; });
  });
  kit_->Update(0.5f);
  // The chained clip starts with its full length. It ends within the next 0.5 s, so it would be
  // gone already if this first step had been charged to it as well.
  EXPECT_EQ(kit_->PlayingCount(), 1);
  kit_->Update(0.5f);
  EXPECT_EQ(chained, 1);
  EXPECT_EQ(kit_->PlayingCount(), 0);
}

TEST_F(SilentKit, MusicChannelBeginsEndsAndIsReplaced) {
  std::vector<std::string> events;
  ASSERT_TRUE(kit_->PlayMusic("yx_bgm", true, [&] { events.push_back("bgm began"); },
                              [&] { events.push_back("bgm ended"); }));
  // The begin callback runs inside PlayMusic itself; no Update is needed before it.
  EXPECT_EQ(events, std::vector<std::string>{"bgm began"});
  // 100 s is more than three times the longest length allowed for yx_bgm, so only looping keeps it
  // on the channel.
  kit_->Update(100.f);
  EXPECT_EQ(kit_->MusicName(), "yx_bgm");

  // Replacing: the old music ends before the new one begins.
  ASSERT_TRUE(kit_->PlayMusic("yx_complete1", false, [&] { events.push_back("jingle began"); },
                              [&] { events.push_back("jingle ended"); }));
  EXPECT_EQ(events, (std::vector<std::string>{"bgm began", "bgm ended", "jingle began"}));

  // A pause stops the clock of a silent clip.
  kit_->PauseMusic();
  kit_->Update(10.f);
  EXPECT_EQ(kit_->MusicName(), "yx_complete1");
  kit_->ResumeMusic();
  EXPECT_FALSE(kit_->MusicPaused());
  // The clip is shorter than a second and lost nothing during the ten paused seconds, so this one
  // step carries it past its end.
  kit_->Update(1.f);
  EXPECT_FALSE(kit_->MusicPlaying());
  EXPECT_EQ(events.back(), "jingle ended");

  // An empty begin callback is accepted; only the end is of interest here.
  kit_->PlayMusic("yx_bgm", true, {}, [&] { events.push_back("stopped"); });
  kit_->StopMusic();
  kit_->StopMusic();
  EXPECT_EQ(events.back(), "stopped");
  EXPECT_EQ(std::count(events.begin(), events.end(), "stopped"), 1);
}

TEST_F(SilentKit, MissingOrUnsafeClipsWarnOnceAndPlayNothing) {
  engine::log::Capture cap;
  EXPECT_FALSE(kit_->PlaySound("yx_nothing"));
  EXPECT_FALSE(kit_->PlaySound("yx_nothing"));
  EXPECT_FALSE(kit_->PlayMusic("yx_nothing"));
  // Two tries as a sound and one as music give one warning in total, so both paths share the
  // memory of what has been reported.
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 1);
  EXPECT_TRUE(cap.Contains("yx_nothing"));
  for (const char* bad : {"../Audio/yx_bgm", "Audio/yx_bgm", ""}) EXPECT_FALSE(kit_->PlaySound(bad)) << bad;
  EXPECT_EQ(kit_->PlayingCount(), 0);
}

TEST(AudioDevice, NoDeviceMeansSilentNeverAFailure) {
  auto store = engine::Store::Open(":memory:");
  ASSERT_TRUE(store);
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // The text is copied before setenv runs, because setenv may invalidate the pointer that getenv
  // returned. After that, old only tells whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The inner scope ends the kit and the log capture before the environment is put back.
    engine::log::Capture cap;
    AudioKit kit(*store);
    kit.Init();
    EXPECT_TRUE(kit.Silent());
    EXPECT_TRUE(cap.Contains("silent"));
  }
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");

  // This switch is global too. It is turned off before the kit is built and back on at the end, so
  // that later tests find it as it was.
  engine::audio::SetDeviceEnabled(false);
  AudioKit off(*store);
  off.Init();
  EXPECT_TRUE(off.Silent());
  engine::audio::SetDeviceEnabled(true);
}

}  // namespace
