/*
 * Gives tree tests a scripted task and one shared journal, so a test can compare the exact order
 * of start, update and end calls. ParseTree registers the task before it parses, since a tree can
 * only name known types; the running task then appends to the journal from each hook. Nothing here
 * empties the journal, so a test clears it before the part it wants to check.
 */
#pragma once
// Small tasks for tree tests: each writes its hooks into a shared journal.
#include <memory>
#include <string>
#include <vector>

#include "engine/bt/BehaviorTree.h"
#include "engine/log/Log.h"

using Journal = std::vector<std::string>;

inline Journal& TheJournal() {
  static Journal j;
  return j;
}

// "id": its name in the journal; "script": results of successive updates ("S", "F", "R"),
// the last one repeating.
class ProbeTask : public engine::bt::Task {
 public:
  void Configure(engine::bt::Settings& s) override {
    s.Read("id", id_);
    std::vector<std::string> script;
    if (s.Read("script", script)) {
      for (auto& r : script) {
        if (r == "S") script_.push_back(engine::bt::Status::Success);
        else if (r == "F") script_.push_back(engine::bt::Status::Failure);
        else if (r == "R") script_.push_back(engine::bt::Status::Running);
        else s.Error("script entries are S, F or R");
      }
    }
    // A missing or empty script means one success. It also keeps the size from being 0, where size
    // minus one in OnUpdate would wrap around.
    if (script_.empty()) script_.push_back(engine::bt::Status::Success);
  }
  void OnStart() override {
    TheJournal().push_back(id_ + ".start");
    step_ = 0;
  }
  engine::bt::Status OnUpdate() override {
    TheJournal().push_back(id_ + ".update");
    // With a script of R, S the updates return R, S, S and so on, until OnStart rewinds it.
    auto r = script_[std::min(step_, script_.size() - 1)];
    ++step_;
    return r;
  }
  void OnEnd() override { TheJournal().push_back(id_ + ".end"); }

 private:
  std::string id_ = "?";
  std::vector<engine::bt::Status> script_;
  size_t step_ = 0;
};

inline void RegisterTestTasks() { engine::bt::Registry::Register<ProbeTask>("Probe"); }

inline std::shared_ptr<const engine::bt::TreeAsset> ParseTree(const std::string& text, std::string* error = nullptr) {
  RegisterTestTasks();
  std::string e;
  auto a = engine::bt::TreeAsset::Parse("test", "Trees/test.json", text, &e);
  if (error) *error = e;
  return a;
}
