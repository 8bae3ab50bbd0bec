// Benchmark: the CPU an idle, logged-in main window takes (announcement scrolling, one unread
// message blinking), over YY_IDLE_SECONDS (default 60). Prints this process's CPU seconds, the
// paint requests and the pixels they covered; run it under Wine with scripts/idle-cpu.sh, which
// adds the Wine server's and the X server's share.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"

namespace {

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// Counts what the window is asked to repaint.
struct PaintCounter {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    if (msg == WM_PAINT) {
      auto* counter = reinterpret_cast<PaintCounter*>(self);
      RECT rc;
      if (GetUpdateRect(hwnd, &rc, FALSE)) {
        ++counter->paints;
        counter->pixels += static_cast<double>(rc.right - rc.left) * (rc.bottom - rc.top);
      }
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  long paints = 0;
  double pixels = 0;
};

}  // namespace

int main() {
  using namespace yy::client;
  const char* env = std::getenv("YY_IDLE_SECONDS");
  const int seconds = env ? std::atoi(env) : 60;
  DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"..\\skinsaler\\");
  testing::FakeServices fake;
  auto* frame = new CFrameWindowWnd(fake);
  HWND hwnd = frame->CreateHidden();
  if (!hwnd) return 1;

  auto login = std::make_unique<yy::protocol::LoginRcv>();
  login->userId = 10001;
  login->accountName = "13800138000";
  SendMessageW(hwnd, WM_USER + 1, reinterpret_cast<WPARAM>(login.release()), 0);
  auto init = std::make_unique<yy::protocol::InitRcv>();
  init->accountName = "13800138000";
  init->displayName = yy::WideToGbkLossy(L"鹬鹬演示店");
  init->balance = 5230.5;
  init->hasReferrer = true;
  init->unreadTasks = {100002};
  init->serverYear = 2024, init->serverMonth = 6, init->serverDay = 18;
  SendMessageW(hwnd, WM_USER + 15, reinterpret_cast<WPARAM>(init.release()), 0);
  auto notice = std::make_unique<yy::protocol::NoticeSnd>();
  notice->text = yy::WideToGbkLossy(L"系统公告：今晚23:00-23:30系统维护，期间暂停发布任务，请提前安排。");
  SendMessageW(hwnd, WM_USER + 27, reinterpret_cast<WPARAM>(notice.release()), 0);

  PaintCounter counter;
  SetWindowSubclass(hwnd, &PaintCounter::Proc, 1, reinterpret_cast<DWORD_PTR>(&counter));
  // Settle first: the first paints of the window are not idle work.
  const DWORD settle = GetTickCount() + 1000;
  MSG msg;
  while (GetTickCount() < settle) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  counter = PaintCounter();
  const double cpuStart = CpuSeconds();
  SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, nullptr);
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  const double cpu = CpuSeconds() - cpuStart;
  std::printf("idle %d s: client CPU %.3f s (%.3f s per minute), %ld paints, %.0f pixels per paint\n", seconds, cpu,
              cpu * 60.0 / seconds, counter.paints, counter.paints ? counter.pixels / counter.paints : 0.0);
  RemoveWindowSubclass(hwnd, &PaintCounter::Proc, 1);
  DestroyWindow(hwnd);
  return 0;
}
