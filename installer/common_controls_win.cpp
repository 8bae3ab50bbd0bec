/*
 * Registers common control classes through InitCommonControlsEx, found at run time in comctl32
 * from the system folder.
 */
#include "installer/common_controls_win.h"

#include <commctrl.h>

#include "installer/win_util_win.h"

namespace installer {

bool InitCommonControlClasses(DWORD classes) {
  using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  // Resolved once per process by the static initializer; if loading failed, every later call
  // returns false.
  static const InitFn init = [] {
    HMODULE module = LoadLibraryW((SystemFolder() + L"comctl32.dll").c_str());  // kept for the process
    return module ? reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(module, "InitCommonControlsEx")))
                  : nullptr;
  }();
  if (!init) return false;
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof icc;
  icc.dwICC = classes;
  return init(&icc) != FALSE;
}

}  // namespace installer
