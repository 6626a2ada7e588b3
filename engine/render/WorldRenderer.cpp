/*
 * Draws a scene through its cameras and keeps each camera's finished pixels so that the next frame
 * can repaint just what changed. DrawCameras sorts the cameras and calls DrawCamera, which gathers
 * drawables and particle effects into sorted passes and flattens what follows the ground into
 * entries_. DrawFull paints a whole view and can record each entry's look and pixel box;
 * DrawChanges compares new looks with that record and mends the boxes that differ. MendCameras
 * runs the same path with mend_ set, on a target that still holds the last frame, so DrawCameras
 * must have run on it before.
 */
#include "engine/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Screen.h"

namespace engine::render {

namespace {


// A layer outside 0 to 31 is in no mask. The range test has to come before the shift, since
// shifting a 32-bit value by 32 or more is undefined.
bool InMask(const Camera& cam, const SceneObject* o) {
  int l = o->layer();
  return l >= 0 && l < 32 && (cam.cullingMask & (1u << l));
}

// A repeatable pseudo-random value in [0, 1) for particle i of an effect.
float Rand(uint32_t seed, int i, int k) {
  // No state is kept: the value follows from seed, i and k alone, so a particle gets the same
  // numbers in each frame of its life and nothing about it needs storing.
  uint32_t h = seed ^ (static_cast<uint32_t>(i) * 0x9E3779B1u) ^ (static_cast<uint32_t>(k) * 0x85EBCA77u);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The low 24 bits fit a float exactly, so the largest result is 16777215/16777216 and rounding
  // can't make it 1.
  return (h & 0xFFFFFF) / 16777216.0f;
}

enum class Style { Steam, Coins, Sparkle, Bubbles, Confetti };

// The first match wins and case counts: "gold_star" gives Coins because "gold" is tested before
// "star", and "Steam" with a capital falls through to Confetti.
Style StyleOf(const std::string& s) {
  auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
  if (has("steam") || has("smoke") || has("mist") || has("fog")) return Style::Steam;
  if (has("coin") || has("money") || has("cash") || has("gold")) return Style::Coins;
  if (has("spark") || has("star") || has("level") || has("upgrade") || has("build") || has("glow")) return Style::Sparkle;
  if (has("bubble") || has("water") || has("splash")) return Style::Bubbles;
  return Style::Confetti;
}

}  // namespace

WorldView WorldRenderer::ViewFor(const Camera& camera, RenderContext& ctx) {
  WorldView v;
  v.ctx = &ctx;
  v.camera = &camera;
  const SceneObject* o = camera.gameObject();
  Quat q = o->rotation();
  v.camPos = o->position();
  v.right = q * Vec3{1, 0, 0};
  v.up = q * Vec3{0, 1, 0};
  v.forward = q * Vec3{0, 0, 1};
  v.ppu = camera.pixelsPerUnit();
  v.left = camera.rect.x * ctx.width();
  v.width = camera.rect.width * ctx.width();
  v.height = camera.rect.height * ctx.height();
  // camera.rect holds fractions with y counted from the bottom, while pixel rows count from the
  // top. On a target 1000 high, rect.y 0 with rect.height 0.25 gives a height of 250 and a top of
  // 750.
  v.top = ctx.height() - (camera.rect.y * ctx.height() + v.height);
  v.centre = {v.left + v.width / 2, v.top + v.height / 2};
  v.dpi = Screen::dpiScale();
  v.time = Engine::HasCurrent() ? Engine::Current().loop().unscaledTime : 0;
  return v;
}

void WorldRenderer::DrawCameras(const Scene& scene, RenderContext& ctx) {
  // The sorted list stays in cams_ for RestoreViews, which therefore needs these cameras to be
  // still alive when it is called.
  cams_ = Camera::All(&scene);
  auto& cams = cams_;
  // Stable, so that cameras of equal depth keep the order in which Camera::All gave them.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  int64_t redrawn = 0;
  for (Camera* c : cams)
    if (c->isActiveAndEnabled()) {
      DrawCamera(scene, *c, ctx);
      redrawn += lastRedrawn_;
    }
  // DrawCamera overwrites lastRedrawn_ on each call, so the sum is put back after the loop.
  lastRedrawn_ = redrawn;
}

// A failed view doesn't stop the loop over the cameras, so on false the target may be partly
// redrawn and *changed partly filled. The caller has to draw the frame anew.
bool WorldRenderer::MendCameras(const Scene& scene, RenderContext& ctx, std::vector<PixelBox>* changed) {
  if (!groundCache_ || ctx.clipped()) return false;
  mend_ = changed;
  mendFailed_ = false;
  DrawCameras(scene, ctx);
  // With mend_ left set, the next DrawCameras would take the target to hold the last frame and
  // skip writing the kept view back.
  mend_ = nullptr;
  return !mendFailed_;
}

// Goes through the cameras in drawing order, so where two views overlap the later one ends on top,
// as it did in the frame.
void WorldRenderer::RestoreViews(RenderContext& ctx, const PixelBox& box) const {
  for (const Camera* c : cams_) {
    auto it = caches_.find(c);
    if (it == caches_.end() || !c->isActiveAndEnabled()) continue;
    const Picture& pic = it->second;
    const PixelBox d = box.Intersect(pic.rect);
    const int w = pic.rect.x1 - pic.rect.x0;
    // Cuts the box to this view and skips a picture whose pixels don't fill its rectangle, which
    // would make the offset below read outside the buffer.
    if (d.empty() || pic.view.size() != static_cast<size_t>(w) * (pic.rect.y1 - pic.rect.y0)) continue;
    ctx.WriteRect(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0,
                  pic.view.data() + static_cast<size_t>(d.y0 - pic.rect.y0) * w + (d.x0 - pic.rect.x0), w);
  }
}

bool WorldRenderer::ViewKeys(const Camera& camera, const WorldView& v, uint64_t* viewKey, uint64_t* groundKey) const {
  // Only a view that paints every one of its pixels from nothing: an opaque clear on whole pixels.
  if (!groundCache_ || !camera.clearColor || camera.backgroundColor.a < 1) return false;
  // An edge inside a pixel would blend with what was there before, and a kept copy would then
  // depend on more than this camera.
  for (float e : {v.left, v.top, v.width, v.height})
    if (e != std::floor(e)) return false;
  uint64_t h = 14695981039346656037ull;
  HashValues(&h, v.camPos, v.right, v.up, v.forward, v.ppu, v.left, v.top, v.width, v.height, v.dpi, v.light,
             camera.backgroundColor, camera.orthographicSize, v.ctx->width(), v.ctx->height());
  *viewKey = h;
  // Goes on from the view's hash, so a changed view changes the ground key too. The drawable's
  // address is mixed in with its look, so swapping, adding or removing a ground piece also counts.
  // On false *groundKey is left unset and the caller must not keep the view.
  for (const Item& it : ground_) {
    HashValues(&h, it.drawable);
    if (!it.drawable->HashLook(&h)) return false;
  }
  *groundKey = h;
  return true;
}

bool WorldRenderer::EntryLook(const WorldView& v, const Entry& e, uint64_t* look) const {
  *look = 14695981039346656037ull;
  if (e.drawable) return e.drawable->HashLook(look);
  // An effect's particles follow from its clock (as DrawEffect reads it) and its settings.
  const anim::ParticleEffect& fx = *e.effect;
  float lastTime = 0;
  double stoppedAt = -1;
  uint32_t seed = 0;
  // Looked up without creating an entry: before the first draw there is no clock, and the values
  // above equal a new EffectClock's.
  if (auto it = clocks_.find(&fx); it != clocks_.end()) {
    lastTime = it->second.lastTime;
    stoppedAt = it->second.stoppedAt;
    seed = it->second.seed;
  }
  const bool playing = fx.isPlaying();
  // The same value DrawEffect will store when it first finds the effect stopped, so the look
  // describes the picture about to be drawn.
  if (!playing && stoppedAt < 0) stoppedAt = v.time;
  const SceneObject* o = fx.gameObject();
  // v.time is part of the look because steam sways and stars turn with it, so an effect counts as
  // changed whenever that time moves on. The two string sizes go in before the bytes, so style
  // "ab" with name "c" can't pass for "a" with "bc".
  HashValues(look, playing, playing ? fx.time() : lastTime, stoppedAt, v.time, fx.duration, fx.loop, fx.emissionRate,
             fx.lifetime, fx.color, seed, o->position(), o->lossyScale().x, fx.style.size(), o->name().size());
  HashBytes(look, fx.style.data(), fx.style.size());
  HashBytes(look, o->name().data(), o->name().size());
  return true;
}

// The calls are mixed in order, so the same calls in another order give another look.
uint64_t WorldRenderer::OpsLook() const {
  uint64_t h = 14695981039346656037ull;
  for (const DrawOp& op : ops_) HashValues(&h, op.hash, op.box);
  return h;
}

void WorldRenderer::DrawEntry(const WorldView& v, const Entry& e) {
  if (e.effect) DrawEffect(v, *e.effect);
  else if (e.shadow) e.drawable->DrawShadow(v);
  else e.drawable->Draw(v);
}

void WorldRenderer::DrawCamera(const Scene& scene, const Camera& camera, RenderContext& ctx) {
  // Counts camera draws, not screen frames: with two active cameras it goes up by two a frame. It
  // stamps the Seen records and effect clocks, and sets the pace at which old clocks are dropped
  // below.
  ++frame_;
  // Sorting, shadows and drawing all read the objects' world frames; nothing moves meanwhile.
  const FrameMemo memo;
  WorldView v = ViewFor(camera, ctx);
  ctx.Flush();
  // Asked before this view's own clip is pushed, so that it tells of the caller's clips alone.
  const bool outerClip = ctx.clipped();  // a view drawn only in part is not kept
  ctx.PushClip(v.left, v.top, v.width, v.height);

  ground_.clear();
  objects_.clear();
  overlay_.clear();
  shadows_.clear();
  // One count runs through drawables and effects, so no two items share a seq. That makes farFirst
  // a total order, and plain std::sort gives the same result each time.
  int seq = 0;
  for (Drawable* d : Drawable::All(&scene)) {
    if (!d || !d->isActiveAndEnabled() || !InMask(camera, d->gameObject())) continue;
    Pass p = d->pass();
    if (p == Pass::None) continue;
    Item it{d, nullptr, p == Pass::Ground ? 0.0f : v.Depth(d->SortPoint()), d->sortingOrder, seq++};
    if (p == Pass::Ground) ground_.push_back(it);
    else if (p == Pass::Object) objects_.push_back(it);
    else overlay_.push_back(it);
    if (p == Pass::Object && d->castsShadow()) shadows_.push_back(d);
  }
  for (anim::ParticleEffect* e : anim::ParticleEffect::All(&scene)) {
    if (!e || !e->isAlive() || !InMask(camera, e->gameObject())) continue;
    Item it{nullptr, e, v.Depth(e->gameObject()->position()), 0, seq++};
    (StyleOf(e->style) == Style::Coins ? overlay_ : objects_).push_back(it);
  }

  // The comparison has no tie-break of its own, so it takes a stable sort to keep scene order
  // among equal sorting orders. Ground pieces have no depth worth comparing; theirs was set to 0.
  std::stable_sort(ground_.begin(), ground_.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
  auto farFirst = [](const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  };
  std::sort(objects_.begin(), objects_.end(), farFirst);
  std::sort(overlay_.begin(), overlay_.end(), farFirst);
  // Shadows first (all of them lie on the ground), then what stands far to near, then overlays.
  entries_.clear();
  // Shadows keep the scene order they were gathered in. A shadow and its caster are two separate
  // entries, but lastDrawn_ leaves the shadows out.
  for (Drawable* d : shadows_) entries_.push_back({d, nullptr, true});
  for (const auto* pass : {&objects_, &overlay_})
    for (const Item& it : *pass) entries_.push_back({it.drawable, it.effect, false});
  lastDrawn_ = static_cast<int>(ground_.size() + objects_.size() + overlay_.size());

  uint64_t viewKey = 0, groundKey = 0;
  const PixelBox rect = PixelBox{static_cast<int>(v.left), static_cast<int>(v.top), static_cast<int>(v.left + v.width),
                                 static_cast<int>(v.top + v.height)}
                            .Intersect({0, 0, ctx.width(), ctx.height()});
  const bool keep = !outerClip && !rect.empty() && ViewKeys(camera, v, &viewKey, &groundKey);
  lastGroundCached_ = false;
  if (!keep) {
    caches_.erase(&camera);
    // Mending a kept frame, a view that is not kept may only be one that draws nothing.
    if (mend_ && (camera.clearColor || !ground_.empty() || !entries_.empty())) mendFailed_ = true;
    else DrawFull(camera, v, nullptr, false, false);
  } else {
    // A camera met for the first time gets an empty Picture here; its empty ground makes sameView
    // false, which leads to a full, recorded draw.
    Picture& pic = caches_[&camera];
    const bool sameView = pic.viewKey == viewKey && pic.rect.x0 == rect.x0 && pic.rect.y0 == rect.y0 &&
                          pic.rect.x1 == rect.x1 && pic.rect.y1 == rect.y1 && !pic.ground.empty();
    // The remembered boxes and looks belong to the old view and mean nothing in the new one.
    if (!sameView) pic.seen.clear();
    lastGroundCached_ = sameView && pic.groundKey == groundKey;
    pic.viewKey = viewKey;
    pic.groundKey = groundKey;
    pic.rect = rect;
    // After a frame with changes all over, the next few are drawn whole without comparing.
    constexpr int kBusyFrames = 15;
    if (!lastGroundCached_) {
      DrawFull(camera, v, &pic, false, true);
    } else if (pic.busy > 0) {
      // The last busy frame records again, because DrawChanges needs looks and boxes to compare
      // with. Starting from 15, fourteen frames are drawn without a record, the fifteenth with
      // one, and the sixteenth tries DrawChanges.
      --pic.busy;
      DrawFull(camera, v, &pic, true, pic.busy == 0);
    } else if (!DrawChanges(v, pic)) {
      pic.busy = kBusyFrames;
      DrawFull(camera, v, &pic, true, false);
    }
  }
  ctx.PopClip();

  // Forget effects not seen for a while.
  if (frame_ % 300 == 0)
    for (auto it = clocks_.begin(); it != clocks_.end();)
      it = frame_ - it->second.seenFrame > 300 ? clocks_.erase(it) : std::next(it);
}

void WorldRenderer::DrawFull(const Camera& camera, const WorldView& v, Picture* pic, bool groundKept, bool record) {
  RenderContext& ctx = *v.ctx;
  // The quick path for busy frames: kept ground, entries, read back, with no looks or boxes taken.
  if (pic && !record && groundKept) {
    const PixelBox& r = pic->rect;
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    ctx.WriteRect(r.x0, r.y0, w, h, pic->ground.data(), w);
    for (const Entry& e : entries_) DrawEntry(v, e);
    pic->view.resize(static_cast<size_t>(w) * h);
    ctx.ReadRect(r.x0, r.y0, w, h, pic->view.data(), w);
    // These records are now older than the view just kept, so they must not be compared with it.
    // Left empty, they make DrawChanges decline.
    pic->seen.clear();
    lastRedrawn_ = r.area();
    if (mend_) mend_->push_back(r);
    return;
  }
  if (pic) {
    const PixelBox& r = pic->rect;
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    if (groundKept) {
      ctx.WriteRect(r.x0, r.y0, w, h, pic->ground.data(), w);
    } else {
      if (camera.clearColor) ctx.FillRect(v.left, v.top, v.width, v.height, camera.backgroundColor);
      for (const Item& it : ground_) it.drawable->Draw(v);
      pic->ground.resize(static_cast<size_t>(w) * h);
      // The ground is read back before any entry is drawn. Later, it would have shadows and
      // objects baked in, and mending could not remove them.
      ctx.ReadRect(r.x0, r.y0, w, h, pic->ground.data(), w);
    }
    // Where each entry draws, for the frames that mend the picture.
    for (size_t i = 0; i < entries_.size(); ++i) {
      uint64_t look = 0;
      const bool told = EntryLook(v, entries_[i], &look);
      ctx.TrackTouched(true);
      ops_.clear();
      // Recording is switched on just for an entry that can't tell its look, whose drawing calls
      // are then hashed in its place.
      if (!told) ctx.RecordOps(&ops_);
      DrawEntry(v, entries_[i]);
      ctx.RecordOps(nullptr);
      if (!told) look = OpsLook();
      // id() adds one to the address for a shadow, so a drawable and its shadow keep separate
      // records in the same map.
      Seen& s = pic->seen[entries_[i].id()];
      s.box = ctx.touched();
      s.index = static_cast<uint32_t>(i);
      s.frame = frame_;
      s.look = look;
    }
    ctx.TrackTouched(false);
    // Entries not stamped in this draw have left the view. Their records have to go, or they would
    // be taken for newly removed things later.
    for (auto it = pic->seen.begin(); it != pic->seen.end();)
      it = it->second.frame != frame_ ? pic->seen.erase(it) : std::next(it);
    pic->view.resize(static_cast<size_t>(w) * h);
    ctx.ReadRect(r.x0, r.y0, w, h, pic->view.data(), w);
    lastRedrawn_ = r.area();
    if (mend_) mend_->push_back(r);
    return;
  }
  if (camera.clearColor) ctx.FillRect(v.left, v.top, v.width, v.height, camera.backgroundColor);
  for (const Item& it : ground_) it.drawable->Draw(v);
  for (const Entry& e : entries_) DrawEntry(v, e);
  lastRedrawn_ = camera.clearColor || !ground_.empty() || !entries_.empty() ? static_cast<int64_t>(v.width * v.height) : 0;
}

bool WorldRenderer::DrawChanges(const WorldView& v, Picture& pic) {
  RenderContext& ctx = *v.ctx;
  const PixelBox& r = pic.rect;
  const int w = r.x1 - r.x0, h = r.y1 - r.y0;
  // No record to compare with, as after a full draw without one.
  if (pic.view.size() != static_cast<size_t>(w) * h || pic.seen.empty()) return false;
  // Past this share of the view, drawing it all is cheaper than finding and mending the changes.
  const int64_t most = r.area() / 2;
  const size_t n = entries_.size();
  looks_.assign(n, 0);
  measured_.assign(n, 0);
  changed_.assign(n, 0);
  boxes_.assign(n, PixelBox{});
  dirty_.clear();
  int64_t area = 0;
  // The changed entries: their old boxes and (measured without painting) their new ones. An
  // entry that kept its look but now comes before one it used to follow is changed too.
  uint32_t latest = 0;
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    uint64_t look = 0;
    if (!EntryLook(v, e, &look)) {
      // One that cannot tell its look is known by what it would draw.
      ctx.TrackTouched(true, /*measureOnly=*/true);
      ops_.clear();
      ctx.RecordOps(&ops_);
      DrawEntry(v, e);
      ctx.RecordOps(nullptr);
      look = OpsLook();
      boxes_[i] = ctx.touched();
      measured_[i] = 1;
    }
    looks_[i] = look;
    auto it = pic.seen.find(e.id());
    // With kept order A, B, C and new order A, C, B, A and C pass and raise latest to 2; B has
    // index 1, below 2, and counts as changed. Its box is then drawn again, so B now covers C
    // where they overlap.
    bool changed = it == pic.seen.end() || it->second.look != look || it->second.index < latest;
    if (it != pic.seen.end()) {
      if (changed) {
        dirty_.push_back(it->second.box);
        area += it->second.box.area();
      } else {
        latest = it->second.index;
        if (!measured_[i]) boxes_[i] = it->second.box;
      }
      // Marks the record as still in use; those without this frame's number belong to entries that
      // went, and the loop below adds their old boxes, where the picture has to be uncovered.
      it->second.frame = frame_;
    }
    changed_[i] = changed;
    if (area > most) return false;
  }
  for (auto it = pic.seen.begin(); it != pic.seen.end(); ++it)
    if (it->second.frame != frame_) {
      dirty_.push_back(it->second.box);
      area += it->second.box.area();
    }
  if (area > most) return false;
  // Measuring costs a dry drawing run, so it waits until the old boxes alone have stayed under the
  // limit. Entries measured in the first loop aren't run again.
  for (size_t i = 0; i < n; ++i) {
    if (!changed_[i]) continue;
    if (measured_[i]) {
      dirty_.push_back(boxes_[i]);
      area += boxes_[i].area();
      continue;
    }
    ctx.TrackTouched(true, /*measureOnly=*/true);
    DrawEntry(v, entries_[i]);
    boxes_[i] = ctx.touched();
    dirty_.push_back(boxes_[i]);
    area += boxes_[i].area();
    if (area > most) {
      ctx.TrackTouched(false);
      return false;
    }
  }
  ctx.TrackTouched(false);
  MergeBoxes(&dirty_);
  // Counted afresh from the merged boxes cut to the view. The sum so far took old and new boxes in
  // full: a 10 by 10 box moved by one pixel counted 200, though the two cover 110.
  area = 0;
  for (PixelBox& d : dirty_) {
    d = d.Intersect(r);
    area += d.area();
  }
  if (area > most) return false;

  // The frame holds last frame's view already when it is being mended.
  if (!mend_) ctx.WriteRect(r.x0, r.y0, w, h, pic.view.data(), w);
  for (const PixelBox& d : dirty_) {
    if (d.empty()) continue;
    // Index of the box's first pixel in the kept buffers, which start at the view's corner. For a
    // view at (100, 20) that is 200 wide, a box at (110, 25) starts at 5 * 200 + 10 = 1010.
    const size_t at = static_cast<size_t>(d.y0 - r.y0) * w + (d.x0 - r.x0);
    ctx.WriteRect(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0, pic.ground.data() + at, w);
    ctx.SetWindow(d);
    // Writing the ground wiped the box, so unchanged entries that reach into it are drawn again
    // too, in the usual order. The window keeps them from painting a second time over pixels
    // outside it, which would darken translucent edges.
    for (size_t i = 0; i < n; ++i)
      if (boxes_[i].Overlaps(d)) DrawEntry(v, entries_[i]);
    ctx.ResetWindow();
    ctx.ReadRect(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0, pic.view.data() + at, w);
  }
  // What the next frame compares with.
  for (auto it = pic.seen.begin(); it != pic.seen.end();)
    it = it->second.frame != frame_ ? pic.seen.erase(it) : std::next(it);
  // Unchanged entries are updated as well, since their place in the order may have shifted.
  // Entries that are new get their record here.
  for (size_t i = 0; i < n; ++i) {
    Seen& s = pic.seen[entries_[i].id()];
    s.look = looks_[i];
    s.box = boxes_[i];
    s.index = static_cast<uint32_t>(i);
    s.frame = frame_;
  }
  lastRedrawn_ = area;
  if (mend_)
    for (const PixelBox& d : dirty_)
      if (!d.empty()) mend_->push_back(d);
  return true;
}

// No particle is stored. Particle i is born at i / rate seconds on the effect's clock, and its
// place, size and colour are worked out from its age and its Rand values.
void WorldRenderer::DrawEffect(const WorldView& v, anim::ParticleEffect& e) {
  // Playing effects use their own clock; a stopped one lets its particles finish in real time.
  EffectClock& clock = clocks_[&e];
  clock.seenFrame = frame_;
  float t;
  float emitUntil;
  if (e.isPlaying()) {
    clock.lastTime = e.time();
    clock.stoppedAt = -1;
    t = emitUntil = e.time();
  } else {
    // The moment of stopping is noted once. If the clock stood at 3 and half a second has passed
    // since, t is 3.5 but emitUntil stays 3: old particles age on and no new ones are born.
    if (clock.stoppedAt < 0) clock.stoppedAt = v.time;
    emitUntil = clock.lastTime;
    t = clock.lastTime + static_cast<float>(v.time - clock.stoppedAt);
  }
  // The lower bounds here and on rate keep the divisions by them below from dividing by zero.
  const float life = std::max(0.05f, e.lifetime);
  const float rate = std::clamp(e.emissionRate, 0.1f, 200.0f);
  if (!e.loop) emitUntil = std::min(emitUntil, e.duration);
  const Style style = StyleOf(e.style);
  const Vec3 origin = e.gameObject()->position();
  const float scale = std::max(0.05f, std::abs(e.gameObject()->lossyScale().x));
  if (clock.seed == 0) {
    // From what the effect is and where it first shows, so the same run draws the same picture
    // (an address would change from run to run).
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t x) { h = (h ^ x) * 16777619u; };
    for (unsigned char ch : e.gameObject()->name()) mix(ch);
    mix(static_cast<uint32_t>(static_cast<int32_t>(std::lround(origin.x * 16))));
    mix(static_cast<uint32_t>(static_cast<int32_t>(std::lround(origin.y * 16))));
    mix(static_cast<uint32_t>(static_cast<int32_t>(std::lround(origin.z * 16))));
    // The low bit is forced on because a seed of 0 means not yet chosen.
    clock.seed = h | 1;
  }
  const uint32_t seed = clock.seed;
  // The particles young enough to be alive: with t = 2, life 1 and rate 10, first is 11 and last
  // is 20; number 10 has just reached its full age.
  int first = static_cast<int>(std::floor((t - life) * rate)) + 1;
  int last = static_cast<int>(std::floor(emitUntil * rate));
  // No negative numbers, and at most 81 particles, the newest ones. At rate 200 and life 1 the
  // older part of the 200 alive is left out.
  first = std::max({first, 0, last - 80});
  Color base = e.color;
  for (int i = first; i <= last; ++i) {
    const float age = t - i / rate;
    // Rounding can put a particle at either end of the range slightly outside its life.
    if (age < 0 || age > life) continue;
    const float k = age / life;  // 0 at birth, 1 at death
    const float r1 = Rand(seed, i, 1), r2 = Rand(seed, i, 2), r3 = Rand(seed, i, 3);
    const float ang = r1 * 2 * kPi;
    Vec3 p = origin;
    float radius = 0.2f;
    Color c = base;
    switch (style) {
      // Fades in over the first sixth of its life, where k * 6 reaches 1, then out as it rises and
      // grows. Like the next three styles it sets its own colour and ignores the effect's.
      case Style::Steam: {
        p = origin + Vec3{std::cos(ang) * 0.8f * r2, 0.2f + 2.6f * k, std::sin(ang) * 0.8f * r2} * scale +
            Vec3{std::sin(static_cast<float>(v.time) * 1.3f + i) * 0.25f * k, 0, 0};
        radius = (0.35f + 0.7f * k) * scale;
        c = {1, 1, 1, 0.45f * (1 - k) * std::min(1.0f, k * 6)};
        break;
      }
      case Style::Coins: {
        float spread = 1.2f * r2;
        // A toss: the height starts at 1.5, peaks near 2.18 at k = 0.39 and ends at 0.5, all times
        // scale.
        p = origin + Vec3{std::cos(ang) * spread * k, 1.5f + 3.5f * k - 4.5f * k * k, std::sin(ang) * spread * k} * scale;
        radius = 0.28f * scale;
        c = {1.0f, 0.78f + 0.1f * r3, 0.15f, 1 - k * k};
        break;
      }
      case Style::Sparkle: {
        float dist = (0.5f + 1.8f * r2) * k;
        p = origin + Vec3{std::cos(ang) * dist, 0.5f + 2.5f * r3 * k, std::sin(ang) * dist} * scale;
        radius = (0.25f * (1 - k) + 0.05f) * scale;
        c = {1.0f, 0.92f, 0.4f, 1 - k};
        break;
      }
      case Style::Bubbles: {
        p = origin + Vec3{std::cos(ang) * 0.9f * r2, 0.1f + 1.2f * k, std::sin(ang) * 0.9f * r2} * scale;
        radius = 0.12f * scale * (0.6f + r3);
        c = {0.85f, 0.95f, 1.0f, 0.7f * (1 - k)};
        break;
      }
      case Style::Confetti: {
        float dist = (0.3f + 1.5f * r2) * k;
        p = origin + Vec3{std::cos(ang) * dist, 0.6f + 2.2f * k - 1.8f * k * k, std::sin(ang) * dist} * scale;
        radius = 0.14f * scale;
        const Color palette[4] = {Hex(0xFF5252), Hex(0xFFD740), Hex(0x40C4FF), Hex(0x69F0AE)};
        // An effect left at the default colour, opaque white, takes one of four colours by
        // particle number; a colour that was set is used for all its pieces.
        c = base == Color{} ? palette[i & 3] : base;
        c.a *= 1 - k;
        break;
      }
    }
    const Vec2 sp = v.Project(p);
    const float pr = radius * v.ppu;
    if (!v.Visible(sp, pr) || c.a <= 0.01f) continue;
    if (style == Style::Sparkle) {
      // A four-pointed star.
      Vec2 pts[8];
      // Even points lie at the full radius and odd ones at 0.35 of it, 45 degrees apart, which
      // gives four long tips that turn with time. The % 8 below closes the ring of triangles.
      for (int j = 0; j < 8; ++j) {
        float a = j * kPi / 4 + static_cast<float>(v.time) * 2;
        float rr = (j % 2 ? 0.35f : 1.0f) * pr;
        pts[j] = sp + Vec2{std::cos(a) * rr, std::sin(a) * rr};
      }
      for (int j = 0; j < 8; ++j) v.ctx->FillTriangle(sp, pts[j], pts[(j + 1) % 8], c);
    } else if (style == Style::Coins) {
      // The second disc is three quarters as wide and slightly off centre, so the first shows
      // round it as a rim of uneven width.
      v.ctx->FillCircle(sp, pr, Shade(c, 0.8f));
      v.ctx->FillCircle(sp + Vec2{-pr * 0.12f, -pr * 0.12f}, pr * 0.75f, c);
    } else {
      v.ctx->FillCircle(sp, pr, c);
    }
  }
}

}  // namespace engine::render
