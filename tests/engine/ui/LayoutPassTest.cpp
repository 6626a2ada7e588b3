// The layout pass keeps what it made while nothing changed: whatever changes between two passes,
// the next passes must give what a layout built with the change from the start gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/EngineWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Checks that results kept from earlier layout passes never go stale. The main test lays out a
// Tree, changes it and runs more passes, then compares its Snapshot with that of a second Tree
// that had the same change before its first pass. The other tests cover objects moved through
// their local position, text measured again after a change, and the order of screen canvases.
// Screen size is global, so the fixture resets it both before and after a test.
RectTransform* RT(SceneObject* o) { return o->GetComponent<RectTransform>(); }

// A panel with a label sized by its text, a box with a child, and a list of three rows.
struct Tree {
  SceneObject* panel;
  SceneObject* label;
  SceneObject* box;
  SceneObject* inner;
  SceneObject* list;
  std::vector<SceneObject*> rows;
  // Holds the nodes in creation order, which is the node number in failure messages: panel, label,
  // box, inner, list, then the rows. Reparenting or reordering siblings doesn't change it, so two
  // trees can still be compared index by index.
  std::vector<SceneObject*> all;

  Tree(Scene& scene, SceneObject* layer) {
    auto make = [&](const char* name, SceneObject* parent, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size) {
      SceneObject* o = scene.CreateObject(name, parent);
      auto* rt = o->AddComponent<RectTransform>();
      rt->anchorMin = amin;
      rt->anchorMax = amax;
      rt->anchoredPosition = pos;
      rt->sizeDelta = size;
      all.push_back(o);
      return o;
    };
    panel = make("Panel", layer, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {800, 1200});
    label = make("Label", panel, {0, 1}, {0, 1}, {40, -40}, {100, 60});
    auto* text = label->AddComponent<Text>();
    text->text = "Lobby";
    text->fontSize = 40;
    // The label's width of 100 is replaced by its text's preferred width, so a change to the text
    // or font has to reach the rectangle through the fitter.
    label->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    // Half stretched: in the 800x1200 panel its size is 800 - 40 by 600 - 40, so it follows the
    // panel when that is resized.
    box = make("Box", panel, {0, 0}, {1, 0.5f}, {0, 0}, {-40, -40});
    box->AddComponent<Image>();
    inner = make("Inner", box, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
    list = make("List", panel, {0.5f, 1}, {0.5f, 1}, {0, -200}, {600, 0});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->spacing = 8;
    group->childControlWidth = true;
    group->childForceExpandWidth = true;
    // The list's height comes from its rows, so hiding a row or changing the spacing must also
    // resize the list.
    list->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    // The rows are 80, 90 and 100 high. With equal heights, reordering them would be harder to
    // tell from leaving them alone. Their width of 0 is filled in by the group.
    for (int i = 0; i < 3; ++i) rows.push_back(make("Row", list, {}, {}, {}, {0, 80 + 10.0f * i}));
  }
};

struct Placed {
  Rect rect;
  Affine2 toScreen;
  Vec3 localPosition;
  Vec2 anchoredPosition, sizeDelta;
};

// Hidden elements keep what they had when they were hidden: only shown ones are compared.
std::vector<Placed> Snapshot(const Tree& t) {
  std::vector<Placed> out;
  for (SceneObject* o : t.all) {
    if (!o->activeInHierarchy()) {
      // An empty entry keeps the indexes in step with Tree::all. A node hidden in both trees
      // compares equal, and one hidden since an earlier snapshot normally counts as a difference.
      out.push_back({});
      continue;
    }
    RectTransform* rt = RT(o);
    out.push_back({rt->rect(), rt->localToScreen(), o->localPosition(), rt->anchoredPosition, rt->sizeDelta});
  }
  return out;
}

void ExpectSame(const std::vector<Placed>& got, const std::vector<Placed>& want, const std::string& what) {
  // A failed ASSERT returns from this function, so the loop can't read past the end of the shorter
  // list.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const Placed& g = got[i];
    const Placed& w = want[i];
    EXPECT_EQ(g.rect, w.rect) << what << ", node " << i;
    EXPECT_EQ(g.localPosition, w.localPosition) << what << ", node " << i;
    EXPECT_EQ(g.anchoredPosition, w.anchoredPosition) << what << ", node " << i;
    EXPECT_EQ(g.sizeDelta, w.sizeDelta) << what << ", node " << i;
    // The matrices are compared number by number with a small float tolerance, because the same
    // placement may be reached through different rounding.
    const float m[] = {g.toScreen.a, g.toScreen.b, g.toScreen.c, g.toScreen.d, g.toScreen.tx, g.toScreen.ty};
    const float n[] = {w.toScreen.a, w.toScreen.b, w.toScreen.c, w.toScreen.d, w.toScreen.tx, w.toScreen.ty};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(m[k], n[k]) << what << ", node " << i << ", matrix " << k;
  }
}

