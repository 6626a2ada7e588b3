/*
 * Converts between world space and device pixels for orthographic cameras, and keeps a list per
 * scene of the cameras switched on there. Enabling a camera lists it, disabling or destroying it
 * takes it out, and main() searches the list of the current engine's scene. The two point
 * conversions share one scale and one origin, the middle of the viewport, so a change to either
 * term must be made in both or they stop being inverses. Rays and ground picks build on
 * ScreenToWorldPoint.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/render/Screen.h"

namespace engine::render {

namespace {

struct Basis {
  Vec3 pos, right, up, fwd;
};

Basis BasisOf(const Camera& c) {
  const SceneObject* o = c.gameObject();
  Quat q = o->rotation();
  return {o->position(), q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
}
}  // namespace

namespace {
std::unordered_map<const Scene*, std::vector<Camera*>>& CameraLists() {
  static std::unordered_map<const Scene*, std::vector<Camera*>> r;
  return r;
}
}  // namespace

Camera::~Camera() { Unlist(); }

void Camera::OnEnable() {
  if (listed_) return;
  listed_ = gameObject()->scene();
  CameraLists()[listed_].push_back(this);
}

void Camera::OnDisable() { Unlist(); }

// Works from the scene kept in listed_, not from the object, and clears it, so destruction after
// OnDisable does nothing more.
void Camera::Unlist() {
  if (!listed_) return;
  auto& r = CameraLists();
  if (auto it = r.find(listed_); it != r.end()) {
    std::erase(it->second, this);
    if (it->second.empty()) r.erase(it);
  }
  listed_ = nullptr;
}

// The reference is to the live list: switching a camera on or off while walking it invalidates the
// walk.
const std::vector<Camera*>& Camera::All(const Scene* scene) {
  static const std::vector<Camera*> none;
  auto& r = CameraLists();
  auto it = r.find(scene);
  return it == r.end() ? none : it->second;
}

Camera* Camera::main() {
  if (!Engine::HasCurrent()) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : All(&Engine::Current().scene())) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject()->tag() == kMainCameraTag) return c;
    if (!first) first = c;
  }
  return first;
}

int Camera::pixelWidth() const {
  int w = Screen::width();
  // Rounds to the nearest pixel (1001 * 0.5 gives 501); the minimum of 1 keeps aspect() from
  // dividing by zero.
  return std::max(1, static_cast<int>(w * rect.width + 0.5f));
}

int Camera::pixelHeight() const {
  int h = Screen::height();
  return std::max(1, static_cast<int>(h * rect.height + 0.5f));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

float Camera::pixelsPerUnit() const {
  // The floor keeps the division finite at zero or negative size. With 1080 pixels and size 10 the
  // scale is 1080 / 20 = 54.
  float size = std::max(1e-4f, orthographicSize);
  return pixelHeight() / (2 * size);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Basis b = BasisOf(*this);
  Vec3 d = world - b.pos;
  float ppu = pixelsPerUnit();
  int fullW = Screen::width();
  int fullH = Screen::height();
  float ox = rect.x * fullW + pixelWidth() * 0.5f;
  float oy = rect.y * fullH + pixelHeight() * 0.5f;
  return {ox + Vec3::Dot(d, b.right) * ppu, oy + Vec3::Dot(d, b.up) * ppu, Vec3::Dot(d, b.fwd)};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Basis b = BasisOf(*this);
  float ppu = pixelsPerUnit();
  int fullW = Screen::width();
  int fullH = Screen::height();
  float ox = rect.x * fullW + pixelWidth() * 0.5f;
  float oy = rect.y * fullH + pixelHeight() * 0.5f;
  float rx = (screen.x - ox) / ppu, ry = (screen.y - oy) / ppu;
  return b.pos + b.right * rx + b.up * ry + b.fwd * screen.z;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  Ray r;
  r.origin = ScreenToWorldPoint({screen.x, screen.y, nearClip});
  r.direction = (gameObject()->rotation() * Vec3{0, 0, 1}).Normalized();
  return r;
}

bool Camera::ScreenToGround(Vec2 screen, float planeY, Vec3& out) const {
  Ray r = ScreenPointToRay(screen);
  // For a nearly level ray the division below would blow up; out is then left unwritten.
  if (std::abs(r.direction.y) < 1e-6f) return false;
  float t = (planeY - r.origin.y) / r.direction.y;
  out = r.GetPoint(t);
  return true;
}

// The target's height is ignored: (10, 5, 20) puts the object at (-50.8, 90, 81.1), looking at
// (10, 0, 20).
void Camera::LookFromDefault(Vec3 target) {
  SceneObject* o = gameObject();
  o->SetPosition({target.x + kDefaultViewOffset.x, kDefaultViewOffset.y, target.z + kDefaultViewOffset.z});
  o->LookAt({target.x, 0, target.z});
}

}  // namespace engine::render
