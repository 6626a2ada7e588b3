/*
 * Turns a JSON layout, read from a file or passed in as text, into a tree of scene objects with
 * their components. The text is parsed into a document, and documents read from files are kept in
 * a cache by layout name. A loader then walks the elements depth first: it creates an object,
 * applies its rectangle, hands each component key to a reader function, and goes on to the
 * children. Readers copy checked values into the new components and put off work that names other
 * objects until the whole tree exists. The first failure is the one kept, and it ends the load:
 * the objects built so far are destroyed and the error is returned in place of a root.
 */
#include "engine/ui/LayoutLoader.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonDepth.h"
#include "engine/core/Engine.h"
#include "engine/fs/Fs.h"
#include "engine/log/Log.h"
#include "engine/render/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

using nlohmann::json;

namespace {

// A static inside a function is built on first use, so a registration made during static
// initialization of another source file still finds a live map. The map is sorted, so registered
// readers run in name order, not in order of registration.
std::map<std::string, LayoutComponentFn, std::less<>>& ComponentReaders() {
  static std::map<std::string, LayoutComponentFn, std::less<>> r;
  return r;
}

// Result of a parse: either doc is set and error is empty, or doc is null and error says why.
// Holding the document by shared_ptr lets a load go on using it even if the cache is cleared
// meanwhile.
struct Parsed {
  std::shared_ptr<json> doc;
  std::string error;
};

// Keyed by the layout name as the caller wrote it, not by file path. An entry stays until
// ClearLayoutCache, so an edit to a file already loaded is not seen before then.
std::map<std::string, std::shared_ptr<json>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<json>, std::less<>> c;
  return c;
}

std::string FileOf(std::string_view name) { return "Layouts/" + std::string(name) + ".json"; }

// Parses text and turns json exceptions into a message of the form source:line:column: reason. The
// text may hold comments, which the parser skips.
Parsed ParseText(std::string_view text, const std::string& source) {
  Parsed p;
  try {
    // Runs on the raw text before the parser does, and inside the try, so that a json exception
    // thrown here becomes an error message as well.
    assets::CheckJsonDepth(text);
    p.doc = std::make_shared<json>(json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true));
  } catch (const json::parse_error& e) {
    size_t line = 1, col = 1;
    // Finds the line and column by walking the bytes up to the reported position; columns
    // therefore count bytes, not characters. The second bound is needed because an unexpected end
    // of input is reported one past the last byte.
    for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') line++, col = 1;
      else ++col;
    }
    // The library's text starts with its own id and position, which would repeat the ones worked
    // out above. Everything up to the second ": " is dropped, or up to the first if there is only
    // one.
    std::string why = e.what();
    if (auto at = why.find(": "); at != std::string::npos) {
      auto second = why.find(": ", at + 2);
      why = why.substr(second != std::string::npos ? second + 2 : at + 2);
    }
    p.error = source + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + why;
  } catch (const json::exception& e) {
    // A number too large for a double: the reader gives no position, so take the place where the
    // number it quotes first appears.
    const std::string why = e.what();
    size_t at = std::string_view::npos;
    if (auto a = why.find('\''), b = why.rfind('\''); a != std::string::npos && b > a + 1)
      at = text.find(why.substr(a + 1, b - a - 1));
    size_t line = 1, col = 1;
    for (size_t i = 0; at != std::string_view::npos && i < at; ++i) {
      if (text[i] == '\n') line++, col = 1;
      else ++col;
    }
    // Drops the bracketed exception id and the space after it, which the library puts at the front
    // of its messages.
    p.error = source + (at == std::string_view::npos ? "" : ":" + std::to_string(line) + ":" + std::to_string(col)) +
              ": " + why.substr(why.find(']') + 2);
  }
  return p;
}

// Gets a document by layout name, from the cache or from disk. Used for top-level layouts and for
// includes, so both share one parsed copy.
Parsed ParseFile(std::string_view name) {
  // Can come before the name check because only names that passed it, and whose file parsed, are
  // ever stored.
  if (auto it = Cache().find(name); it != Cache().end()) return {it->second, {}};
  const std::string file = FileOf(name);
  if (name.empty() || !fs::IsSafeRelative(file)) return {nullptr, "layout name refused: \"" + std::string(name) + "\""};
  auto text = fs::ReadText(file);
  if (!text) return {nullptr, file + ": layout file not found"};
  Parsed p = ParseText(*text, file);
  // Failures are not stored, so a missing or broken file is read again on the next load.
  if (p.doc) Cache().emplace(std::string(name), p.doc);
  return p;
}

