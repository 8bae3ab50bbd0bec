// Small control helpers shared by the task-set, task and task-set detail pages: rows from the
// portable cells, and form controls set by name from the portable name/value tables.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "client/ui/pages/page_controller_win.h"
#include "client/ui/pages/record_list_win.h"
#include "client/ui/task_rules.h"

namespace yy::client {

inline std::wstring WideUtf8(const std::string& utf8) { return Utf8ToWide(utf8).value_or(L""); }
// Control names in the portable tables are ASCII.
inline std::wstring WideName(const char* name) { return std::wstring(name, name + std::char_traits<char>::length(name)); }

inline std::vector<ListCell> ToListCells(const std::vector<RowCell>& cells) {
  std::vector<ListCell> out;
  out.reserve(cells.size());
  for (const RowCell& cell : cells) out.push_back(ListCell{WideUtf8(cell.text), cell.action});
  return out;
}

inline DuiLib::CComboUI* FindCombo(PageHost& host, const std::wstring& name) {
  DuiLib::CControlUI* control = host.Find(name.c_str());
  return control ? static_cast<DuiLib::CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
}

inline DuiLib::COptionUI* FindOption(PageHost& host, const std::wstring& name) {
  DuiLib::CControlUI* control = host.Find(name.c_str());
  return control ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
}

inline int ComboIndex(PageHost& host, const wchar_t* name) {
  DuiLib::CComboUI* combo = FindCombo(host, name);
  return combo ? combo->GetCurSel() : 0;
}

// Chooses item `index`; a value the combo has no item for leaves it as it was.
inline bool SelectComboItem(PageHost& host, const std::wstring& name, int index, bool notify) {
  DuiLib::CComboUI* combo = FindCombo(host, name);
  if (!combo || index < 0 || index >= combo->GetCount()) return false;
  combo->SelectItem(index, false, notify);
  return true;
}

inline void SetOption(PageHost& host, const std::wstring& name, bool selected, bool notify) {
  if (DuiLib::COptionUI* option = FindOption(host, name)) option->Selected(selected, notify);
}

inline void ApplyTexts(PageHost& host, const ControlTexts& texts) {
  for (const auto& [name, text] : texts) host.SetText(WideName(name).c_str(), WideUtf8(text));
}

inline void ApplyOptions(PageHost& host, const ControlFlags& options, bool notify) {
  for (const auto& [name, selected] : options) SetOption(host, WideName(name), selected, notify);
}

inline void ApplyItems(PageHost& host, const ControlItems& items, bool notify) {
  for (const auto& [name, index] : items) SelectComboItem(host, WideName(name), index, notify);
}

}  // namespace yy::client
