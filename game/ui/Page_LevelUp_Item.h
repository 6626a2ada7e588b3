#pragma once
// The rows of the building upgrade panel: an upgrade item with its press-and-hold level-up
// button, and a staff skill row of the staff view.
#include <functional>
#include <string>

#include "engine/time/Routine.h"
#include "engine/ui/EventSystem.h"
#include "game/core/SceneObject_Ex.h"
#include "game/data/StaffData.h"

namespace ZorviGame {

class BuildingData;
class BuildingItemData;

// Held down, the level-up repeats: at 0 s, 0.35 s, then every 0.15 s up to the 11th level-up
// (1.70 s), then every 0.05 s until the press ends, the item is maxed, or (each step still
// trying) the money runs out.
class Page_LevelUpBtn : public engine::Behaviour, public engine::ui::IPointerDownHandler {
 public:
  static constexpr float kSpeedTime = 0.15f;
  static constexpr float kFastSpeedTime = 0.05f;
  static constexpr float kFirstExtra = 0.2f;
  static constexpr int kFastAfter = 10;

  std::function<void()> _levelUp;
  ::ZorviGame::BuildingItemData* _data = nullptr;
  float SpeedTime = kSpeedTime;
  int LevelUpTime = 0;
  bool isLevelUp = false;  // a press is being held

  void Init(std::function<void()> levelUp, ::ZorviGame::BuildingItemData* data);
  // Stops the repeat and puts the timing back (on recycle and re-initialisation).
  void Reset();
  bool IsRepeating() const;

  void OnPointerDown(engine::ui::PointerEventData& e) override;
  // Follows presses anywhere on the screen: a press held elsewhere blocks a second repeat, and
  // the end of any press ends the repeat.
  void Update() override;

 protected:
  void OnDisable() override;

 private:
  engine::Routine Repeat();
  engine::Routines::Id _repeat = 0;
  int64_t _ownPressFrame = -1;
};

// One upgrade item of the building's current rank (pool "page_levelupitem").
class Page_LevelUp_Item : public SceneObject_Ex {
 public:
  static constexpr const char* kPoolName = "page_levelupitem";

  ::ZorviGame::BuildingItemData* BuildingItemData = nullptr;
  ::ZorviGame::BuildingData* BuildingData = nullptr;
  std::function<void()> onClick;  // the panel's reward step after each level-up

  // The row of a pooled object: its widgets come from the layout of the same name the first time.
  static Page_LevelUp_Item* Of(engine::SceneObject* pooled);

  void Init(const std::string& itemID, std::function<void()> click, ::ZorviGame::BuildingData* building);
  void Refresh();
  void RefreshGray();
  // One level for money (the hold button calls it).
  void LevelUp();
  // Back to the pool: the hold button stops.
  void ResetRow();
  Page_LevelUpBtn* HoldButton() const { return _btn; }

  void DoEvent(int eventID, const EventArgs& args) override;

 private:
  void FindWidgets();
  engine::SceneObject* _icon = nullptr;
  engine::SceneObject* _name = nullptr;
  engine::SceneObject* _des = nullptr;
  engine::SceneObject* _level = nullptr;
  engine::SceneObject* _bar = nullptr;
  engine::SceneObject* _barSlider = nullptr;
  engine::SceneObject* _barText = nullptr;
  engine::SceneObject* _isUp = nullptr;
  engine::SceneObject* _cost = nullptr;
  engine::SceneObject* _btnParticle = nullptr;
  engine::SceneObject* _progressParticle = nullptr;
  engine::SceneObject* _button = nullptr;
  Page_LevelUpBtn* _btn = nullptr;
};

// One skill of the staff member in the staff view; the skill and the lock level come from the
// layout ({"Page_LevelUp_Staff": {"StaffSkillType": 0, "LockLevel": 1}}).
class Page_LevelUp_Staff : public engine::Component {
 public:
  ::ZorviGame::StaffSkillType StaffSkillType = ::ZorviGame::StaffSkillType::IncreasedRevenue;
  int LockLevel = 0;
  StaffData* _staffData = nullptr;

  void Init(StaffData* staff);
  // The layout component type "Page_LevelUp_Staff".
  static void RegisterLayoutType();
};

// A small pulse standing in for a particle burst on a UI element.
void PlayUIParticle(engine::SceneObject* o);

}  // namespace ZorviGame
