// The Windows sinks: posted messages carry the object; failed posts delete it; message boxes
// get the texts and captions asked for (read through a hook, closed at once).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "client/net/sinks_win.h"

namespace yy::net {
namespace {

int g_alive = 0;

struct Probe : protocol::Message<Probe> {
  static constexpr int32_t kType = 4242;
  static constexpr const char* kName = "Probe";
  static constexpr protocol::Flow kFlow = protocol::kToClient;
  Probe() { ++g_alive; }
  ~Probe() override { --g_alive; }
  template <class S, class V>
  static void Fields(S&, V&) {}
};

HWND MakeWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"YYSinkTest";
  RegisterClassW(&wc);
  return CreateWindowW(L"YYSinkTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                       nullptr);
}

TEST(WindowPostSink, PostsTheObjectOrDeletesIt) {
  HWND window = MakeWindow();
  PostSink post = MakeWindowPostSink(window);
  ASSERT_TRUE(post(15, std::make_unique<Probe>()));
  EXPECT_EQ(g_alive, 1);  // now owned by the window's queue
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, window, WM_USER + 15, WM_USER + 15, PM_REMOVE));
  delete reinterpret_cast<protocol::NetMsgBase*>(msg.wParam);
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_EQ(g_alive, 0);

  DestroyWindow(window);
  EXPECT_FALSE(post(15, std::make_unique<Probe>()));
  EXPECT_EQ(g_alive, 0);  // not delivered: deleted, nothing leaks
}

struct SeenBox {
  std::wstring caption;
  std::wstring text;
  HWND owner = nullptr;
};
SeenBox g_seen;
HHOOK g_hook = nullptr;
HWND g_box = nullptr;

// Runs inside the box's modal loop, once the box is fully set up: read it, then close it.
void CALLBACK ReadAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  wchar_t buffer[256] = {};
  GetWindowTextW(g_box, buffer, 256);
  g_seen.caption = buffer;
  buffer[0] = 0;
  GetDlgItemTextW(g_box, 0xFFFF, buffer, 256);  // the static text of a message box
  g_seen.text = buffer;
  g_seen.owner = GetWindow(g_box, GW_OWNER);
  PostMessageW(g_box, WM_COMMAND, IDOK, 0);
}

LRESULT CALLBACK CloseBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    wchar_t cls[32] = {};
    GetClassNameW(reinterpret_cast<HWND>(wParam), cls, 32);
    if (std::wstring(cls) == L"#32770") {
      g_box = reinterpret_cast<HWND>(wParam);
      SetTimer(nullptr, 0, 50, ReadAndClose);
    }
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST(MessageBoxSinkTest, TextsCaptionsAndOwners) {
  HWND owner = CreateWindowW(L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  g_hook = SetWindowsHookExW(WH_CBT, CloseBoxes, nullptr, GetCurrentThreadId());
  MessageBoxSink box = MakeMessageBoxSink(owner);

  box("解析2015消息失败", BoxCaption::kEmpty, BoxOwner::kNone);
  EXPECT_EQ(g_seen.text, L"解析2015消息失败");
  EXPECT_EQ(g_seen.caption, L"");
  EXPECT_EQ(g_seen.owner, nullptr);

  box("解析消息类型出错", BoxCaption::kSystemDefault, BoxOwner::kMainWindow);
  EXPECT_EQ(g_seen.text, L"解析消息类型出错");
  EXPECT_FALSE(g_seen.caption.empty());  // the system's default caption
  EXPECT_EQ(g_seen.owner, owner);

  UnhookWindowsHookEx(g_hook);
  DestroyWindow(owner);
}

}  // namespace
}  // namespace yy::net
