/*
 * Shows a statement window. Open allocates it, creates, centres and shows it. On WM_CREATE, Fill
 * writes the statement date, the supplied time and the formatted figures into the layout and makes
 * those edits read-only. Only BtnClose closes it.
 */
#include "client/ui/money/duizhang_wnd_win.h"

#include <cwchar>

#include "base/text.h"
#include "client/ui/money/money_rules.h"

namespace yy::client {

using namespace DuiLib;

CDuizhangWnd* CDuizhangWnd::Open(const protocol::QueryDuizhangRcv& statement, const SYSTEMTIME& now) {
  auto* window = new CDuizhangWnd(statement, now);
  // The main window's frame styles; the layout gives the size.
  if (!window->Create(nullptr, L"对账单", 0x10CF0000, 0x00060000, 0, 0, 450, 500)) {
    // On a failed Create, the allocation is freed here and the caller gets nullptr.
    delete window;
    return nullptr;
  }
  window->CenterWindow();
  window->ShowWindow(true, true);
  return window;
}

LRESULT CDuizhangWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    if (BuildSkin(L"duizhang.xml")) Fill();
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CDuizhangWnd::Fill() {
  SetText(L"LblDate", GbkToWideLossy(statement_.date));
  wchar_t time[64];
  // Zero-padded fields give 19 characters, well inside the 64-character buffer.
  swprintf(time, 64, L"%04d-%02d-%02d %02d:%02d:%02d", now_.wYear, now_.wMonth, now_.wDay, now_.wHour, now_.wMinute,
           now_.wSecond);
  SetText(L"LblCurTime", time);
  // The amounts are formatted once and shared by both copies of each field.
  const StatementFigures f = FormatStatement(statement_);
  const struct {
    const wchar_t* edit;
    const std::string& value;
  } amounts[] = {{L"EdKaishi", f.opening},     {L"EdChongzhi", f.recharge}, {L"EdTixian", f.withdrawal},
                 {L"EdBenjin", f.principal},   {L"EdYongjin", f.commission}, {L"EdExpress", f.express},
                 {L"EdXianzai", f.closing}};
  for (const auto& a : amounts) {
    const std::wstring value = GbkToWideLossy(a.value);
    SetText(a.edit, value);
    // Each amount is written to two edits: the name and the name with "2" appended.
    SetText((std::wstring(a.edit) + L"2").c_str(), value);
  }
  SetText(L"EdJinxing", GbkToWideLossy(f.running));
  SetText(L"EdWancheng", GbkToWideLossy(f.done));
  SetText(L"EdQuxiao", GbkToWideLossy(f.cancelled));
  // Both edits of every field are made read-only. Missing controls and controls without the Edit
  // interface are skipped.
  for (const wchar_t* name : {L"EdKaishi", L"EdChongzhi", L"EdTixian", L"EdBenjin", L"EdYongjin", L"EdExpress",
                              L"EdXianzai", L"EdJinxing", L"EdWancheng", L"EdQuxiao"}) {
    for (const std::wstring& edit : {std::wstring(name), std::wstring(name) + L"2"}) {
      if (auto* control = Find(edit.c_str())) {
        if (auto* e = static_cast<CEditUI*>(control->GetInterface(L"Edit"))) e->SetReadOnly(true);
      }
    }
  }
}

void CDuizhangWnd::Notify(TNotifyUI& msg) {
  // Only BtnClose reacts; other clicks do nothing.
  if (msg.sType == L"click" && msg.pSender->GetName() == L"BtnClose") Close(IDOK);
}

}  // namespace yy::client
