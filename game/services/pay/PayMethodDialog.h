#pragma once
// A self-contained checkout with a fixed amount, for trying the payment server from the developer
// panel: it lists the channels ("desc_code"), opens the chosen checkout and shows the outcome in a
// toast. It credits nothing. MainManager's entries open it with 1, 2 and 10.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/Singleton.h"
#include "game/services/pay/UIPayment.h"

namespace ZorviGame {

class PayMethodDialog : public UIPayment {
 public:
  static constexpr const char* Name = "PayMethodDialog";

  double amount = 0;
  int status = 0;
  Pay::PayConfigResp configResp;
  bool hasConfig = false;

  // Opens the dialog (at the pop-up layer) for the amount.
  static PayMethodDialog* Show(double cash);
  void OpenDialog(double cash);
  void GetLink(const std::string& channel);
  void H5PayBack(const std::string& result);
  void OnCloseUI() { OnCloseClick(); }
  void DoEvent(int eventID, const EventArgs& param) override;

 private:
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

// The toast of that dialog: a loading text until closed, or a text for two seconds.
class ToastTipsDialog : public engine::Behaviour, public Singleton<ToastTipsDialog> {
 public:
  static constexpr const char* kLayout = "ToastTipsDialog";
  engine::SceneObject* body = nullptr;
  std::string text;
  int counter = 0;  // whole seconds left of a timed tip

  void OnSingletonInit() override;
  void OpenLoadingTips(const std::string& tips);
  void OpenTips(const std::string& tips);
  void CloseUI();
  bool Showing() const;

 protected:
  void Update() override;

 private:
  void ShowText(const std::string& tips);
  float _elapsed = 0;
};

class MainManager : public Singleton<MainManager> {
 public:
  void openPayMethod() { PayMethodDialog::Show(1); }
  void openPayMethod2() { PayMethodDialog::Show(2); }
  void openPayMethod3() { PayMethodDialog::Show(10); }
};

// The developer panel's buttons for the checkout tools: a label and what a tap does.
struct PayDeveloperEntry {
  std::string label;
  std::function<void()> action;
};
std::vector<PayDeveloperEntry> PayDeveloperEntries();

}  // namespace ZorviGame
