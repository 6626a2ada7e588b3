#pragma once
// A fresh game with the playable panels, driven the way a player drives it: widgets are found by
// name under the UI root and tapped at their place on the screen; text is typed into fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/GameWorld.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "game/core/EventManager.h"
#include "game/progression/GuideID.h"
#include "game/ui/Page_Playable.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/WorldComponents.h"

namespace playable {

// Counts the sends of events and keeps their arguments.
struct EventLog {
  std::map<ZorviGame::EventID, int> counts;
  std::vector<std::pair<ZorviGame::EventID, ZorviGame::EventArgs>> sent;
  std::vector<ZorviGame::EventManager::Registration> regs;
  explicit EventLog(std::initializer_list<ZorviGame::EventID> ids) {
    for (auto id : ids)
      regs.push_back(ZorviGame::EventManager::Instance()->Register(
          id, ZorviGame::EventHandler(this, static_cast<int>(id), [this](int e, const ZorviGame::EventArgs& a) {
            ++counts[ZorviGame::EventID(e)];
            sent.emplace_back(ZorviGame::EventID(e), a);
          })));
  }
  int operator[](ZorviGame::EventID id) const {
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
  }
  // The integer arguments of the FinishOneGuide sends, in order.
  std::vector<int> GuideSteps() const {
    std::vector<int> out;
    for (auto& [id, args] : sent)
      if (id == ZorviGame::EventID::FinishOneGuide && !args.empty())
        if (auto* v = std::any_cast<int>(&args.front())) out.push_back(*v);
    return out;
  }
};

class PlayableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::Reset();
    engine::device::SetReachabilityOverride(engine::device::Reachability::ReachableViaLocalAreaNetwork);
    ZorviGame::RegisterPlayablePanels();
  }
  void TearDown() override { engine::device::SetReachabilityOverride(std::nullopt); }

  // The game from an empty store (the launcher opens the loading screen and the sign-up page).
  void StartFresh() { world.Start(); }
  // A signed-up player past the first tutorial, with the resort on the map.
  void StartSignedUp(bool withResort = true) {
    world.store().SetString("Email", "player@resort.com");
    world.store().SetInt(ZorviGame::kFirstGuideKey, 1);
    if (withResort) ZorviGame::LoadWorldScene();
    world.Start();
    if (withResort) ZorviGame::StartWorld();
  }

  engine::SceneObject* UIRoot() { return ZorviGame::UIManager::Instance()->GetUIRoot(); }
  // An active widget by name anywhere in the UI; "Panel/Name" looks only inside that panel.
  engine::SceneObject* Widget(std::string_view name) {
    engine::SceneObject* root = UIRoot();
    if (const size_t slash = name.find('/'); slash != std::string_view::npos) {
      root = ZorviGame::widgets::FindActive(root, name.substr(0, slash));
      name = name.substr(slash + 1);
    }
    return root ? ZorviGame::widgets::FindActive(root, name) : nullptr;
  }
  std::string TextOf(std::string_view name) { return ZorviGame::widgets::GetText(Widget(name)); }
  bool Visible(std::string_view name) { return Widget(name) != nullptr; }

  // Taps the widget at the centre of its rectangle on screen (press in one frame, release in
  // the next). Fails the test when the widget is not there or another element is in front.
  void Tap(std::string_view name) {
    world.Step();  // lay the UI out as it is now
    engine::SceneObject* w = Widget(name);
    ASSERT_NE(w, nullptr) << "no visible widget " << name;
    TapNow(w);
  }
  // Taps that widget (one of several with the same name).
  void Tap(engine::SceneObject* w) {
    world.Step();
    TapNow(w);
  }
  void TapNow(engine::SceneObject* w) {
    ASSERT_NE(w, nullptr);
    const std::string name = w->name();
    auto* rt = w->GetComponent<engine::ui::RectTransform>();
    ASSERT_NE(rt, nullptr) << name;
    const engine::ui::Rect box = rt->ScreenBounds();
    const engine::Vec2 p{box.x + box.width / 2, box.y + box.height / 2};
    const auto hit = engine::ui::RaycastUI(world.engine().scene(), p);
    ASSERT_TRUE(hit.object && (hit.object == w || hit.object->IsChildOf(w)))
        << name << " is covered by " << (hit.object ? hit.object->name() : std::string("nothing"));
    ptr.Press(p);
    world.Step();
    ptr.Release(p);
    world.Step();
  }
  // Taps a field and types into it.
  void Type(std::string_view field, const std::string& text) {
    Tap(field);
    ptr.Type(text);
    world.Step();
  }
  // Game time passes (and the device clock with it).
  void Run(double seconds) { world.RunSeconds(seconds); }
  // The screen as it is now, written as a PNG into the build folder (the picture tests).
  void Shoot(const std::string& name) {
    world.Step();
    std::string error;
    const std::string path = std::string(RESORT_BINARY_DIR) + "/" + name;
    ASSERT_TRUE(engine::render::RenderToPng(world.engine().scene(), 540, 960, path, &error)) << error;
    std::printf("wrote %s\n", path.c_str());
  }

  GameWorld world;
  engine::input::ScriptedPointer ptr;
};

}  // namespace playable
