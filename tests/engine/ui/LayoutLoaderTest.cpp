// Layout files: what they build, and how their mistakes are reported.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/EngineWorld.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Gives each test a fresh canvas to load layouts into. The tests pass a layout as text or by name
// and look at the result, which holds either the root object or an error message.
struct LoaderTest : ::testing::Test {
  void SetUp() override {
    Screen::Reset();
    root = CreateUIRoot(world.scene());
    // Layouts remembered from an earlier test must not answer for this one.
    ClearLayoutCache();
  }
  SceneObject* Layer() { return root.Layer(ui::Layer::PopUI); }
  EngineWorld world;
  UIRoot root;
};

TEST_F(LoaderTest, BuildsNamedWidgetsWithTheirSettingsAndWiring) {
  // The arguments after the text are the file name used in messages, the parent, and the name for
  // the root element. References such as "graphic", "group" and "content" are given as object
  // names and have to end up as pointers to components.
  auto res = LoadLayoutFromText(R"({
    // comments are allowed
    "anchor": "stretch",
    "children": [
      {"name": "Text_MoneyNumber", "anchor": "top-left", "pos": [20, -30], "size": [300, 60],
       "Text": {"text": "12.5K", "fontSize": 40, "color": "#FFCC00", "alignment": "middle-right", "bold": true}},
      {"name": "Btn_Close", "anchor": "top-right", "size": [80, 80], "scale": 1.5, "rotation": 10,
       "Image": {"sprite": "close", "color": [1, 0.5, 0.5]}, "Button": {"pressedColor": "#808080"}},
      {"name": "Tabs", "active": false, "ToggleGroup": {},
       "children": [
         {"name": "Tab1", "Image": {}, "Toggle": {"group": "Tabs", "isOn": true, "graphic": "Mark"},
          "children": [{"name": "Mark", "Image": {"color": "green"}}]},
         {"name": "Tab2", "Image": {}, "Toggle": {"group": "Tabs", "graphic": "Mark"},
          "children": [{"name": "Mark", "Image": {}}]}]},
      {"name": "List", "size": [400, 600], "Image": {}, "RectMask2D": {},
       "ScrollRect": {"content": "Content", "movement": "clamped"},
       "children": [{"name": "Content", "anchor": "stretch-top", "size": [0, 0],
                     "VerticalLayoutGroup": {"spacing": 8, "padding": [4, 4, 10, 10]},
                     "ContentSizeFitter": {"vertical": "preferred"}}]},
      {"name": "Bar", "Image": {"type": "filled", "fillMethod": "radial", "fillOrigin": "top", "fillAmount": 0.25}}
    ]})",
                                "Layouts/Page_Test.json", Layer(), "Page_Test");
  ASSERT_TRUE(res) << res.error;
  // The top element has no "name" of its own, so it takes the one passed in.
  EXPECT_EQ(res.root->name(), "Page_Test");
  SceneObject* money = res.root->Find("Text_MoneyNumber");
  ASSERT_NE(money, nullptr);
  auto* t = money->GetComponent<Text>();
  EXPECT_EQ(t->text, "12.5K");
  EXPECT_EQ(t->alignment, TextAnchor::MiddleRight);
  EXPECT_TRUE(t->bold);
  // The preset sets the pivot together with the anchors. The position (20, -30) therefore means 20
  // to the right and 30 down from the parent's top left corner.
  EXPECT_EQ(money->GetComponent<RectTransform>()->anchorMin, (Vec2{0, 1}));
  EXPECT_EQ(money->GetComponent<RectTransform>()->pivot, (Vec2{0, 1}));
  EXPECT_EQ(money->GetComponent<RectTransform>()->anchoredPosition, (Vec2{20, -30}));

  SceneObject* close = res.root->Find("Btn_Close");
  auto* b = close->GetComponent<Button>();
  // The layout names no target graphic, so the button uses the Image on its own object.
  EXPECT_EQ(b->targetGraphic(), close->GetComponent<Image>());
  // A single number scales x and y and leaves z at 1.
  EXPECT_EQ(close->localScale(), (Vec3{1.5f, 1.5f, 1}));
  EXPECT_NEAR(close->localEulerAngles().z, 10, 1e-3);
  EXPECT_FLOAT_EQ(close->GetComponent<Image>()->color.g, 0.5f);

  // Paths are looked up below the element, the group from above; the group starts inactive.
  SceneObject* tabs = res.root->Find("Tabs");
  EXPECT_FALSE(tabs->activeSelf());
  auto* t1 = res.root->Find("Tabs/Tab1")->GetComponent<Toggle>();
  auto* t2 = res.root->Find("Tabs/Tab2")->GetComponent<Toggle>();
  EXPECT_EQ(t1->group(), tabs->GetComponent<ToggleGroup>());
  EXPECT_TRUE(t1->isOn());
  EXPECT_FALSE(t2->isOn());
  // Both tabs have a child called Mark; each toggle must get the one below itself.
  EXPECT_EQ(t2->graphic, res.root->Find("Tabs/Tab2/Mark")->GetComponent<Image>());
  // The second toggle is off, and so its mark is hidden.
  EXPECT_FALSE(t2->graphic->enabled());

  auto* scroll = res.root->Find("List")->GetComponent<ScrollRect>();
  // A component may name a child that is described after it in the text, so the names are resolved
  // once the children exist.
  EXPECT_EQ(scroll->content, res.root->Find("List/Content")->GetComponent<RectTransform>());
  EXPECT_EQ(scroll->movementType, MovementType::Clamped);
  auto* bar = res.root->Find("Bar")->GetComponent<Image>();
  EXPECT_EQ(bar->type, ImageType::Filled);
  EXPECT_EQ(bar->fillMethod, FillMethod::Radial360);
  // The layout says "top", and the component stores it as a number.
  EXPECT_EQ(bar->fillOrigin, 2);
}

