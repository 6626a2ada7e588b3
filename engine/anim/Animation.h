#pragma once
// Animation state players, particle effects and a material switch. They keep state (which clip,
// how far, which look) for game code and the renderer; drawing is the renderer's business.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/scene/Scene.h"

namespace engine::anim {

// One clip as the object's data describes it.
struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
};

// Plays named states; a state is the clip of that name. Clip lengths come from the object's data.
// A state runs on the clip found when it was entered: a clip list changed later is looked at by
// the next Play (and by the queries that take a name).
class Animator : public Behaviour {
  // First, on the cache line the frame loop brings in: all that Advance reads.
  float time_ = 0;
  float length_ = 0;  // of the state's clip
  bool inState_ = false;
  bool loop_ = false;

 public:
  float speed = 1;
  std::vector<AnimationClip> clips;
  std::string defaultState;  // entered when the component becomes active, if set

  // Enters the state from its start. An unknown name keeps the current state (one warning per
  // name and animator) and returns false.
  bool Play(std::string_view state);
  bool HasState(std::string_view state) const { return FindClip(state) != nullptr; }
  // The first clip with exactly this name, or null.
  const AnimationClip* FindClip(std::string_view name) const;
  // Length of the first clip with exactly this name; 0 when there is none.
  float ClipLength(std::string_view name) const;

  const std::string& currentState() const { return state_; }
  bool IsInState(std::string_view state) const { return inState_ && state_ == state; }
  float stateTime() const { return time_; }
  // Seconds into the state over its length (0 for zero-length clips); loops wrap, others stop at 1.
  float normalizedTime() const;
  // A non-looping state that has run its length.
  bool stateFinished() const;
  // Advances by dt seconds (Update calls it with the frame's scaled time).
  void Advance(float dt);

  void Update() override;

 protected:
  void OnEnable() override;

 private:
  std::string state_;
  std::vector<std::string> warned_;
};

// The simple clip player: plays a clip by name, loops or stops at its end. As with the Animator,
// a clip plays as it was found when it started.
class LegacyAnimation : public Behaviour {
  // First, on the cache line the frame loop brings in: all that Advance reads.
  float time_ = 0;
  float length_ = 0;  // of the playing clip
  bool playing_ = false;
  bool loop_ = false;

 public:
  std::vector<AnimationClip> clips;
  std::string clip;                // the default clip
  bool playAutomatically = true;   // play the default clip whenever the component becomes active

  // Plays the clip from its start; false (and nothing changes) for an unknown name.
  bool Play(std::string_view name);
  bool Play() { return Play(clip); }
  void Stop();
  bool isPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
  const std::string& currentClip() const { return current_; }
  float time() const { return time_; }
  const AnimationClip* FindClip(std::string_view name) const;
  void Advance(float dt);

  void Update() override;

 protected:
  void OnEnable() override;

 private:
  std::string current_;
};

// A particle effect: play, stop, show. Effects under it (children) follow by default, as one effect.
class ParticleEffect : public Behaviour {
  // First, with the settings after them, on the cache line the frame loop brings in: all that
  // Update reads.
  float time_ = 0;
  float linger_ = 0;
  bool playing_ = false;

 public:
  bool loop = true;
  bool playOnAwake = true;   // starts whenever the component becomes active
  float duration = 1;        // seconds of one emission cycle
  float lifetime = 1;        // seconds a particle lives, for the renderer
  float emissionRate = 10;   // particles per second, for the renderer
  Color color{};
  std::string style;         // the renderer's look ("steam", "coins", ...)

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Shows or hides the effect's object.
  void Show(bool visible);
  // Advances the effect by dt seconds outside the frame loop (effects that run while the game is paused).
  void Simulate(float dt, bool withChildren = true);

  bool isPlaying() const { return playing_; }
  // Emitting, or stopped with particles still fading out.
  bool isAlive() const { return playing_ || linger_ > 0; }
  float time() const { return time_; }

  void Update() override;
  ~ParticleEffect() override;

  // The active and enabled effects of a scene, in the order they became so, with null slots
  // where some have gone (the renderer's list, so a frame does not walk the scene for them).
  static const std::vector<ParticleEffect*>& All(const Scene* scene);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Step(float dt);
  void Unregister();
  std::vector<ParticleEffect*> Family(bool withChildren);
  const Scene* registeredIn_ = nullptr;
  size_t slot_ = 0;
};

// Which material a renderer uses for this object, and its tint. Looks are named in the object's
// data; switching to a named look takes its tint.
class MaterialSlot : public Component {
 public:
  struct Look {
    std::string name;
    Color tint{};
  };
  std::vector<Look> looks;

  // Uses the named material. A name among `looks` also takes that look's tint; returns whether it was.
  bool SetMaterial(std::string_view name);
  // Back to the first look (or no material when there are none).
  void ResetMaterial();
  const std::string& material() const { return material_; }
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; ++version_; }
  // Changes whenever material or tint changes, so a renderer can cache.
  uint32_t version() const { return version_; }

 protected:
  void Awake() override;

 private:
  std::string material_;
  Color tint_{};
  uint32_t version_ = 0;
};

}  // namespace engine::anim