// Loops over a's size, so b must be at least as long. The caller passes two snapshots of the same
// tree, which have the same length.
bool Differs(const std::vector<Placed>& a, const std::vector<Placed>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i].rect == b[i].rect) || !(a[i].localPosition == b[i].localPosition) ||
        a[i].toScreen.tx != b[i].toScreen.tx || a[i].toScreen.ty != b[i].toScreen.ty ||
        a[i].toScreen.a != b[i].toScreen.a || a[i].toScreen.b != b[i].toScreen.b)
      return true;
  return false;
}

struct LayoutPassTest : ::testing::Test {
  void SetUp() override {
    Screen::Reset();
    root = CreateUIRoot(world.scene());
  }
  void TearDown() override { Screen::Reset(); }
  // Three passes by default, since the comparison is about the settled result. Tests that care
  // about a single step ask for one.
  void Passes(int n = 3) {
    for (int i = 0; i < n; ++i) UpdateLayouts(world.scene());
  }
  SceneObject* Layer() { return root.Layer(ui::Layer::PopUI); }
  EngineWorld world;
  UIRoot root;
};

TEST_F(LayoutPassTest, AChangeBetweenPassesGivesWhatTheChangeFromTheStartGives) {
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
  } cases[] = {
      {"anchored position", [](Tree& t) { RT(t.box)->anchoredPosition = {15, 25}; }},
      {"size of the panel", [](Tree& t) { RT(t.panel)->sizeDelta = {700, 1000}; }},
      {"anchors", [](Tree& t) { RT(t.box)->SetAnchors({0.1f, 0}, {0.9f, 0.6f}); }},
      {"pivot", [](Tree& t) { RT(t.label)->pivot = {0, 1}; }},
      {"rotation of the panel", [](Tree& t) { t.panel->SetLocalEulerAngles({0, 0, 30}); }},
      {"scale of the box", [](Tree& t) { t.box->SetLocalScale({1.5f, 0.5f, 1}); }},
      {"longer text", [](Tree& t) { t.label->GetComponent<Text>()->text = "Hot-pot spring"; }},
      {"font size", [](Tree& t) { t.label->GetComponent<Text>()->fontSize = 60; }},
      {"bold text", [](Tree& t) { t.label->GetComponent<Text>()->bold = true; }},
      {"row hidden", [](Tree& t) { t.rows[1]->SetActive(false); }},
      {"row with a minimum width", [](Tree& t) { t.rows[2]->AddComponent<LayoutElement>()->minWidth = 700; }},
      {"label with a preferred width", [](Tree& t) { t.label->AddComponent<LayoutElement>()->preferredWidth = 333; }},
      {"rows reordered", [](Tree& t) { t.rows[2]->SetAsFirstSibling(); }},
      {"group spacing", [](Tree& t) { t.list->GetComponent<VerticalLayoutGroup>()->spacing = 30; }},
      {"moved to another parent", [](Tree& t) { t.inner->SetParent(t.panel, false); }},
      {"screen size", [](Tree&) { Screen::Set(720, 1280); }},
  };
  for (const auto& c : cases) {
    Screen::Reset();
    SceneObject* holderA = world.scene().CreateObject("A", Layer());
    // Both holders fill the same layer, so the two trees start from equal parent rectangles and
    // their results can be compared directly.
    holderA->AddComponent<RectTransform>()->Stretch();
    Tree a(world.scene(), holderA);
    // These passes give the layout something to keep. Without them the change would meet a tree
    // that was never laid out, and the case would test nothing.
    Passes();
    const std::vector<Placed> before = Snapshot(a);
    c.change(a);
    Passes();

    SceneObject* holderB = world.scene().CreateObject("B", Layer());
    holderB->AddComponent<RectTransform>()->Stretch();
    Tree b(world.scene(), holderB);
    // Changed before its first pass, so this tree has no older result that could leak into the
    // expected values.
    c.change(b);
    // A pass covers the whole scene, so the first tree goes through these passes too and must stay
    // settled.
    Passes();

    // Guards the comparison: a change without any effect would make the two trees equal for the
    // wrong reason.
    EXPECT_TRUE(Differs(Snapshot(a), before)) << c.what << ": the change shows";
    ExpectSame(Snapshot(a), Snapshot(b), c.what);
    world.scene().DestroyImmediate(holderA);
    world.scene().DestroyImmediate(holderB);
  }
}

