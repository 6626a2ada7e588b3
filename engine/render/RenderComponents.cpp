/*
 * Teaches the component registry to fill cameras, world primitives, the touch camera controller
 * and UI pieces from named fields. RegisterRenderComponents pairs each type name with a function
 * that hands the component's members to a FieldReader, key by key. Fields common to drawables and
 * to graphics go through ReadDrawable and ReadGraphic, and enumerations through readers built by
 * Named. The key strings are the file format: renaming a member is free, renaming a key breaks
 * files that use it.
 */
#include "engine/render/RenderComponents.h"

#include <string>

#include "engine/assets/SceneLoader.h"
#include "engine/input/TouchCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::render {

namespace {

using assets::ComponentRegistry;
using assets::FieldReader;
using nlohmann::json;

// An enumeration written by name.
template <class E>
auto Named(std::initializer_list<std::pair<const char*, E>> names) {
  // The names are copied into an owned table that the returned reader captures by value, since the
  // initializer list does not outlive this call.
  std::vector<std::pair<std::string, E>> table;
  for (auto& [n, v] : names) table.emplace_back(n, v);
  return [table](const json& j, E& out) {
    // The reader returns false for a value that is no string or matches no name, and leaves out
    // untouched. Matching is exact, including case: "gable" does not select RoofStyle::Gable.
    if (!j.is_string()) return false;
    for (auto& [n, v] : table)
      if (n == j.get<std::string>()) {
        out = v;
        return true;
      }
    return false;
  };
}


// Takes the base class, so one function serves the primitives, labels, sprites and canvases alike.
// A new field shared by all drawables belongs here.
void ReadDrawable(Drawable& d, FieldReader& f) { f.Read("sortingOrder", d.sortingOrder); }

// The counterpart for Image and Text, whose readers call it before their own fields.
void ReadGraphic(ui::Graphic& g, FieldReader& f) {
  f.Read("color", g.color);
  f.Read("raycastTarget", g.raycastTarget);
  f.Read("material", g.material);
}

}  // namespace

