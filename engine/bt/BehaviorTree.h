#pragma once
// The behaviour-tree component of an agent: runs one tree, ticking it once per frame.
//
//   auto* bt = agent->AddComponent<bt::BehaviorTree>();
//   bt->Load("顾客");                        // or SetTree(bt::Trees::Load("顾客"))
//
// The tree starts from its beginning whenever the component becomes active (its object is
// activated), and ends its running tasks (OnEnd) when it is deactivated. Variables go back to
// their defaults on each restart unless the tree says otherwise, so set them after activation.
// A task may deactivate, reactivate or re-tree its own agent while it runs; the tick then stops at
// once and the change takes effect cleanly (a new tree is applied after the tick).
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/bt/Task.h"
#include "engine/bt/TreeAsset.h"
#include "engine/bt/Variables.h"
#include "engine/scene/Scene.h"

namespace engine::bt {

class BehaviorTree : public Behaviour {
 public:
  BehaviorTree();
  ~BehaviorTree() override;

  // Gives the agent its own instance of the tree (replacing any other). It starts at the next tick
  // when the component is active. False (and no tree) when a task cannot be set up.
  bool SetTree(std::shared_ptr<const TreeAsset> asset);
  // Trees::Load + SetTree.
  bool Load(std::string_view treeName);
  void ClearTree();
  const TreeAsset* asset() const { return asset_.get(); }
  bool hasTree() const { return root_ != nullptr; }

  // Inactive before the first tick and after Stop; Running while running; the root's result after.
  Status status() const { return status_; }
  // From the beginning at the next tick (running tasks end now; variables reset per the tree).
  void Restart();
  // Ends running tasks; nothing runs until Restart or the next activation.
  void Stop();
  // One step of the tree (Update calls it). Ignored while stopped or inside another tick.
  void Tick();

  Blackboard& variables() { return variables_; }
  const Blackboard& variables() const { return variables_; }

  // Options from the tree file; may be changed per agent after SetTree.
  bool restartWhenComplete = false;
  bool resetVariablesOnRestart = true;

  // The agent's task objects, in file order.
  template <class T>
  std::vector<T*> FindTasks() const {
    std::vector<T*> out;
    for (Node* n : nodes_)
      if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    return out;
  }
  Node* FindNode(std::string_view name) const;

  void Update() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // The running task and the variables: what the next tick reads first.
  void Prefetch() const override;

 private:
  friend class Node;
  bool Instantiate(std::shared_ptr<const TreeAsset> asset, std::string* error);
  void AbortRunning();
  // The shortcut: a running agent's tick only runs its running task, unless that task finishes.
  void FindRunningPath();
  Status RunPath(bool& sameTask);

  // What every tick reads comes first, within the component's first two cache lines; what
  // Prefetch reads, within the first.
  bool started_ = false;   // the current run has begun ticking
  bool stopped_ = true;    // nothing runs until restarted
  bool ticking_ = false;
  bool aborting_ = false;
  bool hasPending_ = false;
  // From the root to the task that the next tick runs, through nodes that only pass a running
  // child's result on; valid while pathOk_ and the generation is still pathGeneration_.
  bool pathOk_ = false;
  Node* pathTask_ = nullptr;        // the path's last node, kept here so the common tick reads no more
  const void* variablesAt_ = nullptr;  // where the variables' values were at the last tick
  Status status_ = Status::Inactive;
  uint32_t generation_ = 0;  // changes whenever a run is stopped or restarted
  uint32_t pathGeneration_ = 0;
  Node* root_ = nullptr;
  Blackboard variables_;
  std::vector<Node*> path_;
  std::vector<std::unique_ptr<Node>> owned_;
  std::vector<Node*> nodes_;  // by NodeDesc index
  std::shared_ptr<const TreeAsset> asset_;
  std::shared_ptr<const TreeAsset> pendingAsset_;

 public:
  // Called when the root finishes with Success or Failure.
  std::function<void(Status)> onFinished;
};

}  // namespace engine::bt
