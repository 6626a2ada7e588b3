#include "game/ui/offers/Page_LuckySpin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/tween/Shortcuts.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

const std::array<RewardLuckySPin, Page_LuckySpin::kSlots>& Page_LuckySpin::Prizes() {
  // Slot 0 is where the first spin of an installation lands.
  static const std::array<RewardLuckySPin, kSlots> prizes{{
      {1, 20}, {0, 1000000}, {1, 5}, {0, 2000000}, {1, 50}, {1, 100},
  }};
  return prizes;
}

void Page_LuckySpin::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  engine::SceneObject* root = gameObject();
  Main = widgets::Find(root, "Main");
  ZhuanPan = widgets::Find(root, "ZhuanPan");
  Text_RemainTimes = widgets::Find(root, "Text_RemainTimes");
  Text_ComeBackTomorrow = widgets::Find(root, "Text_ComeBackTomorrow");
  RewardList.clear();
  for (int i = 0; i < kSlots; ++i) RewardList.push_back(widgets::Find(root, "Slot" + std::to_string(i)));
  PriceList.assign(Prizes().begin(), Prizes().end());
  // Fast at first, then a long slow-down onto the slot.
  Curve = engine::tween::Curve({{0, 0, 0, 3.2f}, {1, 1, 0, 0}});
  widgets::OnClick(widgets::Find(root, "Btn_Spin"), [this] { OnClickButton(); });
  widgets::OnClick(widgets::Find(root, "Btn_Close"), [this] { Onclose(); });
}

bool Page_LuckySpin::IsWon(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(RewardList.size())) return false;
  engine::SceneObject* s = RewardList[slot];
  return s && s->childCount() > 0 && s->GetChild(0)->activeSelf();
}

void Page_LuckySpin::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  luckySpinData = GameDataManager::Instance()->GetObject<LuckySpinData>(StoreKey::SpinData, {});
  for (engine::SceneObject* s : RewardList)
    if (s && s->childCount() > 0) s->GetChild(0)->SetActive(false);
  // Entries outside the wheel (a damaged store) mark nothing.
  for (int slot : luckySpinData.ItemList)
    if (slot >= 0 && slot < static_cast<int>(RewardList.size()) && RewardList[slot] && RewardList[slot]->childCount() > 0)
      RewardList[slot]->GetChild(0)->SetActive(true);
  ShowRemain();
  UpdataInfo();
  widgets::PlaySound("yx_popup");
  if (Main) Util::DoScale(Main);
}

void Page_LuckySpin::ShowRemain() {
  std::string text = widgets::Localized("剩余");
  if (const size_t star = text.find('*'); star != std::string::npos)
    text.replace(star, 1, std::to_string(DataManager::Instance()->LuckSpinNum()));
  widgets::SetText(Text_RemainTimes, text);
}

void Page_LuckySpin::UpdataInfo() {
  const bool left = DataManager::Instance()->LuckSpinNum() > 0;
  if (left) ShowRemain();
  widgets::SetActive(Text_RemainTimes, left);
  widgets::SetActive(Text_ComeBackTomorrow, !left);
}

void Page_LuckySpin::OnClickButton() {
  // A second tap while the wheel turns would land on the same slot and pay it twice.
  if (Turning()) return;
  if (DataManager::Instance()->LuckSpinNum() > 0) RotateZhuanPan();
}

void Page_LuckySpin::RotateZhuanPan() {
  const int slots = static_cast<int>(RewardList.size());
  int open = 0;
  for (int i = 0; i < slots; ++i) open += !IsWon(i);
  // Every slot won while spins are left (a damaged store): nothing to land on.
  if (open == 0 || !ZhuanPan) return;
  while (IsWon(RandomNum)) RandomNum = engine::Random::Range(0, slots);
  // From where the wheel stands, ten full turns and on to the slot (-60 × slot modulo 360).
  const float now = std::fmod(ZhuanPan->localEulerAngles().z, 360.0f);
  ZhuanPan->SetLocalEulerAngles({0, 0, now > 0 ? now - 360 : now});
  const float end = -(3600.0f + 60.0f * static_cast<float>(RandomNum));
  _spin = engine::tween::DOLocalRotate(ZhuanPan, {0, 0, end}, kSpinSeconds, engine::tween::RotateMode::Beyond360)
              .SetEase(Curve)
              .OnComplete([this] { SpinEnded(); });
  widgets::PlaySound("yx_box");
}

void Page_LuckySpin::SpinEnded() {
  if (RandomNum < 0 || RandomNum >= static_cast<int>(RewardList.size())) return;
  if (RewardList[RandomNum] && RewardList[RandomNum]->childCount() > 0) RewardList[RandomNum]->GetChild(0)->SetActive(true);
  DataManager* dm = DataManager::Instance();
  const RewardLuckySPin& prize = PriceList[RandomNum];
  // The spin used, its prize and the won slice are one transaction.
  auto won = luckySpinData;
  won.ItemList.push_back(RandomNum);
  if (!GameDataManager::WriteTogether([&] {
        dm->UseLuckySpinNum();
        if (prize.Type != 0)
          dm->AddDiamond(prize.Reward);
        else
          dm->AddMoney(prize.Reward);
        GameDataManager::Instance()->SetObject(StoreKey::SpinData, won);
      })) {
    return;
  }
  luckySpinData = std::move(won);
  engine::log::Info("转完了一次");
  UpdataInfo();
  widgets::PlaySound("yx_complete1");
}

void Page_LuckySpin::Onclose() {
  CloseUI([this] {
    auto close = [this] { UIManager::Instance()->CloseUI(this); };
    if (Main)
      Util::DoHide(Main, close);
    else
      close();
  });
}

void Page_LuckySpin::OnClose() {
  UIPanel::OnClose();
  // A turn cut short pays nothing and keeps its spin.
  _spin.Kill();
  if (Main) engine::tween::Kill(Main);
}

void Page_LuckySpin::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  RewardList.clear();
  ZhuanPan = Main = Text_RemainTimes = Text_ComeBackTomorrow = nullptr;
}

}  // namespace ZorviGame