TEST_F(LayoutPassTest, MovesOfTheObjectItselfAreKeptWhileNothingElseChanges) {
  Tree t(world.scene(), Layer());
  Passes();
  const Vec3 lp = t.box->localPosition();
  // A local-move tween writes the object's position each frame; a pass in between keeps each step.
  for (int step = 1; step <= 3; ++step) {
    // Counted from the starting position, not from the last step, so a pass that dropped a move or
    // applied it twice would show at the next step.
    t.box->SetLocalPosition({lp.x + 10.0f * step, lp.y, lp.z});
    Passes(1);
    EXPECT_FLOAT_EQ(RT(t.box)->anchoredPosition.x, 10.0f * step);
    EXPECT_FLOAT_EQ(t.box->localPosition().x, lp.x + 10.0f * step);
  }
  // And the child follows its moved parent on screen.
  const Vec2 corner = RT(t.inner)->localToScreen().Apply({0, 0});
  RT(t.box)->anchoredPosition = {0, 0};
  Passes(1);
  // The box goes back by the 30 units of the last step. At the default 540 pixel width a unit is
  // half a pixel, so the child must shift 15 pixels left.
  EXPECT_NEAR(RT(t.inner)->localToScreen().Apply({0, 0}).x, corner.x - 30 * Screen::width() / 1080.0f, 1e-3);
}

TEST_F(LayoutPassTest, TextsMeasureAgainWhenWhatTheyAreShapedFromChanges) {
  auto label = [&](const std::function<void(Text&)>& setUp) {
    SceneObject* o = world.scene().CreateObject("Label", Layer());
    o->AddComponent<RectTransform>()->sizeDelta = {300, 100};
    auto* t = o->AddComponent<Text>();
    t->text = "<color=red>Shower</color> room";
    t->fontSize = 30;
    // Runs last, so a change given here overrides the defaults set above.
    setUp(*t);
    return t;
  };
  struct Case {
    const char* what;
    std::function<void(Text&)> change;
  } cases[] = {
      {"text", [](Text& t) { t.text = "Massage room and more"; }},
      {"font size", [](Text& t) { t.fontSize = 44; }},
      {"bold", [](Text& t) { t.bold = true; }},
      {"markup off", [](Text& t) { t.richText = false; }},
      {"line spacing", [](Text& t) { t.lineSpacing = 2; }},
      {"no wrapping", [](Text& t) { t.horizontalOverflow = HorizontalWrapMode::Overflow; }},
  };
  for (const auto& c : cases) {
    Text* measured = label([](Text&) {});
    UpdateLayouts(world.scene());
    // The results are thrown away on purpose: measuring once before the change gives the text
    // something to keep, which the change must then make invalid.
    measured->preferredWidth();
    measured->preferredHeight();
    c.change(*measured);
    // Gets the same change before it is ever measured, so its numbers are the ones to expect.
    Text* fresh = label(c.change);
    UpdateLayouts(world.scene());
    EXPECT_EQ(measured->preferredWidth(), fresh->preferredWidth()) << c.what;
    EXPECT_EQ(measured->preferredHeight(), fresh->preferredHeight()) << c.what;
    EXPECT_EQ(measured->Layout(1).lines.size(), fresh->Layout(1).lines.size()) << c.what;
    // A label sized to its text by the pass is as wide as the text says on its own.
    measured->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    UpdateLayouts(world.scene());
    EXPECT_EQ(measured->rectTransform()->rect().width, measured->preferredWidth()) << c.what;
    world.scene().DestroyImmediate(measured->gameObject());
    world.scene().DestroyImmediate(fresh->gameObject());
  }
}

TEST_F(LayoutPassTest, ScreenCanvasesComeInSortingOrderAndTiesInTheOrderTheyCame) {
  auto canvas = [&](const char* name, int order) {
    SceneObject* o = world.scene().CreateObject(name);
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  };
  // Created after the root's canvases and out of sorting order, so the expected list can't come
  // from creation order alone.
  Canvas* late = canvas("Late", 101);
  Canvas* low = canvas("Low", -5);
  Canvas* top = canvas("Top", 500);
  std::vector<Canvas*> got;
  Canvas::ScreenCanvases(&world.scene(), got);
  // Ties keep creation order, so Late at 101 could only follow canvases[2] if their orders were
  // equal. Its place here means canvases[2] sorts above 101 and canvases[1] doesn't.
  const std::vector<Canvas*> want = {low, root.canvases[0], root.canvases[1], late, root.canvases[2], root.canvases[3], top};
  EXPECT_EQ(got, want);
  // The form that returns a list must agree with the one that fills the caller's.
  EXPECT_EQ(Canvas::ScreenCanvases(&world.scene()), want);
}

}  // namespace
