// The world renderer keeps each view as a picture between frames (the ground on its own, and the
// whole view) and mends it only where something changed: after every kind of change the kept
// frame must equal, byte for byte, a frame drawn from nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "DemoScene.h"
#include "engine/anim/Animation.h"
#include "engine/render/Frame.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Primitives.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "support/EngineWorld.h"

using namespace engine;
using render::Hex;

namespace {

// Draws one scene in two ways into two targets of equal size. The renderer named keeping lives as
// long as the test and carries its pictures from frame to frame; the other is made anew for each
// frame.
struct GroundCacheTest : ::testing::Test {
  void SetUp() override {
    // Clears screen state that an earlier test may have left.
    Screen::Reset();
    std::string why;
    kept = render::OffscreenTarget::Create(540, 960, &why);
    fresh = render::OffscreenTarget::Create(540, 960, &why);
    ASSERT_TRUE(kept && fresh) << why;
    cam = demo::BuildResort(world.scene());
  }
  // One frame each way; true when the kept-picture frame took its ground from the picture.
  bool DrawBoth() {
    // Both draws must see the same scene, so nothing may change it between them.
    keeping.Draw(world.scene(), kept->context());
    const bool cached = keeping.world().lastGroundCached();
    // A new renderer has nothing kept from before, and its ground cache is off as well, so its
    // frame is the reference.
    render::FrameRenderer full;
    full.world().SetGroundCache(false);
    full.Draw(world.scene(), fresh->context());
    return cached;
  }
  bool Same() const {
    const auto& a = kept->context();
    const auto& b = fresh->context();
    // Compares whole buffers, which works because both targets are created with the same size.
    return std::memcmp(a.pixels(), b.pixels(), sizeof(uint32_t) * a.width() * a.height()) == 0;
  }
  // Several objects share names such as Guest and Tree, and Find returns just one of them. Only
  // top-level objects are looked at.
  std::vector<SceneObject*> Roots(const char* name) {
    std::vector<SceneObject*> out;
    for (int i = 0; i < world.scene().rootCount(); ++i)
      if (world.scene().GetRoot(i)->name() == name) out.push_back(world.scene().GetRoot(i));
    return out;
  }
  // Tells about the latest DrawBoth only, so read it before drawing again.
  int64_t Redrawn() { return keeping.world().lastRedrawnPixels(); }
  // Null when the object is missing or carries no quad.
  render::QuadRenderer* Quad(const char* name) {
    SceneObject* o = world.scene().Find(name);
    return o ? o->GetComponent<render::QuadRenderer>() : nullptr;
  }

