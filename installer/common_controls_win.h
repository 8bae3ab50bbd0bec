// The common control classes (progress bar, tree view) for the windows of setup and the
// uninstaller. comctl32 is loaded at the first call, from the system folder, instead of being
// imported: loading it at process start costs a background install, which opens no window,
// tens of milliseconds under Wine.
#pragma once

#include <windows.h>

namespace installer {

// classes: ICC_* flags. False when the library or the registration failed.
bool InitCommonControlClasses(DWORD classes);

}  // namespace installer
