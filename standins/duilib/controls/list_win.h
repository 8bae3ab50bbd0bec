// The list (table with a header of columns, rows with text cells, HTML links in cells, single or
// multiple selection, vertical scrolling) and its row kinds. Rows are painted by the list, and only
// the visible ones, so lists of many thousands of rows stay fast.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "standins/duilib/controls/list_selection_win.h"
#include "standins/duilib/core/container_win.h"

namespace DuiLib {

class CListUI;

namespace html {
struct Text;
}

// One column title of a list header.
class UILIB_API CListHeaderItemUI : public CControlUI {
 public:
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  UINT GetTextStyle() const { return m_uTextStyle; }

 private:
  UINT m_uTextStyle = DT_CENTER;
};

class UILIB_API CListHeaderUI : public CHorizontalLayoutUI {
 public:
  CListHeaderUI();
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
};

// A list row or combo item: a selectable element that knows its owner list (or combo).
class UILIB_API CListElementUI : public CControlUI {
 public:
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;
  // The list or combo the row belongs to (tell it by GetName), or null.
  CControlUI* GetOwner() const { return m_pOwner; }
  void SetOwner(CControlUI* pOwner) { m_pOwner = pOwner; }
  int GetIndex() const { return m_iIndex; }
  void SetIndex(int iIndex) { m_iIndex = iIndex; }
  bool IsSelected() const { return m_bSelected; }
  void SetSelectedState(bool bSelected) { m_bSelected = bSelected; }
  // Selects this row in its owner (sends "itemselect").
  bool Select(bool bSelect = true);
  bool Activate() override;
  void Invalidate() override;
  void SetVisible(bool bVisible = true) override;

 protected:
  CControlUI* m_pOwner = nullptr;
  int m_iIndex = -1;
  bool m_bSelected = false;
};

// A combo item or one-column list row: text = label.
class UILIB_API CListLabelElementUI : public CListElementUI {
 public:
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;
};

// A row of a list with one text per column (HTML when the list shows HTML).
class UILIB_API CListTextElementUI : public CListElementUI {
 public:
  CListTextElementUI();
  ~CListTextElementUI() override;
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  using CListElementUI::GetText;
  using CListElementUI::SetText;
  // The raw text of a column (markup included), empty when the column has none.
  std::wstring GetText(int iIndex) const;
  void SetText(int iIndex, const std::wstring& text);
  // Every column's text at once (a long fill copies no cell one by one and invalidates once).
  // Columns past the 1001st are dropped, as SetText ignores them.
  void SetTexts(const std::vector<std::wstring>& texts);
  // The same from one string holding the columns back to back, `ends[i]` the offset just past
  // column i: a fill builds each row in a buffer it keeps and hands it over in one copy. Ends out
  // of order or past the string are clamped.
  void SetJoinedTexts(std::wstring_view joined, const std::vector<uint32_t>& ends);
  int GetTextCount() const { return static_cast<int>(m_ends.size()); }
  // Link `i` of the row, counting through the columns in order: href="value". Empty when the
  // row has no such link.
  std::wstring GetLinkContent(int iIndex) const;
  int GetLinkCount() const;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

  // For the owner list: the parsed markup of a column (cached).
  const html::Text& ParsedCell(int iIndex) const;
  int LinkBase(int iColumn) const;  // index of the first link of a column within the row

 private:
  std::wstring_view Cell(size_t i) const;
  void Changed();

  // The columns' texts back to back (one allocation per row, not one per cell) and where each
  // column ends.
  std::wstring m_text;
  std::vector<uint32_t> m_ends;
  // Parsed on first paint or hit test: most rows of a long list are never shown. Shorter than
  // m_ends until then.
  mutable std::vector<std::unique_ptr<html::Text>> m_aParsed;
};

class UILIB_API CListUI : public CContainerUI {
 public:
  CListUI();
  ~CListUI() override;
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  // Rows (header excluded).
  CControlUI* GetItemAt(int iIndex) const override;
  int GetItemIndex(CControlUI* pControl) const override;
  int GetCount() const override;
  bool Add(CControlUI* pControl) override;  // a CListHeaderUI becomes the header
  bool AddAt(CControlUI* pControl, int iIndex) override;
  // Appends rows in one step: the list takes every non-null row and updates its scroll range and
  // invalidates once for the lot.
  void AddRows(const std::vector<CListElementUI*>& rows);
  bool Remove(CControlUI* pControl) override;
  bool RemoveAt(int iIndex) override;
  void RemoveAll() override;

