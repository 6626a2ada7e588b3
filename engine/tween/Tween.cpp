#include "engine/tween/Tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

using tween::Ease;
using tween::LoopType;
using tween::RotateMode;

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Float frame deltas summed in doubles land a hair short of round totals; this absorbs it, so a
// 0.76 s sequence stepped at 0.01 s ends on the 76th step.
constexpr double kEps = 1e-5;
// A very short infinite loop under a long frame fires at most this many loop ends per update.
constexpr int64_t kMaxLoopsPerUpdate = 1000;

enum class Kind : uint8_t { Value, Path, Text, Call, Sequence };

double Wrap180(double d) {
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Byte length of the UTF-8 sequence starting with `lead` (1 for stray bytes).
size_t Utf8Length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  return 1;
}

bool IsPairedTag(std::string_view name) {
  return name == "color" || name == "b" || name == "i" || name == "u" || name == "s" || name == "size";
}

struct Child {
  double at = 0;
  uint32_t rec = kNone;  // a nested tween, or kNone for a callback
  std::function<void()> call;
};

struct Rec {
  uint32_t gen = 1;
  bool alive = false;
  bool killed = false;
  bool started = false;   // start values read, onStart called
  bool complete = false;  // played to its end (inside a sequence: in the sequence's current loop)
  bool paused = false;
  bool busy = false;      // being advanced or completed: re-entrant Complete() calls are ignored
  bool delayDone = false;
  bool unscaled = false;
  bool speedBased = false;
  bool relative = false;
  bool dropped = false;   // inside a sequence: its target went away, the sequence runs on without it
  Kind kind = Kind::Value;
  uint32_t parent = kNone;

  float delay = 0;
  double delayElapsed = 0;
  double duration = 0;  // one loop (a speed until a speed-based tween starts)
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  double elapsed = 0;  // after the delay, over all loops

  Ease ease = Ease::OutQuad;
  float overshoot = tween::kBackOvershoot;
  std::function<float(float)> easeFn;

  const void* key = nullptr;
  SceneObject* owner = nullptr;  // SetTarget's object
  SceneObject* bound = nullptr;  // the object the setter writes to

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

  // Values.
  TweenManager::ValueKind vk;
  double target[4] = {0, 0, 0, 0};  // as given (an offset when relative)
  double start[4] = {0, 0, 0, 0};
  double change[4] = {0, 0, 0, 0};
  std::function<void(double*)> get;
  std::function<void(const double*)> set;

  // Paths.
  std::vector<Vec3> points;  // as given
  std::vector<Vec3> path;    // the start position, then the points
  std::vector<double> cum;   // length along the path at each of its points
  std::function<Vec3()> pathGet;
  std::function<void(Vec3, Vec3)> pathSet;
  float lookAhead = 0.01f;

  // Text.
  std::string text;
  std::vector<uint32_t> glyphEnd;     // byte end of each visible character
  std::vector<std::string> closers;   // tags to close after each character (rich text)
  std::string shown;
  int shownCount = -1;
  std::function<void(const std::string&)> textSet;

  // Sequences.
  std::vector<Child> children;
  double lastInsert = 0;
  double seqPos = -1;  // timeline position last played in this loop; -1 before the start
};

}  // namespace

struct TweenManager::Impl {
  explicit Impl(TweenManager* o) : owner(o) {}

  TweenManager* owner;
  std::deque<Rec> recs;  // a deque keeps references valid while callbacks make new tweens
  std::vector<uint32_t> freeList;
  struct Entry { uint32_t index, gen; };
  std::vector<Entry> order;  // top-level tweens in creation order (may hold stale entries)
  std::vector<uint32_t> pendingFree;
  int depth = 0;  // > 0 while tween code or a callback of ours is on the stack
  bool updating = false;
  // Objects that records point at (owner or bound), with how many references.
  std::unordered_map<const SceneObject*, int> refs;
  struct Watched { Scene* scene; int handle; };
  std::vector<Watched> scenes;

  struct Depth {
    explicit Depth(Impl& i) : impl(i) { ++impl.depth; }
    ~Depth() {
      if (--impl.depth == 0 && !impl.updating) impl.FreePending();
    }
    Impl& impl;
  };
  struct Busy {
    explicit Busy(Rec& r) : rec(r), was(r.busy) { r.busy = true; }
    ~Busy() { rec.busy = was; }
    Rec& rec;
    bool was;
  };

  // ---- records

  Rec* Get(uint32_t index, uint32_t gen) {
    if (index >= recs.size()) return nullptr;
    Rec& r = recs[index];
    return r.alive && r.gen == gen ? &r : nullptr;
  }
  Rec* Live(uint32_t index, uint32_t gen) {
    Rec* r = Get(index, gen);
    return r && !r->killed ? r : nullptr;
  }

  uint32_t New(Kind kind) {
    uint32_t i;
    if (!freeList.empty()) {
      i = freeList.back();
      freeList.pop_back();
    } else {
      i = static_cast<uint32_t>(recs.size());
      recs.emplace_back();
    }
    Rec& r = recs[i];
    r.alive = true;
    r.kind = kind;
    if (kind == Kind::Sequence) r.ease = Ease::Linear;
    order.push_back({i, r.gen});
    return i;
  }

