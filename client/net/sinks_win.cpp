/*
 * Implements the Windows sinks. MakeWindowPostSink passes the object pointer through
 * PostMessageW's wParam, and MakeMessageBoxSink shows a box synchronously on the calling thread.
 * UiThreadBoxes keeps a queue in a shared State guarded by a mutex. Its sink appends to that queue
 * and posts kShowBoxes to a message-only window created by the constructing thread. That window's
 * procedure then drains the queue one box at a time. Each sink holds the State through a
 * shared_ptr, and the destructor nulls `window`, so later sink calls return without posting.
 */
#include "client/net/sinks_win.h"

#include <deque>
#include <mutex>
#include <string>

#include "base/text.h"

namespace yy::net {

PostSink MakeWindowPostSink(HWND window) {
  return [window](unsigned n, std::unique_ptr<protocol::NetMsgBase> message) {
    // The pointer is read before posting, but `message` keeps ownership until PostMessageW
    // succeeds, so a failed post still deletes the object when the lambda returns.
    const WPARAM wParam = reinterpret_cast<WPARAM>(message.get());
    if (!PostMessageW(window, WM_USER + n, wParam, 0)) return false;  // deleted by unique_ptr
    message.release();  // the window's handler owns it now
    return true;
  };
}

MessageBoxSink MakeMessageBoxSink(HWND mainWindow) {
  return [mainWindow](const std::string& text, BoxCaption caption, BoxOwner owner) {
    const std::wstring wide = Utf8ToWide(text).value_or(L"?");
    // A null caption makes MessageBoxW use its default caption; L"" gives the empty one asked for
    // by kEmpty.
    MessageBoxW(owner == BoxOwner::kMainWindow ? mainWindow : nullptr, wide.c_str(),
                caption == BoxCaption::kEmpty ? L"" : nullptr, MB_OK);
  };
}

struct UiThreadBoxes::State {
  struct Box {
    std::string text;
    BoxCaption caption;
    BoxOwner owner;
  };
  std::function<HWND()> mainWindow;
  HWND window = nullptr;
  std::mutex mutex;
  std::deque<Box> waiting;
  // Together with openText, this lets the sink skip a text identical to the box currently on
  // screen.
  bool open = false;       // a box is on screen (the window procedure is inside MessageBoxW)
  std::string openText;
};

namespace {

constexpr UINT kShowBoxes = WM_APP + 1;
constexpr wchar_t kBoxWindowClass[] = L"YYUiThreadBoxes";

LRESULT CALLBACK BoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kShowBoxes) return DefWindowProcW(hwnd, message, wParam, lParam);
  auto* state = reinterpret_cast<UiThreadBoxes::State*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!state) return 0;
  std::unique_lock<std::mutex> lock(state->mutex);
  // MessageBoxW's modal loop dispatches later kShowBoxes posts back into this procedure; returning
  // here leaves them queued for the outer while loop.
  if (state->open) return 0;  // the box on screen shows the next one when it closes
  while (!state->waiting.empty()) {
    const UiThreadBoxes::State::Box box = std::move(state->waiting.front());
    state->waiting.pop_front();
    state->open = true;
    state->openText = box.text;
    // The lock is dropped while the box is up, so Sink calls from receive threads queue without
    // waiting for a click.
    lock.unlock();
    const std::wstring wide = Utf8ToWide(box.text).value_or(L"?");
    const HWND owner = box.owner == BoxOwner::kMainWindow && state->mainWindow ? state->mainWindow() : nullptr;
    MessageBoxW(owner, wide.c_str(), box.caption == BoxCaption::kEmpty ? L"" : nullptr, MB_OK);
    lock.lock();
    state->open = false;
    state->openText.clear();
  }
  return 0;
}

}  // namespace

UiThreadBoxes::UiThreadBoxes(std::function<HWND()> mainWindow) : state_(std::make_shared<State>()) {
  state_->mainWindow = std::move(mainWindow);
  WNDCLASSW wc{};
  wc.lpfnWndProc = BoxWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kBoxWindowClass;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  state_->window = CreateWindowW(kBoxWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
  // If creation failed, `window` stays null and the sink drops every text.
  if (state_->window)
    SetWindowLongPtrW(state_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
}

UiThreadBoxes::~UiThreadBoxes() {
  if (!state_->window) return;
  // Userdata is cleared first so a kShowBoxes still queued finds a null state and returns 0.
  SetWindowLongPtrW(state_->window, GWLP_USERDATA, 0);
  DestroyWindow(state_->window);
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->window = nullptr;
  state_->waiting.clear();
}

MessageBoxSink UiThreadBoxes::Sink() const {
  std::shared_ptr<State> state = state_;
  return [state](const std::string& text, BoxCaption caption, BoxOwner owner) {
    HWND window;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      window = state->window;
      // For example, the same bad-frame text arriving twice while its box is open produces no
      // second entry.
      if (!window || (state->open && state->openText == text)) return;
      for (const State::Box& box : state->waiting) {
        if (box.text == text) return;
      }
      state->waiting.push_back(State::Box{text, caption, owner});
    }
    // Posting happens outside the lock; surplus posts find the queue empty or `open` set.
    PostMessageW(window, kShowBoxes, 0, 0);
  };
}

}  // namespace yy::net
