/*
 * Checks the sign-up form and stores the e-mail once it passes. The confirm button leads to
 * BtnSignClick, which has CheckConditions turn the four fields into condition1 to condition4 and
 * switch the matching hints, then acts on those flags. Success locks the button, checks the guide
 * and closes the panel after a delay. That delay runs as a routine on the panel's own object,
 * which lets OnClose cancel it.
 */
#include "game/ui/offers/Page_ACCOUNT.h"

#include <regex>

#include "engine/time/Routine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameManager.h"
#include "game/core/Util.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"
#include "game/progression/GuideID.h"
#include "game/progression/GuideManager.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/UIManager.h"
#include "game/world/CameraManager.h"

namespace ZorviGame {

namespace {
// Compared as "> kPasswordMin - 1", so 7 characters fail and 8 pass.
constexpr int kPasswordMin = 8;  // "longer than 7"
constexpr int kPhoneMin = 7;
}  // namespace

int Page_ACCOUNT::CharCount(std::string_view text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void Page_ACCOUNT::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  engine::SceneObject* root = gameObject();
  InputField_Email = widgets::Get<engine::ui::InputField>(root, "InputField_Email");
  InputField_Password = widgets::Get<engine::ui::InputField>(root, "InputField_Password");
  InputField_ConfirmPassword = widgets::Get<engine::ui::InputField>(root, "InputField_ConfirmPassword");
  InputField_Phone = widgets::Get<engine::ui::InputField>(root, "InputField_Phone");
  Text_Hit_Email = widgets::Find(root, "Text_Hit_Email");
  Text_Hit_Password = widgets::Find(root, "Text_Hit_Password");
  Text_Hit_ConfirmPassword = widgets::Find(root, "Text_Hit_ConfirmPassword");
  Text_Hit_Phone = widgets::Find(root, "Text_Hit_Phone");
  Btn_Confirm = widgets::Find(root, "Btn_Confirm");
  widgets::OnClick(Btn_Confirm, [this] { BtnSignClick(); });
  // The hints stay hidden until the first press of the confirm button runs the checks.
  for (engine::SceneObject* hint : {Text_Hit_Email, Text_Hit_Password, Text_Hit_ConfirmPassword, Text_Hit_Phone})
    widgets::SetActive(hint, false);
}

void Page_ACCOUNT::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  CameraManager::Instance()->EnableCameraTouch(false);
  if (engine::SceneObject* main = widgets::Find(gameObject(), "Main")) Util::DoScale(main);
}

void Page_ACCOUNT::OnClose() {
  UIPanel::OnClose();
  // The delayed close captures this panel, so a panel closed sooner must not leave it pending.
  engine::Routines::StopAll(gameObject());
}

void Page_ACCOUNT::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  InputField_Email = InputField_Password = InputField_ConfirmPassword = InputField_Phone = nullptr;
  Text_Hit_Email = Text_Hit_Password = Text_Hit_ConfirmPassword = Text_Hit_Phone = Btn_Confirm = nullptr;
}

// A missing field reads as empty text, which fails the e-mail and password checks but passes the
// phone check.
std::string Page_ACCOUNT::FieldText(engine::ui::InputField* field) const { return field ? field->text() : std::string(); }

bool Page_ACCOUNT::CheckEmailFormat(std::string_view email) {
  // Static, so the pattern is compiled once, on the first call. Matching is case-sensitive: an
  // ending of ".COM" fails.
  static const std::regex kPattern(R"(^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.com$)");
  return std::regex_match(email.begin(), email.end(), kPattern);
}

bool Page_ACCOUNT::CheckLengthCondition(std::string_view text, int minLength) { return CharCount(text) >= minLength; }

bool Page_ACCOUNT::CheckPhoneFormat(std::string_view phone, int minLength) {
  // Below the minimum only an empty phone passes: with a minimum of 7, 0 characters are accepted,
  // 6 are refused and 7 are accepted.
  if (CharCount(phone) < minLength) return phone.empty();
  return true;
}

bool Page_ACCOUNT::CheckEqualityCondition(const std::string& text1, const std::string& text2) {
  // Only the comparison ignores surrounding spaces; the length below counts them.
  const bool same = Util::Trim(text1) == Util::Trim(text2);
  const bool longEnough = CharCount(text2) > kPasswordMin - 1;
  if (!same) widgets::SetText(Text_Hit_ConfirmPassword, kHintSamePassword);
  // Written last, so the length hint replaces the mismatch hint when both checks fail: "abc"
  // against "abd" shows the length message.
  if (!longEnough) widgets::SetText(Text_Hit_ConfirmPassword, kHintPasswordLength);
  return same && longEnough;
}

void Page_ACCOUNT::CheckConditions() {
  // Read once, so that condition2 and condition3 judge the same password.
  const std::string password = FieldText(InputField_Password);
  condition1 = CheckEmailFormat(FieldText(InputField_Email));
  condition2 = CharCount(password) > kPasswordMin - 1;
  // This call also chooses the hint's wording; whether the hint shows is decided further down.
  condition3 = CheckEqualityCondition(password, FieldText(InputField_ConfirmPassword));
  condition4 = CheckPhoneFormat(FieldText(InputField_Phone), kPhoneMin);
  widgets::SetActive(Text_Hit_Email, !condition1);
  widgets::SetActive(Text_Hit_Password, !condition2);
  widgets::SetActive(Text_Hit_ConfirmPassword, !condition3);
  widgets::SetActive(Text_Hit_Phone, !condition4);
}

void Page_ACCOUNT::BtnSignClick() {
  CheckConditions();
  // Tested after the conditions, so the hints are up to date even offline, while nothing is
  // stored.
  if (!Util::IsNetworkReachability()) {
    widgets::ShowTip("无网络");
    return;
  }
  auto* store = GameDataManager::Instance();
  if (condition4 && condition1 && condition2 && condition3) {
    widgets::ShowTip("注册成功");
    // The panel stays open for kCloseDelay after a success; a second press in that time would
    // repeat the sign-up and queue another close.
    if (Btn_Confirm)
      if (auto* button = Btn_Confirm->GetComponent<engine::ui::Button>()) button->interactable = false;
    store->SetString(StoreKey::Email, FieldText(InputField_Email));
    GuideManager::Instance()->CheckGuide();
    // The data panel is opened from here only if this guide is already clear after CheckGuide has
    // run.
    if (IsGuideClear(GuideID::新手引导)) UIManager::Instance()->OpenUI("Page_DataUI", UILevel::PopUI);
    engine::Routines::Delay(gameObject(), kCloseDelay, [this] { CloseSelf(); });
  } else {
    CheckConditions();
    store->SetString(StoreKey::Email, "");
  }
}

}  // namespace ZorviGame
