/*
 * Runs the gallery window: a heap object built from gallery.xml that shows the toolkit's controls
 * and reports user actions in a status label. Open creates the window, which delivers WM_CREATE to
 * OnCreate. OnCreate prepares the skinned style, initialises the manager, builds and attaches the
 * tree, registers the window as notifier and fills the controls. HandleMessage passes each message
 * to the frameless helper, then the manager, then the default handler. Notify dispatches by
 * notification type to OnClick, OnLink or status updates, and OnFinalMessage deletes the object
 * when the window is gone.
 */
#include "standins/duilib/gallery/gallery_win.h"

#include <cstdio>

namespace duigallery {

using namespace DuiLib;

CGalleryWnd* CGalleryWnd::Open(bool quitOnClose) {
  auto* wnd = new CGalleryWnd;
  wnd->m_bQuitOnClose = quitOnClose;
  // On failure the object is deleted here, because it is not bound to any window that would free
  // it.
  if (!wnd->Create(nullptr, L"\u9e6c\u9e6c\u5546\u5bb6\u7248 \u754c\u9762\u63a7\u4ef6",
                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME, WS_EX_APPWINDOW, 0, 0, 980,
                   640)) {
    delete wnd;
    return nullptr;
  }
  wnd->CenterWindow();
  wnd->ShowWindow(true);
  return wnd;
}

void CGalleryWnd::OnCreate() {
  UIPrepareSkinnedWindow(m_hWnd);
  m_pm.Init(m_hWnd);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(L"gallery.xml", &m_pm);
  // On a build failure the window stays open but empty, and BuildError returns the message.
  if (!root) {
    m_sError = builder.GetLastErrorMessage();
    // Goes through UIMessageBox, so an installed hook receives the error instead of a real dialog.
    UIMessageBox(m_hWnd, m_sError.c_str(), L"\u9519\u8bef", MB_OK | MB_ICONERROR);
    return;
  }
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  FillList();
  if (auto* re = static_cast<CRichEditUI*>(m_pm.FindControl(L"ReAll") ? m_pm.FindControl(L"ReAll")->GetInterface(L"RichEdit") : nullptr)) {
    re->SetText(
        L"    \u4e0a\u6d77\u5c0f\u5e97  2016-04-10 09:12:30\r\n  \u4f60\u597d\uff0c\u8bf7\u6309\u4efb\u52a1\u8981\u6c42\u6d4f\u89c8\u4e09\u5bb6\u5e97\u94fa\u540e\u4e0b\u5355\u3002"
        L"\r\n    tb_\u5c0f\u53f7001  2016-04-10 09:13:02\r\n  \u597d\u7684\uff0c\u5df2\u6536\u5230\u3002"
        L"\r\n           \u6536\u5230\u4e00\u5f20\u5bf9\u65b9\u53d1\u6765\u7684\u56fe\u7247 2016-04-10 09:15:47");
  }
  if (CControlUI* combo = m_pm.FindControl(L"ComboStoreType")) static_cast<CComboUI*>(combo->GetInterface(L"Combo"))->SelectItem(0, false, false);
  // Timer id 1 on the root control, every 1000 ms.
  m_pm.SetTimer(m_pm.GetRoot(), 1, 1000);
}

void CGalleryWnd::FillList() {
  CControlUI* control = m_pm.FindControl(L"tasklist");
  auto* list = control ? static_cast<CListUI*>(control->GetInterface(L"List")) : nullptr;
  if (!list) return;
  list->SetItemShowHtml(true);
  const wchar_t* states[] = {L"\u8fdb\u884c\u4e2d", L"\u5df2\u4ed8\u6b3e", L"\u5df2\u8bc4\u4ef7", L"\u5df2\u53d6\u6d88"};
  for (int i = 0; i < 60; ++i) {
    auto* row = new CListTextElementUI;
    list->Add(row);
    row->SetTag(static_cast<UINT_PTR>(i));
    // Example: row 2 gets id 20160424.
    int id = 20160410 + i * 7;
    wchar_t time[32];
    // Since i < 60, the hour is always 09; row 5 gives "04-10 09:05:25", because 5*17 = 85 and 85
    // mod 60 = 25.
    swprintf(time, 32, L"04-10 %02d:%02d:%02d", 9 + i / 60, i % 60, (i * 17) % 60);
    std::wstring account = L"tb_\u5c0f\u53f7" + std::to_wstring(100 + i);
    // Row 3's account looks like markup; UIMakeLink escapes it, so it shows as literal text inside
    // a single link.
    if (i == 3) account = L"\"><b>\u6076\u610f</b>";  // server text stays text
    row->SetText(0, std::to_wstring(i));
    row->SetText(1, UIMakeLink(std::to_wstring(id), std::to_wstring(id)));
    row->SetText(2, UIMakeLink(account, account));
    row->SetText(3, states[i % 4]);
    row->SetText(4, time);
    row->SetText(5, i % 4 == 0 ? L"<a href=\"\u53d6\u6d88\">\u53d6\u6d88</a>  <a href=\"\u804a\u5929\">\u804a\u5929</a>"
                               : L"<a href=\"\u804a\u5929\">\u804a\u5929</a>");
  }
}

std::wstring CGalleryWnd::Status() const {
  CControlUI* status = m_pm.FindControl(L"LblStatus");
  return status ? status->GetText() : std::wstring();
}

void CGalleryWnd::SetStatus(const std::wstring& text) {
  if (CControlUI* status = m_pm.FindControl(L"LblStatus")) status->SetText(text);
}

void CGalleryWnd::OnClick(TNotifyUI& msg) {
  const std::wstring name = msg.pSender->GetName();
  if (name == L"BtnClose") {
    // IDCLOSE is the code a ShowModal caller would receive.
    Close(IDCLOSE);
  } else if (name == L"BtnMin") {
    ::ShowWindow(m_hWnd, SW_MINIMIZE);
  } else if (name == L"BtnSnd") {
    CControlUI* input = m_pm.FindControl(L"ReSnd");
    CControlUI* all = m_pm.FindControl(L"ReAll");
    if (!input || !all || input->GetText().empty()) return;
    auto* record = static_cast<CRichEditUI*>(all->GetInterface(L"RichEdit"));
    record->AppendText(L"\r\n    \u6211  \u521a\u521a\r\n  " + input->GetText());
    record->EndDown();
    input->SetText(L"");
  } else {
    SetStatus(L"\u70b9\u51fb\u4e86 " + name);
  }
}

void CGalleryWnd::OnLink(TNotifyUI& msg) {
  std::wstring content;
  if (auto* row = static_cast<CListTextElementUI*>(msg.pSender->GetInterface(L"ListTextElement"))) {
    content = row->GetLinkContent(static_cast<int>(msg.wParam));
  } else if (auto* label = static_cast<CLabelUI*>(msg.pSender->GetInterface(L"Label"))) {
    content = label->GetLinkContent(static_cast<int>(msg.wParam));
  }
  // Drops the first six characters and the last one: a 10-character content keeps indices 6 to 8.
  // Content shorter than 7 gives an empty value.
  std::wstring value = content.size() >= 7 ? content.substr(6, content.size() - 7) : std::wstring();
  SetStatus(L"\u94fe\u63a5 " + std::to_wstring(msg.wParam) + L"\uff1a" + value);
}

void CGalleryWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click") {
    OnClick(msg);
  } else if (msg.sType == L"link") {
    OnLink(msg);
  } else if (msg.sType == L"selectchanged") {
    const std::wstring name = msg.pSender->GetName();
    // OpTabList shows page 0 of TabRight and OpTabChat shows page 1; other option names leave the
    // tab as it is.
    auto* tab = static_cast<CTabLayoutUI*>(m_pm.FindControl(L"TabRight") ? m_pm.FindControl(L"TabRight")->GetInterface(L"TabLayout") : nullptr);
    if (tab && name == L"OpTabList") tab->SelectItem(0);
    if (tab && name == L"OpTabChat") tab->SelectItem(1);
  } else if (msg.sType == L"itemselect") {
    SetStatus(msg.pSender->GetName() + L" \u9009\u4e2d\u7b2c " + std::to_wstring(msg.wParam) + L" \u9879");
  } else if (msg.sType == L"itemactivate") {
    SetStatus(L"\u53cc\u51fb\u4e86\u7b2c " + std::to_wstring(msg.wParam) + L" \u884c");
  }
}

LRESULT CGalleryWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  switch (uMsg) {
    case WM_CREATE:
      OnCreate();
      return 0;
    default:
      break;
  }
  // WM_CREATE is handled before the frameless helper and the manager, so OnCreate runs before
  // either of them handles a message.
  if (UIHandleFramelessMessage(m_pm, m_hWnd, uMsg, wParam, lParam, lRes)) return lRes;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CGalleryWnd::OnFinalMessage(HWND) {
  bool quit = m_bQuitOnClose;
  // The flag is copied before delete this, because members cannot be read afterwards.
  delete this;
  if (quit) PostQuitMessage(0);
}

}  // namespace duigallery
