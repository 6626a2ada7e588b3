// Which element a tap reaches, and the widgets that answer it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineWorld.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A canvas with its standard layers, a scripted pointer and a record of clicks. The tests give
// positions in canvas units but tap in screen pixels: the canvas centre is at screen (270, 480),
// two canvas units make one pixel, and y grows upwards in both.
struct EventsTest : ::testing::Test {
  // The root is created here and not in a member initialiser, so that the screen is reset before
  // it exists.
  void SetUp() override {
    Screen::Reset();
    root = CreateUIRoot(world.scene());
  }
  // A button filling a box in canvas units around the canvas centre; clicks are recorded by name.
  Button* AddButton(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size) {
    SceneObject* o = world.scene().CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    // The name is captured by value because the listener outlives the reference passed in.
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // A tap at a screen point: press in one frame, release in the next.
  void Tap(Vec2 p) {
    ptr.Press(p);
    world.Step();
    ptr.Release(p);
    world.Step();
  }
  // Inside the fixture this method hides the enum of the same name, which is why the enum is
  // written ui::Layer.
  SceneObject* Layer(ui::Layer l) { return root.Layer(l); }

  EngineWorld world;
  UIRoot root;
  input::ScriptedPointer ptr;
  std::vector<std::string> clicks;
};

TEST_F(EventsTest, TheTopLayerAndTheFrontSiblingGetTheTap) {
  // On screen PopB reaches 50 px from the centre and PopA 100 px, so a tap at +70 misses the first
  // and hits the second. Panel covers +100 to +200 px, which puts the tap at +150 clear of both.
  // Bg lies under PopA and gets nothing, since a tap reaches one element.
  AddButton("Bg", Layer(ui::Layer::Bg), {0, 0}, {400, 400});
  AddButton("PopA", Layer(ui::Layer::PopUI), {0, 0}, {400, 400});
  AddButton("PopB", Layer(ui::Layer::PopUI), {0, 0}, {200, 200});  // later sibling: in front
  AddButton("Panel", Layer(ui::Layer::CanvasPanel), {300, 0}, {200, 200});
  world.Step();
  Tap({270, 480});              // centre: PopB over PopA over Bg
  Tap({270 + 70, 480});         // outside PopB, inside PopA
  Tap({270 + 150, 480});        // CanvasPanel's button (canvas x 300 = screen +150)
  Tap({20, 20});                // nothing there
  EXPECT_EQ(clicks, (std::vector<std::string>{"PopB", "PopA", "Panel"}));
}

TEST_F(EventsTest, HiddenBlockedAndDisabledElementsLetTheTapThroughOrIgnoreIt) {
  AddButton("Under", Layer(ui::Layer::Common), {0, 0}, {400, 400});
  Button* over = AddButton("Over", Layer(ui::Layer::PopUI), {0, 0}, {400, 400});
  // The group sits on the button's own object, so its flags govern that button.
  auto* group = over->gameObject()->AddComponent<CanvasGroup>();
  world.Step();

  Tap({270, 480});
  group->blocksRaycasts = false;  // a faded-out panel that lets taps through
  Tap({270, 480});
  group->blocksRaycasts = true;
  over->gameObject()->SetActive(false);
  Tap({270, 480});
  over->gameObject()->SetActive(true);
  over->interactable = false;  // still catches the tap, does nothing
  Tap({270, 480});
  over->interactable = true;
  // Like the button's own flag, this one stops the click but still catches the tap, so Under
  // doesn't get it either.
  group->interactable = false;
  Tap({270, 480});
  // Five taps, three clicks: Over as usual, Under while the group lets taps through, Under while
  // Over is inactive. The last two taps end at Over without a click.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under", "Under"}));
}

TEST_F(EventsTest, ClickNeedsPressAndReleaseOnTheSameElement) {
  // On screen A spans x 120 to 220 and B 320 to 420, so 170 and 370 are their middles.
  AddButton("A", Layer(ui::Layer::PopUI), {-200, 0}, {200, 200});
  AddButton("B", Layer(ui::Layer::PopUI), {200, 0}, {200, 200});
  world.Step();
  ptr.Press({170, 480});
  world.Step();
  ptr.MoveTo({370, 480});
  world.Step();
  ptr.Release({370, 480});
  world.Step();
  // The press belongs to A and the release to B, so neither counts as clicked.
  EXPECT_TRUE(clicks.empty());
  // Moving off and back onto the pressed button still clicks it.
  ptr.Press({170, 480});
  world.Step();
  ptr.MoveTo({370, 480});
  world.Step();
  // The release brings its own position, so the pointer is back on A without a separate move. B,
  // which it passed over, gets nothing.
  ptr.Release({170, 480});
  world.Step();
  EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(EventsTest, PointerOverUiReportsTheTopmostGraphicIncludingInvisibleMasks) {
  SceneObject* mask = world.scene().CreateObject("Page_MaskPanel", Layer(ui::Layer::Common));
  auto* rt = mask->AddComponent<RectTransform>();
  rt->Stretch();
  // Full transparency doesn't matter to the pointer; what counts is raycastTarget, which is
  // switched off below.
  mask->AddComponent<Image>()->color = Color{0, 0, 0, 0};
  world.Step();
  ptr.MoveTo({10, 10});
  world.Step();
  EXPECT_TRUE(root.events->IsPointerOverGameObject());
  // The static form gives the same answer without a reference to the event system.
  EXPECT_TRUE(EventSystem::IsPointerOverUI());
  mask->GetComponent<Image>()->raycastTarget = false;
  world.Step();
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
  // This asks the scene about a point directly, without the pointer, and finds no object there
  // either.
  EXPECT_EQ(RaycastUI(world.scene(), {10, 10}).object, nullptr);
}

TEST_F(EventsTest, ADragInAScrollListScrollsInsteadOfClicking) {
  SceneObject* view = world.scene().CreateObject("Scroll", Layer(ui::Layer::PopUI));
  auto* vrt = view->AddComponent<RectTransform>();
  vrt->sizeDelta = {400, 400};
  view->AddComponent<Image>();
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  // With clamping and without inertia the position depends on the drag alone, so it can be
  // compared with a number.
  scroll->movementType = MovementType::Clamped;
  scroll->inertia = false;
  SceneObject* content = world.scene().CreateObject("Content", view);
  auto* crt = content->AddComponent<RectTransform>();
  // The content hangs from the view's top edge, as wide as the view and 1000 units high. The view
  // shows 400 of them, which leaves 600 to scroll.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 1000};
  scroll->content = crt;
  Button* item = AddButton("Item", content, {0, -100}, {300, 100});
  auto* irt = item->gameObject()->GetComponent<RectTransform>();
  // The item's middle is 100 units below the content's top, and the view's top is 200 above the
  // view's middle. That puts the item 100 units, or 50 px, above the centre.
  irt->anchorMin = irt->anchorMax = {0.5f, 1};
  world.Step();
  // The item's middle is 300 canvas units above the view centre: screen (270, 480 + 50).
  Tap({270, 530});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Item"}));
  clicks.clear();
  ptr.Press({270, 530});
  world.Step();
  ptr.MoveTo({270, 560});
  world.Step();
  // The view ends at y 580 on screen, so the drag finishes outside it and still counts in full.
  ptr.MoveTo({270, 600});
  world.Step();
  ptr.Release({270, 600});
  world.Step();
  EXPECT_TRUE(clicks.empty());
  // Dragged up by 70 px = 140 units; the content moved with the finger.
  EXPECT_NEAR(crt->anchoredPosition.y, 140, 0.5);
  // Clamped at the end: it cannot go past its bottom.
  scroll->SetVerticalNormalizedPosition(0);
  // Position 0 is the bottom of the list: 1000 - 400 = 600 units scrolled.
  EXPECT_NEAR(crt->anchoredPosition.y, 600, 0.5);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3);
  ptr.MoveTo({270, 480});  // the wheel scrolls what is under the pointer
  // A negative turn scrolls further down, where there is nothing left, so the position holds at
  // 600. The positive turn below brings it back up.
  ptr.Wheel(-100);
  world.Step();
  EXPECT_NEAR(crt->anchoredPosition.y, 600, 0.5);
  ptr.Wheel(2);
  world.Step();
  EXPECT_LT(crt->anchoredPosition.y, 600);
}

TEST_F(EventsTest, ClosingThePanelFromItsOwnButtonIsSafe) {
  Button* close = AddButton("Btn_Close", Layer(ui::Layer::PopUI), {0, 0}, {200, 200});
  SceneObject* panel = close->gameObject();
  // The handler destroys the object whose click is still being delivered. AddButton's listener was
  // added earlier, so the click is recorded too.
  close->onClick.AddListener([&] { world.scene().Destroy(panel); });
  world.Step();
  Tap({270, 480});
  world.Step();
  EXPECT_EQ(Layer(ui::Layer::PopUI)->childCount(), 0);
  Tap({270, 480});
  // The second tap finds no button, so the count stays at 1.
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventsTest, TogglesInAGroupKeepOneOn) {
  SceneObject* groupObj = world.scene().CreateObject("Tabs", Layer(ui::Layer::PopUI));
  groupObj->AddComponent<RectTransform>()->sizeDelta = {900, 200};
  auto* group = groupObj->AddComponent<ToggleGroup>();
  std::vector<Toggle*> t;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = world.scene().CreateObject("Tab" + std::to_string(i), groupObj);
    auto* rt = o->AddComponent<RectTransform>();
    // Canvas x -300, 0 and 300 become screen x 120, 270 and 420, the points tapped below.
    rt->anchoredPosition = {-300.0f + i * 300, 0};
    rt->sizeDelta = {200, 200};
    o->AddComponent<Image>();
    SceneObject* mark = world.scene().CreateObject("Checkmark", o);
    auto* tog = o->AddComponent<Toggle>();
    tog->graphic = mark->AddComponent<Image>();
    tog->SetGroup(group);
    // Writes the toggle's index with + for on and - for off, so that the log also shows the order
    // of changes.
    tog->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    t.push_back(tog);
  }
  // No toggle has been switched on so far, and the group picks the first. The log is cleared
  // afterwards to leave out the events of this setup.
  group->EnsureValidState();
  EXPECT_TRUE(t[0]->isOn());
  world.Step();
  log.clear();
  const Vec2 at[3] = {{120, 480}, {270, 480}, {420, 480}};
  Tap(at[1]);
  // The old toggle goes off before the new one comes on, so a listener doesn't see two on at once.
  EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));
  EXPECT_FALSE(t[0]->graphic->enabled());
  EXPECT_TRUE(t[1]->graphic->enabled());
  log.clear();
  Tap(at[1]);  // the one that is on stays on
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_EQ(group->ActiveToggles().size(), 1u);

  // Now a tap on the toggle that is on may switch it off and leave the group with none.
  group->allowSwitchOff = true;
  Tap(at[1]);
  EXPECT_EQ(log, (std::vector<std::string>{"1-"}));
  EXPECT_FALSE(group->AnyTogglesOn());
  Tap(at[2]);
  group->SetAllTogglesOff(false);
  EXPECT_FALSE(group->AnyTogglesOn());
  // A toggle leaving the group (destroyed) is forgotten by it.
  world.scene().DestroyImmediate(t[2]->gameObject());
  // toggles() lists the members whether on or off: three joined and one was destroyed.
  EXPECT_EQ(group->toggles().size(), 2u);
}