// Reduces a word to lower case without dashes, underscores or spaces, so "Top-Left", "top_left"
// and "topLeft" all become "topleft". The cast to unsigned char is needed because tolower is
// undefined for negative char values.
std::string Squash(std::string_view s) {
  std::string o;
  for (char c : s)
    if (c != '-' && c != '_' && c != ' ') o += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// One component's settings with checked, typed access; unknown keys are reported at the end.
class Settings {
 public:
  // A value that is not an object is reported once here. Has then returns false for every key, so
  // the getters leave their targets alone and a reader can run to its end without checking. Only a
  // reference to the json is kept, so it must outlive this object.
  Settings(const json& j, LayoutReader& r, std::string type) : j_(j), r_(r), type_(std::move(type)) {
    if (!j_.is_object()) r_.Fail(type_ + ": settings must be an object");
  }
  // Also marks the key as used, even if its value later turns out to have the wrong type; that way
  // one mistake is not reported as an unknown key too.
  bool Has(const char* k) {
    if (!j_.is_object() || !j_.contains(k)) return false;
    used_.insert(k);
    return true;
  }
  // Call only after Has returned true: at() throws when the key is missing.
  const json& Raw(const char* k) { return j_.at(k); }
  // Marks a key as known without reading it, for keys that somebody else handles.
  void Allow(const char* k) { used_.insert(k); }

  // Like the getters after it, returns true only when out was written. A missing key or a wrong
  // type leaves out as it was, which is how a component keeps its default.
  bool Bool(const char* k, bool& out) {
    if (!Has(k)) return false;
    if (!j_[k].is_boolean()) return Bad(k, "true or false");
    out = j_[k].get<bool>();
    return true;
  }
  bool Num(const char* k, float& out) {
    if (!Has(k)) return false;
    if (!j_[k].is_number()) return Bad(k, "a number");
    out = j_[k].get<float>();
    return true;
  }
  // Accepts only numbers written without fraction or exponent: 2 passes, while 2.0 is parsed as a
  // floating value and refused.
  bool Int(const char* k, int& out) {
    if (!Has(k)) return false;
    if (!j_[k].is_number_integer()) return Bad(k, "a whole number");
    out = j_[k].get<int>();
    return true;
  }
  bool Str(const char* k, std::string& out) {
    if (!Has(k)) return false;
    if (!j_[k].is_string()) return Bad(k, "a text");
    out = j_[k].get<std::string>();
    return true;
  }
  bool V2(const char* k, Vec2& out) {
    if (!Has(k)) return false;
    const json& v = j_[k];
    // A single number stands for both parts, so 4 gives {4, 4}.
    if (v.is_number()) {
      out = {v.get<float>(), v.get<float>()};
      return true;
    }
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return Bad(k, "[x, y]");
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }
  bool Col(const char* k, Color& out) {
    if (!Has(k)) return false;
    // Bad returns false, so the || reports the problem and yields the getter's false result in one
    // expression.
    return ReadColor(j_[k], out) || Bad(k, "a colour (\"#RRGGBB\", \"#RRGGBBAA\", a name or [r, g, b, a])");
  }
  // One of the listed words (compared without case, dashes or underscores).
  bool Enum(const char* k, std::initializer_list<const char*> words, int& out) {
    std::string s;
    if (!Str(k, s)) return false;
    std::string q = Squash(s);
    // The result is the word's place in the list, which callers cast to an enum. The words must
    // therefore be listed in the order of the enumerators: "Bottom_To_Top" among the slider
    // directions gives 2.
    int i = 0;
    for (const char* w : words) {
      if (Squash(w) == q) {
        out = i;
        return true;
      }
      ++i;
    }
    std::string list;
    for (const char* w : words) list += (list.empty() ? "" : ", ") + std::string(w);
    r_.Fail(type_ + "." + k + ": \"" + s + "\" is not one of " + list);
    return false;
  }
  // Call after the last getter, since any key not asked for by then counts as unknown. The keys
  // "//" and "comment" are let through so that authors can leave notes.
  void Finish() {
    if (!j_.is_object()) return;
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!used_.count(it.key()) && it.key() != "//" && it.key() != "comment")
        r_.Fail(type_ + ": unknown setting \"" + it.key() + "\"");
  }

  static bool ReadColor(const json& v, Color& out) {
    if (v.is_string()) {
      auto c = render::ParseColor(v.get<std::string>());
      if (!c) return false;
      out = *c;
      return true;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Starts with alpha 1, so [1, 0, 0] gives an opaque {1, 0, 0, 1}. The values collect in a
      // local array, so out is untouched if a later entry is not a number.
      float c[4] = {1, 1, 1, 1};
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        c[i] = v[i].get<float>();
      }
      out = {c[0], c[1], c[2], c[3]};
      return true;
    }
    return false;
  }

 private:
  bool Bad(const char* k, const char* what) {
    r_.Fail(type_ + "." + k + ": expected " + what);
    return false;
  }
  const json& j_;
  LayoutReader& r_;
  std::string type_;
  std::set<std::string> used_;
};

// Listed row by row from the top; the index is cast to TextAnchor, so the order must not change.
const std::initializer_list<const char*> kAlignments = {"upper-left", "upper-center", "upper-right",
                                                         "middle-left", "middle-center", "middle-right",
                                                         "lower-left", "lower-center", "lower-right"};

