#include "engine/bt/BehaviorTree.h"

#include "engine/log/Log.h"

namespace engine::bt {

// ---- Composites and decorators --------------------------------------------------------------

class TreeBuilder;

namespace {

class CompositeNode : public Node {
 public:
  std::vector<Node*> children;
};

class SequenceNode : public CompositeNode {
 public:
  explicit SequenceNode(bool selector) : selector_(selector) {}

 protected:
  Status Execute() override {
    active_ = true;
    return RunFromCurrent();
  }
  void Abort() override {
    if (!active_) return;
    if (cur_ < children.size()) AbortChild(*children[cur_]);
    cur_ = 0;
    active_ = false;
  }

 private:
  Node* FirstToRun() const override { return cur_ < children.size() ? children[cur_] : nullptr; }
  Status Resume(Status s) override {
    if (s == StopOn()) return Finish(s);
    ++cur_;
    return RunFromCurrent();
  }
  // A sequence stops at the first failure, a selector at the first success.
  Status StopOn() const { return selector_ ? Status::Success : Status::Failure; }
  Status RunFromCurrent() {
    const Status stopOn = StopOn();
    while (cur_ < children.size()) {
      Status s = RunChild(*children[cur_]);
      if (s == Status::Inactive || s == Status::Running) return s;
      if (s == stopOn) return Finish(s);
      ++cur_;
    }
    return Finish(selector_ ? Status::Failure : Status::Success);
  }
  Status Finish(Status s) {
    cur_ = 0;
    active_ = false;
    return s;
  }
  bool selector_;
  size_t cur_ = 0;
};

class ParallelNode : public CompositeNode {
 public:
  ParallelNode(bool successAll, bool failureAll) : successAll_(successAll), failureAll_(failureAll) {}
  void Prepare() { results_.assign(children.size(), Status::Inactive); }

 protected:
  Status Execute() override {
    active_ = true;
    int succeeded = 0, failed = 0, running = 0;
    for (size_t i = 0; i < children.size(); ++i) {
      if (results_[i] == Status::Inactive) {
        Status s = RunChild(*children[i]);
        if (s == Status::Inactive) return s;
        if (s != Status::Running) results_[i] = s;
      }
      if (results_[i] == Status::Success) ++succeeded;
      else if (results_[i] == Status::Failure) ++failed;
      else ++running;
    }
    const int n = static_cast<int>(children.size());
    Status result = Status::Running;
    if (failureAll_ ? (n > 0 && failed == n) : failed > 0) result = Status::Failure;
    else if (successAll_ ? succeeded == n : succeeded > 0) result = Status::Success;
    else if (running == 0) result = Status::Failure;  // all done and no policy met
    if (result == Status::Running) return result;
    const uint32_t gen = generation();
    for (size_t i = 0; i < children.size(); ++i) {
      if (results_[i] == Status::Inactive) AbortChild(*children[i]);
      if (generation() != gen) return Status::Inactive;
    }
    Reset();
    return result;
  }
  void Abort() override {
    if (!active_) return;
    for (size_t i = 0; i < children.size(); ++i)
      if (results_[i] == Status::Inactive) AbortChild(*children[i]);
    Reset();
  }

 private:
  void Reset() {
    std::fill(results_.begin(), results_.end(), Status::Inactive);
    active_ = false;
  }
  bool successAll_, failureAll_;
  std::vector<Status> results_;
};

class DecoratorNode : public CompositeNode {
 public:
  DecoratorNode(NodeKind kind, int count, bool endOnFailure) : kind_(kind), count_(count), endOnFailure_(endOnFailure) {}

 protected:
  Status Execute() override {
    active_ = true;
    Status s = RunChild(*children[0]);
    if (s == Status::Inactive || s == Status::Running) return s;
    return Resume(s);
  }
  void Abort() override {
    if (!active_) return;
    AbortChild(*children[0]);
    done_ = 0;
    active_ = false;
  }

