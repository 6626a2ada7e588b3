#pragma once
// The lucky spin: a wheel of six prizes and six spins for an installation. Each spin lands on a
// slot not won yet, pays its prize when the wheel stops and marks the slot; the spins left and
// the won slots are stored, so a game closed mid-turn keeps its spin and pays nothing twice.
#include <array>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/data/RecordJson.h"
#include "game/ui/UIData.h"

namespace ZorviGame {

// One prize: Type 0 money, any other value diamonds.
struct RewardLuckySPin {
  int Type = 0;
  double Reward = 0;
};

// The won slots in the order won, stored as JSON under "SpinData".
struct LuckySpinData {
  std::vector<int> ItemList;
  template <class V, class S>
  static void VisitFields(V& v, S& s) {
    v("ItemList", s.ItemList);
  }
};

struct Page_LuckySpinData : IUIData {};

class Page_LuckySpin : public UIPanel<Page_LuckySpinData> {
 public:
  static constexpr const char* Name = "Page_LuckySpin";
  static constexpr int kSlots = 6;
  static constexpr float kSpinSeconds = 5;
  // The prizes in the wheel's slot order (the layout's slots "Slot0".."Slot5" show them).
  static const std::array<RewardLuckySPin, kSlots>& Prizes();

  std::vector<engine::SceneObject*> RewardList;  // slot objects; child 0 is the won marker
  std::vector<RewardLuckySPin> PriceList;
  int RandomNum = 0;
  engine::tween::Curve Curve;
  engine::SceneObject* ZhuanPan = nullptr;  // the wheel that turns
  engine::SceneObject* Main = nullptr;
  engine::SceneObject* Text_RemainTimes = nullptr;
  engine::SceneObject* Text_ComeBackTomorrow = nullptr;
  LuckySpinData luckySpinData;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;

  void UpdataInfo();
  // The spin button: a spin when one is left and the wheel is still.
  void OnClickButton();
  void RotateZhuanPan();
  void Onclose();

  bool Turning() const { return _spin.IsActive(); }
  bool IsWon(int slot) const;

 private:
  void SpinEnded();
  void ShowRemain();
  engine::tween::Tween _spin;
};

}  // namespace ZorviGame
