/*
 * Runs a skinned test window from layout text. Open creates a popup; HandleMessage, on WM_CREATE,
 * prepares the frameless window, initialises the paint manager, builds the control tree and
 * registers the window as its notifier. Later messages go to the frameless handler first, then to
 * the paint manager, then to the base window. Notify records every notification before handing it
 * to the optional callback. Pumping, click, scripted message-box, GDI-count and skin-path helpers
 * complete the support code.
 */
#include "standins/duilib/testsupport/test_window_win.h"

#include <winternl.h>

#include <cstdint>

namespace duitest {

using namespace DuiLib;

bool TestWindow::Open(HWND owner, bool show) {
  if (!Create(owner, L"\u6d4b\u8bd5\u7a97\u53e3", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_APPWINDOW,
              100, 100, 400, 300)) {
    return false;
  }
  // WM_CREATE returns 0 even when the build fails, so creation succeeds and buildError is the only
  // sign of failure.
  if (!buildError.empty()) return false;
  if (show) {
    ShowWindow(true);
    UpdateWindow(m_hWnd);
    // Pumping lets the show and paint messages finish before the caller inspects the window.
    Pump(30);
  }
  return true;
}

LRESULT TestWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  if (uMsg == WM_CREATE) {
    UIPrepareSkinnedWindow(m_hWnd);
    pm.Init(m_hWnd);
    CDialogBuilder builder;
    CControlUI* root = builder.CreateFromText(m_layout, &pm, L"test.xml");
    if (!root) {
      buildError = builder.GetLastErrorMessage();
      // Returning 0 lets the window exist without a root; Open then reports the failure through
      // buildError.
      return 0;
    }
    pm.AttachDialog(root);
    pm.AddNotifier(this);
    return 0;
  }
  // Frameless handling gets the first chance, so messages it consumes never reach the paint
  // manager or the default procedure.
  if (UIHandleFramelessMessage(pm, m_hWnd, uMsg, wParam, lParam, lRes)) return lRes;
  if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void TestWindow::Notify(TNotifyUI& msg) {
  // A notification with no sender is recorded with an empty name.
  events.push_back(Recorded{msg.sType, msg.pSender ? msg.pSender->GetName() : L"", msg.pSender, msg.wParam});
  if (onNotify) onNotify(msg);
}

std::vector<Recorded> TestWindow::Of(const std::wstring& type) const {
  std::vector<Recorded> out;
  for (const Recorded& r : events) {
    if (r.type == type) out.push_back(r);
  }
  return out;
}

void Pump(DWORD ms) { CUIAutomation::Pump(ms); }

// SendMessageW delivers synchronously, so all effects of the click have happened when this
// returns; a double click adds the double-click and button-up pair after the first click.
void ClickAt(HWND hwnd, POINT pt, bool doubleClick) {
  LPARAM lp = MAKELPARAM(pt.x, pt.y);
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, lp);
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
  SendMessageW(hwnd, WM_LBUTTONUP, 0, lp);
  if (doubleClick) {
    SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, lp);
  }
}

MessageBoxRecorder::MessageBoxRecorder(std::vector<int> answers) : m_answers(std::move(answers)) {
  // The hook gets this recorder as its context; the destructor removes it by installing null.
  UISetMessageBoxHook(&MessageBoxRecorder::Hook, this);
}

MessageBoxRecorder::~MessageBoxRecorder() { UISetMessageBoxHook(nullptr, nullptr); }

int MessageBoxRecorder::Hook(const UIMessageBoxCall& call, void* context) {
  auto* self = static_cast<MessageBoxRecorder*>(context);
  self->calls.push_back(call);
  // Each call takes the next scripted answer; once m_next passes the end, every further call gets
  // IDOK.
  return self->m_next < self->m_answers.size() ? self->m_answers[self->m_next++] : IDOK;
}

namespace {
// One entry of the GDI handle table (the layout Wine uses; 24 bytes).
struct GdiHandleEntry {
  uint64_t object;
  uint32_t owner;
  uint16_t unique;
  uint8_t type;  // 0: free
  uint8_t flags;
  uint64_t userPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24, "GDI handle entry layout");
const size_t kGdiHandleCount = 0x10000;
}  // namespace

// The table walk runs only when GetGuiResources reports 0; it counts the entries whose type is not
// free and returns -1 when the block holds no table pointer.
int CountGdiObjects() {
  DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (n > 0) return static_cast<int>(n);
  // The table pointer sits after the fields the system headers name in the process block.
  const BYTE* peb = reinterpret_cast<const BYTE*>(NtCurrentTeb()->ProcessEnvironmentBlock);
  // The offset differs between 64-bit and 32-bit builds.
  const size_t offset = sizeof(void*) == 8 ? 0xF8 : 0x94;
  const auto* table = *reinterpret_cast<const GdiHandleEntry* const*>(peb + offset);
  if (!table) return -1;
  int used = 0;
  for (size_t i = 0; i < kGdiHandleCount; ++i) {
    if (table[i].type != 0) ++used;
  }
  return used;
}

std::wstring SkinFolder() { return CPaintManagerUI::GetInstancePath() + L"duilib_skin\\"; }

}  // namespace duitest
