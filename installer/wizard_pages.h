// The "pages" seam: what the engine's entry point hands over to when a window is wanted.
// The setup wizard implements it (its six pages call SetupEngine::Install from the install
// button).
#pragma once

#include <memory>

#include "installer/setup_engine_win.h"

namespace installer {

class WizardPages {
 public:
  virtual ~WizardPages() = default;
  // The UI the engine reports to from start-up on.
  virtual EngineUi& ui() = 0;
  // Runs the wizard until the process is to end; returns the process exit code.
  virtual int Run(SetupEngine& engine) = 0;
};

// The installer's pages: the setup wizard.
std::unique_ptr<WizardPages> CreateWizardPages();

// Background mode: no window; the exit code says whether the install succeeded.
int RunBackground(SetupEngine& engine);

}  // namespace installer
