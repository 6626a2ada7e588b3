/*
 * Finds layout objects by name, reads or changes what hangs on them, and forwards sounds, tips,
 * localized text and panel opening to the game's singletons. Lookups give null on a miss, and the
 * text, fill, active and click helpers accept null, so a layout that lacks a part can be driven
 * without checks at the call. BuildPooledRow is the exception and needs a real row. No lookup
 * result is kept, so each search walks the tree again.
 */
#include "game/ui/Page_Widgets.h"

#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/AudioManager.h"
#include "game/core/LocalizationManager.h"
#include "game/data/BaseData.h"
#include "game/progression/TipsManager.h"
#include "game/ui/UIManager.h"

namespace ZorviGame::widgets {

namespace {
// Checks the object before its children, so with a repeated name a match deep under the first
// child wins over the second child itself. With activeOnly, an inactive object ends the search for
// its whole branch.
engine::SceneObject* FindImpl(engine::SceneObject* o, std::string_view name, bool activeOnly) {
  if (!o || (activeOnly && !o->activeInHierarchy())) return nullptr;
  if (o->name() == name) return o;
  for (int i = 0; i < o->childCount(); ++i)
    if (auto* hit = FindImpl(o->GetChild(i), name, activeOnly)) return hit;
  return nullptr;
}
}  // namespace

engine::SceneObject* Find(engine::SceneObject* root, std::string_view name) { return FindImpl(root, name, false); }

engine::SceneObject* FindActive(engine::SceneObject* root, std::string_view name) {
  return FindImpl(root, name, true);
}

engine::ui::Text* TextOf(engine::SceneObject* o) {
  if (!o) return nullptr;
  if (auto* t = o->GetComponent<engine::ui::Text>()) return t;
  return o->GetComponentInChildren<engine::ui::Text>(true);
}

void SetText(engine::SceneObject* o, std::string text) {
  if (auto* t = TextOf(o); t && t->GetText() != text) t->SetText(std::move(text));
}

std::string GetText(engine::SceneObject* o) {
  auto* t = TextOf(o);
  return t ? t->GetText() : std::string();
}

void SetFill(engine::SceneObject* o, float amount) {
  if (!o) return;
  if (auto* img = o->GetComponent<engine::ui::Image>()) img->fillAmount = amount;
}

void SetActive(engine::SceneObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

void BuildPooledRow(engine::SceneObject* pooled, std::string_view layout, engine::Vec2 size) {
  // Runs backwards because destroying a child shifts the later ones: removing index 2 leaves 0 and
  // 1 in place.
  for (int i = pooled->childCount() - 1; i >= 0; --i) {
    engine::SceneObject* c = pooled->GetChild(i);
    if (c->components().empty() && c->childCount() == 0) pooled->scene()->DestroyImmediate(c);
  }
  auto* rt = pooled->GetComponent<engine::ui::RectTransform>();
  if (!rt) rt = pooled->AddComponent<engine::ui::RectTransform>();
  // Equal minimum and maximum anchors make sizeDelta the row's real size, whatever its parent
  // measures.
  rt->anchorMin = rt->anchorMax = {0, 1};
  rt->pivot = {0, 1};
  rt->sizeDelta = size;
  if (const auto loaded = engine::ui::LoadLayout(layout, pooled); !loaded)
    engine::log::Error("列表条目布局加载失败:" + loaded.error);
}

engine::ui::Button* OnClick(engine::SceneObject* o, std::function<void()> action) {
  if (!o) return nullptr;
  auto* b = o->GetComponent<engine::ui::Button>();
  if (!b) b = o->AddComponent<engine::ui::Button>();
  // Listeners add up: wiring the same object twice plays the sound and runs an action twice per
  // click.
  b->onClick.AddListener([action = std::move(action)] {
    PlayClick();
    if (action) action();
  });
  return b;
}

void PlayClick() {
  auto* audio = AudioManager::Instance();
  if (audio->SoundVolume() == 1.0f) audio->PlaySound("yx_button");
}

void PlaySound(const std::string& name) { AudioManager::Instance()->PlaySound(name); }

void ShowTip(std::string_view key) { TipsManager::Instance()->ShowTips(key); }

std::string Localized(std::string_view key) { return LocalizationManager::Instance()->GetValue(key); }

std::string NeedText(const Dependy& need) {
  std::string what = Localized(need.ID);
  // Type 3 with Target 5 gives the name followed by " Lv.5"; other types give the name alone.
  if (need.Type == 3) what += " Lv." + std::to_string(need.Target);
  std::string text = Localized("你需要");
  // Only the first "**" is replaced. A text without the mark is returned unchanged and does not
  // name the requirement.
  if (auto at = text.find("**"); at != std::string::npos) text.replace(at, 2, what);
  return text;
}

bool OpenPanel(std::string_view panelName, std::shared_ptr<IUIData> data) {
  if (!engine::ui::LayoutExists(panelName)) {
    engine::log::Info("界面尚未开放:" + std::string(panelName));
    return false;
  }
  // A null panel also counts as not opened, so OpenNoDiamond then falls back to its tip.
  return UIManager::Instance()->OpenUI(panelName, UILevel::PopUI, std::move(data)) != nullptr;
}

void OpenNoDiamond() {
  if (!OpenPanel("Page_NoDiamon")) ShowTip("钻石不够了");
}

void CloseWithMotion(UIBase& panel, engine::SceneObject* target, Motion motion) {
  UIBase* self = &panel;
  panel.CloseUI([self, target, motion] {
    // Holds a bare pointer, so the panel must live until the motion has finished. A motion that
    // drops this callback leaves the panel open.
    auto done = [self] { UIManager::Instance()->CloseUI(self); };
    if (target && motion)
      motion(target, done);
    else
      done();
  });
}

}  // namespace ZorviGame::widgets
