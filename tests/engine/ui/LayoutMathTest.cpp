// Rectangles from anchors, pivot, position and size; the canvas fitted to the screen; layout groups.
#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Checks layout results against numbers worked out by hand. The fixture sets the global screen
// size back to its default, then builds a UI root in a world made fresh for the test. Make hangs
// an object with a RectTransform under a parent, Layout runs a pass over the whole scene, and the
// tests then read rect(), localToScreen() or localPosition(). Rectangle tests change components
// first, run a pass and only then read, while canvas scale and text measurements are read straight
// after a change with no pass between.
struct UIFixture : ::testing::Test {
  void SetUp() override {
    Screen::Reset();
    root = CreateUIRoot(world.scene());
  }
  SceneObject* Make(const char* name, SceneObject* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
    SceneObject* o = world.scene().CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  RectTransform* RT(SceneObject* o) { return o->GetComponent<RectTransform>(); }
  SceneObject* Layer() { return root.Layer(ui::Layer::PopUI); }
  void Layout() { UpdateLayouts(world.scene()); }

  // Declared before root, so it is destroyed after it: root holds pointers to canvases that live
  // in this world's scene.
  EngineWorld world;
  UIRoot root;
};

TEST_F(UIFixture, CanvasFitsTheReferenceResolutionToTheScreen) {
  struct Case {
    int w, h;
    // The smaller of w/1080 and h/1920. For 720x960 these are 0.667 and 0.5, so the scale is 0.5
    // and the canvas becomes 1440x1920 units: the side with room to spare gets more units, not
    // larger ones.
    float scale;
  } cases[] = {{540, 960, 0.5f}, {1080, 1920, 1.0f}, {720, 960, 0.5f}, {540, 1200, 0.5f}, {2160, 1920, 1.0f}};
  for (auto c : cases) {
    Screen::Set(c.w, c.h);
    Canvas* canvas = root.canvases[2];
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.w << "x" << c.h;
    // Canvas units times scale give pixels, so 540 pixels at 0.5 are 1080 units.
    EXPECT_FLOAT_EQ(canvas->canvasSize().x, c.w / c.scale);
    // The whole reference area always fits.
    EXPECT_GE(canvas->canvasSize().x + 0.01f, 1080);
    EXPECT_GE(canvas->canvasSize().y + 0.01f, 1920);
  }
  Canvas* c = root.canvases[0];
  c->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // At 0 the width alone sets the scale and at 1 the height alone does. 720x960 is used because
  // its two ratios differ, 0.667 against 0.5, so mixing up the two ends would show.
  c->matchWidthOrHeight = 0;
  Screen::Set(720, 960);
  EXPECT_FLOAT_EQ(c->scaleFactor(), 720.0f / 1080.0f);
  c->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
}

TEST_F(UIFixture, AnchorsPivotAndPositionPlaceTheRectangle) {
  // Parent: 1080 x 1920 canvas (540 x 960 screen at half scale), its centre at the origin.
  struct Case {
    const char* what;
    Vec2 amin, amax, pivot, pos, size;
    // The origin is the pivot, so x is -pivot.x * width. The size is the anchor span times the
    // parent's size plus sizeDelta: stretching over 1080x1920 with {-100, -200} gives 980x1720,
    // starting at -490, -860.
    Rect localRect;      // in the element's own space
    // Canvas units are halved and counted from the screen's bottom left. For "full width at top"
    // the middle lies 50 + 75 units below the top edge, so y is 960 - 125 * 0.5 = 897.5.
    Vec2 screenCentre;   // where the rectangle's middle lands on screen (y up)
  } cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {-100, -50, 200, 100}, {270, 480}},
      {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -200}, {200, 100}, {-100, -50, 200, 100}, {320, 380}},
      {"top-left pivot", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100}, {0, -100, 200, 100}, {50, 935}},
      {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-20, 40}, {200, 100}, {-200, 0, 200, 100}, {480, 45}},
      {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {-490, -860, 980, 1720}, {270, 480}},
      {"full width at top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 150}, {-540, -150, 1080, 150}, {270, 897.5f}},
      {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {0, 0, 200, 100}, {320, 505}},
  };
  for (const auto& c : cases) {
    SceneObject* o = Make(c.what, Layer(), c.amin, c.amax, c.pivot, c.pos, c.size);
    Layout();
    Rect r = RT(o)->rect();
    EXPECT_NEAR(r.x, c.localRect.x, 1e-3) << c.what;
    EXPECT_NEAR(r.y, c.localRect.y, 1e-3) << c.what;
    EXPECT_NEAR(r.width, c.localRect.width, 1e-3) << c.what;
    EXPECT_NEAR(r.height, c.localRect.height, 1e-3) << c.what;
    Vec2 centre = RT(o)->localToScreen().Apply(r.center());
    EXPECT_NEAR(centre.x, c.screenCentre.x, 1e-3) << c.what;
    EXPECT_NEAR(centre.y, c.screenCentre.y, 1e-3) << c.what;
    // Removed at once, so the next case is laid out without this one beside it.
    world.scene().DestroyImmediate(o);
  }
}

