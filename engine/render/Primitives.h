#pragma once
// World primitives: components that draw simple lit shapes for their object. Sizes are in the
// object's local units (scaled by its world scale); colours may be tinted by an anim::MaterialSlot
// on the same object (its material "gray_mat" draws gray).
//
//   auto* b = obj->AddComponent<render::BoxRenderer>();
//   b->size = {6, 3, 4}; b->color = render::Hex(0xF5E6C8); b->roofColor = render::Hex(0x26A69A);
//   b->roof = render::RoofStyle::Gable; b->roofHeight = 1.5f;
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Drawable.h"

namespace engine::render {

// Colour after the object's material slot (tint, gray look).
Color SurfaceColor(const Component* c, Color base);

// An object's world frame: position, axes and scale.
struct WorldFrame {
  Vec3 pos, ax, ay, az, s;
  Vec3 Point(Vec3 local) const { return pos + ax * (local.x * s.x) + ay * (local.y * s.y) + az * (local.z * s.z); }
};

// While one is open, primitives remember their objects' world frames instead of reading them
// again for sorting, shadow and drawing. The world renderer opens one per camera view, during
// which nothing moves.
class FrameMemo {
 public:
  FrameMemo();
  ~FrameMemo();
  FrameMemo(const FrameMemo&) = delete;
  FrameMemo& operator=(const FrameMemo&) = delete;

 private:
  uint64_t previous_;
};

// A drawable that reads its object's world frame.
class Primitive : public Drawable {
 protected:
  const WorldFrame& Frame() const;
  // The world frame and the colour after the material slot, the part every look shares.
  void HashFrame(uint64_t* hash, Color base) const;
  // SurfaceColor, with the slot looked up once per FrameMemo.
  Color Surface(Color base) const;

 private:
  struct SlotLook {
    bool present = false, gray = false;
    Color tint{};
  };
  const SlotLook& Slot() const;
  mutable WorldFrame frame_{};
  mutable uint64_t memo_ = 0;
  mutable SlotLook slot_{};
  mutable uint64_t slotMemo_ = 0;
};

enum class RoofStyle { Flat, Pyramid, Gable };

// A block with lit faces, a dark outline and a soft shadow; optionally a pitched roof.
class BoxRenderer : public Primitive {
 public:
  Vec3 size{1, 1, 1};
  Vec3 center{0, 0.5f, 0};      // the middle of the box, local; default stands on the object's origin
  Color color{0.9f, 0.9f, 0.9f, 1};
  Color topColor{0, 0, 0, 0};    // alpha 0: same as color
  bool outline = true;
  bool shadow = true;
  RoofStyle roof = RoofStyle::Flat;
  float roofHeight = 1;
  float roofOverhang = 0.25f;
  Color roofColor{0.85f, 0.3f, 0.25f, 1};

  Pass pass() const override { return Pass::Object; }
  Vec3 SortPoint() const override;
  void Draw(const WorldView& v) override;
  bool castsShadow() const override { return shadow; }
  void DrawShadow(const WorldView& v) override;
  bool HashLook(uint64_t* hash) const override;
};

// An upright cylinder (towers, trunks, bodies, lanterns).
class CylinderRenderer : public Primitive {
 public:
  float radius = 0.5f;
  float height = 1;
  Vec3 center{0, 0.5f, 0};
  Color color{0.9f, 0.9f, 0.9f, 1};
  Color topColor{0, 0, 0, 0};
  int segments = 18;
  bool shadow = true;
  // A cone instead of a flat top when > 0 (trees, roofs of kiosks).
  float coneHeight = 0;
  Color coneColor{0.3f, 0.65f, 0.3f, 1};

  Pass pass() const override { return Pass::Object; }
  Vec3 SortPoint() const override;
  void Draw(const WorldView& v) override;
  bool castsShadow() const override { return shadow; }
  void DrawShadow(const WorldView& v) override;
  bool HashLook(uint64_t* hash) const override;
};

// A lit ball (heads, bushes, lamps).
class SphereRenderer : public Primitive {
 public:
  float radius = 0.5f;
  Vec3 center{};
  Color color{0.9f, 0.9f, 0.9f, 1};
  bool shadow = false;

