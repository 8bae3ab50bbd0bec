// Pages without a wizard: the install starts at once and ends with a message box.
#include "installer/basic_ui_win.h"
#include "installer/wizard_pages.h"

namespace installer {
namespace {

class DirectPages : public WizardPages {
 public:
  EngineUi& ui() override { return ui_; }
  int Run(SetupEngine& engine) override {
    const InstallOutcome outcome = engine.Install(PageChoices{});
    return outcome == InstallOutcome::kInstalled ? 0 : 1;
  }

 private:
  class Ui : public BasicUi {
    void ShowFinishPage() override { ShowMessage("安装完成。", "完成", "info"); }
  } ui_;
};

}  // namespace

std::unique_ptr<WizardPages> CreateWizardPages() { return std::make_unique<DirectPages>(); }

int RunBackground(SetupEngine& engine) {
  // Repeated refusals (a wrong password) end the process with a failure instead of waiting on a
  // hidden window.
  return engine.Install(PageChoices{}) == InstallOutcome::kInstalled ? 0 : 1;
}

}  // namespace installer
