// Benchmark (prints figures, asserts nothing): opening a chat window whose record has 5,000 lines,
// from the task's detail to the record shown, against appending the same text to a bare rich edit
// in a window of its own. Run under Wine or Windows: client_chat_bench.exe [lines]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "client/ui/chat/chat_rules.h"
#include "client/ui/chat/chat_test_data_win.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/chat/chat_pages_win.h"
#include "testkit/screenshot_win.h"

using namespace yy::client;
using namespace yy::protocol;

namespace {

// The absolute value has no meaning; only differences between two calls are used as elapsed
// seconds.
double Seconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class T>
void Deliver(HWND hwnd, unsigned n, std::unique_ptr<T> message) {
  // Ownership leaves the caller. The handler of WM_USER + n receives the raw pointer in wParam,
  // and SendMessage runs it before returning.
  SendMessageW(hwnd, WM_USER + n, reinterpret_cast<WPARAM>(message.release()), 0);
}

std::unique_ptr<QueryChatRcdRcv> MakeRecord(int lines, int32_t taskId) {
  auto record = std::make_unique<QueryChatRcdRcv>();
  for (int i = 0; i < lines; ++i) {
    char time[32];
    // Each line's time varies with i: the day cycles through 28, the hour comes from i / 60, and
    // the minute and second both use i % 60.
    std::snprintf(time, sizeof time, "2026-12-%02d %02d:%02d:%02d", 1 + i / 1440 % 28, i / 60 % 24, i % 60, i % 60);
    // Every tenth line (i % 10 == 9) gets kind 3, the line before it gets kind 1, and all others
    // get kind 0.
    const int kind = i % 10 == 9 ? 3 : i % 10 == 8 ? 1 : 0;
    record->lines.push_back(testing::Line(i % 3 == 0, kind, L"第" + std::to_wstring(i) + L"行 宝贝收到了吗？好的，谢谢", time, taskId));
  }
  return record;
}

// A window holding only a rich edit.
class BareEdit : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
 public:
  DuiLib::CPaintManagerUI pm;
  DuiLib::CRichEditUI* edit = nullptr;
  void Notify(DuiLib::TNotifyUI&) override {}

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIBareEdit"; }
  // The rich edit is the paint manager's whole dialog, so the window holds nothing else to lay out
  // or paint.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CREATE) {
      pm.Init(m_hWnd);
      edit = new DuiLib::CRichEditUI;
      edit->SetAttribute(L"readonly", L"true");
      edit->SetAttribute(L"multiline", L"true");
      edit->SetAttribute(L"vscrollbar", L"true");
      pm.AttachDialog(edit);
      pm.AddNotifier(this);
      return 0;
    }
    LRESULT result = 0;
    // The paint manager handles messages first, and anything it leaves goes to the default window
    // handling.
    if (pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric argument makes atoi return 0 lines.
  const int lines = argc > 1 ? std::atoi(argv[1]) : 5000;
  DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  // Skins are looked up relative to the executable's directory.
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"..\\skinsaler\\");
  testing::FakeServices fake;
  auto* frame = new CFrameWindowWnd(fake);
  HWND hwnd = frame->CreateHidden();
  if (!hwnd) return 1;
  auto* chats = frame->Controller<CChatPages>();

  // The record's text as the window shows it, for the bare edit.
  std::unique_ptr<QueryChatRcdRcv> sample = MakeRecord(lines, 7);
  ChatRecord record;
  std::string utf8;
  const auto detail = testing::TaskDetail(7, 1);
  // The text is built with ChatRecord::Append, and the name depends on whether the sender is the
  // task's own chat id. This gives the bare edit the same characters the chat window receives.
  for (const ChatLine& l : sample->lines) {
    const bool own = l.fromId == detail->myChatId;
    record.Append(own, own ? detail->shopName : detail->workerAccount, l.kind, l.text, l.time, utf8);
  }
  const std::wstring text = yy::Utf8ToWide(utf8).value_or(L"");

  // Each measurement keeps the fastest of three rounds, which damps one-off delays.
  double best[2] = {1e9, 1e9};
  for (int round = 0; round < 3; ++round) {
    std::unique_ptr<QueryChatRcdRcv> reply = MakeRecord(lines, 7);
    double start = Seconds();
    // The numbers match the chat controller's task-detail (9) and chat-record (22) replies. The
    // detail goes first because records for a task without a window are dropped.
    Deliver(hwnd, 9, testing::TaskDetail(7, 1));
    Deliver(hwnd, 22, std::move(reply));
    // Pumping runs any posted follow-up work, and UpdateWindow forces the pending paint into the
    // timed span.
    yy::testkit::PumpMessages(0);
    UpdateWindow(chats->Window(7)->GetHWND());
    best[0] = std::min(best[0], Seconds() - start);
    // The chat window is closed at the end of every round, before the next round delivers its
    // detail.
    DestroyWindow(chats->Window(7)->GetHWND());

    BareEdit bare;
    start = Seconds();
    bare.Create(nullptr, L"bare", WS_POPUP | WS_VISIBLE, 0, 0, 0, 650, 500);
    bare.edit->AppendText(text);
    bare.edit->EndDown();
    UpdateWindow(bare.GetHWND());
    best[1] = std::min(best[1], Seconds() - start);
    DestroyWindow(bare.GetHWND());
  }
  // A ratio above 1 means the chat window took longer than the bare edit for the same text.
  std::printf("record of %d lines (%zu characters): chat window %.1f ms, bare rich edit %.1f ms, ratio %.2f\n", lines,
              text.size(), best[0] * 1000, best[1] * 1000, best[0] / best[1]);
  DestroyWindow(hwnd);
  return 0;
}
