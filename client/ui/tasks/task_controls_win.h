// Small control helpers shared by the task-set, task and task-set detail pages: rows from the
// portable cells, and form controls set by name from the portable name/value tables.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "client/ui/frame/page_controller_win.h"
#include "client/ui/frame/record_list_win.h"
#include "client/ui/tasks/task_rules.h"

namespace yy::client {

inline std::wstring WideUtf8(const std::string& utf8) { return Utf8ToWide(utf8).value_or(L""); }
// Control names in the portable tables are ASCII.
inline std::wstring WideName(const char* name) { return std::wstring(name, name + std::char_traits<char>::length(name)); }

// GBK list text for display: one conversion pass (a GBK byte never makes more than one UTF-16
// unit), as lists convert tens of thousands of cells at a time.
// `out` keeps its capacity from row to row.
inline void WideCellInto(const std::string& gbk, std::wstring& out) {
  out.resize(gbk.size() <= 0x7FFFFFFF ? gbk.size() : 0);
  size_t ascii = 0;
  while (ascii < out.size() && static_cast<unsigned char>(gbk[ascii]) < 0x80) {
    out[ascii] = static_cast<wchar_t>(gbk[ascii]);
    ++ascii;
  }
  if (ascii == out.size()) return;  // numbers, times, most names: no conversion needed
  const int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), out.data(),
                                    static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
}

inline std::wstring WideCell(const std::string& gbk) {
  std::wstring out;
  WideCellInto(gbk, out);
  return out;
}

inline void ToListCellsInto(const std::vector<RowCell>& cells, std::vector<ListCell>& out) {
  out.resize(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    WideCellInto(cells[i].text, out[i].text);
    out[i].action = cells[i].action;
  }
}

inline std::vector<ListCell> ToListCells(const std::vector<RowCell>& cells) {
  std::vector<ListCell> out;
  ToListCellsInto(cells, out);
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
