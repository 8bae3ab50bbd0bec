// Small helpers of the pages' forms: texts between the rules (UTF-8 messages, GBK values) and
// the toolkit (UTF-16), combos filled and read by item, refusals shown as message boxes.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "client/ui/frame/page_controller_win.h"
#include "client/ui/common/refusal.h"

namespace yy::client {

inline std::wstring FromUtf8(const char* utf8) { return Utf8ToWide(utf8 ? utf8 : "").value_or(L""); }
inline std::wstring FromGbk(const std::string& gbk) { return GbkToWideLossy(gbk); }
// A control's text as the wire and init.ini carry it.
inline std::string GbkText(PageHost& host, const wchar_t* name) { return WideToGbkLossy(host.Text(name)); }

// A message box with the rule's text and caption (null caption: the system's default).
inline void ShowRefusal(PageHost& host, const Refusal& refusal) {
  const std::wstring text = FromUtf8(refusal.text);
  if (!refusal.caption) {
    host.Box(text.c_str(), nullptr);
    return;
  }
  const std::wstring caption = FromUtf8(refusal.caption);
  host.Box(text.c_str(), caption.c_str());
}

inline DuiLib::CComboUI* FindCombo(PageHost& host, const wchar_t* name) {
  DuiLib::CControlUI* control = host.Find(name);
  return control ? static_cast<DuiLib::CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
}

inline void AddComboItem(DuiLib::CComboUI& combo, const std::wstring& text) {
  auto* item = new DuiLib::CListLabelElementUI();
  item->SetText(text);
  combo.Add(item);
}

// Replaces the combo's items; nothing chosen afterwards.
inline void FillCombo(DuiLib::CComboUI* combo, const std::vector<std::wstring>& items) {
  if (!combo) return;
  combo->RemoveAll();
  combo->SetText(L"");
  for (const std::wstring& item : items) AddComboItem(*combo, item);
}

inline std::vector<std::wstring> Utf8Items(const std::vector<const char*>& items, bool emptyFirst) {
  std::vector<std::wstring> wide;
  if (emptyFirst) wide.emplace_back();
  for (const char* item : items) wide.push_back(FromUtf8(item));
  return wide;
}

// The chosen item's index, -1 when none (or no such combo).
inline int ComboIndex(PageHost& host, const wchar_t* name) {
  DuiLib::CComboUI* combo = FindCombo(host, name);
  return combo ? combo->GetCurSel() : -1;
}

inline int ComboCount(PageHost& host, const wchar_t* name) {
  DuiLib::CComboUI* combo = FindCombo(host, name);
  return combo ? combo->GetCount() : 0;
}

inline std::wstring ComboItemText(PageHost& host, const wchar_t* name, int index) {
  DuiLib::CComboUI* combo = FindCombo(host, name);
  DuiLib::CControlUI* item = combo && index >= 0 && index < combo->GetCount() ? combo->GetItemAt(index) : nullptr;
  return item ? item->GetText() : std::wstring();
}

// Chooses an item without raising "itemselect" (the caller shows what that item means).
inline void SelectComboItem(PageHost& host, const wchar_t* name, int index) {
  if (DuiLib::CComboUI* combo = FindCombo(host, name)) combo->SelectItem(index, false, false);
}

}  // namespace yy::client
