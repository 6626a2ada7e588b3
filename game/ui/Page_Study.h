#pragma once
// The research list: one row per research group (one group per building), the groups of built
// buildings first and the others in a second area. A row shows the group's progress, a badge when
// a research can be started, and one button: open the group's research, go and build the
// building, or finish its construction with diamonds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/SceneObject_Ex.h"
#include "game/data/StudyUIData.h"
#include "game/ui/PanelCountdown.h"
#include "game/ui/UIData.h"

namespace ZorviGame {

class BuildingData;
class Page_StudyBuildItem;

class Page_Study : public UIPanel<Page_StudyData> {
 public:
  static constexpr const char* Name = "Page_Study";

  std::vector<Page_StudyBuildItem*> page_StudyItemsUnLockList;  // rows of built buildings
  std::vector<Page_StudyBuildItem*> page_StudyItemsLockList;    // rows of the others

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;
  void DoEvent(int eventID, const EventArgs& param) override;

  void CloseUi();
  // Moves the row to the built area.
  void UpdateStudyItem(Page_StudyBuildItem* page_StudyBuildItem);
  // The row of a group (null when the list has none).
  Page_StudyBuildItem* RowOf(std::string_view groupID) const;

  // Groups of the table that have no building in this resort.
  static bool IsSkippedGroup(std::string_view id);

 private:
  void CreateRows();
  void RecycleRows();
  void Rebuild();
  engine::SceneObject* W(std::string_view name) const;
  engine::SceneObject* _main = nullptr;
};

// One group's row (pool and layout "page_studybuilditem").
class Page_StudyBuildItem : public SceneObject_Ex {
 public:
  static constexpr const char* kPoolName = "page_studybuilditem";
  enum class Button : int { Research = 0, Build = 1, FinishNow = 2 };
  enum class Status : int { Research = 0, Building = 1, Idle = 2 };

  ::ZorviGame::StudyUIData* StudyUIData = nullptr;
  BuildingData* _buildingData = nullptr;
  std::function<void(Page_StudyBuildItem*)> _action;  // the building has become built

  static Page_StudyBuildItem* Of(engine::SceneObject* pooled);

  void Init(::ZorviGame::StudyUIData* group, std::function<void(Page_StudyBuildItem*)> action);
  void Refresh();
  void OnClickBtnResearch();
  // Back to the pool: countdowns stop.
  void ResetRow();

  Button VisibleButton() const { return _button; }
  Status VisibleStatus() const { return _status; }
  bool BadgeShown() const;

  void DoEvent(int eventID, const EventArgs& args) override;

 private:
  void FindWidgets();
  void ShowButton(Button b);
  void ShowStatus(Status s);
  void RefreshProgress();
  void RefreshStudyCountdown();
  void WaitBuilding(int maxCd, int curCd);
  engine::SceneObject* W(std::string_view name) const;

  std::vector<engine::SceneObject*> _buttons;  // by Button
  std::vector<engine::SceneObject*> _statuses;  // by Status
  Button _button = Button::Research;
  Status _status = Status::Idle;
  PanelCountdown _tweener;  // the research or the construction countdown
};

}  // namespace ZorviGame