 private:
  Node* FirstToRun() const override { return children[0]; }
  Status Resume(Status s) override {
    switch (kind_) {
      case NodeKind::Inverter: return Finish(s == Status::Success ? Status::Failure : Status::Success);
      case NodeKind::ForceSuccess: return Finish(Status::Success);
      case NodeKind::ForceFailure: return Finish(Status::Failure);
      case NodeKind::RepeatForever: return Status::Running;
      case NodeKind::RepeatUntilFailure:
        return s == Status::Failure ? Finish(Status::Success) : Status::Running;
      case NodeKind::RepeatUntilSuccess:
        return s == Status::Success ? Finish(Status::Success) : Status::Running;
      case NodeKind::Repeat:
        if (s == Status::Failure && endOnFailure_) return Finish(Status::Failure);
        return ++done_ >= count_ ? Finish(Status::Success) : Status::Running;
      default: return Finish(s);
    }
  }
  Status Finish(Status s) {
    done_ = 0;
    active_ = false;
    return s;
  }
  NodeKind kind_;
  int count_;
  bool endOnFailure_;
  int done_ = 0;
};

}  // namespace

class TreeBuilder {
 public:
  static std::unique_ptr<Node> Make(const NodeDesc& d) {
    switch (d.kind) {
      case NodeKind::Sequence: return std::make_unique<SequenceNode>(false);
      case NodeKind::Selector: return std::make_unique<SequenceNode>(true);
      case NodeKind::Parallel: return std::make_unique<ParallelNode>(d.successAll, d.failureAll);
      case NodeKind::Task: return d.factory ? std::unique_ptr<Node>(d.factory()) : nullptr;
      default: return std::make_unique<DecoratorNode>(d.kind, d.count, d.endOnFailure);
    }
  }
  static void Attach(Node& n, BehaviorTree* tree, const NodeDesc* desc) {
    n.tree_ = tree;
    n.desc_ = desc;
  }
};

// ---- BehaviorTree ---------------------------------------------------------------------------

BehaviorTree::BehaviorTree() = default;

BehaviorTree::~BehaviorTree() {
  // Tasks must hear their end (to let go of what they hold) before they are freed.
  AbortRunning();
}

bool BehaviorTree::Instantiate(std::shared_ptr<const TreeAsset> asset, std::string* error) {
  Blackboard vars(asset->variables());
  std::vector<std::unique_ptr<Node>> owned;
  std::vector<Node*> nodes;
  const auto& descs = asset->nodes();
  owned.reserve(descs.size());
  for (const NodeDesc& d : descs) {
    std::unique_ptr<Node> n = TreeBuilder::Make(d);
    if (!n) {
      *error = asset->file() + ": node \"" + d.name + "\" (" + d.type + ") at " + d.pointer + ": could not be created";
      return false;
    }
    TreeBuilder::Attach(*n, this, &d);
    nodes.push_back(n.get());
    owned.push_back(std::move(n));
  }
  for (size_t i = 0; i < descs.size(); ++i) {
    const NodeDesc& d = descs[i];
    if (d.kind == NodeKind::Task) continue;
    auto* c = static_cast<CompositeNode*>(nodes[i]);
    for (int child : d.children) c->children.push_back(nodes[child]);
    if (d.kind == NodeKind::Parallel) static_cast<ParallelNode*>(c)->Prepare();
  }
  // Set the variables in place first: tasks bind to their slots.
  variables_ = std::move(vars);
  for (size_t i = 0; i < descs.size(); ++i) {
    const NodeDesc& d = descs[i];
    if (d.kind != NodeKind::Task) continue;
    Settings s(d.settings, variables_);
    try {
      static_cast<Task*>(nodes[i])->Configure(s);
    } catch (const std::exception& e) {
      s.Error(e.what());
    }
    if (!s.ok()) {
      *error = asset->file() + ": node \"" + d.name + "\" (" + d.type + ") at " + d.pointer + ": " + s.errors().front();
      variables_ = Blackboard();
      return false;
    }
  }
  owned_ = std::move(owned);
  nodes_ = std::move(nodes);
  root_ = nodes_.empty() ? nullptr : nodes_[0];
  path_.reserve(nodes_.size());  // so that finding the running path never allocates
  asset_ = std::move(asset);
  return true;
}

bool BehaviorTree::SetTree(std::shared_ptr<const TreeAsset> asset) {
  if (ticking_) {
    // Swapping nodes under a running tick would free the task that asked; do it after the tick.
    AbortRunning();
    pendingAsset_ = std::move(asset);
    hasPending_ = true;
    return true;
  }
  AbortRunning();
  path_.clear();
  pathOk_ = false;
  owned_.clear();
  nodes_.clear();
  root_ = nullptr;
  asset_.reset();
  variables_ = Blackboard();
  status_ = Status::Inactive;
  started_ = false;
  if (!asset) {
    stopped_ = true;
    return false;
  }
  std::string error;
  if (!Instantiate(asset, &error)) {
    log::Error(error);
    stopped_ = true;
    return false;
  }
  restartWhenComplete = asset_->restartWhenComplete();
  resetVariablesOnRestart = asset_->resetVariablesOnRestart();
  stopped_ = !isActiveAndEnabled();
  return true;
}

bool BehaviorTree::Load(std::string_view treeName) {
  auto asset = Trees::Load(treeName);
  if (!asset) return false;
  return SetTree(std::move(asset));
}

void BehaviorTree::ClearTree() { SetTree(nullptr); }

void BehaviorTree::AbortRunning() {
  ++generation_;
  if (aborting_ || !root_) return;
  aborting_ = true;
  Node::AbortChild(*root_);
  aborting_ = false;
}

void BehaviorTree::Restart() {
  AbortRunning();
  if (resetVariablesOnRestart) variables_.Reset();
  status_ = Status::Inactive;
  started_ = false;
  stopped_ = false;
}

void BehaviorTree::Stop() {
  AbortRunning();
  status_ = Status::Inactive;
  started_ = false;
  stopped_ = true;
}

void BehaviorTree::Tick() {
  if (ticking_ || stopped_ || !root_) return;
  if (status_ == Status::Success || status_ == Status::Failure) {
    if (!restartWhenComplete) return;
    Restart();
  }
  ticking_ = true;
  started_ = true;
  status_ = Status::Running;
  variablesAt_ = variables_.storage();
  const uint32_t gen = generation_;
  bool sameTask = false;
  Status s = (pathOk_ && pathGeneration_ == gen) ? RunPath(sameTask) : root_->Execute();
  const bool interrupted = generation_ != gen;
  ticking_ = false;
  if (hasPending_) {
    hasPending_ = false;
    SetTree(std::move(pendingAsset_));
    pendingAsset_.reset();
    return;
  }
  if (interrupted) {
    pathOk_ = false;
    return;
  }
  if (s == Status::Running) {
    if (!sameTask) FindRunningPath();
  } else {
    pathOk_ = false;
  }
  if (s == Status::Success || s == Status::Failure) {
    status_ = s;
    if (onFinished) onFinished(s);
  }
}

// After a tick that left the tree running: the nodes from the root to the task the next tick
// reaches first. Each node on the way is running and, on its next Execute, would do nothing but
// run that child and hand a Running result up unchanged; so while the task keeps running, the
// next tick can run the task alone and skip the walk down through the tree's scattered nodes.
void BehaviorTree::FindRunningPath() {
  path_.clear();
  pathOk_ = false;
  for (Node* n = root_; n;) {
    path_.push_back(n);
    if (n->IsLeaf()) {
      pathTask_ = n;
      pathOk_ = true;
      pathGeneration_ = generation_;
      return;
    }
    if (!n->active_) return;  // its Execute would first mark it running: take the long way
    n = n->FirstToRun();
  }
}

// The tick by the path: the task first, then each parent's rest of Execute for as long as results
// other than Running come up, with the same checks a parent's RunChild makes.
Status BehaviorTree::RunPath(bool& sameTask) {
  const uint32_t gen = generation_;
  Status s = pathTask_->Execute();
  if (generation_ != gen) s = Status::Inactive;
  sameTask = true;
  if (s == Status::Running || s == Status::Inactive) return s;
  size_t i = path_.size() - 1;
  while (i > 0 && s != Status::Running && s != Status::Inactive) {
    sameTask = false;
    s = path_[--i]->Resume(s);
    if (generation_ != gen) s = Status::Inactive;
  }
  return s;
}

Node* BehaviorTree::FindNode(std::string_view name) const {
  for (Node* n : nodes_)
    if (n->name() == name) return n;
  return nullptr;
}

void BehaviorTree::Update() { Tick(); }

// The rest of the tick's fields, the running task (its first line holds its first variable
// handles) and the first variables. Reads only the first cache line, which the frame loop has
// asked for already; a stale address is harmless to a prefetch. Each line asked for holds a slot
// of the memory system's few: ask for no more than a tick usually reads.
void BehaviorTree::Prefetch() const {
  __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
  if (pathOk_) __builtin_prefetch(pathTask_);
  if (variablesAt_) __builtin_prefetch(variablesAt_);
}

void BehaviorTree::OnEnable() {
  if (root_) Restart();
}

void BehaviorTree::OnDisable() { Stop(); }

}  // namespace engine::bt