TEST_F(EventsTest, SliderFollowsThePointer) {
  SceneObject* o = world.scene().CreateObject("Slider", Layer(ui::Layer::PopUI));
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = {400, 40};
  o->AddComponent<Image>();
  SceneObject* fill = world.scene().CreateObject("Fill", o);
  auto* frt = fill->AddComponent<RectTransform>();
  // With no size of its own the fill covers exactly the area between its anchors, and the slider
  // moves those.
  frt->sizeDelta = {0, 0};
  auto* s = o->AddComponent<Slider>();
  s->fillRect = frt;
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  world.Step();
  // The track is 200 px wide from x 170 to 370.
  ptr.Press({170 + 200 * 0.26f, 480});
  world.Step();
  EXPECT_EQ(s->value(), 3);
  // 50 px past the end of the track the value stays at the maximum.
  ptr.MoveTo({370 + 50, 480});
  world.Step();
  EXPECT_EQ(s->value(), 10);
  ptr.Release();
  world.Step();
  // One event for each change of value; the release adds none.
  EXPECT_EQ(seen, (std::vector<float>{3, 10}));
  EXPECT_FLOAT_EQ(frt->anchorMax.x, 1);
  s->SetValueWithoutNotify(5);
  // The fill follows as 5 / 10 = 0.5, although the listener isn't called.
  EXPECT_FLOAT_EQ(frt->anchorMax.x, 0.5f);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EventsTest, InputFieldTakesTypedTextWithMaskingLimitsAndFilters) {
  SceneObject* o = world.scene().CreateObject("Input_Password", Layer(ui::Layer::PopUI));
  o->AddComponent<RectTransform>()->sizeDelta = {600, 100};
  o->AddComponent<Image>();
  SceneObject* label = world.scene().CreateObject("Text", o);
  label->AddComponent<RectTransform>()->Stretch();
  auto* text = label->AddComponent<Text>();
  SceneObject* hint = world.scene().CreateObject("Placeholder", o);
  hint->AddComponent<RectTransform>()->Stretch();
  auto* placeholder = hint->AddComponent<Text>();
  auto* field = o->AddComponent<InputField>();
  field->textComponent = text;
  field->placeholder = placeholder;
  field->contentType = ContentType::Password;
  field->characterLimit = 6;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  world.Step();

  Tap({270, 480});
  EXPECT_TRUE(field->isFocused());
  ptr.Type("密码ab");
  world.Step();
  EXPECT_EQ(field->text(), "密码ab");
  // Two Chinese characters and two letters give four marks.
  EXPECT_EQ(field->DisplayText(), "****");  // one mark per character, not per byte
  // The label on screen gets the marks and not the password itself.
  EXPECT_EQ(text->text.find("密"), std::string::npos);
  ptr.Type("cdefg");  // only two more fit
  world.Step();
  // The limit of 6 counts characters as well: four are there, so c and d are taken and the rest
  // dropped.
  EXPECT_EQ(field->text(), "密码abcd");
  ptr.PressKey(input::Key::Backspace);
  world.Step();
  EXPECT_EQ(field->text(), "密码abc");
  ptr.PressKey(input::Key::Return);
  world.Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"密码abc"}));
  // The text stays masked after the edit ends, with five marks for the five characters left after
  // Backspace.
  EXPECT_EQ(text->text, "*****");
  EXPECT_FALSE(placeholder->enabled());

  // Typed markup is text, not markup.
  field->contentType = ContentType::Standard;
  // Zero means no limit; the 20 characters set next all stay.
  field->characterLimit = 0;
  field->SetText("<color=red>x</color>");
  EXPECT_EQ(text->text, "<color=red>x</color>");
  EXPECT_FALSE(text->richText);

  // A filter drops the characters that don't fit and keeps the rest. A minus counts only at the
  // front, so "-12a3-" loses the letter and the last sign. A second decimal point goes, as do a
  // space and a second @ in an address.
  struct Filter {
    ContentType type;
    const char* typed;
    const char* kept;
  } filters[] = {{ContentType::IntegerNumber, "-12a3-", "-123"},
                 {ContentType::DecimalNumber, "1.5.2x", "1.52"},
                 {ContentType::EmailAddress, "a b@c@d.com", "ab@cd.com"},
                 {ContentType::Pin, "12ab34", "1234"},
                 {ContentType::Alphanumeric, "ab_12!", "ab12"}};
  for (const auto& f : filters) {
    field->contentType = f.type;
    // Whether a point, a minus or an @ fits depends on what the field already holds, so each case
    // starts empty.
    field->SetText("");
    field->Append(f.typed);
    EXPECT_EQ(field->text(), f.kept) << f.typed;
  }
  // Tapping elsewhere ends the edit.
  field->contentType = ContentType::Standard;
  Tap({270, 480});
  EXPECT_TRUE(field->isFocused());
  Tap({10, 10});
  EXPECT_FALSE(field->isFocused());
}

}  // namespace