  CListHeaderUI* GetHeader() const { return m_pHeader; }
  int GetColumnCount() const;
  void SetItemShowHtml(bool bShowHtml = true);
  bool IsItemShowHtml() const { return m_bShowHtml; }
  void SetMultiSelect(bool bMulti) { m_selection.SetMulti(bMulti); }
  bool IsMultiSelect() const { return m_selection.multi(); }
  int GetItemHeight() const { return m_nItemHeight; }

  // Selection. SelectItem clears other rows unless bAdd (multi-select); sends "itemselect" with
  // the index in wParam when bTriggerEvent.
  int GetCurSel() const { return m_selection.current(); }
  bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true);
  bool SelectMultiItem(int iIndex, bool bTriggerEvent = true);
  bool UnSelectItem(int iIndex);
  void SelectAllItems();
  void UnSelectAllItems();
  std::vector<int> GetSelectedItems() const;
  // Sends "itemactivate" for the row (what a double click does).
  bool ActivateItem(int iIndex);
  // Sends "link" for link `iLink` of row `iRow` (what a click on the link does).
  bool ClickLink(int iRow, int iLink);
  void EnsureVisible(int iIndex);
  // The client rectangle of a row (empty when scrolled out of view).
  RECT GetItemRect(int iIndex) const;

  void SetScrollPos(int pos) override;
  void SetPos(RECT rc) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  CControlUI* FindControlAt(POINT pt) override;
  CControlUI* FindControlByName(const std::wstring& name) override;
  bool WantsHandCursor(POINT pt) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;

  // The full text of the cell under the point when the column cuts it, else the list's tool tip.
  std::wstring GetToolTipAt(POINT pt) override;
  // With autocolumns="true": the column widths follow the texts (header and rows) at the next
  // paint. Columns whose texts fit keep their whole width; the rest share what is left.
  void FitColumns();
  // The width column `iColumn` needs to show its longest text whole (header included).
  int ColumnTextWidth(int iColumn);
  void ColumnsChanged() { m_bColumnsDirty = true; }
  // Space between a column's edge and its text (less with autocolumns).
  int CellPadding() const;

  // For rows: invalidate one row; a row was shown or hidden.
  void InvalidateRow(int iIndex);
  void RowVisibilityChanged();
  // One invalidation per paint: filling thousands of rows asks the window once.
  void Invalidate() override;
  int GetScrollPos() const;
  int GetScrollRange() const;

 private:
  struct Hit {
    int row = -1;
    int column = -1;
    int link = -1;  // link index within the row, -1 when not over a link
  };
  Hit HitTest(POINT pt);
  // Return activates the current row; the navigation keys move the selection.
  void OnKeyDown(UINT key);
  RECT BodyRect() const;
  void ColumnBounds(int iColumn, int* left, int* right) const;
  void Reindex(int from);
  void PaintRow(HDC hDC, int iRow, const RECT& rcRow);
  void UpdateScrollRange();
  // Hidden rows take no place: rows are laid out by their slot among the shown rows.
  void UpdateSlots() const;
  int ShownCount() const;
  int SlotOfRow(int iRow) const;   // -1 for a hidden row
  int RowAtSlot(int iSlot) const;  // -1 out of range

  CListHeaderUI* m_pHeader = nullptr;
  std::vector<CListElementUI*> m_rows;
  ListSelection m_selection{m_rows};
  mutable bool m_bSlotsDirty = false;
  mutable bool m_bAllShown = true;
  mutable std::vector<int> m_shownRows;   // row of each slot (when some rows are hidden)
  mutable std::vector<int> m_rowSlots;    // slot of each row, -1 when hidden
  bool m_bPaintQueued = false;
  bool m_bRangeDirty = true;
  bool m_bHeaderHidden = false;
  int m_iPendingLinkRow = -1;
  int m_iPendingLink = -1;
  bool m_bShowHtml = false;
  int m_iHotRow = -1;
  int m_iHotLink = -1;
  int m_nItemHeight = 30;
  DWORD m_dwItemTextColor = 0xFF333333;
  DWORD m_dwItemBkColor = 0;
  DWORD m_dwItemAltBkColor = 0xFFF8F9FB;
  DWORD m_dwHotBkColor = 0xFFEEF4FD;
  DWORD m_dwSelectedBkColor = 0xFFD6E6FB;
  DWORD m_dwLineColor = 0xFFE8EAED;
  DWORD m_dwLinkColor = 0xFF1A73E8;
  int m_iItemFont = -1;
  UINT m_uItemAlign = DT_CENTER;
  bool m_bShowVLines = false;
  bool m_bAutoColumns = false;
  bool m_bColumnsDirty = true;
  int m_nFittedWidth = -1;  // the header width the columns were last fitted to
};

}  // namespace DuiLib
