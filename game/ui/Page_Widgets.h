#pragma once
// Small helpers the panels use on their layouts: widgets by name anywhere below a panel (hidden
// ones included), texts, button wiring, and the common sounds and tips.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Scene.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace ZorviGame {
struct IUIData;
struct Dependy;
class UIBase;
}

namespace ZorviGame::widgets {

// The first object named `name` in root's subtree (root included, depth first, hidden ones too).
engine::SceneObject* Find(engine::SceneObject* root, std::string_view name);
// The first *active* object named `name` in root's subtree (root included).
engine::SceneObject* FindActive(engine::SceneObject* root, std::string_view name);

template <class T>
T* Get(engine::SceneObject* root, std::string_view name) {
  engine::SceneObject* o = Find(root, name);
  return o ? o->GetComponent<T>() : nullptr;
}

// The label on the object (or the first one below it).
engine::ui::Text* TextOf(engine::SceneObject* o);
// Writes the label only when the text differs from what it shows.
void SetText(engine::SceneObject* o, std::string text);
std::string GetText(engine::SceneObject* o);
void SetFill(engine::SceneObject* o, float amount);
void SetActive(engine::SceneObject* o, bool on);

// Gives a pooled list row its widgets the first time it is taken: the placeholder parts of the
// pool's template go, the row gets its size (anchored at the top left) and the layout `layout`.
void BuildPooledRow(engine::SceneObject* pooled, std::string_view layout, engine::Vec2 size);

// Adds the click action to the button on the object (made when the layout has none). Null for a
// missing object.
engine::ui::Button* OnClick(engine::SceneObject* o, std::function<void()> action);

// The click sound of every button: only at full sound volume.
void PlayClick();
// A sound effect by name.
void PlaySound(const std::string& name);
// The on-screen tip with a localized key.
void ShowTip(std::string_view key);
// The localized text of a key.
std::string Localized(std::string_view key);

// "You need: **" for a requirement: its localized ID, and the level it asks for when it asks for
// a building's level (the building itself may well stand already).
std::string NeedText(const Dependy& need);

// Opens a panel by name at PopUI when the game has it (its layout ships); a panel still to come
// opens nothing and writes one log line, so a button never leaves an empty panel behind that
// would hold the camera lock and the tutorial's pop-up count.
bool OpenPanel(std::string_view panelName, std::shared_ptr<IUIData> data = nullptr);
// Too few diamonds: the diamond offer, or the tip "钻石不够了" while the game has no offer panel.
void OpenNoDiamond();

// The panel's closing: when it accepts a close, `motion` runs on target (none: at once) and the
// panel closes at its end.
using Motion = void (*)(engine::SceneObject*, std::function<void()>);
void CloseWithMotion(UIBase& panel, engine::SceneObject* target, Motion motion);

}  // namespace ZorviGame::widgets
