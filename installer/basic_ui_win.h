// The engine's plain UI: message boxes and the password input box. Background installs use it
// as it is; the wizard's install page extends it with its status label, list and progress bar.
#pragma once

#include <windows.h>

#include "installer/engine_ui.h"

namespace installer {

class BasicUi : public EngineUi {
 public:
  explicit BasicUi(HWND owner = nullptr) : owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }
  std::optional<std::string> AskPassword(const std::string& prompt) override;
  void ShowMessage(const std::string& text, const std::string& caption, const std::string& icon) override;
  void PumpMessages() override;

 private:
  HWND owner_;
};

// A modal input box: prompt, one password edit, OK and Cancel. nullopt when cancelled.
std::optional<std::string> InputBox(HWND owner, const std::string& caption, const std::string& prompt, bool password);

}  // namespace installer