  Pass pass() const override { return Pass::Object; }
  Vec3 SortPoint() const override;
  void Draw(const WorldView& v) override;
  bool castsShadow() const override { return shadow; }
  void DrawShadow(const WorldView& v) override;
  bool HashLook(uint64_t* hash) const override;
};

// A flat circle in the object's horizontal plane (pools, spots, plates); a ring when ringWidth > 0.
class DiscRenderer : public Primitive {
 public:
  float radius = 0.5f;
  float ringWidth = 0;
  Vec3 center{};
  Color color{0.3f, 0.6f, 0.9f, 1};
  bool onGround = true;  // drawn in the ground pass; else among standing objects

  Pass pass() const override { return onGround ? Pass::Ground : Pass::Object; }
  Vec3 SortPoint() const override;
  void Draw(const WorldView& v) override;
  bool HashLook(uint64_t* hash) const override;
};

// A flat rectangle in the object's horizontal plane (ground, plazas, parking bays, water).
class QuadRenderer : public Primitive {
 public:
  Vec2 size{1, 1};  // along local x and z
  Vec3 center{};
  Color color{0.5f, 0.75f, 0.4f, 1};
  float cornerRadius = 0;
  float borderWidth = 0;
  Color borderColor{1, 1, 1, 1};
  bool onGround = true;

  Pass pass() const override { return onGround ? Pass::Ground : Pass::Object; }
  Vec3 SortPoint() const override;
  void Draw(const WorldView& v) override;
  bool HashLook(uint64_t* hash) const override;
};

// A flat band along points in the object's space: roads (with edges and a dashed middle line),
// walkways, lane markings.
class PolylineRenderer : public Primitive {
 public:
  std::vector<Vec3> points;
  float width = 2;
  Color color{0.35f, 0.37f, 0.4f, 1};
  float edgeWidth = 0;
  Color edgeColor{0.9f, 0.9f, 0.85f, 1};
  float dashLength = 0;  // > 0: a dashed middle line
  float dashGap = 1;
  float dashWidth = 0.15f;
  Color dashColor{1, 1, 1, 0.9f};
  bool closed = false;

  Pass pass() const override { return Pass::Ground; }
  Vec3 SortPoint() const override;
  void Draw(const WorldView& v) override;
  bool HashLook(uint64_t* hash) const override;

 private:
  void Band(const WorldView& v, float halfWidth, Color c);
  std::vector<Vec3> world_;
};

// Text in the world, facing the screen (building names, floating numbers).
class LabelRenderer : public Drawable {
 public:
  std::string text;
  float fontSize = 16;       // points on screen
  Color color{1, 1, 1, 1};
  float outline = 2;         // points; 0 for none
  Color outlineColor{0.15f, 0.15f, 0.2f, 0.85f};
  Color plateColor{0, 0, 0, 0};  // a rounded plate behind the text when alpha > 0
  float platePadding = 6;
  Vec3 offset{};             // world offset from the object
  Vec2 pixelOffset{};        // screen offset in points (y up)
  // When > 0 the text scales with zoom: fontSize at this orthographic size (kept between 8 and 48 pt).
  float referenceOrthoSize = 0;
  bool bold = true;

  Pass pass() const override { return Pass::Overlay; }
  Vec3 SortPoint() const override;
  void Draw(const WorldView& v) override;
  bool HashLook(uint64_t* hash) const override;
};

// A picture in the world, facing the screen (badges, icons over buildings).
class SpriteRenderer : public Drawable {
 public:
  std::string sprite;
  float size = 1;         // world height; width follows the picture's proportions
  float pixelSize = 0;    // when > 0: constant height in points instead
  Color color{1, 1, 1, 1};
  Vec3 offset{};
  Vec2 pivot{0.5f, 0.5f};

  Pass pass() const override { return Pass::Overlay; }
  Vec3 SortPoint() const override;
  void Draw(const WorldView& v) override;
  bool HashLook(uint64_t* hash) const override;
};

}  // namespace engine::render
