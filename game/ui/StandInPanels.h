#pragma once
// A plain stand-in for the panels a tap on the map opens whose own classes are not part of the
// game yet (the building panel while its class is not registered),
// so the loop that leads to them can be played: a card at the bottom with the building's name and
// a close button; closing it glides the camera back. Used only for a name with neither a class
// registered (UIManager::RegisterPanel) nor a layout.
#include <memory>
#include <string>

#include "game/ui/UIBase.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace ZorviGame {

class BuildingBase;

class StandInBuildingPanel : public UIBase {
 public:
  void OnInit(std::shared_ptr<IUIData> data) override;
  void OnOpen(std::shared_ptr<IUIData> data) override;
  void OnClose() override;
  void DoEvent(int eventID, const EventArgs& param) override;
  void ClearUIComponents() override;

  BuildingBase* Building() const;
  std::string Token() const;

 private:
  void Refresh();
  engine::SceneObject* _card = nullptr;
  engine::ui::Text* _title = nullptr;
  engine::ui::Text* _info = nullptr;
};

// The stand-in for a panel name, if there is one (null otherwise).
UIBase* MakeStandInPanel(const std::string& name, engine::SceneObject* root);

}  // namespace ZorviGame
