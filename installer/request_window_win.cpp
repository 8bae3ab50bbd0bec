/*
 * Creates the hidden window that announces the request routine by its title and records the
 * creating thread for OnOwnThread. The destructor destroys the window. IsModuleAddress checks a
 * routine address against the loaded modules.
 */
#include "installer/request_window_win.h"

namespace installer {

RequestWindow::RequestWindow(const std::wstring& titlePrefix, uintptr_t routine, HINSTANCE instance)
    : thread_(GetCurrentThreadId()) {
  const std::wstring title = titlePrefix + std::to_wstring(routine);
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                          nullptr);
}

RequestWindow::~RequestWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

bool IsModuleAddress(uintptr_t address) {
  HMODULE module = nullptr;
  // Zero is refused before the lookup, and the unchanged-refcount flag keeps the lookup from
  // pinning the module.
  return address != 0 &&
         GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(address), &module) &&
         module != nullptr;
}

}  // namespace installer