// Like Enum over kAlignments, but also takes short forms. "Top" is squashed to "top", mapped to
// "uppercenter" and found at index 1; "center" becomes "middlecenter" at index 4.
bool ReadAlignment(Settings& s, const char* key, TextAnchor& out) {
  std::string v;
  if (!s.Has(key)) return false;
  if (!s.Raw(key).is_string()) {
    int dummy;
    return s.Enum(key, kAlignments, dummy);  // reports the type error
  }
  std::string q = Squash(s.Raw(key).get<std::string>());
  if (q == "center" || q == "middle") q = "middlecenter";
  static const std::map<std::string, std::string> alias = {{"topleft", "upperleft"}, {"top", "uppercenter"},
                                                           {"topright", "upperright"}, {"left", "middleleft"},
                                                           {"right", "middleright"}, {"bottomleft", "lowerleft"},
                                                           {"bottom", "lowercenter"}, {"bottomright", "lowerright"},
                                                           {"topcenter", "uppercenter"}, {"bottomcenter", "lowercenter"}};
  if (auto it = alias.find(q); it != alias.end()) q = it->second;
  int i = 0;
  for (const char* w : kAlignments) {
    if (Squash(w) == q) {
      out = static_cast<TextAnchor>(i);
      return true;
    }
    ++i;
  }
  // No word matched, so Enum cannot match either; it is called for its error message listing the
  // allowed words.
  int dummy;
  return s.Enum(key, kAlignments, dummy);
}

// A single number applies to all four sides. The array order is left, right, top, bottom, unlike
// an element's "inset", which goes left, top, right, bottom.
void ReadPadding(Settings& s, RectOffset& p, LayoutReader& r) {
  if (!s.Has("padding")) return;
  const json& v = s.Raw("padding");
  if (v.is_number()) {
    float f = v.get<float>();
    p = {f, f, f, f};
  } else if (v.is_array() && v.size() == 4 && std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); })) {
    p = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
  } else {
    r.Fail("padding: expected a number or [left, right, top, bottom]");
  }
}

void GraphicCommon(Settings& s, Graphic& g) {
  s.Col("color", g.color);
  s.Bool("raycastTarget", g.raycastTarget);
  s.Str("material", g.material);
}

void SelectableCommon(Settings& s, Selectable& sel, SceneObject* o, LayoutReader& r) {
  s.Bool("interactable", sel.interactable);
  s.Col("normalColor", sel.normalColor);
  s.Col("pressedColor", sel.pressedColor);
  s.Col("disabledColor", sel.disabledColor);
  std::string target;
  if (s.Str("target", target)) {
    // The target may be a child that does not exist yet, so the lookup waits. The path and object
    // are captured by value, while the component and reader are captured by reference and must
    // stay alive until deferred work has run.
    r.Defer([&sel, o, target, &r] {
      if (SceneObject* t = r.Resolve(o, target)) {
        if (auto* g = t->GetComponent<Graphic>()) sel.SetTargetGraphic(g);
        else r.Fail("target \"" + target + "\" has no graphic");
      }
    });
  } else {
    // Without a "target" the object's own graphic is used, unless one has been set by the time
    // this runs.
    r.Defer([&sel, o] {
      if (!sel.targetGraphic()) sel.SetTargetGraphic(o->GetComponent<Graphic>());
    });
  }
}

// Wires a path setting once everything exists.
template <class T>
void Wire(LayoutReader& r, SceneObject* o, const std::string& path, const char* what, T** slot) {
  // The path is copied because the caller's string is gone when this runs. what and slot are plain
  // pointers: callers pass a literal and the address of a field in a component that lives in the
  // tree. A failed lookup leaves the slot unchanged.
  r.Defer([&r, o, path, what, slot] {
    SceneObject* t = r.Resolve(o, path);
    if (!t) return;
    T* c = t->GetComponent<T>();
    if (!c) {
      r.Fail(std::string(what) + " \"" + path + "\" lacks the component it needs");
      return;
    }
    *slot = c;
  });
}

void ReadImage(SceneObject* o, const json& j, LayoutReader& r) {
  // An Image already on the object is reused, so it does not get a second one.
  auto* img = o->GetComponent<Image>() ? o->GetComponent<Image>() : o->AddComponent<Image>();
  Settings s(j, r, "Image");
  GraphicCommon(s, *img);
  s.Str("sprite", img->sprite);
  int v;
  if (s.Enum("type", {"simple", "filled"}, v)) img->type = static_cast<ImageType>(v);
  if (s.Enum("fillMethod", {"horizontal", "vertical", "radial"}, v)) img->fillMethod = static_cast<FillMethod>(v);
  if (s.Has("fillOrigin")) {
    const json& fo = s.Raw("fillOrigin");
    if (fo.is_number_integer()) {
      // Out-of-range numbers are clamped without an error: 7 becomes 3 and -1 becomes 0.
      img->fillOrigin = std::clamp(fo.get<int>(), 0, 3);
    } else if (fo.is_string()) {
      std::string q = Squash(fo.get<std::string>());
      // The same side has a different number for radial fills, so fillMethod has to be read before
      // this. For example "top" is 1 for a vertical fill but 2 for a radial one, and "left" is 0
      // or 3.
      bool radial = img->fillMethod == FillMethod::Radial360;
      if (q == "left") img->fillOrigin = radial ? 3 : 0;
      else if (q == "right") img->fillOrigin = 1;
      else if (q == "bottom") img->fillOrigin = 0;
      else if (q == "top") img->fillOrigin = radial ? 2 : 1;
      else r.Fail("Image.fillOrigin: \"" + fo.get<std::string>() + "\" is not left, right, bottom or top");
    } else {
      r.Fail("Image.fillOrigin: expected 0-3 or a side");
    }
  }
  // Giving a fillAmount implies a filled image, so "type" can be left out. An explicit type wins:
  // "simple" with a fillAmount of 0.5 stays simple.
  if (s.Num("fillAmount", img->fillAmount)) img->type = s.Has("type") ? img->type : ImageType::Filled;
  s.Bool("clockwise", img->fillClockwise);
  s.Bool("preserveAspect", img->preserveAspect);
  s.Num("cornerRadius", img->cornerRadius);
  s.Finish();
}

