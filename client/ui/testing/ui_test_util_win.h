// Test support for the windows: the toolkit set up on the skin folder, message boxes answered
// by a hook and recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "standins/duilib/duilib_win.h"

namespace yy::client::testing {

struct RecordedBox {
  std::wstring text;
  std::wstring caption;
  bool hasCaption = false;
  UINT type = 0;
  HWND owner = nullptr;
};

// Records every message box and answers `answer` (IDOK, IDYES, IDNO...).
class BoxRecorder {
 public:
  BoxRecorder() { DuiLib::UISetMessageBoxHook(&BoxRecorder::Hook, this); }
  ~BoxRecorder() { DuiLib::UISetMessageBoxHook(nullptr, nullptr); }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  int answer = IDOK;
  std::vector<RecordedBox> boxes;
  // Runs while the box is open, where a real box runs a message loop.
  std::function<void(const RecordedBox&)> during;

  std::wstring LastText() const { return boxes.empty() ? std::wstring() : boxes.back().text; }

 private:
  static int Hook(const DuiLib::UIMessageBoxCall& call, void* context) {
    auto* self = static_cast<BoxRecorder*>(context);
    self->boxes.push_back(RecordedBox{call.text, call.caption, call.hasCaption, call.type, call.owner});
    if (self->during) {
      const RecordedBox box = self->boxes.back();
      self->during(box);
    }
    return self->answer;
  }
};

// The toolkit reads the skin from the program folder's ..\skinsaler\, as the client does.
inline void UseClientSkin() {
  DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"..\\skinsaler\\");
}

// Drops WM_QUIT messages posted by the window under test, so they do not end later loops.
inline bool TakeQuitMessage() {
  MSG msg;
  return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

}  // namespace yy::client::testing
