// How plug-in libraries of this process find a request routine: a hidden top-level window whose
// title is a prefix followed by the routine's decimal address. The routine serves the thread
// that made the window only, the thread plug-ins are called on; calls from any other thread
// (a plug-in's worker, or code injected from elsewhere) are refused by checking OnOwnThread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace installer {

class RequestWindow {
 public:
  RequestWindow(const std::wstring& titlePrefix, uintptr_t routine, HINSTANCE instance);
  ~RequestWindow();
  RequestWindow(const RequestWindow&) = delete;
  RequestWindow& operator=(const RequestWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  bool OnOwnThread() const { return GetCurrentThreadId() == thread_; }

 private:
  HWND hwnd_ = nullptr;
  DWORD thread_ = 0;
};

// Whether a routine address handed over by a plug-in lies inside a loaded module (a plug-in's
// code), so that a stray number is refused instead of called.
bool IsModuleAddress(uintptr_t address);

}  // namespace installer