void ReadTextSettings(Text& t, const json& j, LayoutReader& r, std::initializer_list<const char*> extra) {
  Settings s(j, r, "Text");
  // The caller's own keys are marked first, so that Finish does not report them as unknown.
  for (const char* k : extra) s.Allow(k);
  GraphicCommon(s, t);
  s.Str("text", t.text);
  s.Num("fontSize", t.fontSize);
  ReadAlignment(s, "alignment", t.alignment);
  s.Bool("richText", t.richText);
  bool b;
  // The setting is a yes or no in the file but an enum in the component. b holds a value only when
  // Bool returned true.
  if (s.Bool("wrap", b)) t.horizontalOverflow = b ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
  if (s.Bool("truncate", b)) t.verticalOverflow = b ? VerticalWrapMode::Truncate : VerticalWrapMode::Overflow;
  s.Num("lineSpacing", t.lineSpacing);
  s.Bool("bold", t.bold);
  s.Num("outline", t.outlineWidth);
  s.Col("outlineColor", t.outlineColor);
  s.Finish();
}

void ReadText(SceneObject* o, const json& j, LayoutReader& r) {
  auto* t = o->GetComponent<Text>() ? o->GetComponent<Text>() : o->AddComponent<Text>();
  ReadTextSettings(*t, j, r, {});
}

void ReadButton(SceneObject* o, const json& j, LayoutReader& r) {
  auto* b = o->AddComponent<Button>();
  Settings s(j, r, "Button");
  SelectableCommon(s, *b, o, r);
  s.Finish();
}

void ReadToggleGroup(SceneObject* o, const json& j, LayoutReader& r) {
  auto* g = o->AddComponent<ToggleGroup>();
  Settings s(j, r, "ToggleGroup");
  s.Bool("allowSwitchOff", g->allowSwitchOff);
  s.Finish();
}

void ReadToggle(SceneObject* o, const json& j, LayoutReader& r) {
  auto* t = o->AddComponent<Toggle>();
  Settings s(j, r, "Toggle");
  SelectableCommon(s, *t, o, r);
  bool on = false;
  s.Bool("isOn", on);
  std::string group, graphic;
  if (s.Str("graphic", graphic)) Wire<Graphic>(r, o, graphic, "graphic", &t->graphic);
  s.Str("group", group);
  s.Finish();
  // Waits for the whole tree because the group may be on an object created later. A toggle without
  // "isOn" is explicitly set to off, and the state is set before the toggle joins its group.
  r.Defer([t, o, group, on, &r] {
    t->SetIsOnWithoutNotify(on);
    if (!group.empty()) {
      // Groups are usually the toggles' parent or an ancestor: look from the layout's top.
      SceneObject* g = nullptr;
      // Starts at the toggle and climbs one parent at a time, so the nearest match wins. The climb
      // does not stop at the layout's root but goes on into the objects it was loaded under. The
      // first object found must have the ToggleGroup; the search does not continue past one that
      // lacks it.
      for (SceneObject* p = o; p && !g; p = p->parent()) g = p->Find(group);
      // Here "." means the toggle's parent, whereas in Resolve it means the element itself.
      if (!g && group == ".") g = o->parent();
      auto* tg = g ? g->GetComponent<ToggleGroup>() : nullptr;
      if (!tg) {
        r.Fail("group \"" + group + "\" has no ToggleGroup");
        return;
      }
      t->SetGroup(tg);
    }
  });
}

void ReadSlider(SceneObject* o, const json& j, LayoutReader& r) {
  auto* sl = o->AddComponent<Slider>();
  Settings s(j, r, "Slider");
  SelectableCommon(s, *sl, o, r);
  s.Num("min", sl->minValue);
  s.Num("max", sl->maxValue);
  s.Bool("wholeNumbers", sl->wholeNumbers);
  int v;
  if (s.Enum("direction", {"left-to-right", "right-to-left", "bottom-to-top", "top-to-bottom"}, v))
    sl->direction = static_cast<SliderDirection>(v);
  std::string fill, handle;
  if (s.Str("fill", fill)) Wire<RectTransform>(r, o, fill, "fill", &sl->fillRect);
  if (s.Str("handle", handle)) Wire<RectTransform>(r, o, handle, "handle", &sl->handleRect);
  // Read after "min", so a slider with a min of 5 and no "value" starts at 5.
  float value = sl->minValue;
  s.Num("value", value);
  s.Finish();
  // Deferred functions run in the order they were added, so fill and handle, queued above, are
  // wired before the value is set.
  r.Defer([sl, value] { sl->SetValueWithoutNotify(value); });
}

void ReadCanvasGroup(SceneObject* o, const json& j, LayoutReader& r) {
  auto* g = o->AddComponent<CanvasGroup>();
  Settings s(j, r, "CanvasGroup");
  s.Num("alpha", g->alpha);
  s.Bool("interactable", g->interactable);
  s.Bool("blocksRaycasts", g->blocksRaycasts);
  s.Bool("ignoreParentGroups", g->ignoreParentGroups);
  s.Finish();
}