TEST_F(LoaderTest, MistakesNameTheFileAndTheElementAndCreateNothing) {
  struct Case {
    const char* json;
    const char* mustSay;
  } cases[] = {
      {R"({"children": [{"name": "Btn", "Imag": {}}]})", "Layouts/Bad.json: Bad/Btn: unknown key or component \"Imag\""},
      {R"({"children": [{"name": "Btn", "Image": {"colour": "red"}}]})", "Bad/Btn: Image: unknown setting \"colour\""},
      {R"({"Image": {"color": "reddish"}})", "Image.color: expected a colour"},
      {R"({"Text": {"fontSize": "big"}})", "Text.fontSize: expected a number"},
      {R"({"anchor": "middle-ish"})", "anchor: unknown preset \"middle-ish\""},
      {R"({"children": [{"name": "S", "ScrollRect": {"content": "Nope"}}]})", "Bad/S: no object \"Nope\" below S"},
      {R"({"children": [{"name": "T", "Toggle": {"group": "G"}}]})", "Bad/T: group \"G\" has no ToggleGroup"},
      {R"({"Text": {"alignment": "sideways"}})", "is not one of upper-left"},
      {"{\n  \"name\": \"X\",\n  \"size\": [1, 2]\n  \"pos\": [0, 0]\n}", "Layouts/Bad.json:4:"},
      {R"({"include": "_no_such_layout"})", "Layouts/_no_such_layout.json: layout file not found"},
      {R"([1, 2])", "an element must be an object"},
  };
  for (const auto& c : cases) {
    const int before = Layer()->childCount();
    // A new capture for each case, so that the count below proves one mistake is logged once and
    // not again at every level it passes.
    log::Capture cap;
    auto res = LoadLayoutFromText(c.json, "Layouts/Bad.json", Layer(), "Bad");
    EXPECT_FALSE(res) << c.json;
    EXPECT_NE(res.error.find(c.mustSay), std::string::npos) << res.error;
    // Nothing half-built may stay behind, including when the mistake is a name that can't be found
    // among the elements.
    EXPECT_EQ(Layer()->childCount(), before) << c.json;
    EXPECT_EQ(cap.Count(log::Level::Error), 1) << c.json;
  }
}

TEST_F(LoaderTest, LayoutsComeFromTheContentFolderByName) {
  log::Capture cap;
  // A name stands for Layouts/<name>.json, and the message gives that full path so the expected
  // place can be seen.
  auto missing = LoadLayout("_definitely_missing", Layer());
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("Layouts/_definitely_missing.json"), std::string::npos);
  // A name that leads out of the layout folder is refused, which is a different message from a
  // file that isn't there. LayoutExists answers false for it.
  auto escape = LoadLayout("../Configs/GameConfig", Layer());
  EXPECT_FALSE(escape);
  EXPECT_NE(escape.error.find("refused"), std::string::npos);
  EXPECT_FALSE(LayoutExists("../Configs/GameConfig"));
}

TEST_F(LoaderTest, RegisteredComponentTypesReadTheirOwnSettings) {
  struct Tagged : Text {
    std::string key;
  };
  // The reader function creates the component, takes the setting that it alone knows and passes
  // the others on. The same JSON object goes to both steps.
  RegisterLayoutComponent("TaggedText", [](SceneObject* o, const nlohmann::json& j, LayoutReader& r) {
    auto* t = o->AddComponent<Tagged>();
    if (j.contains("Key") && j["Key"].is_string()) t->key = j["Key"].get<std::string>();
    else r.Fail("TaggedText.Key: expected a text");
    // The last argument names the keys already dealt with here, so that the shared text reader
    // doesn't report "Key" as an unknown setting.
    ApplyTextSettings(*t, j, r, {"Key"});
  });
  auto res = LoadLayoutFromText(R"({"children": [{"name": "Label", "TaggedText": {"Key": "钱不够了", "fontSize": 30}}]})",
                                "test", Layer(), "X");
  ASSERT_TRUE(res) << res.error;
  auto* t = res.root->Find("Label")->GetComponent<Tagged>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->key, "钱不够了");
  EXPECT_FLOAT_EQ(t->fontSize, 30);
  // Without "Key" the load fails with the message given to Fail, although fontSize alone would be
  // valid.
  auto bad = LoadLayoutFromText(R"({"TaggedText": {"fontSize": 30}})", "test", Layer(), "X");
  EXPECT_NE(bad.error.find("TaggedText.Key"), std::string::npos);
}

}  // namespace
