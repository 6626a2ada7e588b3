/*
 * Binds each pack to a price row, starts a purchase on a tap and turns a reported success into
 * diamonds and a flight. The steps are joined by events, not return values: PayCostBtn hands the
 * row to IAPManager, a Purchasing event with that same row makes the pack credit itself, and its
 * GetDiamond event makes the shop start the flight from PosList. RegisterLayoutType must run
 * before the panel's layout is loaded, since it is what fills in a pack's settings. OnInit wires
 * the packs, but they have no row until OnOpen calls Bind.
 */
#include "game/ui/offers/Page_ShopUI.h"

#include <any>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/EventManager.h"
#include "game/core/Util.h"
#include "game/data/DataIDs.h"
#include "game/data/DataManager.h"
#include "game/services/pay/IAPManager.h"
#include "game/ui/FlyIcons.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

namespace {

// A number as the shop prints it: whole numbers without decimals, others as the shortest text
// that reads back as the same float ("0.99", "4.99").
std::string NumberText(float v) {
  if (std::floor(v) == v && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
  // For 4.99 the first two rounds give "5", which reads back as another float, and the third gives
  // "4.99". Nine digits are enough to tell floats apart, so the line after the loop is left for
  // NaN.
  for (int digits = 1; digits <= 9; ++digits) {
    std::ostringstream s;
    s.precision(digits);
    s << v;
    if (std::stof(s.str()) == v) return s.str();
  }
  return std::to_string(v);
}

}  // namespace

// ---- One pack ---------------------------------------------------------------------------------

void Page_ShopUI_Item::RegisterLayoutType() {
  engine::ui::RegisterLayoutComponent(
      "Page_ShopUI_Item", [](engine::SceneObject* o, const nlohmann::json& j, engine::ui::LayoutReader& reader) {
        // The component is added before its settings are checked, so after a failure it stays on
        // the object with the values read so far and defaults for the rest.
        auto* item = o->AddComponent<Page_ShopUI_Item>();
        if (!j.is_object()) {
          reader.Fail("Page_ShopUI_Item: expected an object of settings");
          return;
        }
        for (const auto& [key, value] : j.items()) {
          if (!value.is_number()) {
            reader.Fail("Page_ShopUI_Item." + key + ": expected a number");
            return;
          }
          if (key == "payID") {
            item->payID = value.get<int>();
          } else if (key == "Diamond") {
            item->Diamond = value.get<float>();
          } else if (key == "PayCost") {
            item->PayCost = value.get<float>();
          } else if (key == "Index") {
            item->Index = value.get<int>();
          } else {
            reader.Fail("Page_ShopUI_Item: unknown key " + key);
            return;
          }
        }
      });
}

void Page_ShopUI_Item::Bind() {
  engine::SceneObject* self = gameObject();
  Text_Diamond = widgets::Find(self, "Text_Diamond");
  Text_Price = widgets::Find(self, "Text_Price");
  const std::string id = EnumName(static_cast<KivPayID>(payID));
  // The row pointer also serves as the pack's identity in DoEvent, so each pack needs a payID of
  // its own. Without a row the price stays blank and a tap does nothing.
  data = DataManager::Instance()->GetKivPayData(id);
  widgets::SetText(Text_Diamond, NumberText(Diamond));
  widgets::SetText(Text_Price, data ? "$" + NumberText(data->Price) : std::string());
  engine::log::Info("PayMoney: " + NumberText(PayCost) + "   GetDiamond: " + NumberText(Diamond));
}

void Page_ShopUI_Item::PayCostBtn() {
  if (data) IAPManager::Instance()->Purchase(data);
}

void Page_ShopUI_Item::DoEvent(int eventID, const EventArgs& args) {
  if (eventID != static_cast<int>(EventID::Purchasing) || args.size() < 2) return;
  // The pointer form of any_cast gives null for another type instead of throwing, so an event with
  // other contents is ignored. The match is exact: the row has to be sent as KivPayData*, not as a
  // pointer to const.
  const auto* ok = std::any_cast<bool>(&args[0]);
  const auto* row = std::any_cast<KivPayData*>(&args[1]);
  // Only the pack whose very row was bought.
  if (!ok || !*ok || !row || !data || *row != data) return;
  // The diamonds are credited before GetDiamond goes out, so a handler that reads the balance
  // finds the new sum. The flight it starts is only for show.
  DataManager::Instance()->AddDiamond(Diamond);
  EventManager::Instance()->Send(EventID::GetDiamond, {Index});
}

// ---- The shop ---------------------------------------------------------------------------------

void Page_ShopUI::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  engine::SceneObject* root = gameObject();
  Img_MainBG = widgets::Find(root, "Img_MainBG");
  scrollRect = widgets::Get<engine::ui::ScrollRect>(root, "scrollRect");
  DiamondFlyPos = widgets::Find(root, "DiamondFlyPos");
  for (Page_ShopUI_Item* item : Items()) {
    if (item->Index < 0) continue;
    // Packs may come in any order: Index 3 on an empty list makes four slots, and 0 to 2 stay null
    // until their own packs fill them.
    if (PosList.size() <= static_cast<size_t>(item->Index)) PosList.resize(item->Index + 1, nullptr);
    PosList[item->Index] = widgets::Find(item->gameObject(), "Image_Diamond");
    if (!PosList[item->Index]) PosList[item->Index] = item->gameObject();
    widgets::OnClick(item->gameObject(), [item] { item->PayCostBtn(); });
  }
  widgets::OnClick(widgets::Find(root, "Btn_Close"), [this] { CloseUI(); });
}

