// ClipShot.dll's one export.
#include <windows.h>

#include <string>

#include "capture/catch_screen_dlg_win.h"

namespace {

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// The caller's path is ANSI text in the calling thread's code page.
bool AnsiToWide(const char* text, std::wstring* wide) {
  const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<size_t>(n));
  if (MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, &(*wide)[0], n) != n) return false;
  wide->resize(static_cast<size_t>(n - 1));  // drop the terminator
  return true;
}

}  // namespace

// Lets the user select a region of the primary screen and saves it to `path`; see README.md.
// A false result leaves the reason in the thread's last error: ERROR_CANCELLED when the user
// left without saving, another code when saving failed (or the call could not start).
extern "C" __declspec(dllexport) bool __cdecl CatchScreen(const char* path) {
  std::wstring target;
  if (!path || !AnsiToWide(path, &target)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  bool saved = false;
  DWORD outcome = ERROR_NOT_ENOUGH_MEMORY;
  {
    clipshot::CCatchScreenDlg dialog(ThisModule(), std::move(target));
    if (dialog.ready()) {
      dialog.DoModal();
      saved = dialog.saved();
      outcome = dialog.outcome();
    }
  }  // the dialog's teardown may change the last error: set it afterwards
  SetLastError(outcome);
  return saved;
}