void ReadScrollRect(SceneObject* o, const json& j, LayoutReader& r) {
  auto* sr = o->AddComponent<ScrollRect>();
  Settings s(j, r, "ScrollRect");
  std::string content, viewport;
  if (s.Str("content", content)) Wire<RectTransform>(r, o, content, "content", &sr->content);
  if (s.Str("viewport", viewport)) Wire<RectTransform>(r, o, viewport, "viewport", &sr->viewport);
  s.Bool("horizontal", sr->horizontal);
  s.Bool("vertical", sr->vertical);
  int v;
  if (s.Enum("movement", {"unrestricted", "elastic", "clamped"}, v)) sr->movementType = static_cast<MovementType>(v);
  s.Bool("inertia", sr->inertia);
  s.Num("elasticity", sr->elasticity);
  s.Num("decelerationRate", sr->decelerationRate);
  s.Num("scrollSensitivity", sr->scrollSensitivity);
  s.Finish();
}

// The mask has no settings, but its json still goes through Settings so that a stray key or a
// value that is not an object is reported.
void ReadMask(SceneObject* o, const json& j, LayoutReader& r) {
  o->AddComponent<RectMask2D>();
  Settings s(j, r, "RectMask2D");
  s.Finish();
}

void ReadHV(SceneObject* o, const json& j, LayoutReader& r, bool vertical) {
  // The cast gives both branches a common pointer type; the two group classes are siblings and
  // would not convert to each other.
  HorizontalOrVerticalLayoutGroup* g = vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(o->AddComponent<VerticalLayoutGroup>())
                                                : o->AddComponent<HorizontalLayoutGroup>();
  Settings s(j, r, vertical ? "VerticalLayoutGroup" : "HorizontalLayoutGroup");
  ReadPadding(s, g->padding, r);
  s.Num("spacing", g->spacing);
  ReadAlignment(s, "childAlignment", g->childAlignment);
  s.Bool("controlWidth", g->childControlWidth);
  s.Bool("controlHeight", g->childControlHeight);
  s.Bool("expandWidth", g->childForceExpandWidth);
  s.Bool("expandHeight", g->childForceExpandHeight);
  s.Bool("reverse", g->reverseArrangement);
  s.Finish();
}

void ReadGrid(SceneObject* o, const json& j, LayoutReader& r) {
  auto* g = o->AddComponent<GridLayoutGroup>();
  Settings s(j, r, "GridLayoutGroup");
  ReadPadding(s, g->padding, r);
  s.V2("cellSize", g->cellSize);
  // A pair here, or one number for both directions, while "spacing" in the row and column groups
  // is a plain number.
  s.V2("spacing", g->cellSpacing);
  s.Int("columns", g->constraintCount);
  ReadAlignment(s, "childAlignment", g->childAlignment);
  s.Finish();
}

void ReadLayoutElement(SceneObject* o, const json& j, LayoutReader& r) {
  auto* e = o->AddComponent<LayoutElement>();
  Settings s(j, r, "LayoutElement");
  s.Bool("ignoreLayout", e->ignoreLayout);
  s.Num("minWidth", e->minWidth);
  s.Num("minHeight", e->minHeight);
  s.Num("preferredWidth", e->preferredWidth);
  s.Num("preferredHeight", e->preferredHeight);
  s.Num("flexibleWidth", e->flexibleWidth);
  s.Num("flexibleHeight", e->flexibleHeight);
  s.Finish();
}

void ReadFitter(SceneObject* o, const json& j, LayoutReader& r) {
  auto* f = o->AddComponent<ContentSizeFitter>();
  Settings s(j, r, "ContentSizeFitter");
  int v;
  if (s.Enum("horizontal", {"unconstrained", "min", "preferred"}, v)) f->horizontalFit = static_cast<FitMode>(v);
  if (s.Enum("vertical", {"unconstrained", "min", "preferred"}, v)) f->verticalFit = static_cast<FitMode>(v);
  s.Finish();
}

void ReadInputField(SceneObject* o, const json& j, LayoutReader& r) {
  auto* f = o->AddComponent<InputField>();
  Settings s(j, r, "InputField");
  SelectableCommon(s, *f, o, r);
  int v;
  if (s.Enum("contentType", {"standard", "integer", "decimal", "alphanumeric", "name", "email", "password", "pin"}, v))
    f->contentType = static_cast<ContentType>(v);
  bool multi = false;
  if (s.Bool("multiLine", multi)) f->lineType = multi ? LineType::MultiLineNewline : LineType::SingleLine;
  s.Int("characterLimit", f->characterLimit);
  s.Bool("readOnly", f->readOnly);
  std::string textPath, placeholder, text;
  if (s.Str("textComponent", textPath)) Wire<Text>(r, o, textPath, "textComponent", &f->textComponent);
  if (s.Str("placeholder", placeholder)) Wire<Graphic>(r, o, placeholder, "placeholder", &f->placeholder);
  s.Str("text", text);
  s.Finish();
  // Queued after the wiring of textComponent and placeholder, so both are in place when the text
  // is set. A missing "text" sets an empty one.
  r.Defer([f, text] { f->SetTextWithoutNotify(text); });
}

void ReadShadow(SceneObject* o, const json& j, LayoutReader& r, bool outline) {
  Shadow* sh = outline ? o->AddComponent<Outline>() : o->AddComponent<Shadow>();
  Settings s(j, r, outline ? "Outline" : "Shadow");
  s.Col("color", sh->effectColor);
  s.V2("distance", sh->effectDistance);
  s.Finish();
}

