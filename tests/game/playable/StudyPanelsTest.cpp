// The research list and the research pop-up: rows and their one button, progress and badge,
// finishing a construction from a row, the slots, selection and details, starting, counting and
// finishing a research, and the requirement go buttons that lead here.
#include <gtest/gtest.h>

#include "PlayableFixture.h"
#include "engine/ui/Selectable.h"
#include "game/core/LocalizationManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/progression/StudyManager.h"
#include "game/ui/Page_Loading.h"
#include "game/ui/Page_Study.h"
#include "game/ui/Page_StudyTanChuang.h"
#include "game/ui/Page_Treasury.h"
#include "game/ui/Page_UnLockBuilding.h"
#include "game/world/BuildingBase.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

using namespace ZorviGame;
using playable::PlayableTest;

namespace {

// Plays the research list and its pop-up from the player's side, on a game launched with chosen
// building levels. The usual path is Launch, then money and diamonds, then OpenGroup, which opens
// the list if needed and presses a row, and finally Select for a slot in the pop-up. Checks read
// both the panels' own state and the texts shown, and compare them with the item data and the
// wallet. Panels are fetched anew from the UI manager, because they disappear when closed. The
// short runs between steps give panels time to open or close before the next tap, which fails when
// something covers its target.
struct StudyPanelsTest : PlayableTest {
  void Launch(std::map<std::string, int> levels) {
    // The levels have to be in the store before the game starts, since the world takes them from
    // there. A key is "BuildingLv" followed by the building's ID, such as "BuildingLv前厅".
    for (const auto& [key, level] : levels) world.store().SetInt(key, level);
    StartSignedUp();
    Run(Page_Loading::kFillSeconds + 0.1);
  }
  DataManager* dm() { return DataManager::Instance(); }
  Page_Study* List() { return UIManager::Instance()->GetUI<Page_Study>(); }
  Page_StudyTanChuang* Popup() { return UIManager::Instance()->GetUI<Page_StudyTanChuang>(); }
  Page_Study* OpenList() {
    widgets::OpenPanel(Page_Study::Name);
    // Leaves time for the panel to open. The result is null if it did not, which callers check.
    Run(0.6);
    return List();
  }
  // Taps the row's visible button.
  void TapRow(std::string_view group) {
    Page_StudyBuildItem* row = List()->RowOf(group);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on, so callers
    // still check the state they need.
    ASSERT_NE(row, nullptr);
    // Indexed by the value of the row's Button enum, so the names must stay in the enum's order.
    const char* names[] = {"Btn_Research", "Btn_Build", "Btn_FinishNow"};
    world.Step();
    auto* w = widgets::FindActive(row->gameObject(), names[static_cast<int>(row->VisibleButton())]);
    ASSERT_NE(w, nullptr);
    // The list scrolls; a row below the fold is pressed from code, as the scrolled-to tap would.
    w->GetComponent<engine::ui::Button>()->Click();
    world.Step();
  }
  Page_StudyTanChuang* OpenGroup(std::string_view group) {
    if (!List()) OpenList();
    TapRow(group);
    Run(0.6);
    return Popup();
  }
  void Select(std::string_view item) {
    Page_StudyItem* slot = Popup()->SlotOf(item);
    ASSERT_NE(slot, nullptr) << item;
    // The tap goes by object name, so slots need names that are unique among the visible widgets.
    Tap(slot->gameObject()->name());
  }
  // Taps a widget of one panel (several panels have a close button).
  void TapUnder(engine::SceneObject* root, std::string_view name) {
    world.Step();
    // The search starts at the given panel, so a widget of the same name in another open panel
    // cannot be picked.
    engine::SceneObject* w = widgets::FindActive(root, name);
    ASSERT_NE(w, nullptr) << name;
    const engine::ui::Rect box = w->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
    const engine::Vec2 p{box.x + box.width / 2, box.y + box.height / 2};
    const auto hit = engine::ui::RaycastUI(world.engine().scene(), p);
    ASSERT_TRUE(hit.object && (hit.object == w || hit.object->IsChildOf(w))) << name << " is covered";
    ptr.Press(p);
    world.Step();
    ptr.Release(p);
    world.Step();
  }
  StudyItemData* Item(std::string_view id) { return dm()->GetStudyItemData(id); }
  std::string Loc(std::string_view key) { return LocalizationManager::Instance()->GetValue(key); }
};

TEST_F(StudyPanelsTest, RowsOfBuiltBuildingsComeFirstWithProgressBadgeAndButton) {
  Launch({{"BuildingLv淋浴室", 1}, {"BuildingLv前厅", 2}});
  // Two of the group's five researches are marked as done before the list opens, which gives the
  // "2/5" checked below.
  Item("前厅Ⅰ")->SetIsStudied(true);
  Item("前厅折扣")->SetIsStudied(true);
  dm()->SetMoney(4000);
  ASSERT_NE(OpenList(), nullptr);
  struct Case {
    const char* group;
    bool built;
    Page_StudyBuildItem::Button button;
    bool badge;
  };
  const Case cases[] = {
      {"前厅", true, Page_StudyBuildItem::Button::Research, false},   // 前厅Ⅱ wants the treasury at 3
      {"淋浴室", true, Page_StudyBuildItem::Button::Research, false},  // its first research wants level 2
      {"温泉", false, Page_StudyBuildItem::Button::Build, false},
      {"按摩室", false, Page_StudyBuildItem::Button::Build, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    Page_StudyBuildItem* row = List()->RowOf(c.group);
    ASSERT_NE(row, nullptr);
    // A row sits in one of two lists depending on whether its building is built, so the expected
    // list follows from the case.
    const auto& list = c.built ? List()->page_StudyItemsUnLockList : List()->page_StudyItemsLockList;
    EXPECT_NE(std::find(list.begin(), list.end(), row), list.end());
    EXPECT_EQ(row->VisibleButton(), c.button);
    EXPECT_EQ(row->BadgeShown(), c.badge);
  }
  EXPECT_EQ(widgets::GetText(widgets::Find(List()->RowOf("前厅")->gameObject(), "Text_Progress")), "2/5");
  std::string unlock = Loc("建造**来解锁相关研究");
  // The two-character placeholder is replaced by the localized building name. The text has to
  // contain it, since replace throws when find has no match.
  unlock.replace(unlock.find("**"), 2, Loc("温泉"));
  EXPECT_EQ(widgets::GetText(widgets::Find(List()->RowOf("温泉")->gameObject(), "Text_UnLockToResearch")), unlock);
  // The badge: a research whose requirements are met and that the wallet can pay.
  EXPECT_TRUE(List()->RowOf("停车场1") != nullptr);
  world.store().SetInt("BuildingLv停车场1", 2);
  // Writing the store does not tell the open list anything; this event makes the rows work out
  // their badges again.
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  EXPECT_TRUE(List()->RowOf("停车场1")->BadgeShown());
  EXPECT_TRUE(widgets::FindActive(List()->RowOf("停车场1")->gameObject(), "Image_Tip"));
}

TEST_F(StudyPanelsTest, FinishingAConstructionFromARowAt90SecondsCostsTwoDiamondsAndMovesTheRow) {
  Launch({{"BuildingLv淋浴室", 1}});
  dm()->SetMoney(5000);
  dm()->SetDiamond(5);
  BuildingBase* spring = MapManager::Instance()->GetBuilding(BuildingID::温泉);
  ASSERT_TRUE(spring->DoBuild(false));  // 180 s
  ASSERT_NE(OpenList(), nullptr);
  Page_StudyBuildItem* row = List()->RowOf("温泉");
  EXPECT_EQ(row->VisibleButton(), Page_StudyBuildItem::Button::FinishNow);
  EXPECT_EQ(row->VisibleStatus(), Page_StudyBuildItem::Status::Building);
  // Moves on in steps of 0.1 s until 90 s are left of the 180. The limit of 3000 steps, or 300 s,
  // keeps a stuck construction from looping for ever.
  for (int i = 0; i < 3000 && spring->Data()->RemainingTime() > 90; ++i) Run(0.1);
  // Gives the row time to show the new price. The remaining time counts whole seconds, so it still
  // reads 90 after this short run.
  Run(0.3);
  ASSERT_EQ(spring->Data()->RemainingTime(), 90);
  EXPECT_EQ(widgets::GetText(widgets::Find(row->gameObject(), "Text_CostDiamond")), "2");
  TapRow("温泉");
  // The price shown for 90 s is 2, so 5 - 2 = 3 diamonds are left.
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 3);
  EXPECT_EQ(spring->Level(), 1);
  const auto& built = List()->page_StudyItemsUnLockList;
  // The same row object has to change lists and parents; the pointer taken before the tap is still
  // used here.
  EXPECT_NE(std::find(built.begin(), built.end(), row), built.end());
  EXPECT_EQ(row->gameObject()->parent()->name(), "Transform_UnLockedAreaVertical");
  EXPECT_EQ(row->VisibleButton(), Page_StudyBuildItem::Button::Research);
}

TEST_F(StudyPanelsTest, TheBuildButtonLeadsToTheUnlockPanel) {
  Launch({{"BuildingLv淋浴室", 1}});
  dm()->SetMoney(1000);
  ASSERT_NE(OpenList(), nullptr);
  TapRow("温泉");  // 4000 is too much: the tip, the list stays
  EXPECT_NE(List(), nullptr);
  dm()->SetMoney(5000);
  TapRow("温泉");
  // With enough money the list closes at once, while the unlock panel may take longer to come.
  EXPECT_EQ(List(), nullptr);
  Page_UnLockBuilding* unlock = nullptr;
  // Waits frame by frame, at most 1200 frames, and stops at the first one in which the panel
  // exists.
  for (int i = 0; i < 60 * 20 && !(unlock = UIManager::Instance()->GetUI<Page_UnLockBuilding>()); ++i) world.Step();
  ASSERT_NE(unlock, nullptr);
  EXPECT_EQ(unlock->Building()->ID, BuildingID::温泉);
  EXPECT_FALSE(unlock->Data().Guid.empty());
}

TEST_F(StudyPanelsTest, SelectingShowsDetailsAndTheButtonOfTheItemsState) {
  Launch({{"BuildingLv前厅", 2}});
  dm()->SetMoney(5000);
  ASSERT_NE(OpenGroup("前厅"), nullptr);
  Page_StudyTanChuang* popup = Popup();
  EXPECT_EQ(popup->Page_StudyItemsNowHaveList.size(), 5u);
  // Nothing is selected when the pop-up opens, so the tree shows and the details area, "Down",
  // stays hidden.
  EXPECT_TRUE(Visible("Img_Tree"));
  EXPECT_FALSE(Visible("Down"));
  auto* group = widgets::Get<engine::ui::ToggleGroup>(popup->gameObject(), "ToggleGroup");
  ASSERT_NE(group, nullptr);
  // While nothing is selected the group has to allow all toggles to be off.
  EXPECT_TRUE(group->allowSwitchOff);

  Select("前厅折扣");  // wants 前厅Ⅰ, a research of the same group
  EXPECT_TRUE(Visible("Down"));
  EXPECT_FALSE(group->allowSwitchOff);  // the first selection forbids all off
  EXPECT_TRUE(Visible("Image_Bg_Long"));
  EXPECT_EQ(popup->VisibleButton(), Page_StudyTanChuang::kGoButton);
  EXPECT_EQ(TextOf("Text_StudyItemName"), Loc(Item("前厅折扣")->Name));
  // The text is compared with the item's own unmet requirement, so the test does not depend on the
  // wording.
  EXPECT_EQ(TextOf("Text_NoDependy"), widgets::NeedText(*Item("前厅折扣")->NoEnoughDependy()));
  // UseTime rises with each handled selection. Tapping a slot that is already on must not raise
  // it, as the toggle does not change.
  const int uses = popup->UseTime;
  Select("前厅折扣");  // the same slot again: it stays on and nothing is selected anew
  EXPECT_EQ(popup->UseTime, uses);
  EXPECT_TRUE(popup->SlotOf("前厅折扣")->Toggle->isOn());
  // The name is blanked as a marker: if the repeated selection filled in the details again, the
  // text would come back. The call goes straight to the handler because a tap on a selected slot
  // would not reach it.
  widgets::SetText(widgets::Find(popup->gameObject(), "Text_StudyItemName"), "");
  popup->StudyItemToggleSelect(true, popup->SlotOf("前厅折扣")->Index);  // a repeat selection keeps the details
  EXPECT_EQ(popup->UseTime, uses + 1);
  EXPECT_EQ(widgets::GetText(widgets::Find(popup->gameObject(), "Text_StudyItemName")), "");

  Tap("Btn_GoDependy");  // selects the required item
  EXPECT_EQ(popup->_selectStudyItemData, Item("前厅Ⅰ"));
  // The go button has to switch the slot's toggle as well as the selected item, or the list and
  // the details would disagree.
  EXPECT_TRUE(popup->SlotOf("前厅Ⅰ")->Toggle->isOn());
  EXPECT_EQ(popup->VisibleButton(), Page_StudyTanChuang::kStudyButton);
  // The details' price (each slot shows its own price under the same name).
  EXPECT_EQ(widgets::GetText(widgets::Find(widgets::Find(popup->gameObject(), "Down"), "Text_StudyCostMoney")),
            Util::NumDispose(1000));
  EXPECT_EQ(TextOf("ReachText"), Util::Second2Times(600));
}

TEST_F(StudyPanelsTest, AResearchStartsForMoneyCountsDownAndCompletes) {
  Launch({{"BuildingLv前厅", 2}});
  dm()->SetMoney(5000);
  // With no diamonds the later tap on the finish button cannot pay, so the research has to keep
  // running.
  dm()->SetDiamond(0);
  ASSERT_NE(OpenGroup("前厅"), nullptr);
  Select("前厅Ⅰ");
  Tap("Btn_Study");
  StudyItemData* item = Item("前厅Ⅰ");
  ASSERT_TRUE(item->InBuilding());
  // The price of 1000 is taken from 5000 when the research starts from the pop-up.
  EXPECT_DOUBLE_EQ(dm()->Money(), 4000);
  EXPECT_EQ(Popup()->VisibleButton(), Page_StudyTanChuang::kFinishButton);
  EXPECT_TRUE(Visible("Studying"));
  EXPECT_EQ(TextOf("Text_StudyCostDiamond"), std::to_string(Util::Second2Diamond(item->RemainingTime())));
  Tap("Btn_FinishNow");  // no diamonds: the diamond gift over the pop-up, nothing finishes
  EXPECT_TRUE(item->InBuilding());
  Run(0.8);
  // The gift panel is closed if it is still there after 0.8 s. The assertion that follows holds
  // for both paths, so the next tap is not blocked by it.
  if (UIBase* gift = UIManager::Instance()->GetUI("Page_NoDiamon")) {
    Tap(widgets::FindActive(gift->gameObject(), "Btn_Close"));
    Run(0.8);
  }
  ASSERT_FALSE(UIManager::Instance()->IsOpen("Page_NoDiamon"));
  // Hidden behind the gift, the pop-up dropped its selection: the player picks the item again.
  ASSERT_TRUE(Popup()->gameObject()->activeInHierarchy());
  Select("前厅Ⅰ");
  EXPECT_EQ(Popup()->VisibleButton(), Page_StudyTanChuang::kFinishButton);

  // Runs the full duration plus 3 s. Part of the time has already passed, so the research is
  // surely due by the end.
  Run(item->BuildTime + 3);
  EXPECT_TRUE(item->IsStudied());
  // The pop-up stays open throughout, so it has to notice the completion itself and swap the
  // finish button for the done mark.
  EXPECT_EQ(Popup()->VisibleButton(), Page_StudyTanChuang::kDoneMark);
  EXPECT_TRUE(widgets::FindActive(Popup()->SlotOf("前厅Ⅰ")->gameObject(), "Image_Dagou_Obj"));
  EXPECT_TRUE(StudyManager::Instance()->StudyingItemList().empty());
}

TEST_F(StudyPanelsTest, AllResearchersBusyOpensTheBusyPopupAndSpendsNothing) {
  Launch({{"BuildingLv前厅", 2}, {"BuildingLv停车场1", 2}});
  dm()->SetMoney(5000);
  // Started through the manager, not the pop-up, to occupy the researcher. The money is still 5000
  // afterwards, so the check below would reveal any charge for the refused research.
  ASSERT_TRUE(StudyManager::Instance()->DoStudy(*Item("停车场1Ⅰ")));
  ASSERT_NE(OpenGroup("前厅"), nullptr);
  Select("前厅Ⅰ");
  Tap("Btn_Study");
  EXPECT_FALSE(Item("前厅Ⅰ")->InBuilding());
  EXPECT_DOUBLE_EQ(dm()->Money(), 5000);
  ASSERT_NE(UIManager::Instance()->GetUI<Page_UnLockBuilding_QueueIsFull>(), nullptr);
  Run(0.8);
  // The busy pop-up names the research that is running, not the one the player tried to start.
  EXPECT_EQ(TextOf("Text_BuildingMsg"), Loc(Item("停车场1Ⅰ")->Name));
  Tap("Button_AddBuilder");
  // The busy pop-up has to be out of the way before the next tap. The item is not selected again,
  // so the research pop-up must have kept its selection.
  Run(1);
  Tap("Btn_Study");  // the new researcher takes it
  EXPECT_TRUE(Item("前厅Ⅰ")->InBuilding());
}

TEST_F(StudyPanelsTest, FinishingAResearchWithDiamondsFromThePopup) {
  Launch({{"BuildingLv前厅", 2}});
  dm()->SetMoney(5000);
  dm()->SetDiamond(20);
  ASSERT_NE(OpenGroup("前厅"), nullptr);
  Select("前厅Ⅰ");
  Tap("Btn_Study");
  StudyItemData* item = Item("前厅Ⅰ");
  // Read before the tap, because the price follows from the remaining time and finishing ends
  // that.
  const int price = Util::Second2Diamond(item->RemainingTime());
  Tap("Btn_FinishNow");
  EXPECT_TRUE(item->IsStudied());
  EXPECT_DOUBLE_EQ(dm()->Diamond(), 20 - price);
  EXPECT_EQ(Popup()->VisibleButton(), Page_StudyTanChuang::kDoneMark);
  TapUnder(Popup()->gameObject(), "Btn_Close");
  Run(1);
  EXPECT_EQ(Popup(), nullptr);
  // The list underneath has to show the new progress without being reopened.
  EXPECT_EQ(widgets::GetText(widgets::Find(List()->RowOf("前厅")->gameObject(), "Text_Progress")), "1/5");
}

TEST_F(StudyPanelsTest, TheTreasuryGroupHidesTheTree) {
  // No levels are stored here, and the treasury's row still leads to the pop-up rather than to the
  // unlock panel.
  Launch({});
  ASSERT_NE(OpenGroup("金库"), nullptr);
  EXPECT_FALSE(Visible("Img_Tree"));
  EXPECT_EQ(Popup()->Page_StudyItemsNowHaveList.size(), 4u);
}

TEST_F(StudyPanelsTest, ResearchRequirementsOfTheBuildingPanelsLeadToTheirItem) {
  // The treasury's level 5 wants 金库Ⅰ; an unbuilt building given a research requirement.
  Launch({{"BuildingLv金库", 5}, {"BuildingLv按摩室", 2}, {"BuildingLv淋浴室", 1}});
  // Replaces the spring's first set of requirements with a single one that names a research, so
  // its unlock panel has a research to lead to.
  MapManager::Instance()->GetBuilding(BuildingID::温泉)->Data()->Dependy[0] = {Dependy{1, "温泉Ⅰ", 0}};
  struct Case {
    BuildingID building;
    const char* go;
    const char* group;
    const char* item;
  };
  for (const Case& c : {Case{BuildingID::金库, "Btn_Unlock", "金库", "金库Ⅰ"},
                        Case{BuildingID::温泉, "Button_Dependy", "温泉", "温泉Ⅰ"}}) {
    SCOPED_TRACE(c.group);
    MapTapHandler::Install(MapManager::Instance())->Tap(MapManager::Instance()->GetBuilding(c.building));
    // The built treasury opens its own panel, while the unbuilt spring opens the unlock panel. The
    // go button has a different name in each.
    const char* panel = c.building == BuildingID::金库 ? Page_Treasury::Name : Page_UnLockBuilding::Name;
    for (int i = 0; i < 60 * 20 && !UIManager::Instance()->GetUI(panel); ++i) world.Step();
    // Lets the panel finish opening, so that the button is tapped at its final place.
    Run(0.8);
    Tap(c.go);
    Run(1);
    ASSERT_NE(List(), nullptr);
    ASSERT_NE(Popup(), nullptr);
    // The right group has to be open and the required item already selected, without the player
    // touching a row or a slot.
    EXPECT_EQ(Popup()->Data().StudyUIData->ID, c.group);
    EXPECT_EQ(Popup()->_selectStudyItemData, Item(c.item));
    // Closes the list and the pop-up between the cases. If they stayed open, the null checks of
    // the second case would pass on panels left from the first.
    UIManager::Instance()->CloseAllUI();
    Run(1);
  }
}

}  // namespace
