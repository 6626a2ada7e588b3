// Animator states, the legacy clip player, particle effects and the material switch.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/log/Log.h"
#include "support/EngineWorld.h"

using engine::SceneObject;
namespace anim = engine::anim;

TEST(Animator, PlaysStatesByNameWithLengthsFromTheData) {
  EngineWorld world;
  engine::log::Capture cap;
  auto* o = world.scene().CreateObject("Guest");
  auto* a = o->AddComponent<anim::Animator>();
  a->clips = {{"Walk", 1.0f, true}, {"Shower", 2.5f, false}, {"Shower", 9.0f, false}};

  EXPECT_FLOAT_EQ(a->ClipLength("Shower"), 2.5f);  // the first clip of that name
  EXPECT_FLOAT_EQ(a->ClipLength("Dance"), 0);

  EXPECT_TRUE(a->Play("Walk"));
  world.RunSeconds(1.25, 0.05f);
  EXPECT_TRUE(a->IsInState("Walk"));
  EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-3);  // looping

  EXPECT_TRUE(a->Play("Shower"));
  EXPECT_FLOAT_EQ(a->stateTime(), 0);
  world.RunSeconds(3, 0.05f);
  EXPECT_TRUE(a->stateFinished());
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1);
  EXPECT_FLOAT_EQ(a->stateTime(), 2.5f);  // stopped at the end of the first "Shower"

  // An unknown state keeps the current one and warns once.
  EXPECT_FALSE(a->Play("Dance"));
  EXPECT_FALSE(a->Play("Dance"));
  EXPECT_TRUE(a->IsInState("Shower"));
  EXPECT_EQ(cap.Count(engine::log::Level::Warning), 1);
}

TEST(LegacyAnimation, PlaysClipsAndStopsAtTheEndOfOnceClips) {
  EngineWorld world;
  auto* bed = world.scene().CreateObject("Bed");
  bed->SetActive(false);
  auto* player = bed->AddComponent<anim::LegacyAnimation>();
  player->clips = {{"Idle", 1, true}, {"chuibei", 0.5f, false}};
  player->clip = "Idle";

  // Played while hidden, it is ready when shown; showing restarts the default clip.
  EXPECT_TRUE(player->Play("chuibei"));
  bed->SetActive(true);
  EXPECT_TRUE(player->IsPlaying("Idle"));
  EXPECT_TRUE(player->Play("chuibei"));
  world.RunSeconds(0.6, 0.05f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->Play("caibei"));
  EXPECT_EQ(player->currentClip(), "chuibei");
  EXPECT_TRUE(player->Play());
  world.RunSeconds(5, 0.05f);
  EXPECT_TRUE(player->IsPlaying("Idle"));
}

TEST(ParticleEffect, PlayStopAndShowWithChildren) {
  EngineWorld world;
  auto* root = world.scene().CreateObject("p1");
  root->SetActive(false);  // set up hidden, as a template would be
  auto* steam = root->AddComponent<anim::ParticleEffect>();
  steam->playOnAwake = false;
  steam->loop = false;
  steam->duration = 1;
  steam->lifetime = 0.5f;
  auto* child = world.scene().CreateObject("sparks", root)->AddComponent<anim::ParticleEffect>();
  child->playOnAwake = false;

  steam->Show(true);
  EXPECT_TRUE(root->activeSelf());
  EXPECT_FALSE(steam->isPlaying());  // showing does not play when it is not set to

  steam->Play();
  EXPECT_TRUE(child->isPlaying());
  world.RunSeconds(1.1, 0.05f);
  EXPECT_FALSE(steam->isPlaying());  // one cycle, then its particles fade out
  EXPECT_TRUE(steam->isAlive());
  EXPECT_TRUE(child->isPlaying());  // a looping child keeps going until stopped
  world.RunSeconds(0.5, 0.05f);
  EXPECT_FALSE(steam->isAlive());

  steam->Stop(true, true);
  EXPECT_FALSE(child->isAlive());

  // Paused game: advanced by hand.
  steam->Play(false);
  engine::Time::SetTimeScale(0);
  world.Step(0.1f, 5);
  EXPECT_FLOAT_EQ(steam->time(), 0);
  steam->Simulate(0.25f);
  EXPECT_FLOAT_EQ(steam->time(), 0.25f);
  engine::Time::SetTimeScale(1);
  world.RunSeconds(0.5, 0.05f);  // played again after it had faded out, it runs on
  EXPECT_NEAR(steam->time(), 0.75f, 1e-4f);

  auto* auto_ = world.scene().CreateObject("auto")->AddComponent<anim::ParticleEffect>();
  EXPECT_TRUE(auto_->isPlaying());  // plays on becoming active by default
}

TEST(MaterialSlot, SwitchesBetweenNamedLooks) {
  EngineWorld world;
  auto* skin = world.scene().CreateObject("SkinMesh")->AddComponent<anim::MaterialSlot>();
  skin->looks = {{"Normal_Material", {1, 0.9f, 0.8f, 1}}, {"Burning_Material", {1, 0.2f, 0, 1}}};
  skin->ResetMaterial();
  EXPECT_EQ(skin->material(), "Normal_Material");
  uint32_t v = skin->version();
  EXPECT_TRUE(skin->SetMaterial("Burning_Material"));
  EXPECT_EQ(skin->tint(), (engine::Color{1, 0.2f, 0, 1}));
  EXPECT_NE(skin->version(), v);
  EXPECT_FALSE(skin->SetMaterial("gray_mat"));  // a renderer's own material: name only
  EXPECT_EQ(skin->material(), "gray_mat");
  EXPECT_EQ(skin->tint(), (engine::Color{1, 0.2f, 0, 1}));
  skin->ResetMaterial();
  EXPECT_EQ(skin->tint(), (engine::Color{1, 0.9f, 0.8f, 1}));
}