void ReadCanvas(SceneObject* o, const json& j, LayoutReader& r) {
  auto* c = o->AddComponent<Canvas>();
  Settings s(j, r, "Canvas");
  int v;
  // Index 0 is "screen" and 1 is "world"; the index is mapped by hand here instead of being cast.
  if (s.Enum("renderMode", {"screen", "world"}, v)) c->renderMode = v ? RenderMode::WorldSpace : RenderMode::ScreenSpaceOverlay;
  s.V2("referenceResolution", c->referenceResolution);
  s.Int("sortingOrder", c->sortingOrder);
  s.Finish();
}

using Builtin = void (*)(SceneObject*, const json&, LayoutReader&);

// Graphics first, so that buttons and toggles find theirs whatever the key order.
const std::vector<std::pair<const char*, Builtin>>& Builtins() {
  // This order, not the order in the file, decides which component is added first. An entry here
  // is all a new built-in needs, since the check for unknown keys goes through the same list.
  static const std::vector<std::pair<const char*, Builtin>> b = {
      {"Canvas", ReadCanvas},
      {"Image", ReadImage},
      {"Text", ReadText},
      {"CanvasGroup", ReadCanvasGroup},
      {"RectMask2D", ReadMask},
      {"Shadow", [](SceneObject* o, const json& j, LayoutReader& r) { ReadShadow(o, j, r, false); }},
      {"Outline", [](SceneObject* o, const json& j, LayoutReader& r) { ReadShadow(o, j, r, true); }},
      {"LayoutElement", ReadLayoutElement},
      {"VerticalLayoutGroup", [](SceneObject* o, const json& j, LayoutReader& r) { ReadHV(o, j, r, true); }},
      {"HorizontalLayoutGroup", [](SceneObject* o, const json& j, LayoutReader& r) { ReadHV(o, j, r, false); }},
      {"GridLayoutGroup", ReadGrid},
      {"ContentSizeFitter", ReadFitter},
      {"ToggleGroup", ReadToggleGroup},
      {"Button", ReadButton},
      {"Toggle", ReadToggle},
      {"Slider", ReadSlider},
      {"ScrollRect", ReadScrollRect},
      {"InputField", ReadInputField},
  };
  return b;
}

// Keys that belong to the element itself. Any other key must name a component, so a new element
// key has to be added here or Build will refuse it.
const std::set<std::string, std::less<>> kNodeKeys = {"name",   "active", "layer",    "anchor",   "anchorMin",
                                                      "anchorMax", "pivot", "pos",     "size",     "inset",
                                                      "scale",  "rotation", "children", "include", "//",
                                                      "comment"};

struct Preset {
  const char* name;
  Vec2 min, max, pivot;
};
// Anchors are fractions of the parent with y going up, so {0, 1} is the top left corner. Where min
// and max differ on an axis the element stretches along it: "stretch-top" spans x from 0 to 1 and
// stays pinned at y = 1.
constexpr Preset kPresets[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},    {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},             {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},              {"top-left", {0, 1}, {0, 1}, {0, 1}},
    {"top-right", {1, 1}, {1, 1}, {1, 1}},                   {"bottom-left", {0, 0}, {0, 0}, {0, 0}},
    {"bottom-right", {1, 0}, {1, 0}, {1, 0}},                {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
    {"stretch-top", {0, 1}, {1, 1}, {0.5f, 1}},              {"stretch-middle", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
    {"stretch-bottom", {0, 0}, {1, 0}, {0.5f, 0}},           {"stretch-left", {0, 0}, {0, 1}, {0, 0.5f}},
    {"stretch-center", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}},  {"stretch-right", {1, 0}, {1, 1}, {1, 0.5f}},
};

// State of a single load. It serves as the LayoutReader for all component readers, so their
// failures and deferred work end up here.
class Loader : public LayoutReader {
 public:
  Loader(Scene& scene, std::string file) : scene_(scene), file_(std::move(file)) {}

