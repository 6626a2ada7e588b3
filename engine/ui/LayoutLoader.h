#pragma once
// Panel layouts: JSON files in the data folder, "Layouts/<name>.json", one per panel, loaded
// by name under a parent (a layer of the UI root, or any UI element).
//
// A file holds one element; an element is an object with these keys (all optional):
//   "name"        the object's name (the root defaults to the layout's name); widget names are the
//                 ones game code looks up ("Text_MoneyNumber", "Btn_Close", ...)
//   "active"      false to start hidden
//   "layer"       the scene layer number
//   "anchor"      a preset: "center", "top", "bottom", "left", "right", "top-left", "top-right",
//                 "bottom-left", "bottom-right", "stretch" (fill the parent), "stretch-top",
//                 "stretch-middle", "stretch-bottom" (full width), "stretch-left", "stretch-center",
//                 "stretch-right" (full height); it sets anchorMin, anchorMax and the pivot
//   "anchorMin", "anchorMax", "pivot"   [x, y] fractions, override the preset
//   "pos"         [x, y] anchored position; "size" [w, h] size delta
//   "inset"       [left, top, right, bottom] distances from the parent's edges (stretched anchors)
//   "scale"       a number or [x, y]; "rotation" degrees about z
//   "children"    an array of elements, drawn in order (later ones in front)
//   "include"     the name of another layout whose element is used here; the keys beside it
//                 (name, anchors, position, ...) apply on top of it
//   components, each a key with an object of settings:
//     "Image"        color, sprite, type ("simple" | "filled"), fillMethod ("horizontal" |
//                    "vertical" | "radial"), fillOrigin (0-3 or "left", "right", "bottom", "top"),
//                    fillAmount, clockwise, preserveAspect, cornerRadius, raycastTarget, material
//     "Text"         text, fontSize, color, alignment ("upper-left" ... "lower-right", "center"),
//                    richText, wrap, truncate, lineSpacing, bold, outline, outlineColor,
//                    raycastTarget, material
//     "Button"       interactable, target (path of the tinted graphic), normalColor, pressedColor,
//                    disabledColor
//     "Toggle"       isOn, group (path of the object with the ToggleGroup), graphic (path of the
//                    check mark), interactable
//     "ToggleGroup"  allowSwitchOff
//     "Slider"       min, max, value, wholeNumbers, direction ("left-to-right", ...), fill, handle
//                    (paths), interactable
//     "CanvasGroup"  alpha, interactable, blocksRaycasts, ignoreParentGroups
//     "ScrollRect"   content, viewport (paths), horizontal, vertical, movement ("elastic" |
//                    "clamped" | "unrestricted"), inertia, elasticity, decelerationRate,
//                    scrollSensitivity
//     "RectMask2D"   {}
//     "VerticalLayoutGroup", "HorizontalLayoutGroup"   padding (a number or [left, right, top,
//                    bottom]), spacing, childAlignment, controlWidth, controlHeight, expandWidth,
//                    expandHeight, reverse
//     "GridLayoutGroup"   cellSize, spacing ([x, y]), columns, padding, childAlignment
//     "LayoutElement"     ignoreLayout, minWidth, minHeight, preferredWidth, preferredHeight,
//                    flexibleWidth, flexibleHeight
//     "ContentSizeFitter" horizontal, vertical ("unconstrained" | "min" | "preferred")
//     "InputField"   text, contentType ("standard" | "password" | "pin" | "integer" | "decimal" |
//                    "alphanumeric" | "name" | "email"), multiLine, characterLimit, textComponent,
//                    placeholder (paths), readOnly, interactable
//     "Shadow", "Outline"   color, distance ([x, y])
//     "Canvas"       renderMode ("screen" | "world"), referenceResolution, sortingOrder
//     and any type registered with RegisterLayoutComponent.
// Colours are "#RRGGBB", "#RRGGBBAA", a name ("white") or [r, g, b(, a)] in 0..1.
// Paths name objects below the element that carries the component ("Viewport/Content").
//
// Unknown keys and wrong types are errors, so a typo cannot go unnoticed. A file that is missing
// or does not parse, or any error in it, creates nothing: the message names the file and the
// line and column (parse errors) or the element's path.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Scene.h"

namespace engine::ui {

class Text;

struct LayoutResult {
  SceneObject* root = nullptr;
  std::string error;
  explicit operator bool() const { return root != nullptr; }
};

// Reading one component's settings: report problems with Fail and wire paths with Defer.
class LayoutReader {
 public:
  virtual ~LayoutReader() = default;
  virtual void Fail(const std::string& message) = 0;
  // Runs after the whole layout is built (for settings that name other objects).
  virtual void Defer(std::function<void()> fn) = 0;
  // Looks up a path below `from`; reports an error (and returns null) when it is not there.
  virtual SceneObject* Resolve(SceneObject* from, const std::string& path) = 0;
};

using LayoutComponentFn = std::function<void(SceneObject*, const nlohmann::json&, LayoutReader&)>;
// Adds a component type to layouts (e.g. the game's localized text label). A later registration
// of the same name replaces the earlier one.
void RegisterLayoutComponent(std::string type, LayoutComponentFn fn);
// Applies the "Text" settings to a label (for registered types derived from Text); the keys in
// `extraKeys` are left to the caller instead of being errors.
void ApplyTextSettings(Text& text, const nlohmann::json& settings, LayoutReader& reader,
                       std::initializer_list<const char*> extraKeys = {});

// Loads "Layouts/<name>.json" under parent. On any error nothing is created, one error is logged
// and returned.
LayoutResult LoadLayout(std::string_view name, SceneObject* parent);
// The same from text (tests, tools); sourceName appears in messages.
LayoutResult LoadLayoutFromText(std::string_view json, std::string_view sourceName, SceneObject* parent,
                                std::string_view rootName = "");
bool LayoutExists(std::string_view name);
// Forgets the parsed files kept for reuse.
void ClearLayoutCache();

}  // namespace engine::ui