  // Declared first and so destroyed last: the renderer and the targets go before the scene they
  // drew.
  EngineWorld world;
  render::Camera* cam = nullptr;
  std::unique_ptr<render::OffscreenTarget> kept, fresh;
  render::FrameRenderer keeping;
};

TEST_F(GroundCacheTest, EveryKindOfChangeGivesTheFrameOfAFullRedraw) {
  ASSERT_NE(Quad("Plaza"), nullptr);
  EXPECT_FALSE(DrawBoth());  // the first frame draws the ground
  EXPECT_TRUE(Same());
  EXPECT_TRUE(DrawBoth()) << "nothing changed: the kept ground is used";
  EXPECT_TRUE(Same());

  struct Change {
    const char* what;
    std::function<void()> apply;
    // Only true is checked; false leaves it open whether the ground came from the picture.
    bool groundRedrawn;  // the view or the ground changed (else only what follows the change may be)
  };
  SceneObject* guest = world.scene().Find("Guest");
  SceneObject* building = world.scene().Find("前厅");
  ASSERT_TRUE(guest && building);
  SceneObject* shower = world.scene().Find("淋浴室");
  ASSERT_TRUE(shower);
  // Added after the kept frame was drawn, so the door first shows in the frame of the first change
  // below.
  SceneObject* door = world.scene().CreateObject("Door", shower);
  door->SetLocalPosition({0.5f, 0, 1.8f});
  door->AddComponent<render::BoxRenderer>()->size = {0.9f, 1.8f, 0.1f};
  SceneObject* other = nullptr;
  for (SceneObject* o : Roots("Guest"))
    if (o != guest) other = o;
  ASSERT_NE(other, nullptr);
  const Change changes[] = {
      {"a guest walks", [&] { guest->SetPosition(guest->position() + Vec3{0.7f, 0, -0.4f}); }, false},
      {"a guest walks behind a building", [&] { guest->SetPosition(building->position() + Vec3{0, 0, -2.5f}); }, false},
      {"two guests trade places",
       [&] {
         // A copy is needed because the next line overwrites the guest's position.
         const Vec3 p = guest->position();
         guest->SetPosition(other->position());
         other->SetPosition(p);
       },
       false},
      {"a door opens", [&] { door->SetLocalRotation(Quat::Euler({0, 80, 0})); }, false},
      {"a label changes its text", [&] { building->GetComponentInChildren<render::LabelRenderer>()->text = "Lobby 2"; }, false},
      {"a standing marker appears",
       [&] {
         SceneObject* o = world.scene().CreateObject("Pin");
         o->SetPosition({1, 0, 1});
         auto* c = o->AddComponent<render::CylinderRenderer>();
         c->radius = 0.2f;
         c->coneHeight = 0.6f;
         c->coneColor = Hex(0xE53935);
       },
       false},
      {"steam rises from the pool",
       [&] {
         auto* e = world.scene().Find("温泉")->AddComponent<anim::ParticleEffect>();
         e->style = "steam";
         e->emissionRate = 20;
         e->Play();
         // Time has to pass before there are particles to draw.
         world.Step(0.5f);
       },
       false},
      {"the steam moves on", [&] { world.Step(0.2f); }, false},
      {"a guest leaves", [&] { other->SetActive(false); }, false},
      {"a building levels up (taller, new roof colour)",
       [&] {
         // The box sits on the building object itself, so the search has to include the object and
         // not just its children.
         auto* box = building->GetComponentInChildren<render::BoxRenderer>();
         box->size.y += 1;
         box->roofColor = Hex(0xE53935);
       },
       false},
      {"the camera pans", [&] { cam->LookFromDefault({2, 0, -1}); }, true},
      {"the camera zooms", [&] { cam->orthographicSize = 12; }, true},
      {"a ground patch changes colour", [&] { Quad("Plaza")->color = Hex(0xFFCC80); }, true},
      {"a ground patch moves", [&] { Quad("Plaza")->gameObject()->SetPosition({5, 0.02f, -3}); }, true},
      {"a ground patch is greyed through its material",
       [&] { Quad("Sea")->gameObject()->AddComponent<anim::MaterialSlot>()->SetMaterial("gray_mat"); }, true},
      {"a marker appears on the ground",
       [&] {
         SceneObject* o = world.scene().CreateObject("Marker");
         o->SetPosition({0, 0.07f, 4});
         o->AddComponent<render::DiscRenderer>()->color = Hex(0xFFEB3B);
       },
       true},
      {"a ground patch is hidden", [&] { Quad("Sea")->gameObject()->SetActive(false); }, true},
      {"the road is re-routed",
       [&] {
         auto* road = world.scene().Find("Road")->GetComponent<render::PolylineRenderer>();
         // The points are edited in place with no call to the renderer, so the kept frame has to
         // find the difference by itself.
         road->points.back().z += 3;
       },
       true},
      {"the sky changes", [&] { cam->backgroundColor = Hex(0x90CAF9); }, true},
  };
  // The changes add up, each starting from the scene the last one left. Order matters: the sea,
  // for instance, is greyed before it is hidden.
  for (const Change& c : changes) {
    c.apply();
    const bool cached = DrawBoth();
    if (c.groundRedrawn) {
      EXPECT_FALSE(cached) << c.what;
    }
    EXPECT_TRUE(Same()) << c.what;
    // Equal frames alone would not show that the change could be seen; some pixels must have been
    // drawn for it.
    EXPECT_GT(Redrawn(), 0) << c.what;
    // A second frame without a change must settle back onto the kept ground.
    EXPECT_TRUE(DrawBoth()) << c.what << ", then nothing";
    EXPECT_TRUE(Same()) << c.what << ", then nothing";
  }
}

TEST_F(GroundCacheTest, AGuestWalkingIsDrawnAgainOnlyAroundHim) {
  SceneObject* guest = world.scene().Find("Guest");
  ASSERT_NE(guest, nullptr);
  DrawBoth();
  EXPECT_TRUE(DrawBoth());
  EXPECT_EQ(Redrawn(), 0) << "nothing changed, nothing is drawn";
  const int64_t view = 540 * 960;
  for (int frame = 0; frame < 4; ++frame) {
    guest->SetPosition(guest->position() + Vec3{0.3f, 0, 0});
    EXPECT_TRUE(DrawBoth()) << "frame " << frame;
    EXPECT_TRUE(Same()) << "frame " << frame;
    EXPECT_GT(Redrawn(), 0) << "frame " << frame;
    // A twentieth of the 518,400 pixels is 25,920, ample for one small figure at its old and new
    // place.
    EXPECT_LT(Redrawn(), view / 20) << "frame " << frame;
  }
}

TEST_F(GroundCacheTest, ChangesAllOverTheViewRedrawItWhole) {
  DrawBoth();
  DrawBoth();
  // Guests, trees, buildings and the bus all move at once, so the changed areas are spread over
  // much of the view.
  for (SceneObject* g : Roots("Guest")) g->SetPosition(g->position() + Vec3{-6, 0, -5});
  for (const char* name : {"Tree", "前厅", "淋浴室", "按摩室", "金库", "Bus"})
    for (SceneObject* o : Roots(name)) o->SetPosition(o->position() + Vec3{1.5f, 0, 3});
  // The ground itself did not change, so its picture is still used although every pixel of the
  // view is drawn again.
  EXPECT_TRUE(DrawBoth());
  EXPECT_TRUE(Same());
  EXPECT_EQ(Redrawn(), 540 * 960);
  // A few frames drawn whole, then only what changes again.
  SceneObject* guest = world.scene().Find("Guest");
  int frames = 0;
  do {
    // The guest has to keep moving: an idle frame would redraw nothing and end the loop without
    // proving anything.
    guest->SetPosition(guest->position() + Vec3{0.1f, 0, 0});
    DrawBoth();
    ASSERT_TRUE(Same()) << "frame " << frames;
  } while (Redrawn() == 540 * 960 && ++frames < 60);
  // If the renderer is still drawing whole frames after 60 tries, the loop gives up and this check
  // fails.
  EXPECT_LT(Redrawn(), 540 * 960 / 20);
}

// The UI over the kept view: a panel with a title, a coin counter and a round button.
TEST_F(GroundCacheTest, EveryKindOfUiChangeGivesTheFrameOfAFullRedraw) {
  SceneObject* root = world.scene().CreateObject("Hud");
  root->AddComponent<ui::Canvas>();
  // Makes a child with the given position and size; the caller adds what it shows.
  auto widget = [&](const char* name, SceneObject* parent, Vec2 at, Vec2 size) {
    SceneObject* o = world.scene().CreateObject(name, parent);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
  };
  SceneObject* panel = widget("Panel", root, {0, 300}, {400, 160});
  auto* panelImage = panel->AddComponent<ui::Image>();
  // Partly see-through, so the world below it shows and has to be right as well.
  panelImage->color = Color{1, 1, 1, 0.85f};
  panelImage->cornerRadius = 24;
  auto* title = widget("Title", panel, {0, 40}, {360, 50})->AddComponent<ui::Text>();
  title->SetText("Hot Spring");
  title->color = Hex(0x37474F);
  auto* coins = widget("Coins", panel, {0, -30}, {360, 50})->AddComponent<ui::Text>();
  coins->SetText("1,200");
  coins->color = Hex(0xFFA000);
  SceneObject* button = widget("Button", root, {160, -380}, {120, 120});
  auto* buttonImage = button->AddComponent<ui::Image>();
  buttonImage->color = Hex(0x26A69A);
  buttonImage->cornerRadius = 60;
  SceneObject* guest = world.scene().Find("Guest");
  ASSERT_NE(guest, nullptr);

  DrawBoth();
  // The second draw is the idle one that the checks below are about; the first has to paint
  // everything.
  DrawBoth();
  EXPECT_TRUE(Same());
  EXPECT_FALSE(keeping.lastChanged()) << "nothing changed, nothing is painted";
  EXPECT_EQ(keeping.lastRepainted(), 0);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a counter counts up", [&] { coins->SetText("1,250"); }},
      {"a button lights up", [&] { buttonImage->color = Hex(0x80CBC4); }},
      {"a widget moves", [&] { button->GetComponent<ui::RectTransform>()->anchoredPosition = {150, -360}; }},
      {"a panel fades", [&] { panelImage->color.a = 0.5f; }},
      {"a widget is hidden", [&] { title->gameObject()->SetActive(false); }},
      {"a widget is shown again", [&] { title->gameObject()->SetActive(true); }},
      {"a new widget appears among the others",
       [&] {
         SceneObject* badge = widget("Badge", panel, {170, 70}, {40, 40});
         // Puts the badge ahead of the title and the coins, so widgets that did not change
         // themselves get a new place in the order.
         badge->SetSiblingIndex(0);
         auto* i = badge->AddComponent<ui::Image>();
         i->color = Hex(0xE53935);
         i->cornerRadius = 20;
       }},
      {"a guest walks under the panel", [&] { guest->SetPosition(guest->position() + Vec3{0.5f, 0, -0.3f}); }},
      {"the camera pans under the UI", [&] { cam->LookFromDefault({1, 0, 1}); }},
      {"a panel closes", [&] { panel->SetActive(false); }},
  };
  // Each change is drawn twice: the first frame must report a change, the second must report none.
  for (const Change& c : changes) {
    c.apply();
    DrawBoth();
    EXPECT_TRUE(Same()) << c.what;
    // The reference frame comes from another renderer, so it does not disturb this flag.
    EXPECT_TRUE(keeping.lastChanged()) << c.what;
    DrawBoth();
    EXPECT_TRUE(Same()) << c.what << ", then nothing";
    EXPECT_FALSE(keeping.lastChanged()) << c.what << ", then nothing";
  }
}

TEST_F(GroundCacheTest, ADrawingBetweenFramesMakesTheNextOneWhole) {
  DrawBoth();
  DrawBoth();
  EXPECT_FALSE(keeping.lastChanged());
  // The scene stays the same, so the renderer can only notice this from the target it draws into.
  kept->context().FillRect(10, 10, 50, 50, Hex(0xFF0000));  // someone else drew into the frame
  DrawBoth();
  EXPECT_TRUE(keeping.lastChanged());
  // The red rectangle is gone, so the frame was not mended on top of it.
  EXPECT_TRUE(Same());
}

TEST_F(GroundCacheTest, AViewWithoutAnOpaqueClearIsAlwaysDrawnInFull) {
  cam->backgroundColor.a = 0.5f;  // the ground would blend with what was there before
  DrawBoth();
  // With an opaque background this second, unchanged frame would take the ground from the picture.
  EXPECT_FALSE(DrawBoth());
  // Both targets have had the same number of draws, so whatever shows through is the same in each.
  EXPECT_TRUE(Same());
}

}  // namespace