  tween::Tween Handle(uint32_t i) { return tween::Tween(owner, i, recs[i].gen); }

  void Ref(SceneObject* o) {
    if (!o) return;
    ++refs[o];
    Watch(o->scene());
  }
  void Unref(SceneObject*& o) {
    if (!o) return;
    auto it = refs.find(o);
    if (it != refs.end() && --it->second <= 0) refs.erase(it);
    o = nullptr;
  }

  void Watch(Scene* s) {
    if (!s) return;
    for (auto& w : scenes)
      if (w.scene == s) return;
    int h = s->AddObjectListener([this](SceneObject* o, Scene::ObjectEvent e) {
      if (e != Scene::ObjectEvent::Activated) ObjectGone(o, e == Scene::ObjectEvent::Destroyed);
    });
    scenes.push_back({s, h});
  }

  // The object stopped being active or is being destroyed: its tweens stop without completing.
  void ObjectGone(SceneObject* o, bool destroyed) {
    if (!refs.count(o)) return;
    Depth d(*this);
    for (uint32_t i = 0; i < recs.size(); ++i) {
      Rec& r = recs[i];
      if (!r.alive || (r.owner != o && r.bound != o)) continue;
      if (r.parent == kNone)
        Kill(i);
      else
        r.dropped = true;
      if (destroyed) {
        if (r.owner == o) Unref(r.owner);
        if (r.bound == o) Unref(r.bound);
      }
    }
  }

  static bool Gone(const SceneObject* o) { return o && (o->destroyed() || !o->activeInHierarchy()); }
  static bool TargetGone(const Rec& r) { return Gone(r.owner) || Gone(r.bound); }

  void Kill(uint32_t i) {
    Rec& r = recs[i];
    if (!r.alive || r.killed) return;
    r.killed = true;
    for (auto& c : r.children)
      if (c.rec != kNone) Kill(c.rec);
    if (r.parent == kNone) pendingFree.push_back(i);
    if (depth == 0 && !updating) FreePending();
  }

  void Free(uint32_t i) {
    Rec& r = recs[i];
    if (!r.alive) return;
    for (auto& c : r.children)
      if (c.rec != kNone) Free(c.rec);
    Unref(r.owner);
    Unref(r.bound);
    uint32_t gen = r.gen + 1;
    Rec old = std::move(r);  // captured state dies after the record is consistent again
    r = Rec{};
    r.gen = gen;
    freeList.push_back(i);
  }

  void FreePending() {
    while (!pendingFree.empty()) {
      uint32_t i = pendingFree.back();
      pendingFree.pop_back();
      Free(i);
    }
    std::erase_if(order, [this](const Entry& e) {
      const Rec& r = recs[e.index];
      return !r.alive || r.gen != e.gen || r.parent != kNone;
    });
  }

  // ---- timing

  static double Full(const Rec& r) { return r.loops < 0 ? kInf : r.duration * r.loops; }

  // Loop ends passed at time e.
  static int64_t LoopsDone(const Rec& r, double e) {
    if (r.duration <= 0) return (r.loops >= 0 && e >= Full(r)) ? r.loops : 0;
    auto n = static_cast<int64_t>(std::floor((e + kEps) / r.duration));
    if (r.loops >= 0) n = std::min<int64_t>(n, r.loops);
    return std::max<int64_t>(n, 0);
  }

  // Loop index and position inside it at time e; the end of the last loop stays in that loop.
  static void LoopAt(const Rec& r, double e, int64_t& loop, double& pos) {
    loop = LoopsDone(r, e);
    if (r.loops >= 0 && loop >= r.loops) {
      loop = std::max(r.loops - 1, 0);
      pos = r.duration;
      return;
    }
    pos = std::clamp(e - static_cast<double>(loop) * r.duration, 0.0, std::max(r.duration, 0.0));
  }

  static float EaseAt(const Rec& r, double t) {
    float ft = static_cast<float>(t);
    return r.easeFn ? r.easeFn(ft) : tween::Evaluate(r.ease, ft, r.overshoot);
  }

  // Calls a callback slot; false once the record has been killed meanwhile.
  static bool Fire(std::function<void()>& slot, const Rec& r) {
    if (slot) {
      // Held outside its slot while it runs, so that it may set a new callback in its place.
      std::function<void()> f = std::move(slot);
      slot = nullptr;
      f();
      if (!slot) slot = std::move(f);
    }
    return !r.killed;
  }

  // ---- start

