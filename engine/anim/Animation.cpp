/*
 * Runs the playback clocks for clips and effects and picks material tints. Each `Update` passes
 * the frame's delta time to `Advance` or `Step`, and `Play` decides what that clock runs against.
 * Effects also list themselves in a per-scene registry while enabled, and doze once idle until
 * `Play` wakes them.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneRegistry.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine::anim {

namespace {

// The first clip wins when names repeat. The result points into the vector, so it must not be kept
// across a change to the clips.
const AnimationClip* Find(const std::vector<AnimationClip>& clips, std::string_view name) {
  for (auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

std::string ObjectName(const Component* c) { return c->gameObject() ? c->gameObject()->name() : std::string("?"); }

}  // namespace

// ---- Animator -------------------------------------------------------------------------------

const AnimationClip* Animator::FindClip(std::string_view name) const { return Find(clips, name); }

float Animator::ClipLength(std::string_view name) const {
  const AnimationClip* c = FindClip(name);
  return c ? c->length : 0.0f;
}

bool Animator::Play(std::string_view state) {
  const AnimationClip* c = FindClip(state);
  if (!c) {
    // A missing state is logged once per name on this animator, and the state already running
    // carries on untouched.
    if (std::find(warned_.begin(), warned_.end(), state) == warned_.end()) {
      warned_.emplace_back(state);
      log::Warning("Animator on \"" + ObjectName(this) + "\" has no state \"" + std::string(state) + "\"");
    }
    return false;
  }
  state_ = c->name;
  inState_ = !state_.empty();
  // `Advance` works from these copies, while `normalizedTime` and `stateFinished` look the clip up
  // again by name.
  loop_ = c->loop;
  length_ = c->length;
  time_ = 0;
  return true;
}

void Animator::Advance(float dt) {
  if (!inState_) return;
  time_ += dt * speed;
  // A looping state's time is left to grow. A one-shot is held at its length, which is what
  // `stateFinished` tests for.
  if (!loop_ && time_ > length_) time_ = length_;
}

float Animator::normalizedTime() const {
  const AnimationClip* c = FindClip(state_);
  if (!c || c->length <= 0) return 0;
  float n = time_ / c->length;
  // With a length of 2 and a time of 5, a looping clip gives 2.5 - 2 = 0.5.
  return c->loop ? n - std::floor(n) : std::min(n, 1.0f);
}

bool Animator::stateFinished() const {
  const AnimationClip* c = FindClip(state_);
  return c && !c->loop && time_ >= c->length;
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::OnEnable() {
  // Only an animator with no state yet takes the default, so enabling it again resumes where it
  // was.
  if (state_.empty() && !defaultState.empty()) Play(defaultState);
}

// ---- LegacyAnimation ------------------------------------------------------------------------

const AnimationClip* LegacyAnimation::FindClip(std::string_view name) const { return Find(clips, name); }

bool LegacyAnimation::Play(std::string_view name) {
  const AnimationClip* c = FindClip(name);
  if (!c) return false;
  current_ = c->name;
  loop_ = c->loop;
  length_ = c->length;
  time_ = 0;
  playing_ = true;
  return true;
}

void LegacyAnimation::Stop() {
  playing_ = false;
  time_ = 0;
}

void LegacyAnimation::Advance(float dt) {
  if (!playing_) return;
  time_ += dt;
  if (loop_) {
    // The modulo keeps the overshoot: length 2 and time 2.5 continue at 0.5. A zero length would
    // turn the time into NaN.
    if (length_ > 0) time_ = std::fmod(time_, length_);
  } else if (time_ >= length_) {
    // Ending naturally holds the last moment, whereas `Stop` rewinds to 0.
    time_ = length_;
    playing_ = false;
  }
}

void LegacyAnimation::Update() { Advance(Time::deltaTime()); }

void LegacyAnimation::OnEnable() {
  // Unlike `Animator`, this restarts the clip on every enable.
  if (playAutomatically && !clip.empty()) Play(clip);
}

// ---- ParticleEffect -------------------------------------------------------------------------

std::vector<ParticleEffect*> ParticleEffect::Family(bool withChildren) {
  if (!withChildren || !gameObject()) return {this};
  return gameObject()->GetComponentsInChildren<ParticleEffect>(true);
}

void ParticleEffect::Play(bool withChildren) {
  for (ParticleEffect* e : Family(withChildren)) {
    if (!e->playing_) e->time_ = 0;  // playing again does not restart a running effect
    e->playing_ = true;
    e->SetDozing(false);
  }
}

void ParticleEffect::Stop(bool withChildren, bool clear) {
  for (ParticleEffect* e : Family(withChildren)) {
    // Only a running effect starts a fade, so a second `Stop` does not prolong it.
    if (e->playing_) e->linger_ = clear ? 0 : e->lifetime;
    e->playing_ = false;
    if (clear) e->linger_ = 0;
  }
}

void ParticleEffect::Clear(bool withChildren) {
  // Leaves `playing_` alone, so a running effect keeps emitting time.
  for (ParticleEffect* e : Family(withChildren)) e->linger_ = 0;
}

void ParticleEffect::Show(bool visible) {
  if (gameObject()) gameObject()->SetActive(visible);
}

void ParticleEffect::Step(float dt) {
  // Counted down before the end check below, so a fade that starts in this step keeps its full
  // lifetime until the next.
  if (linger_ > 0) linger_ = std::max(0.0f, linger_ - dt);
  if (!playing_) return;
  time_ += dt;
  if (!loop && time_ >= duration) {
    time_ = duration;
    playing_ = false;
    linger_ = lifetime;
  }
}

void ParticleEffect::Simulate(float dt, bool withChildren) {
  for (ParticleEffect* e : Family(withChildren)) e->Step(dt);
}

void ParticleEffect::Update() {
  Step(Time::deltaTime());
  // Stopped with nothing left to fade: until played again a step changes nothing. (Most agents
  // carry an effect that plays now and then.)
  if (!playing_ && linger_ <= 0) SetDozing(true);
}

const std::vector<ParticleEffect*>& ParticleEffect::All(const Scene* scene) {
  return SceneRegistry<ParticleEffect>::All(scene);
}

void ParticleEffect::OnEnable() {
  if (!registeredIn_) {
    // The scene is remembered so that removal uses the same registry entry as the add.
    registeredIn_ = gameObject()->scene();
    SceneRegistry<ParticleEffect>::Add(registeredIn_, this, &slot_);
  }
  if (playOnAwake) Play(false);
}

void ParticleEffect::OnDisable() { Unregister(); }

ParticleEffect::~ParticleEffect() { Unregister(); }

void ParticleEffect::Unregister() {
  // Both disabling and destruction come here; the null scene makes the second call harmless.
  if (!registeredIn_) return;
  SceneRegistry<ParticleEffect>::Remove(registeredIn_, this, &slot_);
  registeredIn_ = nullptr;
}

// ---- MaterialSlot ---------------------------------------------------------------------------

void MaterialSlot::Awake() { ResetMaterial(); }

bool MaterialSlot::SetMaterial(std::string_view name) {
  material_ = std::string(name);
  // The name and version change even when no look matches; the tint then stays as it was and the
  // result is false.
  ++version_;
  for (auto& l : looks)
    if (l.name == name) {
      tint_ = l.tint;
      return true;
    }
  return false;
}

// The first look is the default; with none, the name is emptied and the tint returns to a default
// `Color`.
void MaterialSlot::ResetMaterial() {
  if (looks.empty()) {
    material_.clear();
    tint_ = Color{};
    ++version_;
    return;
  }
  SetMaterial(looks.front().name);
}

}  // namespace engine::anim