void Page_ShopUI::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  Img_MainBG = DiamondFlyPos = nullptr;
  scrollRect = nullptr;
  PosList.clear();
}

std::vector<Page_ShopUI_Item*> Page_ShopUI::Items() const {
  std::vector<Page_ShopUI_Item*> out;
  std::vector<engine::SceneObject*> stack{gameObject()};
  while (!stack.empty()) {
    engine::SceneObject* o = stack.back();
    stack.pop_back();
    if (auto* item = o->GetComponent<Page_ShopUI_Item>()) out.push_back(item);
    // Children are pushed last to first so that they are popped first to last, which returns the
    // packs in layout order.
    for (int i = o->childCount() - 1; i >= 0; --i) stack.push_back(o->GetChild(i));
  }
  return out;
}

void Page_ShopUI::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  canClose = false;
  // Without this reset a panel opened again would ignore its close button, because CloseUI returns
  // early while the flag is set.
  _closing = false;
  // The price table may have been replaced since the last opening.
  for (Page_ShopUI_Item* item : Items()) item->Bind();
  widgets::PlaySound("yx_popup");
  // The list scrolls only once the pop-in is under way.
  if (scrollRect) scrollRect->SetEnabled(false);
  if (Img_MainBG) {
    bool started = false;
    Util::DoScale(Img_MainBG, [this, started]() mutable {
      // The flag lives inside the callback, so if DoScale runs it more than once only the first
      // run starts the delay.
      if (started) return;
      started = true;
      engine::Routines::Delay(gameObject(), kScrollDelay, [this] {
        if (scrollRect) scrollRect->SetEnabled(true);
      }, true);
    });
  } else if (scrollRect) {
    // With no background there is no pop-in callback, and the list would stay locked if it were
    // not enabled here.
    scrollRect->SetEnabled(true);
  }
}

void Page_ShopUI::DoEvent(int eventID, const EventArgs& param) {
  if (eventID != static_cast<int>(EventID::GetDiamond) || param.empty()) return;
  const auto* index = std::any_cast<int>(&param[0]);
  // The upper bound also covers the time after ClearUIComponents, when PosList is empty and no
  // index is valid.
  if (!index || *index < 0 || static_cast<size_t>(*index) >= PosList.size()) return;
  CashGetAni(widgets::kDiamondPool, PosList[*index], DiamondFlyPos, kFlyCount, {});
}

void Page_ShopUI::CashGetAni(const std::string& PoolName, engine::SceneObject* spawnPos, engine::SceneObject* endPos,
                             int CreateNum, std::function<void()> onComplete) {
  canClose = true;
  widgets::CashFlight(gameObject(), PoolName, spawnPos, endPos, CreateNum, std::move(onComplete));
}

void Page_ShopUI::CloseUI() {
  if (_closing) return;
  _closing = true;
  auto close = [this] { UIManager::Instance()->CloseUI(this); };
  if (Img_MainBG)
    Util::DoHide(Img_MainBG, close);
  else
    close();
}

}  // namespace ZorviGame