  // Keeps only the first message, since later ones are often just its consequences. The text has
  // the form file: Panel/Row/Label: message.
  void Fail(const std::string& message) override {
    if (!error_.empty()) return;
    const std::string where = Path();
    error_ = file_ + ": " + (where.empty() ? std::string() : where + ": ") + message;
  }
  // The element's path is saved with the function because path_ has been unwound by the time it
  // runs.
  void Defer(std::function<void()> fn) override { deferred_.push_back({std::move(fn), Path()}); }
  SceneObject* Resolve(SceneObject* from, const std::string& path) override {
    SceneObject* o = path == "." ? from : from->Find(path);
    if (!o) Fail("no object \"" + path + "\" below " + from->name());
    return o;
  }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  // Creates one element and, through recursion, everything below it. Returns the object even when
  // something inside it failed, so that the caller can destroy the partial tree; null means that
  // nothing was created for this element.
  SceneObject* Build(const json& node, SceneObject* parent, const std::string& defaultName) {
    if (failed()) return nullptr;
    if (!node.is_object()) {
      Fail("an element must be an object");
      return nullptr;
    }
    // An included layout, with this element's keys on top of it.
    json merged;
    const json* n = &node;
    if (node.contains("include")) {
      if (!node["include"].is_string()) {
        Fail("include: expected a layout name");
        return nullptr;
      }
      std::string inc = node["include"].get<std::string>();
      // includes_ holds only the includes being expanded right now, so using one layout twice side
      // by side is fine, while using it inside itself is refused. A chain that already holds more
      // than 16 names is refused with the same message.
      if (std::find(includes_.begin(), includes_.end(), inc) != includes_.end() || includes_.size() > 16) {
        Fail("include \"" + inc + "\" includes itself");
        return nullptr;
      }
      Parsed p = ParseFile(inc);
      if (!p.doc) {
        Fail("include \"" + inc + "\": " + p.error);
        return nullptr;
      }
      if (!p.doc->is_object()) {
        Fail("include \"" + inc + "\": the layout is not an element");
        return nullptr;
      }
      // Works on a copy, because the parsed document is shared through the cache and the changes
      // below must not reach other uses.
      merged = *p.doc;
      // Without a name in the included file or beside the include, the object is called after the
      // included layout.
      if (!merged.contains("name")) merged["name"] = inc;
      for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "include") continue;
        // Children are added to the included ones: two in the file and one here make three, with
        // the one from here last.
        if (it.key() == "children" && merged.contains("children") && merged["children"].is_array() && it->is_array()) {
          for (const auto& c : *it) merged["children"].push_back(c);
          continue;
        }
        // Other keys replace the included value as a whole. An "Image" beside the include drops
        // all the included Image settings instead of merging with them.
        merged[it.key()] = *it;
      }
      merged.erase("include");
      includes_.push_back(inc);
      // merged is gone once this call returns, before deferred work runs, so a deferred function
      // must copy what it needs from its settings and not keep a reference to them.
      SceneObject* o = Build(merged, parent, defaultName);
      includes_.pop_back();
      return o;
    }
    std::string name = defaultName.empty() ? "GameObject" : defaultName;
    if (n->contains("name")) {
      if (!(*n)["name"].is_string()) {
        Fail("name: expected a text");
        return nullptr;
      }
      name = (*n)["name"].get<std::string>();
    }
    SceneObject* o = scene_.CreateObject(name, parent);
    // Pushed before any key is checked, so that failures from here on name this element.
    path_.push_back(name);
    for (auto it = n->begin(); it != n->end(); ++it) {
      if (kNodeKeys.count(it.key())) continue;
      bool known = ComponentReaders().count(it.key()) > 0;
      for (auto& [k, fn] : Builtins()) known = known || it.key() == k;
      if (!known) Fail("unknown key or component \"" + it.key() + "\"");
    }
    // Comes before the components so that the rectangle is in place when their readers run.
    auto* rt = o->GetComponent<RectTransform>() ? o->GetComponent<RectTransform>() : o->AddComponent<RectTransform>();
    ApplyRect(*n, *o, *rt);
    for (auto& [k, fn] : Builtins())
      if (!failed() && n->contains(k)) fn(o, (*n)[k], *this);
    // Registered types run after all built-in ones. One registered under a built-in name runs in
    // addition to it, not instead of it.
    for (auto& [k, fn] : ComponentReaders())
      if (!failed() && n->contains(k)) fn(o, (*n)[k], *this);
    if (n->contains("children")) {
      const json& kids = (*n)["children"];
      if (!kids.is_array()) Fail("children: expected an array");
      else
        for (const auto& c : kids) {
          if (failed()) break;
          Build(c, o, "GameObject");
        }
    }
    if (n->contains("active")) {
      if (!(*n)["active"].is_boolean()) Fail("active: expected true or false");
      else if (!(*n)["active"].get<bool>()) inactive_.push_back(o);
    }
    path_.pop_back();
    return o;
  }

  // Runs the queued work in order and stops at the first failure. Call it once, after the whole
  // tree is built.
  void RunDeferred() {
    for (size_t i = 0; i < deferred_.size() && !failed(); ++i) {
      // Makes Path report the element that queued the work, so an error found now still points to
      // the right place.
      pathText_ = deferred_[i].second;
      deferred_[i].first();
    }
    pathText_.clear();
    // An element is noted after its children, so walking backwards hides a parent before anything
    // inside it.
    for (auto it = inactive_.rbegin(); it != inactive_.rend(); ++it) (*it)->SetActive(false);
  }

 private:
  std::string Path() const {
    if (!pathText_.empty()) return pathText_;
    std::string p;
    for (const auto& s : path_) p += (p.empty() ? "" : "/") + s;
    return p;
  }

  // The order matters: the preset comes first, explicit anchors override it, and the stretch flags
  // and default size depend on the final anchors. Finish is not called, because component keys
  // share this object; Build does that check.
  void ApplyRect(const json& n, SceneObject& o, RectTransform& rt) {
    Settings s(n, *this, "element");
    bool stretchX = false, stretchY = false;
    std::string anchor;
    if (s.Str("anchor", anchor)) {
      bool found = false;
      for (const auto& p : kPresets)
        if (Squash(p.name) == Squash(anchor)) {
          rt.anchorMin = p.min;
          rt.anchorMax = p.max;
          rt.pivot = p.pivot;
          found = true;
        }
      if (!found) Fail("anchor: unknown preset \"" + anchor + "\"");
    }
    s.V2("anchorMin", rt.anchorMin);
    s.V2("anchorMax", rt.anchorMax);
    s.V2("pivot", rt.pivot);
    stretchX = rt.anchorMin.x != rt.anchorMax.x;
    stretchY = rt.anchorMin.y != rt.anchorMax.y;
    // sizeDelta is added to the span between the anchors, so 0 fills a stretched axis and 100 is
    // the default length of a fixed one. "stretch-top" gives {0, 100}.
    rt.sizeDelta = {stretchX ? 0.0f : 100.0f, stretchY ? 0.0f : 100.0f};
    s.V2("pos", rt.anchoredPosition);
    s.V2("size", rt.sizeDelta);
    if (s.Has("inset")) {
      const json& v = s.Raw("inset");
      if (v.is_array() && v.size() == 4 && std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); })) {
        float l = v[0].get<float>(), t = v[1].get<float>(), r = v[2].get<float>(), b = v[3].get<float>();
        // Starting from the current offsets keeps what "pos" and "size" gave to an axis that does
        // not stretch; inset values for such an axis are ignored.
        Vec2 mn = rt.offsetMin(), mx = rt.offsetMax();
        if (stretchX) mn.x = l, mx.x = -r;
        // Offsets are measured from the anchors with y going up, so right and top turn negative.
        // [10, 20, 30, 40] on a full stretch gives a minimum of {10, 40} and a maximum of {-30,
        // -20}.
        if (stretchY) mn.y = b, mx.y = -t;
        rt.SetOffsets(mn, mx);
      } else {
        Fail("inset: expected [left, top, right, bottom]");
      }
    }
    if (s.Has("scale")) {
      const json& v = s.Raw("scale");
      if (v.is_number()) o.SetLocalScale({v.get<float>(), v.get<float>(), 1});
      else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        o.SetLocalScale({v[0].get<float>(), v[1].get<float>(), 1});
      else Fail("scale: expected a number or [x, y]");
    }
    float rot = 0;
    if (s.Num("rotation", rot)) o.SetLocalEulerAngles({0, 0, rot});
    int layer = 0;
    if (s.Int("layer", layer)) o.SetLayer(layer);
  }

  Scene& scene_;
  std::string file_;
  std::string error_;
  std::vector<std::string> path_;
  // Set only while deferred work runs; when not empty it takes the place of path_.
  std::string pathText_;
  std::vector<std::pair<std::function<void()>, std::string>> deferred_;
  std::vector<std::string> includes_;
  std::vector<SceneObject*> inactive_;
};

