/*
 * Draws lit solids, ground marks, labels and sprites by projecting world points to output pixels
 * and filling them through the view's RenderContext. The shapes take their transform from Frame
 * and their tint from Surface; both are read once per open FrameMemo and reused by sorting,
 * hashing, drawing and shadows. Solids paint just the faces turned to the camera, while their
 * shadows are points slid along the light to the ground and filled as one translucent shape. The
 * HashLook methods mix in the fields a picture depends on, so an unchanged one can be recognised.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprites.h"

namespace engine::render {

namespace {

constexpr Color kShadowColor{0.05f, 0.08f, 0.1f, 0.22f};

// Round shapes stay round under uneven scale by taking the larger horizontal factor: a scale of
// (2, 1, -3) gives 3.
float Horizontal(const WorldFrame& f) { return std::max(std::abs(f.s.x), std::abs(f.s.z)); }
float Largest(const WorldFrame& f) { return std::max({std::abs(f.s.x), std::abs(f.s.y), std::abs(f.s.z)}); }

// The open FrameMemo (0: none); each one gets a new number, so older memories are stale.
thread_local uint64_t gMemo = 0;
// Incremented before use, so the first memo is number 1 and 0 keeps its meaning of none open.
thread_local uint64_t gMemoCount = 0;

// Gives the outward unit normal whichever way round a, b and c run: the cross product is flipped
// when it points from the face's middle towards the inside point.
Vec3 FaceNormal(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
  Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
  Vec3 mid = (a + b + c) / 3.0f;
  if (Vec3::Dot(n, mid - inside) < 0) n = -n;
  return n;
}

// Twice the signed area of the triangle o, a, b: zero when the three are in line, and its sign
// tells which way the path turns at a.
float Cross2(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull (monotone chain) of a few points, in place; returns the hull size.
int Hull(std::vector<Vec2>& pts) {
  int n = static_cast<int>(pts.size());
  if (n < 3) return n;
  // The chain building below relies on this order, by x and then by y.
  std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  static thread_local std::vector<Vec2> h;  // reused: one hull per shadow, every frame
  h.resize(static_cast<size_t>(2 * n));
  int k = 0;
  // First chain, left to right. A point that makes no strict turn is popped, which also removes
  // duplicates and points along a straight edge.
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && Cross2(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // Second chain, back from right to left; the limit t keeps its pops from eating into the
  // finished first chain.
  for (int i = n - 2, t = k + 1; i >= 0; --i) {
    while (k >= t && Cross2(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The walk ends on the point it began with, so the last entry is dropped: a square leaves k at 5
  // and a hull of 4.
  h.resize(static_cast<size_t>(std::max(0, k - 1)));
  pts.swap(h);
  return static_cast<int>(pts.size());
}

// The shadow of a set of points on the plane y = groundY, cast away from the light.
void CastShadow(const WorldView& v, const Vec3* pts, int n, float groundY) {
  static thread_local std::vector<Vec2> flat;
  flat.clear();
  // A light near the horizon would stretch shadows without limit; the floor of 0.2 caps the shift
  // at five times light.x or light.z per unit of height.
  const float ly = std::max(0.2f, v.light.y);
  const float sx = v.light.x / ly, sz = v.light.z / ly;  // ground shift per unit of height
  for (int i = 0; i < n; ++i) {
    // Points below the plane count as lying on it. With the default light, a point 2 units up
    // shifts by about 0.69 in x and 1.10 in z.
    float hgt = std::max(0.0f, pts[i].y - groundY);
    Vec3 g{pts[i].x - sx * hgt, groundY, pts[i].z - sz * hgt};
    flat.push_back(v.Project(g));
  }
  // One hull rather than separate faces, since the translucent colour would darken wherever two
  // overlapped. Fewer than 3 hull points enclose no area.
  if (Hull(flat) >= 3) v.ctx->FillPolygon(flat.data(), static_cast<int>(flat.size()), kShadowColor);
}

void Outline(const WorldView& v, const Vec2* p, int n, Color face) {
  // The callers pass a colour that is already lit, so the line darkens along with its face.
  Color line = Shade(face, 0.62f);
  line.a = std::min(1.0f, face.a);
  v.ctx->DrawPolyline(p, n, std::max(1.0f, v.dpi), line, true);
}

// Draws one lit planar face (convex, in order).
void Face(const WorldView& v, const Vec3* pts, int n, Vec3 normal, Color base, bool outline) {
  if (!v.FacesCamera(normal)) return;
  // Room for 8 corners, which n must not exceed; the callers here pass 3 or 4.
  Vec2 p[8];
  Vec2 mid{};
  for (int i = 0; i < n; ++i) {
    p[i] = v.Project(pts[i]);
    mid = mid + p[i];
  }
  mid = mid / static_cast<float>(n);
  // Faces grow by a fraction of a pixel so the edges they share show no background.
  Vec2 q[8];
  for (int i = 0; i < n; ++i) {
    Vec2 d = p[i] - mid;
    float len = d.Magnitude();
    // Each corner moves half a pixel away from the middle. One that practically coincides with the
    // middle has no direction to move in and stays.
    q[i] = len > 1e-3f ? p[i] + d * (0.5f / len) : p[i];
  }
  Color c = Shade(base, v.Shade(normal));
  v.ctx->FillPolygon(q, n, c);
  // The line follows the ungrown points, so neighbouring faces put their shared edge in the same
  // place.
  if (outline) Outline(v, p, n, c);
}

// An alpha of zero marks a colour as not set.
Color Solid(Color top, Color fallback) { return top.a > 0 ? top : fallback; }

}  // namespace

// Memos may nest: the former number is kept and put back by the destructor, so they must close in
// reverse order of opening. Primitives read during the inner memo carry its number and are read
// anew afterwards.
FrameMemo::FrameMemo() : previous_(gMemo) { gMemo = ++gMemoCount; }
FrameMemo::~FrameMemo() { gMemo = previous_; }

// Returns a reference to the stored frame, refreshed at most once per open memo. While a memo is
// open, moving the object goes unnoticed here; with none open, each call reads the transform
// again.
const WorldFrame& Primitive::Frame() const {
  if (gMemo != 0 && memo_ == gMemo) return frame_;
  const SceneObject* o = gameObject();
  const Quat q = o->rotation();
  frame_.pos = o->position();
  frame_.s = o->lossyScale();
  // The axes carry rotation alone and the scale stays apart in s, so they can serve as face
  // normals.
  frame_.ax = q * Vec3{1, 0, 0};
  frame_.ay = q * Vec3{0, 1, 0};
  frame_.az = q * Vec3{0, 0, 1};
  memo_ = gMemo;
  return frame_;
}

namespace {
// What the object's material slot does to every colour (SurfaceColor): its tint and gray look.
void HashSlot(uint64_t* h, const Component* c) {
  const auto* slot = c->gameObject()->GetComponent<anim::MaterialSlot>();
  const bool gray = slot && slot->material() == "gray_mat";
  // Presence is hashed on its own, so having no slot differs from having one with a default tint.
  HashValues(h, slot != nullptr, slot ? slot->tint() : Color{}, gray);
}
}  // namespace

// Cached like Frame, but under its own number because the two are asked for independently. A
// material or tint changed within an open memo shows up in the next one.
const Primitive::SlotLook& Primitive::Slot() const {
  if (gMemo != 0 && slotMemo_ == gMemo) return slot_;
  const auto* slot = gameObject()->GetComponent<anim::MaterialSlot>();
  slot_.present = slot != nullptr;
  slot_.gray = slot && slot->material() == "gray_mat";
  slot_.tint = slot ? slot->tint() : Color{};
  slotMemo_ = gMemo;
  return slot_;
}

Color Primitive::Surface(Color base) const {
  const SlotLook& s = Slot();
  if (!s.present) return base;
  // The tint is applied before the gray, so a coloured tint ends up gray as well.
  base = Multiply(base, s.tint);
  return s.gray ? Grayscale(base) : base;
}

void Primitive::HashFrame(uint64_t* h, Color base) const {
  const WorldFrame& f = Frame();
  const SlotLook& s = Slot();
  HashValues(h, f.pos, f.ax, f.ay, f.az, f.s, base, sortingOrder, s.present, s.tint, s.gray);
}

// The colours are hashed as given: HashFrame has the slot that turns them into what is drawn.
bool BoxRenderer::HashLook(uint64_t* h) const {
  // A field that affects the drawing must be added to the hash here, or a kept picture would stay
  // on screen after that field changed.
  HashFrame(h, color);
  HashValues(h, size, center, topColor, outline, shadow, roof, roofHeight, roofOverhang, roofColor);
  return true;
}

bool CylinderRenderer::HashLook(uint64_t* h) const {
  HashFrame(h, color);
  HashValues(h, radius, height, center, topColor, segments, shadow, coneHeight, coneColor);
  return true;
}

bool SphereRenderer::HashLook(uint64_t* h) const {
  HashFrame(h, color);
  HashValues(h, radius, center, shadow);
  return true;
}

bool DiscRenderer::HashLook(uint64_t* h) const {
  HashFrame(h, color);
  HashValues(h, radius, ringWidth, center, onGround);
  return true;
}

bool QuadRenderer::HashLook(uint64_t* h) const {
  HashFrame(h, color);
  HashValues(h, size, center, cornerRadius, borderWidth, borderColor, onGround);
  return true;
}

bool PolylineRenderer::HashLook(uint64_t* h) const {
  HashFrame(h, color);
  HashValues(h, width, edgeColor, edgeWidth, dashLength, dashGap, dashWidth, dashColor, closed, points.size());
  // Covers points moved in place, which leave the count unchanged.
  if (!points.empty()) HashBytes(h, points.data(), points.size() * sizeof(Vec3));
  return true;
}

// Looks the slot up afresh on each call, without a memo, and accepts any component.
Color SurfaceColor(const Component* c, Color base) {
  if (const auto* slot = c->gameObject()->GetComponent<anim::MaterialSlot>()) {
    base = Multiply(base, slot->tint());
    if (slot->material() == "gray_mat") base = Grayscale(base);
  }
  return base;
}

// ---- box ----------------------------------------------------------------------------------

Vec3 BoxRenderer::SortPoint() const { return Frame().Point(center); }

void BoxRenderer::Draw(const WorldView& v) {
  const WorldFrame& f = Frame();
  const Vec3 c = f.Point(center);
  // Half extents as vectors along the box's own axes; the centre plus or minus each of them gives
  // the 8 corners.
  const Vec3 ex = f.ax * (size.x * f.s.x * 0.5f), ey = f.ay * (size.y * f.s.y * 0.5f),
             ez = f.az * (size.z * f.s.z * 0.5f);
  const float reach = (ex + ey + ez).Magnitude() + (roof != RoofStyle::Flat ? roofHeight + roofOverhang : 0);
  if (!v.Visible(v.Project(c), reach * v.ppu)) return;
  const Color base = Surface(color);
  const Color top = Surface(Solid(topColor, color));
  // An argument of 1 picks the positive side of its axis and 0 the negative: P(1, 0, 0) is c + ex
  // - ey - ez.
  auto P = [&](int i, int j, int k) { return c + ex * (i ? 1.f : -1.f) + ey * (j ? 1.f : -1.f) + ez * (k ? 1.f : -1.f); };
  // Same order as the normals below, and each list goes round its face so that consecutive corners
  // share an edge.
  const Vec3 faces[6][4] = {
      {P(1, 0, 0), P(1, 1, 0), P(1, 1, 1), P(1, 0, 1)}, {P(0, 0, 0), P(0, 0, 1), P(0, 1, 1), P(0, 1, 0)},
      {P(0, 1, 0), P(0, 1, 1), P(1, 1, 1), P(1, 1, 0)}, {P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1)},
      {P(0, 0, 1), P(1, 0, 1), P(1, 1, 1), P(0, 1, 1)}, {P(0, 0, 0), P(0, 1, 0), P(1, 1, 0), P(1, 0, 0)}};
  const Vec3 normals[6] = {f.ax, -f.ax, f.ay, -f.ay, f.az, -f.az};
  bool seen[6];
  for (int i = 0; i < 6; ++i) {
    // Recorded before the roof test, because the edge pass needs the top's visibility even when a
    // roof replaces the top face.
    seen[i] = v.FacesCamera(normals[i].Normalized());
    if (i == 2 && roof != RoofStyle::Flat) continue;
    Face(v, faces[i], 4, normals[i].Normalized(), i == 2 ? top : base, false);
  }
  if (outline) {
    // Each edge once, when a face beside it is seen. Corner bits: x = 1, y = 2, z = 4.
    const Color line = [&] {
      Color l = Shade(base, 0.55f);
      l.a = std::min(1.0f, base.a);
      return l;
    }();
    auto corner = [&](int bits) { return P(bits & 1, (bits >> 1) & 1, (bits >> 2) & 1); };
    // The faces beside each edge: face index by axis and side (+x 0, -x 1, +y 2, -y 3, +z 4, -z 5).
    auto faceOf = [](int axis, int side) { return axis * 2 + (side ? 0 : 1); };
    // Three directions with four parallel edges each; the sides s1 and s2 of the two other axes
    // tell the four apart.
    for (int axis = 0; axis < 3; ++axis) {
      const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
      for (int s1 = 0; s1 < 2; ++s1)
        for (int s2 = 0; s2 < 2; ++s2) {
          if (!seen[faceOf(o1, s1)] && !seen[faceOf(o2, s2)]) continue;
          // For axis 1 (y), o1 is 2 and o2 is 0. With s1 = 1 and s2 = 0 the bits are 4, corner (0,
          // 0, 1), and the line runs to bits 6, corner (0, 1, 1).
          const int bits = (s1 << o1) | (s2 << o2);
          v.ctx->DrawLine(v.Project(corner(bits)), v.Project(corner(bits | (1 << axis))), std::max(1.0f, v.dpi), line);
        }
    }
  }
  if (roof == RoofStyle::Flat) return;
  const Color rc = Surface(roofColor);
  const Vec3 t = c + ey;
  // The overhang is in world units and ignores the object's scale, while the roof height below
  // follows it.
  const Vec3 ox = ex + f.ax.Normalized() * roofOverhang, oz = ez + f.az.Normalized() * roofOverhang;
  const Vec3 up = f.ay.Normalized() * (roofHeight * f.s.y);
  const Vec3 b00 = t - ox - oz, b10 = t + ox - oz, b11 = t + ox + oz, b01 = t - ox + oz;
  // The middle of the roof's base lies inside either roof shape, which lets FaceNormal turn the
  // normals outwards.
  const Vec3 inside = t;
  if (roof == RoofStyle::Pyramid) {
    const Vec3 apex = t + up;
    const Vec3 tris[4][3] = {{b00, b10, apex}, {b10, b11, apex}, {b11, b01, apex}, {b01, b00, apex}};
    for (auto& tr : tris) Face(v, tr, 3, FaceNormal(tr[0], tr[1], tr[2], inside), rc, outline);
  } else {
    // The ridge runs along the longer side.
    const bool alongX = size.x * f.s.x >= size.z * f.s.z;
    // The ridge ends sit above the middles of the two shorter sides: a 4 by 2 box gets a ridge
    // along x.
    const Vec3 r0 = alongX ? t - ox + up : t - oz + up, r1 = alongX ? t + ox + up : t + oz + up;
    if (alongX) {
      const Vec3 s0[4] = {b00, b10, r1, r0}, s1[4] = {b01, b11, r1, r0};
      const Vec3 g0[3] = {b00, b01, r0}, g1[3] = {b10, b11, r1};
      // The gable triangles take the wall colour, as if the wall went on up to the ridge; the roof
      // colour is for the slopes.
      Face(v, g0, 3, FaceNormal(g0[0], g0[1], g0[2], inside), base, outline);
      Face(v, g1, 3, FaceNormal(g1[0], g1[1], g1[2], inside), base, outline);
      Face(v, s0, 4, FaceNormal(s0[0], s0[1], s0[2], inside), rc, outline);
      Face(v, s1, 4, FaceNormal(s1[0], s1[1], s1[2], inside), rc, outline);
    } else {
      const Vec3 s0[4] = {b00, b01, r1, r0}, s1[4] = {b10, b11, r1, r0};
      const Vec3 g0[3] = {b00, b10, r0}, g1[3] = {b01, b11, r1};
      Face(v, g0, 3, FaceNormal(g0[0], g0[1], g0[2], inside), base, outline);
      Face(v, g1, 3, FaceNormal(g1[0], g1[1], g1[2], inside), base, outline);
      Face(v, s0, 4, FaceNormal(s0[0], s0[1], s0[2], inside), rc, outline);
      Face(v, s1, 4, FaceNormal(s1[0], s1[1], s1[2], inside), rc, outline);
    }
  }
}

void BoxRenderer::DrawShadow(const WorldView& v) {
  const WorldFrame& f = Frame();
  const Vec3 c = f.Point(center);
  const Vec3 ex = f.ax * (size.x * f.s.x * 0.5f), ey = f.ay * (size.y * f.s.y * 0.5f),
             ez = f.az * (size.z * f.s.z * 0.5f);
  // Eight corners and at most one roof peak, so 10 is enough.
  Vec3 pts[10];
  int n = 0;
  // Starts above real heights so the first corner replaces it. The shadow falls on the level of
  // the box's lowest corner, not on y = 0.
  float ground = 1e30f;
  for (int i = 0; i < 8; ++i) {
    pts[n] = c + ex * ((i & 1) ? 1.f : -1.f) + ey * ((i & 2) ? 1.f : -1.f) + ez * ((i & 4) ? 1.f : -1.f);
    ground = std::min(ground, pts[n].y);
    ++n;
  }
  if (roof != RoofStyle::Flat) pts[n++] = c + ey + f.ay.Normalized() * (roofHeight * f.s.y);
  // A shadow reaches beyond its box, so the radius is tripled to keep those whose box is just off
  // screen.
  if (!v.Visible(v.Project(c), (ex + ey + ez).Magnitude() * 3 * v.ppu)) return;
  CastShadow(v, pts, n, ground);
}

// ---- cylinder -----------------------------------------------------------------------------

Vec3 CylinderRenderer::SortPoint() const { return Frame().Point(center); }

void CylinderRenderer::Draw(const WorldView& v) {
  const WorldFrame& f = Frame();
  const Vec3 c = f.Point(center);
  const float r = radius * Horizontal(f);
  const Vec3 hy = f.ay * (height * f.s.y * 0.5f);
  const Vec3 X = f.ax.Normalized(), Z = f.az.Normalized(), Y = f.ay.Normalized();
  if (!v.Visible(v.Project(c), (r + hy.Magnitude() + coneHeight) * v.ppu)) return;
  const Color base = Surface(color);
  // Small on screen: fewer sides and no rim line, nobody can tell.
  const float rpx = r * v.ppu;
  // One side per 1.5 pixels of radius, capped by segments: 30 pixels allow 20 sides, while 3
  // pixels would give 2 and are raised to 6.
  const int n = std::clamp(std::min(segments, static_cast<int>(rpx / 1.5f)), 6, 48);
  static thread_local std::vector<Vec3> ring;
  ring.resize(static_cast<size_t>(n));
  const CirclePoint* u = UnitCircle(n);
  // Offsets from the axis; adding bottom or top puts them on either rim.
  for (int i = 0; i < n; ++i) ring[i] = X * (u[i].c * r) + Z * (u[i].s * r);
  const Vec3 bottom = c - hy, top = c + hy;
  // Each rim point on screen once: the sides, the cap and the cone share them.
  static thread_local std::vector<Vec2> low, cap;
  low.resize(static_cast<size_t>(n));
  cap.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    low[i] = v.Project(bottom + ring[i]);
    cap[i] = v.Project(top + ring[i]);
  }
  for (int i = 0; i < n; ++i) {
    int j = i + 1 == n ? 0 : i + 1;
    // The sum of two neighbouring offsets points at the middle of the side between them, which is
    // the side's normal.
    Vec3 normal = (ring[i] + ring[j]).Normalized();
    if (!v.FacesCamera(normal)) continue;
    Vec2 q[4] = {low[i], low[j], cap[j], cap[i]};
    v.ctx->FillPolygon(q, 4, Shade(base, v.Shade(normal)));
  }
  if (v.FacesCamera(Y)) {
    Color tc = Shade(Surface(Solid(topColor, color)), v.Shade(Y));
    v.ctx->FillPolygon(cap.data(), n, tc);
    if (rpx >= 12) Outline(v, cap.data(), n, tc);
  }
  // Painted after the cap, so the cone covers it.
  if (coneHeight > 0) {
    const Color cc = Surface(coneColor);
    const Vec3 apex = top + Y * (coneHeight * f.s.y);
    const Vec2 tip = v.Project(apex);
    for (int i = 0; i < n; ++i) {
      int j = i + 1 == n ? 0 : i + 1;
      Vec3 a = top + ring[i], b = top + ring[j];
      Vec3 normal = FaceNormal(a, b, apex, top);
      if (!v.FacesCamera(normal)) continue;
      Vec2 t[3] = {cap[i], cap[j], tip};
      v.ctx->FillPolygon(t, 3, Shade(cc, v.Shade(normal)));
    }
  }
}

void CylinderRenderer::DrawShadow(const WorldView& v) {
  const WorldFrame& f = Frame();
  const Vec3 c = f.Point(center);
  const float r = radius * Horizontal(f);
  const Vec3 hy = f.ay * (height * f.s.y * 0.5f);
  // Eight directions at both ends make 16 points, and the cone's tip is the 17th.
  Vec3 pts[17];
  int n = 0;
  const CirclePoint* u = UnitCircle(8);
  const Vec3 X = f.ax.Normalized(), Z = f.az.Normalized();
  for (int i = 0; i < 8; ++i) {
    Vec3 off = X * (u[i].c * r) + Z * (u[i].s * r);
    pts[n++] = c - hy + off;
    pts[n++] = c + hy + off;
  }
  if (coneHeight > 0) pts[n++] = c + hy + f.ay.Normalized() * (coneHeight * f.s.y);
  // The ground is the height of the bottom centre. When the cylinder is tilted, rim points below
  // it count as on the ground in CastShadow.
  CastShadow(v, pts, n, (c - hy).y);
}

// ---- sphere -------------------------------------------------------------------------------

Vec3 SphereRenderer::SortPoint() const { return Frame().Point(center); }

void SphereRenderer::Draw(const WorldView& v) {
  const WorldFrame& f = Frame();
  const Vec3 c = f.Point(center);
  const float r = radius * Largest(f);
  const Vec2 p = v.Project(c);
  const float pr = r * v.ppu;
  if (!v.Visible(p, pr)) return;
  const Color base = Surface(color);
  // The light's direction as seen on screen; y is negated because output pixels run downwards.
  Vec2 toLight{Vec3::Dot(v.light, v.right), -Vec3::Dot(v.light, v.up)};
  float m = toLight.Magnitude();
  // With the light along the view axis there is no direction to normalise, and the highlight stays
  // practically centred.
  if (m > 1e-4f) toLight = toLight / m;
  if (pr < 4) {
    v.ctx->FillCircle(p, pr, base);
    return;
  }
  if (pr < 10) {
    v.ctx->FillCircle(p, pr, Shade(base, 0.8f));
    // The lighter disc stays within the darker one: at pr = 8 its radius is 5.6 and its shift 2,
    // reaching 7.6.
    v.ctx->FillCircle(p + toLight * (pr * 0.25f), pr * 0.7f, Shade(base, 1.08f));
    return;
  }
  v.ctx->FillShadedCircle(p, pr, Shade(base, 0.72f), Shade(base, 1.12f), p + toLight * (pr * 0.45f));
}

void SphereRenderer::DrawShadow(const WorldView& v) {
  const WorldFrame& f = Frame();
  const Vec3 c = f.Point(center);
  const float r = radius * Largest(f);
  const float ly = std::max(0.2f, v.light.y);
  // The object's origin serves as ground level, so only the height of the centre above it moves
  // the shadow sideways.
  const float groundY = f.pos.y;
  const float hgt = std::max(0.0f, c.y - groundY);
  const Vec3 g{c.x - v.light.x / ly * hgt, groundY, c.z - v.light.z / ly * hgt};
  const Vec2 gp = v.Project(g);
  // Steps of r along x and z, projected and taken relative to the centre, give the two half axes
  // of the ground circle on screen.
  v.ctx->FillEllipse(gp, v.Project(g + Vec3{r, 0, 0}) - gp, v.Project(g + Vec3{0, 0, r}) - gp, kShadowColor);
}

// ---- disc ---------------------------------------------------------------------------------

Vec3 DiscRenderer::SortPoint() const { return Frame().Point(center); }

void DiscRenderer::Draw(const WorldView& v) {
  const WorldFrame& f = Frame();
  const Vec3 c = f.Point(center);
  const Vec3 X = f.ax * (radius * f.s.x), Z = f.az * (radius * f.s.z);
  const Vec2 p = v.Project(c);
  const Vec2 a = v.Project(c + X) - p, b = v.Project(c + Z) - p;
  if (!v.Visible(p, std::max(a.Magnitude(), b.Magnitude()))) return;
  const Color col = Surface(color);
  if (ringWidth <= 0) {
    v.ctx->FillEllipse(p, a, b, col);
    return;
  }
  // Inner radius as a share of the outer: radius 2 with ringWidth 0.5 gives 0.75. A ring as wide
  // as the radius gives 0 and fills the disc.
  const float k = std::clamp(1 - ringWidth / std::max(1e-4f, radius), 0.0f, 1.0f);
  const int n = 40;
  const CirclePoint* u = UnitCircle(n);
  for (int i = 0; i < n; ++i) {
    // The last step reads u[40], so the circle must hold a closing point after its first n.
    const CirclePoint u0 = u[i], u1 = u[i + 1];
    Vec2 o0 = p + a * u0.c + b * u0.s, o1 = p + a * u1.c + b * u1.s;
    Vec2 i0 = p + (a * u0.c + b * u0.s) * k, i1 = p + (a * u1.c + b * u1.s) * k;
    v.ctx->FillQuad(o0, o1, i1, i0, col);
  }
}

// ---- ground quad --------------------------------------------------------------------------

Vec3 QuadRenderer::SortPoint() const { return Frame().Point(center); }

void QuadRenderer::Draw(const WorldView& v) {
  const WorldFrame& f = Frame();
  const Vec2 pc = v.Project(f.Point(center));
  // Half the sum of the sides is at least half the diagonal, so the test errs towards drawing: 6
  // by 8 gives 7, where 5 would do.
  const float reach = (size.x * std::abs(f.s.x) + size.y * std::abs(f.s.z)) * 0.5f;
  if (!v.Visible(pc, reach * v.ppu)) return;
  static thread_local std::vector<Vec2> pts;
  // Fills pts with the projected contour, pulled in by inset on each side; pts stays empty when
  // the inset leaves no area.
  auto outlineOf = [&](float inset) {
    pts.clear();
    const float hx = size.x / 2 - inset, hz = size.y / 2 - inset;
    if (hx <= 0 || hz <= 0) return;
    // The radius shrinks with the inset, so inner and outer corners share a centre and the border
    // keeps its width round the bend.
    const float rad = std::clamp(cornerRadius - inset, 0.0f, std::min(hx, hz));
    if (rad <= 0.01f) {
      const Vec2 corners[4] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
      for (auto q : corners) pts.push_back(v.Project(f.Point({center.x + q.x, center.y, center.z + q.y})));
      return;
    }
    // Corner centres in the order the arcs run, each a quarter turn starting where the former
    // ended; 7 points per arc make 28.
    const Vec2 cs[4] = {{hx - rad, -hz + rad}, {hx - rad, hz - rad}, {-hx + rad, hz - rad}, {-hx + rad, -hz + rad}};
    for (int k = 0; k < 4; ++k) {
      float a0 = -kPi / 2 + k * kPi / 2;
      for (int i = 0; i <= 6; ++i) {
        float a = a0 + (kPi / 2) * i / 6;
        pts.push_back(v.Project(f.Point({center.x + cs[k].x + std::cos(a) * rad, center.y, center.z + cs[k].y + std::sin(a) * rad})));
      }
    }
  };
  if (borderWidth > 0) {
    outlineOf(0);
    // The border is a full shape underneath, so a translucent fill lets its colour show through.
    v.ctx->FillPolygon(pts.data(), static_cast<int>(pts.size()), Surface(borderColor));
    outlineOf(borderWidth);
  } else {
    outlineOf(0);
  }
  v.ctx->FillPolygon(pts.data(), static_cast<int>(pts.size()), Surface(color));
}

// ---- polyline -----------------------------------------------------------------------------

Vec3 PolylineRenderer::SortPoint() const {
  if (points.empty()) return gameObject()->position();
  return Frame().Point(points[points.size() / 2]);
}

void PolylineRenderer::Band(const WorldView& v, float hw, Color c) {
  // Segments and round joints as one shape: bends have no notches and nothing is painted twice.
  static thread_local std::vector<Vec2> pts;
  static thread_local std::vector<int> counts;
  pts.clear();
  counts.clear();
  const size_t n = world_.size();
  // A closed line has one more segment, joining the last point back to the first. The list must
  // not be empty, as n - 1 would wrap; Draw makes sure of two points.
  const size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    Vec3 a = world_[i], b = world_[(i + 1) % n];
    Vec3 d{b.x - a.x, 0, b.z - a.z};
    float len = d.Magnitude();
    // Points that coincide on the ground have no direction, and dividing by their length must be
    // avoided.
    if (len < 1e-5f) continue;
    // The direction turned by 90 degrees on the ground: for d = (4, 0, 0) and hw = 1 the side step
    // is one unit along z.
    Vec3 side{-d.z / len * hw, 0, d.x / len * hw};
    pts.insert(pts.end(), {v.Project(a + side), v.Project(b + side), v.Project(b - side), v.Project(a - side)});
    counts.push_back(4);
  }
  const int seg = 20;
  // Joints go where two segments meet, so an open line keeps square ends and a closed one gets a
  // joint at each point.
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    Vec3 p = world_[i];
    const CirclePoint* u = UnitCircle(seg);
    for (int k = 0; k < seg; ++k) pts.push_back(v.Project(p + Vec3{u[k].c * hw, 0, u[k].s * hw}));
    counts.push_back(seg);
  }
  v.ctx->FillPath(pts.data(), counts.data(), static_cast<int>(counts.size()), c);
}

void PolylineRenderer::Draw(const WorldView& v) {
  if (points.size() < 2) return;
  const WorldFrame& f = Frame();
  // Band reads world_, so it has to be filled before either call.
  world_.clear();
  for (auto p : points) world_.push_back(f.Point(p));
  const float hw = width * Horizontal(f) * 0.5f;
  if (edgeWidth > 0) Band(v, hw + edgeWidth, Surface(edgeColor));
  Band(v, hw, Surface(color));
  if (dashLength <= 0) return;
  const Color dc = Surface(dashColor);
  const size_t n = world_.size();
  const size_t segs = closed ? n : n - 1;
  const float dw = dashWidth * 0.5f;
  for (size_t i = 0; i < segs; ++i) {
    Vec3 a = world_[i], b = world_[(i + 1) % n];
    Vec3 d = b - a;
    float len = d.Magnitude();
    if (len < 1e-5f) continue;
    Vec3 dir = d / len;
    Vec3 side{-dir.z * dw, 0, dir.x * dw};
    // Each segment starts its pattern anew, half a gap in. For length 10, dash 2 and gap 1, dashes
    // start at 0.5, 3.5, 6.5 and 9.5, the last cut short at 10.
    for (float t = dashGap * 0.5f; t < len; t += dashLength + dashGap) {
      Vec3 s = a + dir * t, e = a + dir * std::min(len, t + dashLength);
      v.ctx->FillQuad(v.Project(s + side), v.Project(e + side), v.Project(e - side), v.Project(s - side), dc);
    }
  }
}

// ---- label --------------------------------------------------------------------------------

Vec3 LabelRenderer::SortPoint() const { return gameObject()->position() + offset; }

void LabelRenderer::Draw(const WorldView& v) {
  if (text.empty()) return;
  Vec2 p = v.Project(gameObject()->position() + offset);
  p = p + Vec2{pixelOffset.x * v.dpi, -pixelOffset.y * v.dpi};
  float pt = fontSize;
  // Text grows as the camera zooms in: size 20 with reference 10 and a camera size of 5 gives 40
  // points, within the limits of 8 and 48.
  if (referenceOrthoSize > 0 && v.camera)
    pt = std::clamp(fontSize * referenceOrthoSize / std::max(0.01f, v.camera->orthographicSize), 8.0f, 48.0f);
  const int px = std::max(6, static_cast<int>(std::lround(pt * v.dpi)));
  // A rough bound: text.size() counts bytes, so multi-byte characters only widen it and the label
  // is drawn rather than dropped.
  if (!v.Visible(p, px * 0.6f * static_cast<float>(text.size()))) return;
  const int style = bold ? 1 : 0;
  if (plateColor.a > 0) {
    if (const TextImage* img = v.ctx->Text(text, px, style)) {
      float pad = platePadding * v.dpi;
      float w = img->width + pad * 2, h = img->height + pad * 0.8f;
      // A dark copy set 2 points lower goes first as the plate's shadow, fading along with the
      // plate's alpha.
      v.ctx->FillRoundedRect(p.x - w / 2, p.y - h / 2 + 2 * v.dpi, w, h, h / 2, Color{0, 0, 0, 0.18f * plateColor.a});
      v.ctx->FillRoundedRect(p.x - w / 2, p.y - h / 2, w, h, h / 2, plateColor);
    }
  }
  // A thin outline that would round to 0 is kept at one pixel.
  const int o = outline > 0 ? std::max(1, static_cast<int>(std::lround(outline * v.dpi))) : 0;
  v.ctx->DrawTextCentred(text, p.x, p.y, px, SurfaceColor(this, color), style, o, outlineColor);
}

bool LabelRenderer::HashLook(uint64_t* h) const {
  HashValues(h, gameObject()->position(), offset, pixelOffset, fontSize, color, outline, outlineColor, plateColor,
             platePadding, referenceOrthoSize, bold, sortingOrder, text.size());
  HashBytes(h, text.data(), text.size());
  HashSlot(h, this);
  return true;
}

// ---- sprite -------------------------------------------------------------------------------

bool SpriteRenderer::HashLook(uint64_t* h) const {
  const Sprite* s = Sprites::Get(sprite);
  HashValues(h, s, s ? s->id : 0u, gameObject()->position(), gameObject()->lossyScale().y, size, pixelSize, color,
             offset, pivot, sortingOrder);
  HashSlot(h, this);
  return true;
}

Vec3 SpriteRenderer::SortPoint() const { return gameObject()->position() + offset; }

void SpriteRenderer::Draw(const WorldView& v) {
  const Sprite* s = Sprites::Get(sprite);
  if (!s || s->height <= 0) return;
  const Vec2 p = v.Project(gameObject()->position() + offset);
  // A positive pixelSize fixes the height on screen whatever the zoom; otherwise the height
  // follows the object's scale and ppu.
  const float h = pixelSize > 0 ? pixelSize * v.dpi : size * std::abs(gameObject()->lossyScale().y) * v.ppu;
  const float w = h * s->width / static_cast<float>(s->height);
  if (!v.Visible(p, std::max(w, h))) return;
  Color c = SurfaceColor(this, color);
  bool gray = false;
  if (const auto* slot = gameObject()->GetComponent<anim::MaterialSlot>()) gray = slot->material() == "gray_mat";
  // The pivot counts from the bottom left with y up: (0.5, 0) puts p at the middle of the bottom
  // edge.
  v.ctx->DrawTexture(v.ctx->SpriteBitmap(s, gray), p.x - w * pivot.x, p.y - h * (1 - pivot.y), w, h, c);
}

}  // namespace engine::render
