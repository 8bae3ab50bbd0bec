/*
 * Provides the Win32 helpers behind ProgramServices: copying text to the clipboard as both Unicode
 * and GBK, the common open and save dialogs, screen capture to an ANSI path, and UiThreadQueue.
 * The queue is a message-only window owned by the thread that created it. Post heap-allocates a
 * closure and posts its pointer. The window procedure takes that pointer back and runs the closure
 * when the thread's message loop dispatches it. The destructor frees any closure still queued,
 * without running it.
 */
#include "client/app/desktop_win.h"

#include <commdlg.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/text.h"
#include "capture/clipshot.h"
#include "client/app/file_filter.h"

namespace yy::client {

namespace {

const UINT kRunWork = WM_APP + 1;
const wchar_t kQueueClass[] = L"YYUiThreadQueue";

// A movable global block holding `size` bytes of `data`, for SetClipboardData.
HGLOBAL GlobalCopy(const void* data, size_t size) {
  // The clipboard takes only movable global memory.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  void* target = GlobalLock(block);
  if (!target) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(target, data, size);
  GlobalUnlock(block);
  return block;
}

// The clipboard owns the block once SetClipboardData took it.
bool PutOnClipboard(UINT format, HGLOBAL block) {
  if (!block) return false;
  // On failure the clipboard did not take the block, so it is freed here.
  if (SetClipboardData(format, block)) return true;
  GlobalFree(block);
  return false;
}

std::wstring RunFileDialog(bool save, HWND owner, const std::wstring& filter, const std::wstring& defaultExtension,
                           const std::wstring& defaultName) {
  // 4 * MAX_PATH zeroed characters (1040). A default name is copied only when it is shorter than
  // that, which keeps a terminating zero; a longer one leaves the field empty.
  std::vector<wchar_t> path(4 * MAX_PATH, L'\0');
  if (defaultName.size() < path.size()) std::copy(defaultName.begin(), defaultName.end(), path.begin());
  const std::wstring filters = DialogFilterList(filter);
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  // An empty filter list is passed as null, so the dialog shows no filter choices.
  ofn.lpstrFilter = filters.empty() ? nullptr : filters.c_str();
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = static_cast<DWORD>(path.size());
  ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
  // No change of the process's current folder: the program's paths are relative to its own.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
              (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // A cancelled or failed dialog returns an empty string.
  return chosen ? std::wstring(path.data()) : std::wstring();
}

}  // namespace

bool CopyTextToClipboard(HWND owner, const std::wstring& text) {
  bool opened = false;
  // Every failed attempt sleeps 20 ms, the last one included, so at most 10 tries over about 200
  // ms.
  for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
    opened = OpenClipboard(owner) != FALSE;
    if (!opened) ::Sleep(20);  // another program is reading or writing it
  }
  if (!opened) return false;
  bool copied = false;
  if (EmptyClipboard()) {
    // The size counts the terminator: "ab" takes 3 wide characters, 6 bytes.
    copied = PutOnClipboard(CF_UNICODETEXT, GlobalCopy(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
    const std::string gbk = WideToGbkLossy(text);
    // CF_TEXT is set only after CF_UNICODETEXT succeeded. If CF_TEXT then fails, the result is
    // false although the Unicode text stays on the clipboard.
    if (copied) copied = PutOnClipboard(CF_TEXT, GlobalCopy(gbk.c_str(), gbk.size() + 1));
  }
  CloseClipboard();
  return copied;
}

std::wstring ShowOpenFileDialog(HWND owner, const std::wstring& filter) {
  return RunFileDialog(false, owner, filter, std::wstring(), std::wstring());
}

std::wstring ShowSaveFileDialog(HWND owner, const std::wstring& filter, const std::wstring& defaultExtension,
                                const std::wstring& defaultName) {
  return RunFileDialog(true, owner, filter, defaultExtension, defaultName);
}

bool CaptureScreenRegion(const std::wstring& path) {
  if (path.empty()) return false;
  // With length -1, the returned size includes the terminator.
  const int size = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  std::string ansi(static_cast<size_t>(size), '\0');
  BOOL lossy = FALSE;
  // A path with characters outside the ANSI code page is refused rather than captured under a
  // changed name.
  if (WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, &ansi[0], size, nullptr, &lossy) != size || lossy)
    return false;
  return CatchScreen(ansi.c_str());
}

UiThreadQueue::UiThreadQueue() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &UiThreadQueue::WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kQueueClass;
  RegisterClassExW(&wc);  // fails harmlessly when a second queue registers it again
  // A message-only window, which is never shown. When creation fails, window_ stays null and every
  // Post returns false.
  window_ = CreateWindowExW(0, kQueueClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

UiThreadQueue::~UiThreadQueue() {
  if (!window_) return;
  MSG message;
  // Only this window's queued work messages are removed; each closure is deleted without being
  // called.
  while (PeekMessageW(&message, window_, kRunWork, kRunWork, PM_REMOVE))
    delete reinterpret_cast<std::function<void()>*>(message.wParam);
  DestroyWindow(window_);
}

bool UiThreadQueue::Post(std::function<void()> work) {
  if (!window_ || !work) return false;
  auto* heap = new std::function<void()>(std::move(work));
  // If the post fails, the closure never reached the queue and is deleted here.
  if (PostMessageW(window_, kRunWork, reinterpret_cast<WPARAM>(heap), 0)) return true;
  delete heap;
  return false;
}

LRESULT CALLBACK UiThreadQueue::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunWork) return DefWindowProcW(hwnd, message, wParam, lParam);
  // Runs on the thread that created the queue. The unique_ptr frees the closure once it returns.
  std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(wParam));
  (*work)();
  return 0;
}

}  // namespace yy::client
