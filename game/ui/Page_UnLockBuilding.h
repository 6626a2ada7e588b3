#pragma once
// The unlock panel of a building not built yet (level 0): picture, name, description, build time
// and price, and one of three blocks: the build offer, the running countdown with its diamond
// skip, or the first unmet requirement with a go button. Building takes money and a builder.
//
// The busy pop-up opens when every builder (or researcher) is at work: it shows the job that frees
// one first with its live countdown, finishes that job for diamonds, or hires one more.
#include <memory>
#include <string>
#include <vector>

#include "game/data/BaseData.h"
#include "game/ui/PanelCountdown.h"
#include "game/ui/UIData.h"
#include "game/world/MapManager.h"

namespace ZorviGame {

class BuildingBase;

class Page_UnLockBuilding : public UIPanel<Page_UnLockBuildingData> {
 public:
  static constexpr const char* Name = "Page_UnLockBuilding";
  // property_List indexes.
  static constexpr int kBuildBlock = 0, kCountdownBlock = 1, kHintBlock = 2;

  std::vector<engine::SceneObject*> property_List;
  Dependy dependy;  // the first unmet requirement while the hint block shows
  bool hasDependy = false;
  bool isCountDown = false;
  int diamondAmount = 0;
  bool isCloseByDependy = false;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;
  void DoEvent(int eventID, const EventArgs& param) override;

  BuildingBase* Building() { return Data().buildingBase; }
  // Which block shows (0 build offer, 1 countdown, 2 requirement); -1 before the first fill.
  int ShownBlock() const;

  // ---- Control actions -----------------------------------------------------------------
  void BuildingLevelup();
  void BuildingSkip();
  void LockDependyBuilding();
  void MoreMoneyIsBuilding();
  void CloseUI();

  // The store key of the building's state flag: its world object's name + "BuildingState".
  static std::string StateKey(const BuildingBase& building);

 private:
  void FillInfo();
  void MoneyEnoughState();
  void Wait(int maxCd, int curCd);
  void ShowBlock(int index);
  void CloseWithMotion();
  engine::SceneObject* W(std::string_view name) const;

  engine::SceneObject* _main = nullptr;
  PanelCountdown _countdown;
};

class Page_UnLockBuilding_QueueIsFull : public UIPanel<Page_UnLockBuilding_QueueIsFullData> {
 public:
  static constexpr const char* Name = "Page_UnLockBuilding_QueueIsFull";

  int diamondAmount = 0;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;
  void Update() override;

  // ---- Control actions -----------------------------------------------------------------
  void BuildingSkip();
  void AddBuilder();
  void CloseUI();

 private:
  bool IsResearch() { return Data().StudyItemData != nullptr; }
  void Fill();
  void StartCountdown();
  void CloseWithMotion();
  engine::SceneObject* W(std::string_view name) const;

  engine::SceneObject* _main = nullptr;
  PanelCountdown _countdown;
};

}  // namespace ZorviGame
