/*
 * Builds a complete little scene out of quads, boxes, cylinders, discs and lines, and returns its
 * camera. Small helpers each create one kind of object, and BuildResort places them with fixed
 * numbers, so each call gives the same layout. Flat pieces are layered by a sorting order and a
 * slightly raised y, while standing pieces are lifted by half their height to rest on the ground.
 * Tests look objects up by the names given here, so renaming one breaks them.
 */
#pragma once
// A small resort built from world primitives and a UI layer, for the render tests and the
// picture they leave for a person to look at.
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Scene.h"

namespace demo {

using namespace engine;
using render::Hex;

inline render::Camera* AddCamera(Scene& scene, Vec3 target, float size = 14) {
  SceneObject* o = scene.CreateObject("Main Camera");
  o->SetTag(render::Camera::kMainCameraTag);
  auto* cam = o->AddComponent<render::Camera>();
  cam->orthographicSize = size;
  cam->backgroundColor = Hex(0x7EC8E3);
  // Aims the camera at the target from the default direction; the tests call it again to pan.
  cam->LookFromDefault(target);
  return cam;
}

inline SceneObject* Ground(Scene& scene, const char* name, Vec3 at, Vec2 size, Color c, int order = 0,
                           float radius = 0) {
  SceneObject* o = scene.CreateObject(name);
  o->SetPosition(at);
  auto* q = o->AddComponent<render::QuadRenderer>();
  q->size = size;
  q->color = c;
  // Flat pieces lie almost at the same height, so the order decides which one covers the other:
  // higher is on top.
  q->sortingOrder = order;
  q->cornerRadius = radius;
  return o;
}

inline SceneObject* Building(Scene& scene, const std::string& name, Vec3 at, Vec3 size, Color wall, Color roof,
                             render::RoofStyle style = render::RoofStyle::Gable) {
  SceneObject* o = scene.CreateObject(name);
  o->SetPosition(at);
  o->SetLayer(8);
  auto* b = o->AddComponent<render::BoxRenderer>();
  b->size = size;
  // Lifts the box by half its height so that the given position is its foot: with a height of 3 it
  // spans y 0 to 3.
  b->center = {0, size.y / 2, 0};
  b->color = wall;
  b->roof = style;
  b->roofColor = roof;
  b->roofHeight = size.y * 0.5f;
  SceneObject* label = scene.CreateObject("Label", o);
  // Clears the roof at any size: a height of 3 with a roof of 1.5 ends at 4.5, and the label sits
  // at 5.3.
  label->SetLocalPosition({0, size.y * 1.6f + 0.5f, 0});
  auto* l = label->AddComponent<render::LabelRenderer>();
  l->text = name;
  l->fontSize = 15;
  l->plateColor = Color{1, 1, 1, 0.92f};
  l->color = Hex(0x37474F);
  l->outline = 0;
  return o;
}

inline SceneObject* Guest(Scene& scene, Vec3 at, Color clothes, bool bathing) {
  SceneObject* o = scene.CreateObject("Guest");
  o->SetPosition(at);
  auto* body = o->AddComponent<render::CylinderRenderer>();
  body->radius = 0.28f;
  body->height = 0.8f;
  body->center = {0, 0.4f, 0};
  // Bathing guests are white whatever clothes colour is passed.
  body->color = bathing ? Hex(0xFAFAFA) : clothes;
  body->segments = 10;
  SceneObject* head = scene.CreateObject("Head", o);
  // The head spans y 0.79 to 1.31 and so just meets the body, which ends at 0.8.
  head->SetLocalPosition({0, 1.05f, 0});
  auto* h = head->AddComponent<render::SphereRenderer>();
  h->radius = 0.26f;
  h->color = Hex(0xFFCC99);
  return o;
}

inline SceneObject* Road(Scene& scene, std::vector<Vec3> pts, float width, bool dashed) {
  SceneObject* o = scene.CreateObject("Road");
  auto* r = o->AddComponent<render::PolylineRenderer>();
  r->points = std::move(pts);
  r->width = width;
  // The one flag picks the whole look: a grey road with pale edges and dashes, or a sandy path
  // without dashes.
  r->color = dashed ? Hex(0x5F6B73) : Hex(0xE8D5B0);
  r->edgeWidth = dashed ? 0.25f : 0.15f;
  r->edgeColor = dashed ? Hex(0xECEFF1) : Hex(0xC9B38A);
  r->dashLength = dashed ? 1.2f : 0;
  r->dashGap = 1.0f;
  // Above grass, sea and plaza (0 and 1), below the parking lot and its lines (3 and 4).
  r->sortingOrder = 2;
  return o;
}

// The whole little resort; returns the camera.
inline render::Camera* BuildResort(Scene& scene) {
  auto* cam = AddCamera(scene, {0, 0, 0}, 16);
  Ground(scene, "Grass", {0, 0, 0}, {120, 120}, Hex(0x9CCC65), 0);
  // From here the heights rise by hundredths along with the order, from 0.01 for the sea to 0.06
  // for the parking lines.
  Ground(scene, "Sea", {-30, 0.01f, 30}, {40, 60}, Hex(0x4FC3F7), 1);
  Ground(scene, "Plaza", {4, 0.02f, -4}, {16, 14}, Hex(0xF3E5AB), 1, 1.5f);
  Road(scene, {{-40, 0.03f, 8}, {-8, 0.03f, 8}, {0, 0.03f, 14}, {40, 0.03f, 14}}, 3.2f, true);
  Road(scene, {{-6, 0.04f, 8}, {-2, 0.04f, 0}, {4, 0.04f, -4}}, 1.6f, false);
  SceneObject* lot = Ground(scene, "停车场1", {-12, 0.05f, 2}, {8, 6}, Hex(0x78909C), 3, 0.4f);
  lot->SetLayer(8);
  for (int i = 0; i < 5; ++i) {
    // Five lines from x -15.2 to -8.8 in steps of 1.6, inside the lot that spans -16 to -8.
    SceneObject* bay = Ground(scene, "Bay", {-15.2f + i * 1.6f, 0.06f, 2}, {0.12f, 4.4f}, Hex(0xFFFFFF), 4);
    (void)bay;
  }
  Building(scene, "前厅", {-2, 0, -2}, {5, 3, 4}, Hex(0xFFF8E1), Hex(0x26A69A));
  Building(scene, "淋浴室", {6, 0, -8}, {4, 2.4f, 3.5f}, Hex(0xFFFFFF), Hex(0x42A5F5));
  Building(scene, "按摩室", {10, 0, 0}, {4, 2.6f, 4}, Hex(0xF3E5F5), Hex(0xB39DDB), render::RoofStyle::Pyramid);
  Building(scene, "金库", {-6, 0, -9}, {3, 2.2f, 3}, Hex(0xFFF3C4), Hex(0xFFB300), render::RoofStyle::Pyramid);
  SceneObject* pool = scene.CreateObject("温泉");
  pool->SetPosition({3, 0.05f, 3});
  auto* water = pool->AddComponent<render::DiscRenderer>();
  water->radius = 2.6f;
  water->color = Hex(0x4DD0E1);
  auto* rim = pool->AddComponent<render::DiscRenderer>();
  rim->radius = 2.9f;
  rim->ringWidth = 0.4f;
  rim->color = Hex(0xA1887F);
  for (int i = 0; i < 6; ++i) {
    SceneObject* tree = scene.CreateObject("Tree");
    // Trees stand from x -16 to 16.5, in turn at z -14 and -12.
    tree->SetPosition({-16.0f + i * 6.5f, 0, -14.0f + (i % 2) * 2});
    auto* trunk = tree->AddComponent<render::CylinderRenderer>();
    trunk->radius = 0.25f;
    trunk->height = 1.0f;
    trunk->color = Hex(0x8D6E63);
    trunk->coneHeight = 0;
    SceneObject* crown = scene.CreateObject("Crown", tree);
    // The crown starts where the trunk of height 1 ends.
    crown->SetLocalPosition({0, 1.0f, 0});
    auto* c = crown->AddComponent<render::CylinderRenderer>();
    c->radius = 1.1f;
    c->height = 0.3f;
    c->center = {0, 0.15f, 0};
    c->color = Hex(0x43A047);
    c->coneHeight = 2.2f;
    c->coneColor = Hex(0x66BB6A);
  }
  const Color clothes[4] = {Hex(0xEF5350), Hex(0xFFCA28), Hex(0x5C6BC0), Hex(0xAB47BC)};
  // The guests stand in three staggered rows at z 6, 5 and 4, and numbers 0, 3 and 6 are the
  // bathing ones.
  for (int i = 0; i < 8; ++i) Guest(scene, {-4.0f + i * 1.3f, 0, 6.0f - (i % 3)}, clothes[i % 4], i % 3 == 0);
  SceneObject* bus = scene.CreateObject("Bus");
  bus->SetPosition({-20, 0, 8});
  auto* bb = bus->AddComponent<render::BoxRenderer>();
  bb->size = {4.5f, 1.8f, 1.8f};
  // With a height of 1.8 the body starts at y 0.2, a little above the road.
  bb->center = {0, 1.1f, 0};
  bb->color = Hex(0x26A69A);
  bb->topColor = Hex(0xE0F2F1);
  return cam;
}

}  // namespace demo