  // Reads the start values and settles the change; for speed-based tweens also the duration.
  void ReadStart(Rec& r) {
    switch (r.kind) {
      case Kind::Value: {
        const int n = r.vk.n;
        if (r.get) r.get(r.start);
        for (int k = 0; k < n; ++k) r.change[k] = r.relative ? r.target[k] : r.target[k] - r.start[k];
        if (r.vk.euler && !r.relative && r.vk.rotate == RotateMode::Shortest) {
          // The end angles and their twin (180 - x, y + 180, z + 180) name the same rotation;
          // take whichever is closer once every angle goes the short way.
          double alt[3] = {180 - r.target[0], r.target[1] + 180, r.target[2] + 180};
          double a[3], b[3], ca = 0, cb = 0;
          for (int k = 0; k < 3; ++k) {
            a[k] = Wrap180(r.target[k] - r.start[k]);
            b[k] = Wrap180(alt[k] - r.start[k]);
            ca += std::fabs(a[k]);
            cb += std::fabs(b[k]);
          }
          for (int k = 0; k < 3; ++k) r.change[k] = cb + 1e-6 < ca ? b[k] : a[k];
        }
        if (r.speedBased) {
          double d2 = 0;
          for (int k = 0; k < n; ++k) d2 += r.change[k] * r.change[k];
          SettleSpeed(r, std::sqrt(d2));
        }
        break;
      }
      case Kind::Path: {
        r.path.clear();
        r.path.reserve(r.points.size() + 1);
        r.path.push_back(r.pathGet ? r.pathGet() : Vec3{});
        r.path.insert(r.path.end(), r.points.begin(), r.points.end());
        r.cum.assign(r.path.size(), 0.0);
        for (size_t k = 1; k < r.path.size(); ++k)
          r.cum[k] = r.cum[k - 1] + Vec3::Distance(r.path[k - 1], r.path[k]);
        if (r.speedBased) SettleSpeed(r, r.cum.back());
        break;
      }
      case Kind::Text:
        if (r.speedBased) SettleSpeed(r, static_cast<double>(r.glyphEnd.size()));
        break;
      case Kind::Call:
      case Kind::Sequence:
        break;
    }
  }

  void SettleSpeed(Rec& r, double distance) {
    double speed = r.duration;
    if (speed <= 0) {
      log::Warning("tween: speed-based tween with speed " + std::to_string(speed) + " ends at once");
      r.duration = 0;
    } else {
      r.duration = distance / speed;
    }
    r.speedBased = false;
  }

  // Returns false when a callback killed the tween.
  bool Startup(Rec& r) {
    r.started = true;
    ReadStart(r);
    if (r.kind == Kind::Sequence)
      std::stable_sort(r.children.begin(), r.children.end(),
                       [](const Child& a, const Child& b) { return a.at < b.at; });
    if (r.duration <= 0 && r.loops < 0) r.loops = 1;  // an endless zero-length loop would never yield
    return Fire(r.onStart, r);
  }

  // ---- applying values

  void PathAt(const Rec& r, double s, Vec3& pos, Vec3& dir) const {
    const auto& p = r.path;
    const double len = r.cum.back();
    s = std::clamp(s, 0.0, len);
    auto at = [&](double d) {
      size_t k = std::upper_bound(r.cum.begin(), r.cum.end(), d) - r.cum.begin();
      if (k >= p.size()) return p.back();
      if (k == 0) return p.front();
      double seg = r.cum[k] - r.cum[k - 1];
      float u = seg > 0 ? static_cast<float>((d - r.cum[k - 1]) / seg) : 1.0f;
      return Vec3::Lerp(p[k - 1], p[k], u);
    };
    pos = at(s);
    double ahead = std::max(static_cast<double>(r.lookAhead), 0.0) * len;
    Vec3 d = at(std::min(s + ahead, len)) - pos;
    if (d.SqrMagnitude() < 1e-12f) d = pos - at(std::max(s - ahead, 0.0));
    if (d.SqrMagnitude() < 1e-12f) {
      // No look-ahead room: the direction of the segment under s, or the nearest one with length.
      size_t k = std::upper_bound(r.cum.begin(), r.cum.end(), s) - r.cum.begin();
      d = {};
      for (size_t j = std::min(k, p.size() - 1); j >= 1 && d.SqrMagnitude() < 1e-12f; --j) d = p[j] - p[j - 1];
      for (size_t j = k + 1; j < p.size() && d.SqrMagnitude() < 1e-12f; ++j) d = p[j] - p[j - 1];
    }
    dir = d.Normalized();
  }

