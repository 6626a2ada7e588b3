#pragma once
// Components that write their hooks into a shared journal, for order checks.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

using Journal = std::vector<std::string>;

class Probe : public engine::Behaviour {
 public:
  Probe(Journal* j, std::string tag) : j_(j), tag_(std::move(tag)) {}
  std::function<void()> onEnable, onDisable, onDestroy, onUpdate;
  int updates = 0;

 protected:
  void Awake() override { j_->push_back("Awake " + tag_); }
  void OnEnable() override {
    j_->push_back("OnEnable " + tag_);
    if (onEnable) onEnable();
  }
  void OnDisable() override {
    j_->push_back("OnDisable " + tag_);
    if (onDisable) onDisable();
  }
  void OnDestroy() override {
    j_->push_back("OnDestroy " + tag_);
    if (onDestroy) onDestroy();
  }

 public:
  void Update() override {
    ++updates;
    j_->push_back("Update " + tag_);
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { j_->push_back("LateUpdate " + tag_); }
  void FixedUpdate() override { j_->push_back("FixedUpdate " + tag_); }

 private:
  Journal* j_;
  std::string tag_;
};

// A plain component (not in the frame loop) to look up by type.
struct Marker : engine::Component {
  explicit Marker(int v = 0) : value(v) {}
  int value;
};
struct SpecialMarker : Marker {
  using Marker::Marker;
};