TEST_F(UIFixture, ScaleRotationAndLocalMovesOfTheObjectApply) {
  SceneObject* o = Make("Box", Layer(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  // Anchored to the parent's top right corner with no offset, so its pivot sits on that corner,
  // 100 right of and 50 above the parent's centre.
  SceneObject* child = Make("Child", o, {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  Layout();
  // The pivot's position relative to the parent's pivot is the object's local position.
  EXPECT_EQ(child->localPosition(), (Vec3{100, 50, 0}));

  o->SetLocalScale({2, 2, 1});
  Layout();
  // The origin of an element's own space is its pivot, so applying the matrix to {0, 0} gives the
  // pivot's place on screen.
  Vec2 corner = RT(child)->localToScreen().Apply({0, 0});
  EXPECT_NEAR(corner.x, 270 + 100, 1e-3);  // 100 units * 2 * 0.5 px
  EXPECT_NEAR(corner.y, 480 + 50, 1e-3);

  o->SetLocalScale({1, 1, 1});
  o->SetLocalEulerAngles({0, 0, 90});
  Layout();
  corner = RT(child)->localToScreen().Apply({0, 0});
  // A quarter turn counterclockwise takes the corner from (100, 50) to (-50, 100) units, which is
  // (-25, 50) pixels at half scale.
  EXPECT_NEAR(corner.x, 270 - 25, 1e-3);
  EXPECT_NEAR(corner.y, 480 + 50, 1e-3);
  o->SetLocalEulerAngles({0, 0, 0});

  // Moving the object itself (a local-move tween) moves its anchored position with it.
  Layout();
  Vec3 lp = o->localPosition();
  o->SetLocalPosition({lp.x, lp.y + 100, lp.z});
  // The pass has to notice that the local position was written from outside and carry the move
  // into anchoredPosition. Placing the object from the old anchored position would undo the move.
  Layout();
  EXPECT_FLOAT_EQ(RT(o)->anchoredPosition.y, 100);
  EXPECT_FLOAT_EQ(o->localPosition().y, 100);
  // The other direction: a write to anchoredPosition must win over the local position left by the
  // last pass.
  RT(o)->anchoredPosition = {0, 0};
  Layout();
  EXPECT_FLOAT_EQ(o->localPosition().y, 0);
}

TEST_F(UIFixture, VerticalGroupStacksChildrenWithPaddingSpacingAndAlignment) {
  SceneObject* list = Make("List", Layer(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {400, 1000});
  auto* g = list->AddComponent<VerticalLayoutGroup>();
  // The first two values are the sides, taking 400 down to an inner width of 380. The third is the
  // top, which puts the first child at -20.
  g->padding = {10, 10, 20, 0};
  g->spacing = 5;
  g->childAlignment = TextAnchor::UpperCenter;
  SceneObject* a = Make("A", list, {}, {}, {0.5f, 0.5f}, {}, {100, 50});
  SceneObject* hidden = Make("Hidden", list, {}, {}, {0.5f, 0.5f}, {}, {100, 70});
  // An inactive child takes neither height nor spacing. If it counted, B's top would be at -150
  // instead of -75.
  hidden->SetActive(false);
  SceneObject* b = Make("B", list, {}, {}, {0.5f, 0.5f}, {}, {200, 30});
  SceneObject* ignored = Make("Ignored", list, {}, {}, {0.5f, 0.5f}, {77, 77}, {10, 10});
  // Leaves the child out of both the stacking and the preferred size, so its anchored position
  // stays at 77, 77.
  ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
  Layout();
  // In the list's space (pivot at its top middle): A's top at -20, B after 5 of spacing.
  auto top = [&](SceneObject* o) { return o->localPosition().y + RT(o)->rect().y + RT(o)->rect().height; };
  EXPECT_FLOAT_EQ(top(a), -20);
  EXPECT_FLOAT_EQ(top(b), -75);
  EXPECT_FLOAT_EQ(a->localPosition().x, 0);  // centred
  EXPECT_FLOAT_EQ(b->localPosition().x, 0);
  EXPECT_EQ(RT(ignored)->anchoredPosition, (Vec2{77, 77}));
  // Axis 1 is the vertical one. The result, 105, comes from padding, children and spacing, not
  // from the list's own height of 1000.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*RT(list), 1), 20 + 50 + 5 + 30);

  // Controlling widths with force-expand: children fill the inner width.
  g->childControlWidth = true;
  g->childForceExpandWidth = true;
  Layout();
  EXPECT_FLOAT_EQ(RT(a)->rect().width, 380);
  EXPECT_FLOAT_EQ(RT(b)->rect().width, 380);
}

TEST_F(UIFixture, HorizontalGroupSharesSpareRoomAndGridWrapsRows) {
  SceneObject* bar = Make("Bar", Layer(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {600, 100});
  auto* h = bar->AddComponent<HorizontalLayoutGroup>();
  // Lets the group set the widths. The children start at width 0, so what they end up with comes
  // from their LayoutElements.
  h->childControlWidth = true;
  h->spacing = 0;
  SceneObject* a = Make("A", bar, {}, {}, {0.5f, 0.5f}, {}, {0, 100});
  SceneObject* b = Make("B", bar, {}, {}, {0.5f, 0.5f}, {}, {0, 100});
  auto* ea = a->AddComponent<LayoutElement>();
  ea->preferredWidth = 100;
  ea->flexibleWidth = 1;
  auto* eb = b->AddComponent<LayoutElement>();
  eb->preferredWidth = 100;
  eb->flexibleWidth = 3;
  Layout();
  // The preferred widths use 200 of the 600, and the other 400 are shared 1 to 3 by flexibleWidth:
  // A ends at 200 and B at 400.
  EXPECT_FLOAT_EQ(RT(a)->rect().width, 100 + 400 * 0.25f);
  EXPECT_FLOAT_EQ(RT(b)->rect().width, 100 + 400 * 0.75f);

  SceneObject* grid = Make("Grid", Layer(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {330, 500});
  auto* gl = grid->AddComponent<GridLayoutGroup>();
  gl->cellSize = {100, 50};
  gl->cellSpacing = {10, 10};
  std::vector<SceneObject*> cells;
  // With the pivot at the top left, a cell's local position is its top left corner, so the
  // positions below are plain multiples of cell plus spacing.
  for (int i = 0; i < 5; ++i) cells.push_back(Make("Cell", grid, {}, {}, {0, 1}, {}, {1, 1}));
  Layout();
  // Three columns fit in 330: the fourth cell starts the second row.
  EXPECT_FLOAT_EQ(cells[2]->localPosition().x, 220);
  EXPECT_FLOAT_EQ(cells[3]->localPosition().x, 0);
  EXPECT_FLOAT_EQ(cells[3]->localPosition().y, -60);
  // Five cells make two rows: 2 * 50 + 10, whatever the grid's own height of 500.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*RT(grid), 1), 110);
}

TEST_F(UIFixture, ContentSizeFitterAndImmediateRebuild) {
  SceneObject* content = Make("Content", Layer(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {300, 0});
  auto* g = content->AddComponent<VerticalLayoutGroup>();
  g->spacing = 10;
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  Layout();
  // With no children there is nothing to prefer, so the fitted height is 0.
  EXPECT_FLOAT_EQ(RT(content)->rect().height, 0);
  for (int i = 0; i < 4; ++i) Make("Row", content, {}, {}, {0.5f, 0.5f}, {}, {300, 80});
  // Filled in code: the new size is there at once after a forced rebuild.
  LayoutRebuilder::ForceRebuildLayoutImmediate(RT(content));
  EXPECT_FLOAT_EQ(RT(content)->rect().height, 4 * 80 + 3 * 10);
  // Three rows with their gaps lie above the last one, 3 * 90 = 270, and its pivot is another 40
  // down at its middle, giving -310.
  EXPECT_FLOAT_EQ(content->GetChild(3)->localPosition().y, -(3 * 90 + 40));
}

TEST_F(UIFixture, TextPreferredSizeFollowsItsContent) {
  SceneObject* o = Make("Label", Layer(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
  auto* t = o->AddComponent<Text>();
  t->fontSize = 40;
  t->text = "AB";
  Layout();
  float w2 = t->preferredWidth();
  t->text = "ABAB";
  float w4 = t->preferredWidth();
  // Keeps the doubling check below from passing on widths of zero.
  EXPECT_GT(w2, 20);
  EXPECT_NEAR(w4, 2 * w2, 4);
  // Markup takes no room.
  t->text = "<color=red>AB</color>";
  EXPECT_NEAR(t->preferredWidth(), w2, 0.5);
  float oneLine = t->preferredHeight();
  t->text = "A\nB\nC";
  EXPECT_NEAR(t->preferredHeight(), 3 * oneLine, 3);
}

}  // namespace
