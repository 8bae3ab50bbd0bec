/*
 * Runs the update window. It shows a waiting label that a skin timer refreshes once a second, and
 * when the count reaches zero it reveals the OK and close buttons. Either button, or closing the
 * window, quits the message loop. InstallFiles hands the received files to the services object and
 * reports the outcome in a message box.
 */
#include "client/ui/update/update_wnd_win.h"

#include "base/text.h"
#include "client/ui/common/ui_settings.h"
#include "client/ui/update/update_rules.h"

namespace yy::client {

using namespace DuiLib;

namespace {
constexpr UINT kTickTimer = 1;
}  // namespace

HWND CUpdateWnd::CreateUpdate() {
  HWND hwnd = Create(nullptr, L"\u81ea\u52a8\u5347\u7ea7", WS_POPUP | WS_CAPTION | WS_SYSMENU,  // 自动升级
                     WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0, 0, 380, 200);
  if (!hwnd) return nullptr;
  CenterWindow();
  ShowWindow(true);
  return hwnd;
}

void CUpdateWnd::OnCreate() {
  // Without the skin, no timer is started and the label never advances.
  if (!BuildSkin(L"update.xml")) return;
  SetVisible(L"ButtonUIOk", false);
  SetVisible(L"BtnClose", false);
  SetText(L"LabelUIMsg", Utf8ToWide(UpdateWaitingText(kCountdownSeconds)).value_or(L""));
  m_pm.SetTimer(m_pm.GetRoot(), kTickTimer, 1000);
}

LRESULT CUpdateWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    OnCreate();
    return 0;
  }
  // Closed from the system menu, Alt+F4 or the taskbar: the program ends as with BtnClose (the
  // main window is hidden meanwhile, so nothing would be left for the user to close).
  if (uMsg == WM_CLOSE) PostQuitMessage(0);
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CUpdateWnd::Tick() {
  // Keeps the count from going below zero if a tick arrives after the last one.
  if (countdown_ <= 0) return;
  --countdown_;
  SetText(L"LabelUIMsg", Utf8ToWide(UpdateWaitingText(countdown_)).value_or(L""));
  if (countdown_ == 0) {
    m_pm.KillTimer(m_pm.GetRoot(), kTickTimer);
    SetVisible(L"ButtonUIOk", true);
    SetVisible(L"BtnClose", true);
    // Overwrites the zero-count waiting text set a few lines above.
    SetText(L"LabelUIMsg", L"\u73a9\u547d\u4e0b\u8f7d\u4e2d\u2026\u2026");  // 玩命下载中……
  }
}

void CUpdateWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"timer" && msg.wParam == kTickTimer) {
    Tick();
  } else if (msg.sType == L"click") {
    const std::wstring name = msg.pSender->GetName();
    if (name == L"ButtonUIOk") {
      services_.OpenAddress(WebSiteAddress());
      PostQuitMessage(0);
    } else if (name == L"BtnClose") {
      PostQuitMessage(0);
    }
  }
}

void CUpdateWnd::InstallFiles(const protocol::FileListRcv& reply) {
  std::vector<UpdateFile> files;
  files.reserve(reply.files.size());
  for (const auto& file : reply.files) {
    files.push_back(UpdateFile{file.name, std::string(file.bytes.begin(), file.bytes.end())});
  }
  // Started shows nothing, and Installed asks for a restart. Every other outcome reports that the
  // files failed checking or could not be written.
  switch (services_.InstallUpdateFiles(files).outcome) {
    case UpdateOutcome::Started:
      break;
    case UpdateOutcome::Installed:
      UIMessageBox(m_hWnd, L"升级文件已安装，请重新启动鹬鹬-商家版。", L"提示", MB_OK);
      break;
    default:
      UIMessageBox(m_hWnd, L"升级文件未通过校验或无法写入，未启动任何程序。请稍后重试，或到官网下载新版本。",
                   L"提示", MB_OK);
      break;
  }
}

}  // namespace yy::client
