/*
 * Shared base of the client's skinned windows: helpers act on a named control and skip a missing
 * one, boxes go through UIMessageBox, and BuildSkin builds and attaches a layout. Each message
 * runs inside a HandlerScope, which raises a file-wide count of handlers on the stack. It is then
 * offered to frameless handling, then to the paint manager, then to the default window procedure.
 * CloseWhenNoHandlerRuns queues windows, and the outermost scope to end posts WM_CLOSE to each
 * queued window still alive.
 */
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

using namespace DuiLib;

namespace {
// UI thread only.
int g_handlers = 0;
// Windows waiting for WM_CLOSE, each listed at most once.
std::vector<HWND> g_closeWhenIdle;
}  // namespace

CSkinnedWnd::HandlerScope::HandlerScope() { ++g_handlers; }

CSkinnedWnd::HandlerScope::~HandlerScope() {
  // Only the outermost scope flushes the queue; nested scopes just decrement.
  if (--g_handlers > 0 || g_closeWhenIdle.empty()) return;
  std::vector<HWND> windows;
  // Swapping first leaves the queue empty for calls made after this point.
  windows.swap(g_closeWhenIdle);
  for (HWND window : windows) {
    // Windows destroyed in the meantime are skipped.
    if (IsWindow(window)) ::PostMessageW(window, WM_CLOSE, IDOK, 0);
  }
}

int CSkinnedWnd::HandlersRunning() { return g_handlers; }

void CSkinnedWnd::CloseWhenNoHandlerRuns(HWND window) {
  // A window already queued is not added again, so it gets a single WM_CLOSE.
  for (HWND pending : g_closeWhenIdle) {
    if (pending == window) return;
  }
  g_closeWhenIdle.push_back(window);
}

void CSkinnedWnd::SetText(const wchar_t* name, const std::wstring& text) {
  if (CControlUI* control = Find(name)) control->SetText(text);
}

void CSkinnedWnd::SetEnabled(const wchar_t* name, bool enabled) {
  if (CControlUI* control = Find(name)) control->SetEnabled(enabled);
}

void CSkinnedWnd::SetVisible(const wchar_t* name, bool visible) {
  if (CControlUI* control = Find(name)) control->SetVisible(visible);
}

std::wstring CSkinnedWnd::Text(const wchar_t* name) const {
  CControlUI* control = Find(name);
  return control ? control->GetText() : std::wstring();
}

int CSkinnedWnd::Box(const wchar_t* text, const wchar_t* caption, UINT type) {
  return UIMessageBox(m_hWnd, text, caption, type);
}

bool CSkinnedWnd::BuildSkin(const wchar_t* layout, IDialogBuilderCallback* callback) {
  UIPrepareSkinnedWindow(m_hWnd);
  m_pm.Init(m_hWnd);
  CDialogBuilder builder;
  // Null on failure; then nothing is attached and the window is not registered as notifier.
  CControlUI* root = builder.Create(layout, &m_pm, callback);
  if (!root) return false;
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  return true;
}

void CSkinnedWnd::ShowLink(const wchar_t* name, const std::wstring& html) {
  CControlUI* control = Find(name);
  auto* label = control ? static_cast<CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
  if (!label) return;
  label->SetShowHtml(true);
  label->SetText(html);
}

LRESULT CSkinnedWnd::HandleSkinMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Counts this message as a running handler for its whole duration, including any modal loop
  // started inside it.
  HandlerScope scope;
  LRESULT result = 0;
  if (UIHandleFramelessMessage(m_pm, m_hWnd, uMsg, wParam, lParam, result)) return result;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace yy::client
