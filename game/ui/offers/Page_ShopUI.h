#pragma once
// The diamond shop: a pop-up grid of the twelve diamond packs, each bound to a row of the price
// table. Tapping a pack starts a purchase; when it reports success, the pack bought adds its
// diamonds and the shop flies diamonds from it to the counter.
#include <memory>
#include <string>
#include <vector>

#include "game/core/SceneObject_Ex.h"
#include "game/ui/UIData.h"

namespace engine::ui {
class ScrollRect;
}

namespace ZorviGame {

class KivPayData;

// One pack; payID, Diamond, PayCost and Index come from the panel layout.
class Page_ShopUI_Item : public SceneObject_Ex {
 public:
  int payID = 0;       // a KivPayID (70001-70012)
  float Diamond = 0;   // the diamonds the pack gives
  float PayCost = 0;   // shown only in the log
  int Index = 0;       // the pack's place in the shop's PosList
  engine::SceneObject* Text_Diamond = nullptr;
  engine::SceneObject* Text_Price = nullptr;
  KivPayData* data = nullptr;

  // Looks the row up and writes the texts (the shop does it when it opens).
  void Bind();
  void PayCostBtn();
  void DoEvent(int eventID, const EventArgs& args) override;

  static void RegisterLayoutType();
};

struct Page_ShopUIData : IUIData {};

class Page_ShopUI : public UIPanel<Page_ShopUIData> {
 public:
  static constexpr const char* Name = "Page_ShopUI";
  static constexpr int kFlyCount = 13;
  static constexpr float kScrollDelay = 0.5f;

  engine::SceneObject* Img_MainBG = nullptr;
  engine::ui::ScrollRect* scrollRect = nullptr;
  std::vector<engine::SceneObject*> PosList;  // flight start per pack index
  engine::SceneObject* DiamondFlyPos = nullptr;
  bool canClose = false;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void DoEvent(int eventID, const EventArgs& param) override;
  void ClearUIComponents() override;

  void CloseUI();
  void CashGetAni(const std::string& PoolName, engine::SceneObject* spawnPos, engine::SceneObject* endPos, int CreateNum,
                  std::function<void()> onComplete);
  std::vector<Page_ShopUI_Item*> Items() const;

 private:
  bool _closing = false;
};

}  // namespace ZorviGame