// Runs one load from start to end and cleans up after it. The failure check is repeated after the
// deferred work because a path that cannot be resolved shows up only there.
LayoutResult Build(const json& doc, const std::string& source, SceneObject* parent, const std::string& rootName,
                   Scene& scene) {
  LayoutResult out;
  Loader loader(scene, source);
  SceneObject* root = loader.Build(doc, parent, rootName);
  if (!loader.failed()) loader.RunDeferred();
  if (loader.failed()) {
    // root is null if the load failed before the first object was created.
    if (root) scene.DestroyImmediate(root);
    out.error = loader.error();
    log::Error("layout " + out.error);
    return out;
  }
  out.root = root;
  return out;
}

}  // namespace

void RegisterLayoutComponent(std::string type, LayoutComponentFn fn) { ComponentReaders()[std::move(type)] = std::move(fn); }

void ApplyTextSettings(Text& text, const json& settings, LayoutReader& reader, std::initializer_list<const char*> extraKeys) {
  ReadTextSettings(text, settings, reader, extraKeys);
}

// Tells only that the file is there. It does not parse it, so a layout that exists can still fail
// to load.
bool LayoutExists(std::string_view name) {
  const std::string file = FileOf(name);
  return !name.empty() && fs::IsSafeRelative(file) && fs::Exists(file);
}

// Objects already built from these documents are not affected; the next load reads the files
// again.
void ClearLayoutCache() { Cache().clear(); }

LayoutResult LoadLayout(std::string_view name, SceneObject* parent) {
  Parsed p = ParseFile(name);
  if (!p.doc) {
    log::Error("layout " + p.error);
    return {nullptr, p.error};
  }
  // The parent's scene is used if there is a parent, otherwise the current engine's. With neither
  // there is nowhere to create objects.
  Scene* scene = parent ? parent->scene() : (Engine::HasCurrent() ? &Engine::Current().scene() : nullptr);
  if (!scene) return {nullptr, "no scene to load the layout into"};
  return Build(*p.doc, FileOf(name), parent, std::string(name), *scene);
}

// Text layouts do not enter the cache, though files they include do. With an empty rootName the
// root is called "GameObject" unless the document names it.
LayoutResult LoadLayoutFromText(std::string_view text, std::string_view sourceName, SceneObject* parent,
                                std::string_view rootName) {
  Parsed p = ParseText(text, std::string(sourceName));
  if (!p.doc) {
    log::Error("layout " + p.error);
    return {nullptr, p.error};
  }
  Scene* scene = parent ? parent->scene() : (Engine::HasCurrent() ? &Engine::Current().scene() : nullptr);
  if (!scene) return {nullptr, "no scene to load the layout into"};
  return Build(*p.doc, std::string(sourceName), parent, std::string(rootName), *scene);
}

}  // namespace engine::ui