  void Apply(Rec& r, double e) {
    if (r.kind == Kind::Call || r.kind == Kind::Sequence) return;
    int64_t loop;
    double pos;
    LoopAt(r, e, loop, pos);
    double t = r.duration > 0 ? pos / r.duration : 1.0;
    if (r.loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
    const double f = EaseAt(r, t);
    switch (r.kind) {
      case Kind::Value: {
        const double base = r.loopType == LoopType::Incremental ? static_cast<double>(loop) : 0.0;
        double v[4] = {0, 0, 0, 0};
        for (int k = 0; k < r.vk.n; ++k) {
          v[k] = r.start[k] + r.change[k] * (base + f);
          if (r.vk.roundInt) v[k] = std::round(v[k]);
        }
        if (r.set) r.set(v);
        break;
      }
      case Kind::Path: {
        Vec3 p, d;
        PathAt(r, std::clamp(f, 0.0, 1.0) * r.cum.back(), p, d);
        if (r.pathSet) r.pathSet(p, d);
        break;
      }
      case Kind::Text: {
        const int total = static_cast<int>(r.glyphEnd.size());
        const int n = std::clamp(static_cast<int>(std::lround(f * total)), 0, total);
        if (n == r.shownCount) break;
        r.shownCount = n;
        if (n == total) {
          r.shown.assign(r.text);
        } else if (n == 0) {
          r.shown.clear();
        } else {
          r.shown.assign(r.text, 0, r.glyphEnd[n - 1]);
          if (!r.closers.empty()) r.shown += r.closers[n - 1];
        }
        if (r.textSet) r.textSet(r.shown);
        break;
      }
      default:
        break;
    }
  }

  // ---- playing forward, with events

  // Plays r forward to time `to` (after the delay, over all loops). Returns false once r is killed.
  bool Forward(uint32_t i, double to) {
    Rec& r = recs[i];
    if (r.killed || r.complete) return !r.killed;
    Depth guard(*this);
    Busy busy(r);
    if (!r.started && !Startup(r)) return false;
    const double full = Full(r);
    if (to > full - kEps) to = full;
    to = std::max(to, r.elapsed);
    const double from = r.elapsed;
    r.elapsed = to;
    const int64_t loop0 = LoopsDone(r, from), loop1 = LoopsDone(r, to);
    const bool finishes = to >= full;

    if (r.kind == Kind::Sequence) {
      int64_t first = loop0;
      if (loop1 - loop0 > kMaxLoopsPerUpdate) {
        first = loop1 - kMaxLoopsPerUpdate;
        NextLoop(r, first);
      }
      for (int64_t L = first; L < loop1; ++L) {
        if (!PlayLoop(i, L, r.duration)) return false;
        if (finishes && L + 1 == loop1) break;
        if (!Fire(r.onStepComplete, r)) return false;
        NextLoop(r, L + 1);
      }
      if (!finishes) {
        int64_t loop;
        double pos;
        LoopAt(r, to, loop, pos);
        if (!PlayLoop(i, loop, pos)) return false;
      }
      if (!Fire(r.onUpdate, r)) return false;
      if (finishes && !Fire(r.onStepComplete, r)) return false;
    } else {
      Apply(r, to);
      if (!Fire(r.onUpdate, r)) return false;
      const int64_t ends = std::min(loop1 - loop0, kMaxLoopsPerUpdate);
      for (int64_t k = 0; k < ends; ++k)
        if (!Fire(r.onStepComplete, r)) return false;
    }
    if (finishes) {
      r.complete = true;
      if (!Fire(r.onComplete, r)) return false;
    }
    return true;
  }

  // ---- sequences

  // Timeline position of a sequence at `pos` within loop L (its own ease, yoyo turning back).
  static double Timeline(const Rec& s, int64_t L, double pos) {
    if (s.duration <= 0) return 0;
    double t = pos / s.duration;
    if (s.loopType == LoopType::Yoyo && L % 2 == 1) t = 1 - t;
    return std::clamp(static_cast<double>(EaseAt(s, t)) * s.duration, 0.0, s.duration);
  }

  bool PlayLoop(uint32_t i, int64_t L, double pos) {
    Rec& s = recs[i];
    return Goto(i, s.seqPos, Timeline(s, L, pos));
  }

  // Prepares the children for loop L, which follows a finished loop.
  void NextLoop(Rec& s, int64_t L) {
    const bool backwards = s.loopType == LoopType::Yoyo && L % 2 == 1;
    if (backwards) return;  // children stay at their ends and are played back from there
    if (s.loopType != LoopType::Yoyo) {
      // Restart: everything back to its start, latest first, so earlier steps win.
      for (size_t k = s.children.size(); k-- > 0;) {
        const Child& c = s.children[k];
        if (c.rec != kNone && recs[c.rec].started && !recs[c.rec].dropped) Seek(c.rec, 0);
      }
    }
    for (auto& c : s.children)
      if (c.rec != kNone) Reset(c.rec);
    s.seqPos = -1;
  }

  // Ready to be played again from its start (start values stay as first read).
  void Reset(uint32_t i) {
    Rec& r = recs[i];
    r.complete = false;
    r.elapsed = 0;
    if (r.kind == Kind::Sequence) {
      r.seqPos = -1;
      for (auto& c : r.children)
        if (c.rec != kNone) Reset(c.rec);
    }
  }

  // Sets r to time e without events (sequences playing backwards, rewinds).
  void Seek(uint32_t i, double e) {
    Rec& r = recs[i];
    if (r.kind == Kind::Sequence) {
      int64_t loop;
      double pos;
      LoopAt(r, e, loop, pos);
      Goto(i, r.seqPos, Timeline(r, loop, pos));
    } else {
      Apply(r, e);
    }
    r.elapsed = e;
    r.complete = e >= Full(r);
  }

  // Moves a sequence's timeline from `from` to `to`, running what lies between.
  bool Goto(uint32_t i, double from, double to) {
    Rec& s = recs[i];
    s.seqPos = to;
    auto childGone = [&](Rec& ch) {
      if (TargetGone(ch)) ch.dropped = true;
      return ch.dropped;
    };
    if (to >= from) {
      for (size_t k = 0; k < s.children.size(); ++k) {
        Child& c = s.children[k];
        if (to < c.at - kEps) break;  // sorted by start: nothing further is reached
        if (c.rec == kNone) {
          if (from < c.at - kEps && !Fire(c.call, s)) return false;
          continue;
        }
        Rec& ch = recs[c.rec];
        if (ch.complete || childGone(ch)) continue;
        Forward(c.rec, std::min(std::max(to - c.at, 0.0), Full(ch)));
        if (s.killed) return false;
      }
    } else {
      for (size_t k = s.children.size(); k-- > 0;) {
        Child& c = s.children[k];
        if (from < c.at - kEps) continue;  // never reached: nothing to undo
        if (c.rec == kNone) {
          if (to < c.at - kEps && !Fire(c.call, s)) return false;
          continue;
        }
        Rec& ch = recs[c.rec];
        if (!ch.started || childGone(ch)) continue;
        Seek(c.rec, std::clamp(to - c.at, 0.0, Full(ch)));
        if (s.killed) return false;
      }
    }
    return true;
  }

  // Adds tween (tm, ti, tgen) to the sequence `si` at `at`. Returns false, leaving the tween to run on
  // its own, when it cannot.
  bool Insert(uint32_t si, uint32_t sgen, double at, TweenManager* tm, uint32_t ti, uint32_t tgen) {
    Rec* sp = Live(si, sgen);
    if (!sp) return false;  // finished or killed: the tween plays by itself
    Rec& s = *sp;
    if (s.started || s.parent != kNone) {
      log::Warning(s.parent != kNone ? "tween: a sequence inside another sequence cannot take more tweens"
                                     : "tween: a sequence that has started cannot take more tweens");
      return false;
    }
    if (tm != owner) {
      if (tm) log::Warning("tween: a tween from another engine cannot join this sequence");
      return false;
    }
    Rec* rp = Live(ti, tgen);
    if (!rp) return false;
    Rec& r = *rp;
    if (ti == si || r.parent != kNone || r.started) {
      log::Warning("tween: only a fresh tween that is in no sequence can join one");
      return false;
    }
    at = std::max(at, 0.0) + std::max(r.delay, 0.0f);
    r.delay = 0;
    r.delayDone = true;
    if (r.loops < 0) {
      log::Warning("tween: an endlessly looping tween plays one loop inside a sequence");
      r.loops = 1;
    }
    if (r.speedBased) ReadStart(r);  // the duration has to be known now; the start is read again later
    r.paused = false;
    r.parent = si;
    s.children.push_back({at, ti, {}});
    s.lastInsert = at;
    s.duration = std::max(s.duration, at + Full(r));
    return true;
  }

  // The sequence if children can still be added to it.
  Rec* Building(uint32_t si, uint32_t sgen) {
    Rec* s = Live(si, sgen);
    if (!s || s->kind != Kind::Sequence) return nullptr;
    if (s->started || s->parent != kNone) {
      log::Warning("tween: a sequence that has started or sits in another one cannot change");
      return nullptr;
    }
    return s;
  }

  // Jumps a top-level tween to its end, then kills it.
  void Complete(uint32_t i) {
    Rec& r = recs[i];
    if (!r.alive || r.killed || r.parent != kNone || r.busy) return;
    Depth d(*this);
    {
      Busy b(r);
      r.delayDone = true;
      if (!r.started && !Startup(r)) return;
      const bool endless = r.loops < 0;
      const double to = endless ? static_cast<double>(LoopsDone(r, r.elapsed) + 1) * r.duration : Full(r);
      if (!Forward(i, to)) return;
      if (endless && !r.complete) {
        r.complete = true;
        if (!Fire(r.onComplete, r)) return;
      }
    }
    Kill(i);
  }
};

// ============================================================================================
// Manager

TweenManager::TweenManager() : impl_(std::make_unique<Impl>(this)) {}

TweenManager::~TweenManager() {
  for (auto& w : impl_->scenes) w.scene->RemoveObjectListener(w.handle);
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
  Impl& m = *impl_;
  if (m.updating) return;  // a callback asked for an update inside one
  struct Updating {
    explicit Updating(Impl& i) : impl(i) { impl.updating = true; }
    ~Updating() {
      impl.updating = false;
      if (impl.depth == 0) impl.FreePending();  // finished and killed tweens go back to the pool
    }
    Impl& impl;
  } updating(m);
  const double sdt = std::isfinite(scaledDt) ? std::max(0.0f, scaledDt) : 0.0;
  const double udt = std::isfinite(unscaledDt) ? std::max(0.0f, unscaledDt) : 0.0;
  // Tweens made during this pass wait for the next one.
  const size_t n = m.order.size();
  for (size_t k = 0; k < n; ++k) {
    const Impl::Entry e = m.order[k];
    Rec* r = m.Live(e.index, e.gen);
    if (!r || r->parent != kNone || r->paused) continue;
    if (Impl::TargetGone(*r)) {
      m.Kill(e.index);
      continue;
    }
    double dt = r->unscaled ? udt : sdt;
    if (!r->delayDone) {
      r->delayElapsed += dt;
      if (r->delayElapsed < r->delay - kEps) continue;
      dt = std::max(0.0, r->delayElapsed - r->delay);
      r->delayDone = true;
    }
    if (r->busy) continue;
    m.Forward(e.index, r->elapsed + dt);
    if (r->complete) m.Kill(e.index);
  }
}

void TweenManager::KillAll(bool complete) {
  Impl& m = *impl_;
  Impl::Depth d(m);
  const size_t n = m.order.size();
  for (size_t k = 0; k < n; ++k) {
    const Impl::Entry e = m.order[k];
    if (!m.Live(e.index, e.gen) || m.recs[e.index].parent != kNone) continue;
    tween::Tween h = m.Handle(e.index);
    h.Kill(complete);
  }
}

tween::Tween TweenManager::CreateValue(ValueKind kind, std::function<void(double*)> get,
                                       std::function<void(const double*)> set, const double* end,
                                       float duration) {
  Impl& m = *impl_;
  uint32_t i = m.New(Kind::Value);
  Rec& r = m.recs[i];
  kind.n = std::clamp(kind.n, 1, 4);
  r.vk = kind;
  for (int k = 0; k < kind.n; ++k) r.target[k] = end[k];
  r.get = std::move(get);
  r.set = std::move(set);
  r.duration = std::max(0.0f, duration);
  return m.Handle(i);
}

tween::Tween TweenManager::ToEuler(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                                   float duration, tween::RotateMode mode) {
  ValueKind kind;
  kind.n = 3;
  kind.euler = true;
  kind.rotate = mode;
  double e[4] = {end.x, end.y, end.z, 0};
  using V = tween::detail::Value<Vec3>;
  return CreateValue(
      kind, [get = std::move(get)](double* out) { V::Pack(get ? get() : Vec3{}, out); },
      [set = std::move(set)](const double* in) {
        if (set) set(V::Unpack(in));
      },
      e, duration);
}

tween::Tween TweenManager::ToPath(std::function<Vec3()> get, std::function<void(Vec3, Vec3)> set,
                                  std::vector<Vec3> points, float duration, float lookAhead) {
  Impl& m = *impl_;
  uint32_t i = m.New(Kind::Path);
  Rec& r = m.recs[i];
  r.points = std::move(points);
  r.pathGet = std::move(get);
  r.pathSet = std::move(set);
  r.lookAhead = lookAhead;
  r.duration = std::max(0.0f, duration);
  return m.Handle(i);
}

tween::Tween TweenManager::ToText(std::function<void(const std::string&)> set, std::string text, float duration,
                                  bool richText) {
  Impl& m = *impl_;
  uint32_t i = m.New(Kind::Text);
  Rec& r = m.recs[i];
  r.text = std::move(text);
  r.textSet = std::move(set);
  r.duration = std::max(0.0f, duration);
  // Split into visible characters; rich-text tags take no time, and open ones are closed at each step.
  std::vector<std::string_view> open;
  const std::string& s = r.text;
  bool anyTag = false;
  for (size_t p = 0; p < s.size();) {
    if (richText && s[p] == '<') {
      size_t close = s.find('>', p);
      size_t nextOpen = s.find('<', p + 1);
      bool closing = p + 1 < s.size() && s[p + 1] == '/';
      size_t nameAt = p + (closing ? 2 : 1);
      if (close != std::string::npos && (nextOpen == std::string::npos || nextOpen > close) && nameAt < close &&
          std::isalpha(static_cast<unsigned char>(s[nameAt]))) {
        size_t nameEnd = nameAt;
        while (nameEnd < close && std::isalpha(static_cast<unsigned char>(s[nameEnd]))) ++nameEnd;
        std::string_view name(s.data() + nameAt, nameEnd - nameAt);
        if (IsPairedTag(name)) {
          anyTag = true;
          if (!closing)
            open.push_back(name);
          else if (!open.empty() && open.back() == name)
            open.pop_back();
        }
        p = close + 1;
        continue;
      }
    }
    p = std::min(s.size(), p + Utf8Length(static_cast<unsigned char>(s[p])));
    r.glyphEnd.push_back(static_cast<uint32_t>(p));
    if (anyTag) {
      r.closers.resize(r.glyphEnd.size());
      for (size_t k = open.size(); k-- > 0;) {
        r.closers.back() += "</";
        r.closers.back() += open[k];
        r.closers.back() += '>';
      }
    }
  }
  if (!r.closers.empty()) r.closers.resize(r.glyphEnd.size());
  size_t longest = 0;
  for (auto& c : r.closers) longest = std::max(longest, c.size());
  r.shown.reserve(r.text.size() + longest);
  return m.Handle(i);
}

tween::Tween TweenManager::DelayedCall(float delay, std::function<void()> f, bool unscaled) {
  Impl& m = *impl_;
  uint32_t i = m.New(Kind::Call);
  Rec& r = m.recs[i];
  r.delay = std::max(0.0f, delay);
  r.onComplete = std::move(f);
  r.unscaled = unscaled;
  return m.Handle(i);
}

tween::Sequence TweenManager::NewSequence() {
  Impl& m = *impl_;
  uint32_t i = m.New(Kind::Sequence);
  return tween::Sequence(this, i, m.recs[i].gen);
}

void TweenManager::Bind(const tween::Tween& t, SceneObject* obj) {
  Rec* r = t.mgr_ == this ? impl_->Live(t.index_, t.gen_) : nullptr;
  if (!r || !obj) return;
  impl_->Unref(r->bound);
  r->bound = obj;
  impl_->Ref(obj);
}

namespace {

template <class Match>
int KillWhere(TweenManager::Impl& m, bool complete, Match match) {
  TweenManager::Impl::Depth d(m);
  int killed = 0;
  // Inside sequences: the matching tweens stop (after reaching their end when completing).
  for (uint32_t i = 0; i < m.recs.size(); ++i) {
    Rec& r = m.recs[i];
    if (!r.alive || r.killed || r.parent == kNone || r.dropped || !match(r)) continue;
    if (complete && !r.complete && !r.busy) m.Forward(i, TweenManager::Impl::Full(r));  // finite inside sequences
    r.dropped = true;
    ++killed;
  }
  const size_t n = m.order.size();
  for (size_t k = 0; k < n; ++k) {
    const auto e = m.order[k];
    Rec* r = m.Live(e.index, e.gen);
    if (!r || r->parent != kNone || !match(*r)) continue;
    m.Handle(e.index).Kill(complete);
    ++killed;
  }
  return killed;
}

template <class Match>
bool AnyWhere(const TweenManager::Impl& m, Match match) {
  for (const Rec& r : m.recs) {
    if (!r.alive || r.killed || !match(r)) continue;
    if (r.parent == kNone || (!r.dropped && !r.complete)) return true;
  }
  return false;
}

}  // namespace

int TweenManager::Kill(const void* key, bool complete) {
  if (!key) return 0;
  return KillWhere(*impl_, complete, [key](const Rec& r) { return r.key == key; });
}
int TweenManager::Kill(const SceneObject* obj, bool complete) {
  if (!obj) return 0;
  return KillWhere(*impl_, complete,
                   [obj](const Rec& r) { return r.key == obj || r.owner == obj || r.bound == obj; });
}
int TweenManager::Kill(const Component* c, bool complete) { return Kill(static_cast<const void*>(c), complete); }

bool TweenManager::IsTweening(const void* key) const {
  return key && AnyWhere(*impl_, [key](const Rec& r) { return r.key == key; });
}
bool TweenManager::IsTweening(const SceneObject* obj) const {
  return obj && AnyWhere(*impl_, [obj](const Rec& r) { return r.key == obj || r.owner == obj || r.bound == obj; });
}
bool TweenManager::IsTweening(const Component* c) const { return IsTweening(static_cast<const void*>(c)); }

int TweenManager::ActiveCount() const {
  int n = 0;
  for (const Rec& r : impl_->recs)
    if (r.alive && !r.killed && r.parent == kNone) ++n;
  return n;
}

// ============================================================================================
// Handles

namespace tween::detail {

struct HandleCore::Access {
  static TweenManager::Impl* Impl(const HandleCore& h) { return h.mgr_ ? h.mgr_->impl_.get() : nullptr; }
  static Rec* Get(const HandleCore& h) {
    auto* m = Impl(h);
    return m ? m->Live(h.index_, h.gen_) : nullptr;
  }
  // A tween that has not started yet and sits in no sequence: its timing may still change.
  static Rec* Fresh(const HandleCore& h, const char* what) {
    Rec* r = Get(h);
    if (r && (r->parent != kNone || r->started)) {
      log::Warning(std::string("tween: ") + what + " is ignored once a tween has started or joined a sequence");
      return nullptr;
    }
    return r;
  }
};

using A = HandleCore::Access;

bool HandleCore::IsActive() const { return A::Get(*this) != nullptr; }

bool HandleCore::IsPlaying() const {
  Rec* r = A::Get(*this);
  if (!r) return false;
  if (r->parent != kNone) return r->started && !r->complete && !r->dropped;
  return !r->paused && r->delayDone;
}

float HandleCore::Duration(bool includeLoops) const {
  Rec* r = A::Get(*this);
  if (!r || r->speedBased) return 0;  // a speed until it starts
  if (!includeLoops) return static_cast<float>(r->duration);
  return static_cast<float>(TweenManager::Impl::Full(*r));
}

float HandleCore::Elapsed() const {
  Rec* r = A::Get(*this);
  return r ? static_cast<float>(r->elapsed) : 0.0f;
}

int HandleCore::CompletedLoops() const {
  Rec* r = A::Get(*this);
  return r ? static_cast<int>(TweenManager::Impl::LoopsDone(*r, r->elapsed)) : 0;
}

void HandleCore::Kill(bool complete) const {
  Rec* r = A::Get(*this);
  if (!r || r->parent != kNone) return;  // tweens in a sequence live and die with it
  auto* m = A::Impl(*this);
  if (complete) m->Complete(index_);
  if (A::Get(*this)) m->Kill(index_);
}

void HandleCore::Complete() const {
  Rec* r = A::Get(*this);
  if (!r || r->parent != kNone) return;
  A::Impl(*this)->Complete(index_);
}

void HandleCore::Pause() const {
  if (Rec* r = A::Get(*this); r && r->parent == kNone) r->paused = true;
}

void HandleCore::Play() const {
  if (Rec* r = A::Get(*this)) r->paused = false;
}

void HandleCore::setEase(Ease e, float overshoot) const {
  if (Rec* r = A::Get(*this)) {
    r->ease = e;
    r->overshoot = overshoot;
    r->easeFn = nullptr;
  }
}

void HandleCore::setEaseFn(std::function<float(float)> fn) const {
  if (Rec* r = A::Get(*this)) r->easeFn = std::move(fn);
}

void HandleCore::setDelay(float seconds) const {
  if (Rec* r = A::Fresh(*this, "SetDelay")) {
    r->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    r->delayDone = false;
  }
}

void HandleCore::setLoops(int loops, LoopType type) const {
  if (Rec* r = A::Fresh(*this, "SetLoops")) {
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
}

void HandleCore::setUnscaled(bool on) const {
  if (Rec* r = A::Get(*this)) r->unscaled = on;
}

void HandleCore::setSpeedBased(bool on) const {
  Rec* r = A::Fresh(*this, "SetSpeedBased");
  if (!r) return;
  if (r->kind == Kind::Sequence || r->kind == Kind::Call) {
    log::Warning("tween: sequences and delayed calls cannot be speed-based");
    return;
  }
  r->speedBased = on;
}

void HandleCore::setRelative(bool on) const {
  if (Rec* r = A::Fresh(*this, "SetRelative")) r->relative = on;
}

void HandleCore::setTarget(const void* key) const {
  if (Rec* r = A::Get(*this)) {
    A::Impl(*this)->Unref(r->owner);
    r->key = key;
  }
}

void HandleCore::setTarget(SceneObject* obj) const {
  if (Rec* r = A::Get(*this)) {
    auto* m = A::Impl(*this);
    m->Unref(r->owner);
    r->key = obj;
    r->owner = obj;
    m->Ref(obj);
  }
}

void HandleCore::setTarget(Component* c) const {
  if (Rec* r = A::Get(*this)) {
    auto* m = A::Impl(*this);
    m->Unref(r->owner);
    r->key = c;
    r->owner = c ? c->gameObject() : nullptr;
    m->Ref(r->owner);
  }
}

void HandleCore::onStart(std::function<void()> f) const {
  if (Rec* r = A::Get(*this)) r->onStart = std::move(f);
}
void HandleCore::onUpdate(std::function<void()> f) const {
  if (Rec* r = A::Get(*this)) r->onUpdate = std::move(f);
}
void HandleCore::onStepComplete(std::function<void()> f) const {
  if (Rec* r = A::Get(*this)) r->onStepComplete = std::move(f);
}
void HandleCore::onComplete(std::function<void()> f) const {
  if (Rec* r = A::Get(*this)) r->onComplete = std::move(f);
}

}  // namespace tween::detail

// ============================================================================================
// Sequences

namespace tween {

using A = detail::HandleCore::Access;

void Sequence::Prepare() {
  if (!mgr_) *this = Manager().NewSequence();
}

Sequence& Sequence::Append(const Tween& t) {
  Prepare();
  if (Rec* s = A::Get(*this)) A::Impl(*this)->Insert(index_, gen_, s->duration, t.mgr_, t.index_, t.gen_);
  return *this;
}

Sequence& Sequence::Join(const Tween& t) {
  Prepare();
  if (Rec* s = A::Get(*this)) A::Impl(*this)->Insert(index_, gen_, s->lastInsert, t.mgr_, t.index_, t.gen_);
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& t) {
  Prepare();
  if (A::Get(*this)) A::Impl(*this)->Insert(index_, gen_, at, t.mgr_, t.index_, t.gen_);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  Prepare();
  if (auto* m = A::Impl(*this))
    if (Rec* s = m->Building(index_, gen_)) {
      s->lastInsert = s->duration;
      s->duration += std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
  Prepare();
  if (auto* m = A::Impl(*this))
    if (Rec* s = m->Building(index_, gen_)) {
      s->children.push_back({s->duration, kNone, std::move(f)});
      s->lastInsert = s->duration;
    }
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> f) {
  Prepare();
  if (auto* m = A::Impl(*this))
    if (Rec* s = m->Building(index_, gen_)) {
      double t = std::isfinite(at) ? std::max(0.0f, at) : 0.0;
      s->children.push_back({t, kNone, std::move(f)});
      s->lastInsert = t;
      s->duration = std::max(s->duration, t);
    }
  return *this;
}

}  // namespace tween

}  // namespace engine