void RegisterRenderComponents() {
  // Makes repeated calls harmless: the first one registers everything, later ones return at once.
  static bool done = false;
  if (done) return;
  done = true;

  ComponentRegistry::Register<Camera>("Camera", [](Camera& c, FieldReader& f) {
    f.Read("orthographicSize", c.orthographicSize);
    f.Read("nearClip", c.nearClip);
    f.Read("depth", c.depth);
    // A layer mask needs its own reader in place of the default for the member's type; the last
    // argument is the matching description of the accepted form.
    f.Read("cullingMask", c.cullingMask, assets::ReadLayerMask, assets::kLayerMaskForm);
    f.Read("clearColor", c.clearColor);
    f.Read("backgroundColor", c.backgroundColor);
  });
  ComponentRegistry::Register<BoxRenderer>("BoxRenderer", [](BoxRenderer& b, FieldReader& f) {
    ReadDrawable(b, f);
    f.Read("size", b.size);
    f.Read("center", b.center);
    f.Read("color", b.color);
    f.Read("topColor", b.topColor);
    f.Read("outline", b.outline);
    f.Read("shadow", b.shadow);
    // The text after the reader lists the accepted names by hand, so a new roof style needs an
    // entry in the table and a mention in the text.
    f.Read("roof", b.roof, Named<RoofStyle>({{"Flat", RoofStyle::Flat}, {"Pyramid", RoofStyle::Pyramid}, {"Gable", RoofStyle::Gable}}),
           "\"Flat\", \"Pyramid\" or \"Gable\"");
    f.Read("roofHeight", b.roofHeight);
    f.Read("roofOverhang", b.roofOverhang);
    f.Read("roofColor", b.roofColor);
  });
  ComponentRegistry::Register<CylinderRenderer>("CylinderRenderer", [](CylinderRenderer& c, FieldReader& f) {
    ReadDrawable(c, f);
    f.Read("radius", c.radius);
    f.Read("height", c.height);
    f.Read("center", c.center);
    f.Read("color", c.color);
    f.Read("topColor", c.topColor);
    f.Read("segments", c.segments);
    f.Read("shadow", c.shadow);
    // Above zero, the cone takes the place of the flat top.
    f.Read("coneHeight", c.coneHeight);
    f.Read("coneColor", c.coneColor);
  });
  ComponentRegistry::Register<SphereRenderer>("SphereRenderer", [](SphereRenderer& s, FieldReader& f) {
    ReadDrawable(s, f);
    f.Read("radius", s.radius);
    f.Read("center", s.center);
    f.Read("color", s.color);
    f.Read("shadow", s.shadow);
  });
  ComponentRegistry::Register<DiscRenderer>("DiscRenderer", [](DiscRenderer& d, FieldReader& f) {
    ReadDrawable(d, f);
    f.Read("radius", d.radius);
    f.Read("ringWidth", d.ringWidth);
    f.Read("center", d.center);
    f.Read("color", d.color);
    // Decides the pass as well as the look: true draws the disc with the ground, false among the
    // standing objects.
    f.Read("onGround", d.onGround);
  });
  ComponentRegistry::Register<QuadRenderer>("QuadRenderer", [](QuadRenderer& q, FieldReader& f) {
    ReadDrawable(q, f);
    // Two numbers, along local x and z, unlike the three of a box.
    f.Read("size", q.size);
    f.Read("center", q.center);
    f.Read("color", q.color);
    f.Read("cornerRadius", q.cornerRadius);
    f.Read("borderWidth", q.borderWidth);
    f.Read("borderColor", q.borderColor);
    f.Read("onGround", q.onGround);
  });
  // There is no onGround key here because a polyline's pass is fixed to the ground.
  ComponentRegistry::Register<PolylineRenderer>("PolylineRenderer", [](PolylineRenderer& p, FieldReader& f) {
    ReadDrawable(p, f);
    f.Read("points", p.points);
    f.Read("width", p.width);
    f.Read("color", p.color);
    f.Read("edgeWidth", p.edgeWidth);
    f.Read("edgeColor", p.edgeColor);
    // Zero, the default, means no middle line, so dashGap, dashWidth and dashColor matter only
    // once this is set.
    f.Read("dashLength", p.dashLength);
    f.Read("dashGap", p.dashGap);
    f.Read("dashWidth", p.dashWidth);
    f.Read("dashColor", p.dashColor);
    f.Read("closed", p.closed);
  });
  ComponentRegistry::Register<LabelRenderer>("LabelRenderer", [](LabelRenderer& l, FieldReader& f) {
    ReadDrawable(l, f);
    f.Read("text", l.text);
    f.Read("fontSize", l.fontSize);
    f.Read("color", l.color);
    f.Read("outline", l.outline);
    f.Read("outlineColor", l.outlineColor);
    f.Read("plateColor", l.plateColor);
    f.Read("platePadding", l.platePadding);
    // World units, whereas pixelOffset below is in screen points with y up, so zooming changes the
    // on-screen effect of this one only.
    f.Read("offset", l.offset);
    f.Read("pixelOffset", l.pixelOffset);
    // Above zero, fontSize becomes the size at this orthographic size and the text scales with
    // zoom; at zero it stays constant on screen.
    f.Read("referenceOrthoSize", l.referenceOrthoSize);
    f.Read("bold", l.bold);
  });
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer", [](SpriteRenderer& s, FieldReader& f) {
    ReadDrawable(s, f);
    f.Read("sprite", s.sprite);
    f.Read("size", s.size);
    // Above zero, this height in points replaces the world height given by size.
    f.Read("pixelSize", s.pixelSize);
    f.Read("color", s.color);
    f.Read("offset", s.offset);
    f.Read("pivot", s.pivot);
  });
  // Not a drawable, so no sortingOrder is read. The name in files leaves out the C++ namespace.
  ComponentRegistry::Register<input::TouchCameraController>(
      "TouchCameraController", [](input::TouchCameraController& t, FieldReader& f) {
        f.Read("boundsMin", t.boundsMin);
        f.Read("boundsMax", t.boundsMax);
        f.Read("minOrthographicSize", t.minOrthographicSize);
        f.Read("maxOrthographicSize", t.maxOrthographicSize);
        f.Read("wheelZoomStep", t.wheelZoomStep);
        f.Read("groundY", t.groundY);
        f.Read("inertia", t.inertia);
        f.Read("decelerationRate", t.decelerationRate);
      });

  // UI pieces, for canvases that live in the world inside prefabs.
  // Canvases and graphics add their rectangle themselves: the file's settings go to that one.
  ComponentRegistry::Add("RectTransform", [](SceneObject& o, FieldReader& f) -> Component* {
    // Uses Add, which passes the whole object, so a rectangle that a Canvas or graphic has already
    // put there can be reused. Always adding one would leave the settings on a second rectangle.
    // The one filled in is returned in both cases.
    auto* r = o.GetComponent<ui::RectTransform>();
    if (!r) r = o.AddComponent<ui::RectTransform>();
    f.Read("anchorMin", r->anchorMin);
    f.Read("anchorMax", r->anchorMax);
    f.Read("pivot", r->pivot);
    f.Read("anchoredPosition", r->anchoredPosition);
    f.Read("sizeDelta", r->sizeDelta);
    return r;
  });
  ComponentRegistry::Register<ui::Canvas>("Canvas", [](ui::Canvas& c, FieldReader& f) {
    // A canvas is sorted like the world drawables, so it reads sortingOrder too.
    ReadDrawable(c, f);
    f.Read("renderMode", c.renderMode,
           Named<ui::RenderMode>({{"ScreenSpaceOverlay", ui::RenderMode::ScreenSpaceOverlay}, {"WorldSpace", ui::RenderMode::WorldSpace}}),
           "\"ScreenSpaceOverlay\" or \"WorldSpace\"");
    f.Read("referenceResolution", c.referenceResolution);
  });
  // Neither a drawable nor a graphic here, so neither shared reader is called.
  ComponentRegistry::Register<ui::CanvasGroup>("CanvasGroup", [](ui::CanvasGroup& g, FieldReader& f) {
    f.Read("alpha", g.alpha);
    f.Read("interactable", g.interactable);
    f.Read("blocksRaycasts", g.blocksRaycasts);
    f.Read("ignoreParentGroups", g.ignoreParentGroups);
  });
  ComponentRegistry::Register<ui::Image>("Image", [](ui::Image& i, FieldReader& f) {
    ReadGraphic(i, f);
    f.Read("sprite", i.sprite);
    // "type" names the component itself in these files.
    f.Read("imageType", i.type, Named<ui::ImageType>({{"Simple", ui::ImageType::Simple}, {"Filled", ui::ImageType::Filled}}),
           "\"Simple\" or \"Filled\"");
    // The fill keys are read whatever imageType says, so a file may carry them for a Simple image
    // as well.
    f.Read("fillMethod", i.fillMethod,
           Named<ui::FillMethod>({{"Horizontal", ui::FillMethod::Horizontal}, {"Vertical", ui::FillMethod::Vertical},
                                  {"Radial360", ui::FillMethod::Radial360}}),
           "\"Horizontal\", \"Vertical\" or \"Radial360\"");
    f.Read("fillOrigin", i.fillOrigin);
    f.Read("fillAmount", i.fillAmount);
    f.Read("fillClockwise", i.fillClockwise);
    f.Read("preserveAspect", i.preserveAspect);
    f.Read("cornerRadius", i.cornerRadius);
  });
  ComponentRegistry::Register<ui::Text>("Text", [](ui::Text& t, FieldReader& f) {
    ReadGraphic(t, f);
    f.Read("text", t.text);
    f.Read("fontSize", t.fontSize);
    // The nine names combine Upper, Middle or Lower with Left, Center or Right. The description
    // gives one example instead of the full list, so it stays valid if the table grows.
    f.Read("alignment", t.alignment,
           Named<ui::TextAnchor>({{"UpperLeft", ui::TextAnchor::UpperLeft}, {"UpperCenter", ui::TextAnchor::UpperCenter},
                                  {"UpperRight", ui::TextAnchor::UpperRight}, {"MiddleLeft", ui::TextAnchor::MiddleLeft},
                                  {"MiddleCenter", ui::TextAnchor::MiddleCenter}, {"MiddleRight", ui::TextAnchor::MiddleRight},
                                  {"LowerLeft", ui::TextAnchor::LowerLeft}, {"LowerCenter", ui::TextAnchor::LowerCenter},
                                  {"LowerRight", ui::TextAnchor::LowerRight}}),
           "an anchor name such as \"MiddleCenter\"");
    f.Read("richText", t.richText);
    f.Read("lineSpacing", t.lineSpacing);
    f.Read("bold", t.bold);
    f.Read("outlineWidth", t.outlineWidth);
    f.Read("outlineColor", t.outlineColor);
  });
}

}  // namespace engine::render
