#include "client/net/sinks_win.h"

#include "base/text.h"

namespace yy::net {

PostSink MakeWindowPostSink(HWND window) {
  return [window](unsigned n, std::unique_ptr<protocol::NetMsgBase> message) {
    const WPARAM wParam = reinterpret_cast<WPARAM>(message.get());
    if (!PostMessageW(window, WM_USER + n, wParam, 0)) return false;  // deleted by unique_ptr
    message.release();  // the window's handler owns it now
    return true;
  };
}

MessageBoxSink MakeMessageBoxSink(HWND mainWindow) {
  return [mainWindow](const std::string& text, BoxCaption caption, BoxOwner owner) {
    const std::wstring wide = Utf8ToWide(text).value_or(L"?");
    MessageBoxW(owner == BoxOwner::kMainWindow ? mainWindow : nullptr, wide.c_str(),
                caption == BoxCaption::kEmpty ? L"" : nullptr, MB_OK);
  };
}

}  // namespace yy::net
