#pragma once
// Things the UI draws: the Graphic base (colour, ray-cast target, material), Image (solid,
// sprite, filled horizontally, vertically or radially) and the Shadow / Outline effects.
//
// Material: "" draws normally; "gray_mat" draws in gray (the look of a disabled button). The
// look only: a gray button still answers presses.
#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Geometry.h"

namespace engine::render {
struct Sprite;
}

namespace engine::ui {

class RectTransform;
class Selectable;
struct UIDrawArgs;

inline constexpr const char* kGrayMaterial = "gray_mat";

class Graphic : public Component {
 public:
  ~Graphic() override;
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  std::string material;

  bool IsGray() const { return material == kGrayMaterial; }
  void SetMaterial(std::string m) { material = std::move(m); }
  RectTransform* rectTransform() const;
  // The selectable whose state tints this graphic (set by the selectable).
  Selectable* tintSource() const { return tintSource_; }

  virtual void DrawGraphic(const UIDrawArgs& a) = 0;
  // A colour as it appears: times the selectable's tint and the group opacity, gray when asked.
  Color Final(Color c, const UIDrawArgs& a) const;

 protected:
  void Awake() override;

 private:
  friend class Selectable;
  Selectable* tintSource_ = nullptr;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin : int { Left = 0, Right = 1, Bottom = 0, Top = 1 };

class Image : public Graphic {
 public:
  std::string sprite;            // a picture name (render::Sprites); empty: a solid colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float cornerRadius = 0;        // rounded corners for solid colour images (canvas units)

  void SetSprite(std::string name) { sprite = std::move(name); }
  // Sizes the element to the picture's pixels.
  void SetNativeSize();
  const render::Sprite* spriteData() const;

  void DrawGraphic(const UIDrawArgs& a) override;
};

// Draws the graphics of its object once more, offset and in one colour, underneath.
class Shadow : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};  // canvas units, y up
};

// Like Shadow, in the four diagonal directions.
class Outline : public Shadow {};

}  // namespace engine::ui
