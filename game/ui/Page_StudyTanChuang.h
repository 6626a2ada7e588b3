#pragma once
// The research pop-up of one group: its items sit in fixed slots (toggles) drawn as a small tree;
// selecting one shows its details below with the button for its state: go to the missing
// requirement, start the research for money, finish it with diamonds, or the done mark.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/data/StudyItemData.h"
#include "game/ui/PanelCountdown.h"
#include "game/ui/UIData.h"

namespace engine::ui {
class Toggle;
}

namespace ZorviGame {

class Page_StudyItem;

class Page_StudyTanChuang : public UIPanel<Page_StudyTanChuangData> {
 public:
  static constexpr const char* Name = "Page_StudyTanChuang";
  static constexpr float kRebuildDelay = 0.1f;
  // BtnList indexes.
  static constexpr int kGoButton = 0, kStudyButton = 1, kFinishButton = 2, kDoneMark = 3;

  std::vector<Page_StudyItem*> page_StudyItemsList;        // every slot of the layout, by Index
  std::vector<Page_StudyItem*> Page_StudyItemsNowHaveList;  // the slots in use
  std::vector<StudyItemData*> _studyItemDatas;
  StudyItemData* _selectStudyItemData = nullptr;
  StudyItemState _selectStudyItemState = StudyItemState::NoDependy;
  int UseTime = 0;
  int _selectIndex = -1;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnShow() override;
  void OnHide() override;
  void OnClose() override;
  void ClearUIComponents() override;
  void DoEvent(int eventID, const EventArgs& param) override;

  // ---- Control actions -----------------------------------------------------------------
  void BtnOnClick();
  void Close();
  void StudyItemToggleSelect(bool isOn, int num);
  void OpenDependyItem(const std::string& id);

  // The visible button of BtnList (-1 for none).
  int VisibleButton() const;
  Page_StudyItem* SlotOf(std::string_view itemID) const;

 private:
  void UpdateDown();
  void RefreshSlots();
  void StartCountdown();
  void StopCountdown();
  void ClearSelection();
  void PostLater();
  engine::SceneObject* W(std::string_view name) const;
  engine::SceneObject* D(std::string_view name) const;

  engine::SceneObject* _main = nullptr;
  std::vector<engine::SceneObject*> _btnList;
  PanelCountdown _tweener;
  bool _wasHidden = false;
};

// One slot of the pop-up; its Index comes from the layout ({"Page_StudyItem": {"Index": 3}}).
class Page_StudyItem : public engine::Component {
 public:
  int Index = 0;
  StudyItemData* studyItemData = nullptr;
  ::ZorviGame::StudyItemState StudyItemState = ::ZorviGame::StudyItemState::NoDependy;
  engine::ui::Toggle* Toggle = nullptr;
  std::function<void(bool, int)> _toggleAction;

  void Init(StudyItemData* data, std::function<void(bool, int)> action);
  // Recomputes the state and the look.
  void Refresh();
  void OnToggleClick(bool isOn);
  void SetToggleTrue(bool Ison);

  // The layout component type "Page_StudyItem".
  static void RegisterLayoutType();

 private:
  void Wire();
  bool _wired = false;
};

}  // namespace ZorviGame
