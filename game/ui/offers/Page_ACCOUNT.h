#pragma once
// The sign-up page shown at every start until an e-mail is stored: an e-mail address, a password
// with its confirmation and an optional phone number. Sign-up is local: the e-mail is stored,
// the password is neither stored nor logged.
#include <string>
#include <string_view>

#include "game/ui/UIData.h"

namespace engine::ui {
class InputField;
}

namespace ZorviGame {

struct Page_ACCOUNTData : IUIData {};

class Page_ACCOUNT : public UIPanel<Page_ACCOUNTData> {
 public:
  static constexpr const char* Name = "Page_ACCOUNT";
  static constexpr float kCloseDelay = 1.75f;
  static constexpr const char* kHintSamePassword = "*Please enter the same password";
  static constexpr const char* kHintPasswordLength = "*Please enter at least 8 digits";

  engine::ui::InputField* InputField_Email = nullptr;
  engine::ui::InputField* InputField_Password = nullptr;
  engine::ui::InputField* InputField_ConfirmPassword = nullptr;
  engine::ui::InputField* InputField_Phone = nullptr;
  engine::SceneObject* Text_Hit_Email = nullptr;
  engine::SceneObject* Text_Hit_Password = nullptr;
  engine::SceneObject* Text_Hit_ConfirmPassword = nullptr;
  engine::SceneObject* Text_Hit_Phone = nullptr;
  engine::SceneObject* Btn_Confirm = nullptr;
  bool condition1 = false;  // e-mail accepted
  bool condition2 = false;  // password accepted
  bool condition3 = false;  // confirmation accepted
  bool condition4 = false;  // phone accepted

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;

  // Computes the four conditions from the fields and shows the hint of each one not met.
  void CheckConditions();
  // Trimmed texts equal, and the untrimmed confirmation longer than 7 characters; sets the
  // confirmation hint's text.
  bool CheckEqualityCondition(const std::string& text1, const std::string& text2);
  // Empty, or at least minLength characters.
  static bool CheckPhoneFormat(std::string_view phone, int minLength);
  // Letters, digits and . _ % + - before the at sign; letters, digits, dots and hyphens after it;
  // ending in ".com".
  static bool CheckEmailFormat(std::string_view email);
  static bool CheckLengthCondition(std::string_view text, int minLength);
  bool CheckEnable() const { return condition1 && condition2 && condition3; }

  // The sign-up button.
  void BtnSignClick();

  // Characters (not bytes) of a UTF-8 text.
  static int CharCount(std::string_view text);

 private:
  std::string FieldText(engine::ui::InputField* field) const;
};

}  // namespace ZorviGame
