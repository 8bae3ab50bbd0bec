// The setup wizard: one window with six pages (welcome, licence, components, install folder,
// installing, finish) over the install engine, plus the unpacking box.
#pragma once

#include <windows.h>

#include "installer/wizard_pages.h"

namespace installer {

// Control ids tests and plug-ins find the wizard's parts by.
enum WizardControl {
  kBackButton = 101, kNextButton = 102, kCancelWizardButton = 103,
  kLicenceBox = 110, kAgreeBox, kComponentTree = 120, kDescription, kPathBox = 130, kBrowseButton, kRequiredSpace,
  kFreeSpace, kInstallStatus = 140, kInstallProgress, kDetailsButton, kDetailList, kInstallPicture, kFirstFinishOption = 150,
};

// The wizard, reachable by tests: the engine must have started (StartUp) before Show.
class WizardWindow : public WizardPages {
 public:
  static std::unique_ptr<WizardWindow> Create();
  // Builds the window for the engine and shows the first visible page (not in background mode).
  virtual bool Show(SetupEngine& engine) = 0;
  virtual HWND hwnd() const = 0;
  virtual int page() const = 0;
  virtual HWND unpackingBox() const = 0;
  // Ended by the finish action, a confirmed cancel or the end of the install.
  virtual bool ended() const = 0;
};

}  // namespace installer
