/*
 * Tests the desktop helpers against the real clipboard and the calling thread's message queue.
 * ClipboardBytes reads back what CopyTextToClipboard stored in either format as raw bytes, so any
 * encoding difference shows. Pump dispatches the messages already queued for the calling thread,
 * which is the only point where UiThreadQueue work runs. The clipboard tests overwrite whatever
 * the system clipboard held, and the capture test only checks refusals that come before any
 * dialog.
 */
#include "client/app/desktop_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace yy::client {
namespace {

// The clipboard's text in `format`, as raw bytes up to the terminator.
std::string ClipboardBytes(UINT format) {
  std::string bytes;
  // A clipboard that cannot be opened reads as empty text, the same as an empty copy.
  if (!OpenClipboard(nullptr)) return bytes;
  if (HANDLE data = GetClipboardData(format)) {
    if (const void* p = GlobalLock(data)) {
      // GlobalSize can be larger than the text, so the length is taken up to the terminator but
      // never past the block, even when no terminator is there.
      const size_t size = GlobalSize(data);
      if (format == CF_UNICODETEXT) {
        const auto* w = static_cast<const wchar_t*>(p);
        // With two-byte wchar_t, L"ab" gives 4 bytes, matching WideBytes of the same text.
        bytes.assign(reinterpret_cast<const char*>(w), wcsnlen(w, size / sizeof(wchar_t)) * sizeof(wchar_t));
      } else {
        bytes.assign(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), size));
      }
      GlobalUnlock(data);
    }
  }
  // Closing is needed before the next copy; a clipboard left open here would make later
  // CopyTextToClipboard calls fail, as in the holder test.
  CloseClipboard();
  return bytes;
}

// The wide text's bytes without the terminator, in the same form ClipboardBytes returns for
// CF_UNICODETEXT.
std::string WideBytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// ASCII text must pass unchanged into CF_TEXT, non-ASCII text must come out as the listed
// code-page bytes, and empty text must still succeed and read back empty.
TEST(Clipboard, HoldsTheTextAsUnicodeAndAsGbk) {
  const struct {
    std::wstring text;
    std::string gbk;
  } cases[] = {
      {L"T20160520143015", "T20160520143015"},
      {L"张三 玥", "\xD5\xC5\xC8\xFD \xAB\x68"},
      {L"", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(CopyTextToClipboard(nullptr, c.text));
    EXPECT_EQ(ClipboardBytes(CF_UNICODETEXT), WideBytes(c.text));
    EXPECT_EQ(ClipboardBytes(CF_TEXT), c.gbk);
  }
}

TEST(Clipboard, FailsWhileAnotherWindowKeepsItOpen) {
  // Another thread opens the clipboard and keeps it past the copy's retries.
  std::atomic<bool> opened{false}, release{false};
  // The holder owns the clipboard through its own message-only window on another thread, so the
  // copy below competes with a second owner.
  std::thread holder([&] {
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    opened = OpenClipboard(window) != FALSE;
    while (!release) ::Sleep(5);
    if (opened) CloseClipboard();
    DestroyWindow(window);
  });
  while (!opened) ::Sleep(5);
  // The holder keeps the clipboard open longer than the copy's retries last, so the copy gives up
  // and reports failure.
  EXPECT_FALSE(CopyTextToClipboard(nullptr, L"x"));
  release = true;
  holder.join();
  // Once the holder has closed the clipboard the same copy succeeds, so the earlier failure came
  // from the holder.
  EXPECT_TRUE(CopyTextToClipboard(nullptr, L"x"));
}

// Dispatches only what is already queued and returns without waiting for more.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

TEST(UiThreadQueue, RunsWorkFromOtherThreadsOnItsOwnThread) {
  UiThreadQueue queue;
  const DWORD uiThread = GetCurrentThreadId();
  std::vector<DWORD> ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(queue.Post([&] { ranOn.push_back(GetCurrentThreadId()); }));
  });
  // Joining first makes sure all three posts have finished before anything is checked.
  worker.join();
  // Three successful posts have run nothing yet; the work waits for the message loop.
  EXPECT_TRUE(ranOn.empty());  // nothing runs before the loop takes it
  Pump();
  // All three pieces of work ran, in order, on the thread that created the queue, not on the
  // worker.
  EXPECT_EQ(ranOn, (std::vector<DWORD>{uiThread, uiThread, uiThread}));
}

// The counter's use count shows whether the queued closure, which holds a copy, is still alive.
TEST(UiThreadQueue, DropsWhatIsStillQueuedWhenItGoes) {
  auto counter = std::make_shared<int>(0);
  {
    UiThreadQueue queue;
    queue.Post([counter] { ++*counter; });
    // A count of 2 means the queue is holding the closure.
    EXPECT_EQ(counter.use_count(), 2);
  }
  // Pumping after the queue is gone must not reach the dropped work.
  Pump();
  EXPECT_EQ(*counter, 0);
  EXPECT_EQ(counter.use_count(), 1);  // the queued work was freed, not leaked
}

// An empty path and a path with a character outside the ANSI code page are both refused.
TEST(CaptureScreenRegion, RefusesPathsTheCodePageCannotSpell) {
  // Nothing is shown: the call never reaches the capture dialog.
  EXPECT_FALSE(CaptureScreenRegion(L""));
  EXPECT_FALSE(CaptureScreenRegion(L"C:\\pis\\\U0001F600.jpg"));
}

}  // namespace
}  // namespace yy::client
