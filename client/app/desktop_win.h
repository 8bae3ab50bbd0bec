// What the pages ask of the desktop through the program's services: the clipboard, the common
// file dialogs, the screen capture library, and running work on the UI thread from other threads.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace yy::client {

// Puts `text` on the clipboard as CF_UNICODETEXT and as CF_TEXT in the ANSI code page (GBK).
// Retries briefly while another program holds the clipboard; false when nothing was put there.
bool CopyTextToClipboard(HWND owner, const std::wstring& text);

// The common open-file and save-file dialogs; `filter` in the "Text (*.x)|*.x||" form. The chosen
// path, or empty when cancelled. The save dialog asks before replacing a file.
std::wstring ShowOpenFileDialog(HWND owner, const std::wstring& filter);
std::wstring ShowSaveFileDialog(HWND owner, const std::wstring& filter, const std::wstring& defaultExtension,
                                const std::wstring& defaultName);

// Runs the capture library's region selection and saves the picture at `path` (ANSI: a path the
// code page cannot spell is refused rather than written somewhere else). True when saved.
bool CaptureScreenRegion(const std::wstring& path);

// Hands work from any thread to the thread that created the queue (the UI thread): Post never
// runs anything itself, the work runs from that thread's message loop. Work still queued when
// the queue goes is dropped.
class UiThreadQueue {
 public:
  UiThreadQueue();
  ~UiThreadQueue();
  UiThreadQueue(const UiThreadQueue&) = delete;
  UiThreadQueue& operator=(const UiThreadQueue&) = delete;

  // False when the work could not be queued (it is dropped).
  bool Post(std::function<void()> work);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
};

}  // namespace yy::client
