/*
 * The list control: a header of column items over rows that are drawn by the list itself rather
 * than laid out as child controls. Rows sit at fixed height in "slots", their places among the
 * visible rows, and ListSelection holds the selection rules. Text rows keep all their cells in one
 * joined string with end offsets, and parse HTML cells lazily for links. Mutators only set dirty
 * flags (slots, scroll range, columns) and queue one repaint; painting and queries rebuild what is
 * stale. Mouse and key events go through HitTest to a row, column and link, and the notification
 * is always the last step, because its handler may remove rows or the list.
 */
#include "standins/duilib/controls/list_win.h"

#include <algorithm>
#include <climits>

#include "standins/duilib/controls/combo_win.h"
#include "standins/duilib/core/html_text.h"
#include "standins/duilib/core/manager_win.h"
#include "standins/duilib/core/render_win.h"
#include "standins/duilib/core/window_win.h"

namespace DuiLib {
namespace {
// Horizontal space kept on both sides of the text in every cell and header item when the columns
// are not fitted.
const int kCellPadding = 6;
// Fitted columns (autocolumns) pad less: at a fixed window size a time with its seconds matters
// more than air around it.
const int kFittedCellPadding = 3;
// ParsedCell returns this by reference for columns out of range, so it has to outlive every
// caller.
const html::Text kEmptyText;

// Row geometry runs in 64 bits: rows times their height pass 2^31 pixels long before the row
// count does. Scroll positions are the scroll bar's ints, so the range saturates at INT_MAX;
// coordinates handed out are clamped like the containers' layout.
const long long kCoordLimit = 1LL << 30;
// Clamps to plus or minus 2^30 so that a LONG rectangle edge stays in range. For example, 5e9
// becomes 1073741824.
LONG RowCoord(long long v) { return static_cast<LONG>(std::max(-kCoordLimit, std::min(v, kCoordLimit))); }
// A negative value (content shorter than the view) gives 0, and anything past INT_MAX saturates.
int ScrollValue(long long v) { return static_cast<int>(std::max(0LL, std::min<long long>(v, INT_MAX))); }
// Widens before multiplying. 100,000 rows of 30,000 px would be 3e9, which overflows an int.
long long RowsExtent(int rows, int itemHeight) { return static_cast<long long>(rows) * itemHeight; }
}  // namespace

// ---- Header ----

LPCWSTR CListHeaderItemUI::GetClass() const { return L"ListHeaderItemUI"; }
void* CListHeaderItemUI::GetInterface(const std::wstring& name) {
  if (name == L"ListHeaderItem") return this;
  return CControlUI::GetInterface(name);
}
void CListHeaderItemUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"align") m_uTextStyle = render::ParseAlign(value, m_uTextStyle);
  else CControlUI::SetAttribute(name, value);
}
// The width comes from the fixed width, which FitColumns sets through SetFixedWidth when
// autocolumns is on.
SIZE CListHeaderItemUI::EstimateSize(SIZE) { return m_cxyFixed; }

CListHeaderUI::CListHeaderUI() { m_dwBackColor = 0xFFF3F5F8; }
LPCWSTR CListHeaderUI::GetClass() const { return L"ListHeaderUI"; }
void* CListHeaderUI::GetInterface(const std::wstring& name) {
  if (name == L"ListHeader") return this;
  return CHorizontalLayoutUI::GetInterface(name);
}
// Only the height is estimated, falling back to 32 with no fixed height. The width of 0 leaves the
// width to the caller, which is the list's SetPos.
SIZE CListHeaderUI::EstimateSize(SIZE) { return SIZE{0, m_cxyFixed.cy > 0 ? m_cxyFixed.cy : 32}; }

// The header paints its items itself: background colour and image, text inset by the owning list's
// cell padding so it lines up with the cells below, and a separator after every item but the last,
// by index.
void CListHeaderUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT tmp;
  if (!IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  HFONT font = m_pManager->GetFont(-1);
  // The owner is found through the parent's "List" interface. Outside a list the default padding
  // is used.
  auto* owner = GetParent() ? static_cast<CListUI*>(GetParent()->GetInterface(L"List")) : nullptr;
  const int padding = owner ? owner->CellPadding() : kCellPadding;
  for (int i = 0; i < GetCount(); ++i) {
    auto* item = static_cast<CListHeaderItemUI*>(GetItemAt(i));
    if (!item->IsVisible()) continue;
    RECT rc = item->GetPos();
    if (item->GetBkColor()) render::FillColor(hDC, rc, item->GetBkColor());
    if (!item->GetBkImage().empty()) render::DrawImage(hDC, rc, item->GetBkImage());
    RECT text = {rc.left + padding, rc.top, rc.right - padding, rc.bottom};
    render::DrawPlainText(hDC, item->GetText(), text, 0xFF5F6368, font,
                          item->GetTextStyle() | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // The separator sits on the item's last pixel column, 8 px short of the top and bottom.
    if (i + 1 < GetCount()) render::DrawLine(hDC, rc.right - 1, rc.top + 8, rc.right - 1, rc.bottom - 8, 0xFFDADCE0);
  }
  render::DrawLine(hDC, m_rcItem.left, m_rcItem.bottom - 1, m_rcItem.right, m_rcItem.bottom - 1, 0xFFDADCE0);
}

// ---- Elements ----

LPCWSTR CListElementUI::GetClass() const { return L"ListElementUI"; }
void* CListElementUI::GetInterface(const std::wstring& name) {
  if (name == L"ListElement") return this;
  return CControlUI::GetInterface(name);
}

// Selection is kept by the owner, not here. A list selects or unselects this index; a combo
// selects it, or -1 to clear. A row with no owner does nothing.
bool CListElementUI::Select(bool bSelect) {
  if (!m_pOwner) return false;
  if (auto* list = static_cast<CListUI*>(m_pOwner->GetInterface(L"List"))) {
    return bSelect ? list->SelectItem(m_iIndex) : list->UnSelectItem(m_iIndex);
  }
  if (auto* combo = static_cast<CComboUI*>(m_pOwner->GetInterface(L"Combo"))) {
    return combo->SelectItem(bSelect ? m_iIndex : -1);
  }
  return false;
}

// In a list this sends "itemactivate". With any other owner it falls back to selecting the row.
bool CListElementUI::Activate() {
  if (!m_pOwner) return false;
  if (auto* list = static_cast<CListUI*>(m_pOwner->GetInterface(L"List"))) return list->ActivateItem(m_iIndex);
  return Select(true);
}

// Inside a list only this row's rectangle is repainted. A different owner repaints as a whole.
void CListElementUI::Invalidate() {
  if (!m_pOwner) return;
  if (auto* list = static_cast<CListUI*>(m_pOwner->GetInterface(L"List"))) list->InvalidateRow(m_iIndex);
  else m_pOwner->Invalidate();
}

// An unchanged flag costs nothing. Otherwise the list must rebuild its slot tables and scroll
// range.
void CListElementUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  m_bVisible = bVisible;
  if (!m_pOwner) return;
  if (auto* list = static_cast<CListUI*>(m_pOwner->GetInterface(L"List"))) list->RowVisibilityChanged();
}

LPCWSTR CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }
void* CListLabelElementUI::GetInterface(const std::wstring& name) {
  if (name == L"ListLabelElement") return this;
  return CListElementUI::GetInterface(name);
}

CListTextElementUI::CListTextElementUI() = default;
CListTextElementUI::~CListTextElementUI() = default;

LPCWSTR CListTextElementUI::GetClass() const { return L"ListTextElementUI"; }
void* CListTextElementUI::GetInterface(const std::wstring& name) {
  if (name == L"ListTextElement") return this;
  return CListElementUI::GetInterface(name);
}

namespace {
// Bounds the column index taken by SetText, SetTexts and SetJoinedTexts.
const size_t kMaxColumns = 1001;  // column indexes 0..1000
}  // namespace

// m_ends[i] is the exclusive end of cell i in m_text, and a cell starts where the previous one
// ends. For cells "ab", "", "c": m_text "abc", m_ends {2,2,3}, and Cell(2) is substr(2, 1), which
// is "c". `i` must be below m_ends.size().
std::wstring_view CListTextElementUI::Cell(size_t i) const {
  const size_t begin = i ? m_ends[i - 1] : 0;
  return std::wstring_view(m_text).substr(begin, m_ends[i] - begin);
}

std::wstring CListTextElementUI::GetText(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetTextCount()) return std::wstring();
  return std::wstring(Cell(static_cast<size_t>(iIndex)));
}

// Drops every parsed cell and tells the owning list its columns changed, so autocolumns refit on
// the next paint.
void CListTextElementUI::Changed() {
  m_aParsed.clear();
  if (auto* list = m_pOwner ? static_cast<CListUI*>(m_pOwner->GetInterface(L"List")) : nullptr) list->ColumnsChanged();
  Invalidate();
}

// Replaces one cell's span in place and shifts every later end by the change in length. Columns
// past the end are first added as empty cells at the end of the text. Example: ends {2,2,3};
// SetText(1, "xy") has begin 2 and old 0, giving "abxyc" with ends {2,4,5}.
void CListTextElementUI::SetText(int iIndex, const std::wstring& text) {
  if (iIndex < 0 || static_cast<size_t>(iIndex) >= kMaxColumns) return;
  const size_t i = static_cast<size_t>(iIndex);
  if (i >= m_ends.size()) m_ends.resize(i + 1, static_cast<uint32_t>(m_text.size()));  // empty columns
  const size_t begin = i ? m_ends[i - 1] : 0, old = m_ends[i] - begin;
  // The new total must fit in uint32_t, the type of the ends. A longer text leaves the row
  // unchanged.
  if (m_text.size() - old + text.size() > UINT32_MAX) return;
  m_text.replace(begin, old, text);
  // Every end from i on is at least begin + old, so subtracting old cannot wrap.
  for (size_t j = i; j < m_ends.size(); ++j) m_ends[j] = static_cast<uint32_t>(m_ends[j] - old + text.size());
  // Only this cell's parse is dropped, and unlike SetTexts the list's columns are not marked
  // changed.
  if (i < m_aParsed.size()) m_aParsed[i].reset();
  Invalidate();
}

// Texts past kMaxColumns are dropped. The total length is checked before anything is cleared, so a
// row whose texts are too long keeps its old contents.
void CListTextElementUI::SetTexts(const std::vector<std::wstring>& texts) {
  const size_t count = std::min(texts.size(), kMaxColumns);
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) total += texts[i].size();
  if (total > UINT32_MAX) return;
  m_text.clear();
  m_text.reserve(total);
  m_ends.clear();
  m_ends.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    m_text += texts[i];
    m_ends.push_back(static_cast<uint32_t>(m_text.size()));
  }
  Changed();
}

// Takes a prebuilt joined text and its ends. Each end is clamped to the text length and made
// non-decreasing, so Cell never reads outside m_text. Example: length 5 with ends {3,1,9} gives
// {3,3,5}.
void CListTextElementUI::SetJoinedTexts(std::wstring_view joined, const std::vector<uint32_t>& ends) {
  if (joined.size() > UINT32_MAX) return;
  m_text.assign(joined);
  m_ends.assign(ends.begin(), ends.begin() + static_cast<ptrdiff_t>(std::min(ends.size(), kMaxColumns)));
  uint32_t last = 0;
  for (uint32_t& end : m_ends) {
    end = std::max(last, std::min(end, static_cast<uint32_t>(m_text.size())));
    last = end;
  }
  Changed();
}

// Parses on first use and caches the result. The cache grows to the column count when needed. The
// reference stays valid until Changed or SetText drops that cell.
const html::Text& CListTextElementUI::ParsedCell(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetTextCount()) return kEmptyText;
  size_t i = static_cast<size_t>(iIndex);
  if (m_aParsed.size() < m_ends.size()) m_aParsed.resize(m_ends.size());
  if (!m_aParsed[i]) m_aParsed[i] = std::make_unique<html::Text>(html::Parse(Cell(i)));
  return *m_aParsed[i];
}

// Links are numbered across the whole row, column by column, so a column's base is the count of
// links in the columns before it. With 2, 0 and 1 links, LinkBase(2) is 2, so the first link of
// column 2 is row link 2. This parses each earlier cell.
int CListTextElementUI::LinkBase(int iColumn) const {
  int base = 0;
  for (int c = 0; c < iColumn && c < GetTextCount(); ++c)
    base += static_cast<int>(ParsedCell(c).links.size());
  return base;
}

// The base just past the last column is the row's total link count.
int CListTextElementUI::GetLinkCount() const { return LinkBase(GetTextCount()); }

// Subtracts each column's link count until the index falls inside a cell, then returns that link
// in href="…" form. Indexes out of range give an empty string.
std::wstring CListTextElementUI::GetLinkContent(int iIndex) const {
  if (iIndex < 0) return std::wstring();
  int remaining = iIndex;
  for (int c = 0; c < GetTextCount(); ++c) {
    const html::Text& cell = ParsedCell(c);
    if (remaining < static_cast<int>(cell.links.size()))
      return L"href=\"" + cell.links[static_cast<size_t>(remaining)] + L"\"";
    remaining -= static_cast<int>(cell.links.size());
  }
  return std::wstring();
}

void CListTextElementUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // The "text" attribute sets only column 0.
  if (name == L"text") SetText(0, value);
  else CListElementUI::SetAttribute(name, value);
}

// ---- CListUI ----

CListUI::CListUI() {
  m_dwBackColor = 0xFFFFFFFF;
  m_nBorderSize = 1;
  m_dwBorderColor = 0xFFE0E3E8;
  // The vertical bar's visibility, range and page size are driven by UpdateScrollRange and SetPos,
  // not by container layout.
  EnableScrollBar(true);
}

// Rows and header are owned directly rather than as container children, so they are deleted here.
CListUI::~CListUI() {
  for (CListElementUI* row : m_rows) delete row;
  delete m_pHeader;
}

LPCWSTR CListUI::GetClass() const { return L"ListUI"; }
void* CListUI::GetInterface(const std::wstring& name) {
  if (name == L"List") return this;
  return CContainerUI::GetInterface(name);
}

// Rows and header are not container children, so the manager has to be passed on to them
// explicitly.
void CListUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  CContainerUI::SetManager(pManager, pParent, bInit);
  if (m_pHeader) m_pHeader->SetManager(pManager, this, bInit);
  for (CListElementUI* row : m_rows) row->SetManager(pManager, this, bInit);
}

// Returns only rows. The header is never an item.
CControlUI* CListUI::GetItemAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_rows.size())) return nullptr;
  return m_rows[static_cast<size_t>(iIndex)];
}

// A row's stored index is trusted only after its owner is checked and the vector slot is found to
// hold that row. Otherwise the result is -1.
int CListUI::GetItemIndex(CControlUI* pControl) const {
  auto* row = pControl ? static_cast<CListElementUI*>(pControl->GetInterface(L"ListElement")) : nullptr;
  if (!row || row->GetOwner() != this) return -1;
  int i = row->GetIndex();
  return (i >= 0 && i < static_cast<int>(m_rows.size()) && m_rows[static_cast<size_t>(i)] == row) ? i : -1;
}

int CListUI::GetCount() const { return static_cast<int>(m_rows.size()); }

// There is at least one column, even with no header or an empty one.
int CListUI::GetColumnCount() const { return m_pHeader ? std::max(1, m_pHeader->GetCount()) : 1; }

bool CListUI::Add(CControlUI* pControl) { return AddAt(pControl, static_cast<int>(m_rows.size())); }

// A header control replaces the current header instead of becoming a row. Rows can be inserted at
// any index from 0 through the count.
bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!pControl) return false;
  if (auto* header = static_cast<CListHeaderUI*>(pControl->GetInterface(L"ListHeader"))) {
    if (m_pHeader) {
      // With a manager, the old header goes to the manager's delayed cleanup rather than being
      // deleted at once.
      if (m_pManager) m_pManager->AddDelayedCleanup(m_pHeader);
      else delete m_pHeader;
    }
    m_pHeader = header;
    header->SetManager(m_pManager, this, true);
    if (m_bHeaderHidden) header->SetVisible(false);
    NeedUpdate();
    return true;
  }
  auto* row = static_cast<CListElementUI*>(pControl->GetInterface(L"ListElement"));
  if (!row || iIndex < 0 || iIndex > static_cast<int>(m_rows.size())) return false;
  m_rows.insert(m_rows.begin() + iIndex, row);
  m_bSlotsDirty = true;
  row->SetOwner(this);
  row->SetManager(m_pManager, this, true);
  // An append only sets its own index. An insert renumbers every row from iIndex on.
  if (iIndex + 1 == static_cast<int>(m_rows.size())) row->SetIndex(iIndex);
  else Reindex(iIndex);
  // Only a true insert moves existing rows. The selection shifts its current row and anchor, and a
  // hot row at or below the insert point is dropped rather than shifted.
  if (iIndex + 1 != static_cast<int>(m_rows.size())) {
    m_selection.RowInserted(iIndex);
    if (m_iHotRow >= iIndex) m_iHotRow = -1;
  }
  m_bRangeDirty = true;
  m_bColumnsDirty = true;
  Invalidate();
  return true;
}

// Bulk append: each row gets its final index directly, so nothing is renumbered. Null entries are
// skipped, and the selection is untouched because no existing row moves.
void CListUI::AddRows(const std::vector<CListElementUI*>& rows) {
  m_rows.reserve(m_rows.size() + rows.size());
  for (CListElementUI* row : rows) {
    if (!row) continue;
    row->SetOwner(this);
    row->SetManager(m_pManager, this, true);
    row->SetIndex(static_cast<int>(m_rows.size()));
    m_rows.push_back(row);
  }
  m_bColumnsDirty = true;
  m_bSlotsDirty = true;
  m_bRangeDirty = true;
  Invalidate();
}

void CListUI::RowVisibilityChanged() {
  m_bSlotsDirty = true;
  m_bRangeDirty = true;
  m_iHotRow = -1;
  // The hot row is dropped because the row under the mouse may now be at a different slot.
  NeedUpdate();  // the scroll bar may come or go
  Invalidate();
}

// Rebuilds the row-to-slot tables only when dirty. When every row is visible no tables are kept
// and the slot equals the row. Otherwise m_rowSlots maps row to slot (-1 when hidden) and
// m_shownRows maps slot to row. Example: rows 0 to 3 with row 1 hidden give m_rowSlots {0,-1,1,2}
// and m_shownRows {0,2,3}.
void CListUI::UpdateSlots() const {
  if (!m_bSlotsDirty) return;
  m_bSlotsDirty = false;
  m_bAllShown = true;
  for (const CListElementUI* row : m_rows) {
    if (!row->IsVisible()) {
      m_bAllShown = false;
      break;
    }
  }
  m_shownRows.clear();
  m_rowSlots.clear();
  // This is the fast path that lists without hidden rows take: both tables stay empty.
  if (m_bAllShown) return;
  m_rowSlots.assign(m_rows.size(), -1);
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (!m_rows[i]->IsVisible()) continue;
    m_rowSlots[i] = static_cast<int>(m_shownRows.size());
    m_shownRows.push_back(static_cast<int>(i));
  }
}

int CListUI::ShownCount() const {
  UpdateSlots();
  return m_bAllShown ? static_cast<int>(m_rows.size()) : static_cast<int>(m_shownRows.size());
}

int CListUI::SlotOfRow(int iRow) const {
  UpdateSlots();
  if (iRow < 0 || iRow >= static_cast<int>(m_rows.size())) return -1;
  // A hidden row gives -1, and so does an index out of range.
  return m_bAllShown ? iRow : m_rowSlots[static_cast<size_t>(iRow)];
}

int CListUI::RowAtSlot(int iSlot) const {
  if (iSlot < 0 || iSlot >= ShownCount()) return -1;
  return m_bAllShown ? iSlot : m_shownRows[static_cast<size_t>(iSlot)];
}

// Makes each row's stored index match its position from `from` on. GetItemIndex and the rows'
// Select and Invalidate depend on this.
void CListUI::Reindex(int from) {
  for (size_t i = static_cast<size_t>(std::max(0, from)); i < m_rows.size(); ++i) m_rows[i]->SetIndex(static_cast<int>(i));
}

bool CListUI::Remove(CControlUI* pControl) {
  int i = GetItemIndex(pControl);
  return i >= 0 && RemoveAt(i);
}

// The row is erased and the later rows renumbered before the selection is told, so that
// ListSelection sees the vector as it now is. The hot row and any pending link click are dropped
// because indexes have shifted.
bool CListUI::RemoveAt(int iIndex) {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_rows.size())) return false;
  CListElementUI* row = m_rows[static_cast<size_t>(iIndex)];
  m_rows.erase(m_rows.begin() + iIndex);
  m_bSlotsDirty = true;
  Reindex(iIndex);
  m_selection.RowRemoved(iIndex);
  m_iHotRow = -1;
  m_iPendingLinkRow = -1;
  // With no owner, the row's Select, Activate and Invalidate return early, so the detached row
  // cannot reach this list again.
  row->SetOwner(nullptr);
  if (m_pManager) m_pManager->AddDelayedCleanup(row);
  else delete row;
  m_bRangeDirty = true;
  Invalidate();
  return true;
}

void CListUI::RemoveAll() {
  std::vector<CListElementUI*> rows;
  // Swapping first leaves m_rows empty while the old rows are detached and handed off.
  rows.swap(m_rows);
  m_bSlotsDirty = true;
  m_bColumnsDirty = true;
  for (CListElementUI* row : rows) row->SetOwner(nullptr);
  if (m_pManager) {
    // One step for all of them: a list of thousands of rows is cleared at every query.
    m_pManager->AddDelayedCleanup(std::vector<CControlUI*>(rows.begin(), rows.end()));
  } else {
    for (CListElementUI* row : rows) delete row;
  }
  m_selection.RowsCleared();
  m_iHotRow = -1;
  m_iPendingLinkRow = -1;
  // Scrolls back to the top, since there are no rows to keep in view.
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetScrollPos(0);
  m_bRangeDirty = true;
  Invalidate();
}

// Coalesces repaints: only one whole-control invalidation is queued until DoPaint clears
// m_bPaintQueued. While one is queued, InvalidateRow does nothing as well.
void CListUI::Invalidate() {
  if (m_bPaintQueued || !m_pManager || !IsVisible()) return;
  m_bPaintQueued = true;
  m_pManager->Invalidate(m_rcItem);
}

int CListUI::GetScrollPos() const {
  // The scroll range is a lazily refreshed cache, so it is brought up to date before it is read,
  // even from const methods.
  const_cast<CListUI*>(this)->UpdateScrollRange();
  return CContainerUI::GetScrollPos();
}

int CListUI::GetScrollRange() const {
  const_cast<CListUI*>(this)->UpdateScrollRange();
  return CContainerUI::GetScrollRange();
}

void CListUI::SetItemShowHtml(bool bShowHtml) {
  m_bShowHtml = bShowHtml;
  Invalidate();
}

// -- selection (the rules: list_selection_win.h) --

bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  // -1 is accepted and clears the selection. The previous current row goes out as the
  // notification's LPARAM.
  if (iIndex < -1 || iIndex >= static_cast<int>(m_rows.size())) return false;
  const int old = m_selection.current();
  m_selection.SelectOnly(iIndex);
  if (iIndex >= 0) EnsureVisible(iIndex);
  Invalidate();
  if (bTakeFocus) {
    CNotifyGuard guard(this);
    SetFocus();  // may send "killfocus" from an edit
    // SetFocus can run handlers that destroy this list. If it did, return without touching any
    // member.
    if (!guard.Survived()) return true;
  }
  // Clearing (-1) sends no "itemselect".
  if (bTriggerEvent && iIndex >= 0 && m_pManager)
    m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), static_cast<LPARAM>(old));
  return true;
}

bool CListUI::SelectMultiItem(int iIndex, bool bTriggerEvent) {
  // A single-selection list replaces the selection instead, without taking focus.
  if (!m_selection.multi()) return SelectItem(iIndex, false, bTriggerEvent);
  if (iIndex < 0 || iIndex >= static_cast<int>(m_rows.size())) return false;
  const int old = m_selection.current();
  m_selection.Add(iIndex);
  Invalidate();
  if (bTriggerEvent && m_pManager)
    m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), static_cast<LPARAM>(old));
  return true;
}

// Unselecting sends no notification.
bool CListUI::UnSelectItem(int iIndex) {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_rows.size())) return false;
  m_selection.Remove(iIndex);
  Invalidate();
  return true;
}

// Does nothing in single selection.
void CListUI::SelectAllItems() {
  if (!m_selection.multi()) return;
  m_selection.SelectAll();
  Invalidate();
}

void CListUI::UnSelectAllItems() {
  m_selection.Clear();
  Invalidate();
}

std::vector<int> CListUI::GetSelectedItems() const { return m_selection.Selected(); }

// Enter activates the current row. Other keys convert the current row to a slot, let ListKeyTarget
// choose the target slot, and convert it back to a row. A page is the number of rows that fit the
// body, at least 1: a 100 px body with 30 px rows gives 3. A current row that is hidden gives slot
// -1.
void CListUI::OnKeyDown(UINT key) {
  const int count = ShownCount();
  if (count == 0) return;
  const int current = m_selection.current();
  if (key == VK_RETURN) {
    if (current >= 0) ActivateItem(current);
    return;
  }
  // Moves go over the shown rows (slots).
  const RECT body = BodyRect();
  const int page = std::max<int>(1, (body.bottom - body.top) / m_nItemHeight);
  const int from = SlotOfRow(current);
  const int target = ListKeyTarget(key, from, count, page);
  // A target equal to the start (for example Down on the last slot) does not reselect or notify
  // again.
  if (target != from && target >= 0) SelectItem(RowAtSlot(target));
}

bool CListUI::ActivateItem(int iIndex) {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_rows.size()) || !IsEnabled() || !m_pManager) return false;
  // The notification is sent from the row control, not the list, with the index as WPARAM.
  m_pManager->SendNotify(m_rows[static_cast<size_t>(iIndex)], L"itemactivate", static_cast<WPARAM>(iIndex));
  return true;
}

bool CListUI::ClickLink(int iRow, int iLink) {
  if (iRow < 0 || iRow >= static_cast<int>(m_rows.size()) || !IsEnabled() || !m_pManager) return false;
  CListElementUI* row = m_rows[static_cast<size_t>(iRow)];
  auto* text = static_cast<CListTextElementUI*>(row->GetInterface(L"ListTextElement"));
  // Only text rows have links, and iLink is numbered across the whole row (see LinkBase).
  if (!text || iLink < 0 || iLink >= text->GetLinkCount()) return false;
  m_pManager->SendNotify(row, L"link", static_cast<WPARAM>(iLink));  // last: the handler may remove the row
  return true;
}

// -- geometry --

RECT CListUI::BodyRect() const {
  RECT rc = m_rcItem;
  rc.left += m_rcInset.left + m_nBorderSize;
  rc.top += m_rcInset.top + m_nBorderSize;
  rc.right -= m_rcInset.right + m_nBorderSize;
  rc.bottom -= m_rcInset.bottom + m_nBorderSize;
  // The top is taken from where the header actually was placed, so rows start right under it.
  if (m_pHeader && m_pHeader->IsVisible()) rc.top = m_pHeader->GetPos().bottom;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= CScrollBarUI::DefaultWidth();
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  if (rc.right < rc.left) rc.right = rc.left;
  return rc;
}

// With no header, or an empty one, a single column spans the body. A column past the header's
// items is an empty span at the body's right edge, so painting and hit testing skip it. Otherwise
// the header item's x extent is used, cut at the body's right edge so the column stays clear of
// the scroll bar.
void CListUI::ColumnBounds(int iColumn, int* left, int* right) const {
  RECT body = BodyRect();
  if (!m_pHeader || m_pHeader->GetCount() == 0) {
    *left = body.left;
    *right = body.right;
    return;
  }
  CControlUI* item = m_pHeader->GetItemAt(iColumn);
  if (!item) {
    *left = *right = body.right;
    return;
  }
  RECT rc = item->GetPos();
  *left = rc.left;
  *right = std::min<int>(rc.right, body.right);
}

// Runs only when the range is dirty. The bar shows when the rows are taller than the view. Showing
// or hiding it changes the body's width, so a relayout is requested. Example: 50 rows of 20 px
// (1000) in a 300 px view give range 700 and page 300.
void CListUI::UpdateScrollRange() {
  if (!m_pVerticalScrollBar || !m_bRangeDirty) return;
  m_bRangeDirty = false;
  RECT body = BodyRect();
  int view = body.bottom - body.top;
  const long long content = RowsExtent(ShownCount(), m_nItemHeight);
  bool need = content > view && view > 0;
  if (need != m_pVerticalScrollBar->IsVisible()) {
    m_pVerticalScrollBar->SetVisible(need);
    NeedUpdate();
  }
  m_pVerticalScrollBar->SetScrollRange(ScrollValue(content - view));
  m_pVerticalScrollBar->SetPageSize(view);
}

// The list places its header and scroll bar itself, then refreshes the range against the new view.
void CListUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  RECT inner = {rc.left + m_rcInset.left + m_nBorderSize, rc.top + m_rcInset.top + m_nBorderSize,
                rc.right - m_rcInset.right - m_nBorderSize, rc.bottom - m_rcInset.bottom - m_nBorderSize};
  int bodyTop = inner.top;
  if (m_pHeader && m_pHeader->IsVisible()) {
    SIZE sz = m_pHeader->EstimateSize(SIZE{inner.right - inner.left, inner.bottom - inner.top});
    int right = inner.right;
    // The header spans the rows' width: it leaves room for the scroll bar when there is one.
    int view = inner.bottom - inner.top - sz.cy;
    // The header is narrowed by the bar's width when the rows overflow the view left under it, so
    // it spans only the rows.
    if (RowsExtent(ShownCount(), m_nItemHeight) > view) right -= CScrollBarUI::DefaultWidth();
    m_pHeader->SetPos(RECT{inner.left, inner.top, right, inner.top + sz.cy});
    bodyTop = inner.top + sz.cy;
  }
  int view = inner.bottom - bodyTop;
  bool need = RowsExtent(ShownCount(), m_nItemHeight) > view && view > 0;
  if (m_pVerticalScrollBar) {
    m_pVerticalScrollBar->SetVisible(need);
    // The bar runs down the inner right edge from the body's top. Marking the range dirty forces
    // UpdateScrollRange to use the new view height.
    m_pVerticalScrollBar->SetPos(RECT{inner.right - CScrollBarUI::DefaultWidth(), bodyTop, inner.right, inner.bottom});
    m_bRangeDirty = true;
    UpdateScrollRange();
  }
}

SIZE CListUI::EstimateSize(SIZE) { return m_cxyFixed; }

// The rectangle of a row in window coordinates: its slot times the row height, minus the scroll
// position, across the full body width. An empty rectangle comes back for hidden rows and for rows
// that lie wholly outside the body. A row that is partly visible comes back unclipped.
RECT CListUI::GetItemRect(int iIndex) const {
  RECT body = BodyRect();
  const int slot = SlotOfRow(iIndex);
  if (slot < 0) return RECT{0, 0, 0, 0};
  const long long top = body.top + RowsExtent(slot, m_nItemHeight) - GetScrollPos();
  RECT rc = {body.left, RowCoord(top), body.right, RowCoord(top + m_nItemHeight)};
  RECT inter;
  if (!IntersectRect(&inter, &rc, &body)) return RECT{0, 0, 0, 0};
  return rc;
}

// Scrolls as little as possible. A row above the view is aligned to the top, a row below it to the
// bottom. Example: 20 px rows, 100 px view, position 0, slot 7: top 140, and 160 > 100, so the
// position becomes 60.
void CListUI::EnsureVisible(int iIndex) {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_rows.size())) return;
  RECT body = BodyRect();
  int view = body.bottom - body.top;
  const int slot = SlotOfRow(iIndex);
  if (slot < 0) return;
  const long long top = RowsExtent(slot, m_nItemHeight), pos = GetScrollPos();
  if (top < pos) SetScrollPos(ScrollValue(top));
  else if (top + m_nItemHeight > pos + view) SetScrollPos(ScrollValue(top + m_nItemHeight - view));
}

// The range is refreshed before the position is set, so the bar holds the current range when the
// new position is applied. A real change clears the hot row, since another row is now under the
// mouse.
void CListUI::SetScrollPos(int pos) {
  if (!m_pVerticalScrollBar) return;
  UpdateScrollRange();
  int old = m_pVerticalScrollBar->GetScrollPos();
  m_pVerticalScrollBar->SetScrollPos(pos);
  if (m_pVerticalScrollBar->GetScrollPos() != old) {
    m_iHotRow = -1;
    Invalidate();
  }
}

// Skipped while a whole repaint is pending. A row that is hidden, off screen or -1 yields an empty
// rectangle and nothing is invalidated.
void CListUI::InvalidateRow(int iIndex) {
  if (m_bPaintQueued || !m_pManager || !IsVisible()) return;
  RECT rc = GetItemRect(iIndex);
  if (rc.right > rc.left) m_pManager->Invalidate(rc);
}

// -- hit testing --

CListUI::Hit CListUI::HitTest(POINT pt) {
  Hit hit;
  RECT body = BodyRect();
  if (!PtInRect(&body, pt)) return hit;
  // 64-bit arithmetic so that y + scroll position cannot overflow. Example: body top 40, y 95,
  // position 30, 20 px rows: (95 - 40 + 30) / 20 gives slot 4.
  const int slot = static_cast<int>((static_cast<long long>(pt.y) - body.top + GetScrollPos()) / m_nItemHeight);
  const int row = RowAtSlot(slot);
  if (row < 0) return hit;
  hit.row = row;
  int columns = GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    int l, r;
    ColumnBounds(c, &l, &r);
    if (pt.x >= l && pt.x < r) {
      hit.column = c;
      break;
    }
  }
  if (hit.column < 0 || !m_bShowHtml || !m_pManager) return hit;
  auto* text = static_cast<CListTextElementUI*>(m_rows[static_cast<size_t>(row)]->GetInterface(L"ListTextElement"));
  if (!text) return hit;
  const html::Text& cell = text->ParsedCell(hit.column);
  if (cell.links.empty()) return hit;
  const long long rowTop = body.top + RowsExtent(slot, m_nItemHeight) - GetScrollPos();
  RECT rcRow = {body.left, RowCoord(rowTop), body.right, RowCoord(rowTop + m_nItemHeight)};
  int l, r;
  ColumnBounds(hit.column, &l, &r);
  // The same padding as PaintRow, so the laid-out pieces line up with the drawn text.
  RECT rcCell = {l + CellPadding(), rcRow.top, r - CellPadding(), rcRow.bottom};
  std::vector<render::HtmlPiece> pieces;
  render::LayoutHtml(render::MeasureDC(), cell, rcCell, m_pManager->GetFont(m_iItemFont),
                     m_uItemAlign | DT_VCENTER | DT_SINGLELINE, &pieces);
  for (const render::HtmlPiece& p : pieces) {
    if (p.link >= 0 && PtInRect(&p.rc, pt)) {
      // The piece's link index is local to the cell. Adding the column's base turns it into the
      // row-wide numbering used by ClickLink and the hot link.
      hit.link = text->LinkBase(hit.column) + p.link;
      break;
    }
  }
  return hit;
}

// The hand cursor shows only over a link.
bool CListUI::WantsHandCursor(POINT pt) { return HitTest(pt).link >= 0; }

// Rows are not child controls, so any point inside resolves to the list itself, except over a
// visible scroll bar.
CControlUI* CListUI::FindControlAt(POINT pt) {
  if (!IsVisible() || !PtInRect(&m_rcItem, pt)) return nullptr;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
    if (CControlUI* c = m_pVerticalScrollBar->FindControlAt(pt)) return c;
  }
  return m_bMouseEnabled ? this : nullptr;
}

// Searches only the list and its header. Rows are not searched.
CControlUI* CListUI::FindControlByName(const std::wstring& name) {
  if (m_sName == name) return this;
  return m_pHeader ? m_pHeader->FindControlByName(name) : nullptr;
}

// -- events --

void CListUI::DoEvent(TEventUI& event) {
  // A disabled list still scrolls with the wheel but ignores every other event.
  if (!IsEnabled() && event.Type != UIEVENT_SCROLLWHEEL) return;
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN: {
      // A press on a link only arms it, and ButtonUp completes the click if the release lands on
      // the same link. Selection follows the modifier keys.
      Hit hit = HitTest(event.ptMouse);
      m_iPendingLinkRow = hit.link >= 0 ? hit.row : -1;
      m_iPendingLink = hit.link;
      if (hit.row < 0) return;
      // The high bit of GetKeyState means the key was down when this message was generated.
      const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0, shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      const int old = m_selection.current();
      const ListSelection::Click click = m_selection.ClickRow(hit.row, ctrl, shift);
      // Only a plain (single) click scrolls the row into view. Ctrl and shift clicks leave the
      // scroll position alone.
      if (click == ListSelection::Click::kSingle) EnsureVisible(hit.row);
      Invalidate();
      // Last: the handler may remove rows or the list.
      if (!m_pManager) return;
      // A ctrl-click that removed the row sends "itemunselect". Single, added and range clicks all
      // send "itemselect" with the previous current row.
      if (click == ListSelection::Click::kRemoved) {
        m_pManager->SendNotify(this, L"itemunselect", static_cast<WPARAM>(hit.row));
      } else {
        m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(hit.row), static_cast<LPARAM>(old));
      }
      return;
    }
    case UIEVENT_RBUTTONDOWN: {
      // A right click acts on the row under it: that row joins (or becomes) the selection.
      Hit hit = HitTest(event.ptMouse);
      // A row that is already selected is left alone, so a right click inside a multiple selection
      // keeps it.
      if (hit.row >= 0 && !m_selection.Contains(hit.row)) SelectItem(hit.row);
      return;
    }
    case UIEVENT_RBUTTONUP: {
      Hit hit = HitTest(event.ptMouse);
      // Sent even off the rows, with whatever row the hit test left.
      if (m_pManager) m_pManager->SendNotify(this, L"rclick", static_cast<WPARAM>(hit.row));
      return;
    }
    case UIEVENT_DBLCLICK: {
      Hit hit = HitTest(event.ptMouse);
      if (hit.row < 0) return;
      // A double click on a link only re-arms the pending link, so the release that follows clicks
      // it. It does not activate the row.
      if (hit.link >= 0) {
        m_iPendingLinkRow = hit.row;
        m_iPendingLink = hit.link;
        return;
      }
      CListElementUI* row = m_rows[static_cast<size_t>(hit.row)];
      CNotifyGuard guard(this);
      SelectItem(hit.row);
      // The "itemselect" handler may have removed the row, the list or the window.
      if (!guard.Survived() || GetItemIndex(row) != hit.row) return;
      ActivateItem(hit.row);
      return;
    }
    case UIEVENT_BUTTONUP: {
      int row = m_iPendingLinkRow, link = m_iPendingLink;
      // The pending link is cleared before anything is sent, so events raised by the handler
      // cannot repeat the click.
      m_iPendingLinkRow = m_iPendingLink = -1;
      if (row < 0) return;
      Hit hit = HitTest(event.ptMouse);
      // The link is clicked only when the button is released over the same row and link that were
      // pressed.
      if (hit.row == row && hit.link == link) ClickLink(row, link);
      return;
    }
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_MOUSEENTER: {
      Hit hit = HitTest(event.ptMouse);
      // Repaints the old and new hot rows only when the row or the link under the mouse changes.
      if (hit.row != m_iHotRow || hit.link != m_iHotLink) {
        InvalidateRow(m_iHotRow);
        m_iHotRow = hit.row;
        m_iHotLink = hit.link;
        InvalidateRow(m_iHotRow);
      }
      return;
    }
    case UIEVENT_MOUSELEAVE:
      if (m_iHotRow >= 0) {
        InvalidateRow(m_iHotRow);
        m_iHotRow = m_iHotLink = -1;
      }
      return;
    case UIEVENT_SCROLLWHEEL: {
      // The low 16 bits of wParam are read as a signed delta. Each WHEEL_DELTA scrolls three rows:
      // a delta of +120 with 24 px rows moves 72 px up.
      int delta = static_cast<int>(static_cast<short>(event.wParam));
      SetScrollPos(ScrollValue(GetScrollPos() - static_cast<long long>(delta) * m_nItemHeight * 3 / WHEEL_DELTA));
      return;
    }
    case UIEVENT_KEYDOWN:
      OnKeyDown(event.chKey);
      return;
    default:
      CContainerUI::DoEvent(event);
  }
}

// -- painting --

void CListUI::PaintRow(HDC hDC, int iRow, const RECT& rcRow) {
  CListElementUI* row = m_rows[static_cast<size_t>(iRow)];
  DWORD bk = m_dwItemBkColor;
  if (row->IsSelected()) bk = m_dwSelectedBkColor;
  else if (iRow == m_iHotRow && IsEnabled()) bk = m_dwHotBkColor;
  else if (m_dwItemAltBkColor && (SlotOfRow(iRow) & 1)) bk = m_dwItemAltBkColor;
  if (bk) render::FillColor(hDC, rcRow, bk);
  if (m_dwLineColor) render::FillColor(hDC, RECT{rcRow.left, rcRow.bottom - 1, rcRow.right, rcRow.bottom}, m_dwLineColor);
  HFONT font = m_pManager->GetFont(m_iItemFont);
  DWORD textColor = IsEnabled() ? m_dwItemTextColor : 0xFFA8ABB2;
  const UINT style = m_uItemAlign | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  auto* text = static_cast<CListTextElementUI*>(row->GetInterface(L"ListTextElement"));
  if (!text) {
    int l, r;
    ColumnBounds(0, &l, &r);
    RECT rc = {l + CellPadding(), rcRow.top, r - CellPadding(), rcRow.bottom};
    render::DrawPlainText(hDC, row->GetText(), rc, textColor, font, style);
    return;
  }
  const int columns = GetColumnCount();
  // Draws only up to the fewer of the header's columns and the row's cells.
  for (int c = 0; c < columns && c < text->GetTextCount(); ++c) {
    int l, r;
    ColumnBounds(c, &l, &r);
    // Columns past the header's items have no width and are skipped.
    if (r <= l) continue;
    if (m_bShowVLines && c + 1 < columns) render::FillColor(hDC, RECT{r - 1, rcRow.top, r, rcRow.bottom}, m_dwLineColor);
    RECT rc = {l + CellPadding(), rcRow.top, r - CellPadding(), rcRow.bottom};
    if (!m_bShowHtml) {
      std::wstring cell = text->GetText(c);
      if (!cell.empty()) render::DrawPlainText(hDC, cell, rc, textColor, font, style);
      continue;
    }
    const html::Text& parsed = text->ParsedCell(c);
    if (parsed.runs.empty()) continue;
    // A cell with one run and no links takes the cheaper plain-text path.
    if (parsed.links.empty() && parsed.runs.size() == 1) {
      render::DrawPlainText(hDC, parsed.runs[0].text, rc, textColor, font, style);
      continue;
    }
    std::vector<render::HtmlPiece> pieces;
    render::LayoutHtml(hDC, parsed, rc, font, style, &pieces);
    // Subtracting this cell's LinkBase turns the row-wide hot link into this cell's numbering.
    int hot = (iRow == m_iHotRow && m_iHotLink >= 0) ? m_iHotLink - text->LinkBase(c) : -1;
    render::DrawHtml(hDC, pieces, font, m_pManager->GetUnderlineFont(font), textColor,
                     IsEnabled() ? m_dwLinkColor : textColor, hot, 0xFF0B57D0);
  }
}

void CListUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // Cleared first, so an invalidation made during painting queues a new repaint.
  m_bPaintQueued = false;
  // Columns are refit when rows or cells changed, or when the header's width differs from the
  // width of the last fit.
  if (m_bAutoColumns && m_pHeader &&
      (m_bColumnsDirty || m_pHeader->GetPos().right - m_pHeader->GetPos().left != m_nFittedWidth)) {
    FitColumns();
  }
  UpdateScrollRange();
  RECT tmp;
  if (!IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  if (m_pHeader && m_pHeader->IsVisible()) m_pHeader->DoPaint(hDC, rcPaint);
  RECT body = BodyRect();
  RECT area;
  if (IntersectRect(&area, &body, &rcPaint) && !m_rows.empty()) {
    int saved = SaveDC(hDC);
    IntersectClipRect(hDC, body.left, body.top, body.right, body.bottom);
    const long long pos = GetScrollPos();
    // Only the slots that meet the paint area are drawn. Example: area at the body top, position
    // 45, 20 px rows: first slot 2. A bottom offset of 100 gives (100 + 45) / 20, slot 7, capped
    // at the last slot. With every row hidden, last is -1 and nothing is drawn.
    const int first = static_cast<int>(std::max<long long>(0, (area.top - body.top + pos) / m_nItemHeight));
    const int last = static_cast<int>(std::min<long long>(ShownCount() - 1, (area.bottom - body.top + pos) / m_nItemHeight));
    for (int slot = first; slot <= last; ++slot) {
      const long long rowTop = body.top + RowsExtent(slot, m_nItemHeight) - pos;
      RECT rcRow = {body.left, RowCoord(rowTop), body.right, RowCoord(rowTop + m_nItemHeight)};
      PaintRow(hDC, RowAtSlot(slot), rcRow);
    }
    RestoreDC(hDC, saved);
  }
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
  PaintBorder(hDC);
  PaintFocusMark(hDC);
}

namespace {
// Rows measured when fitting the columns: enough for a page of records, bounded for 10,000.
const int kFitRows = 2000;
// A tool tip shows at most this much of a cell.
const size_t kTipChars = 500;

// Selects the font into the shared measuring DC and restores the previous font before returning.
int TextWidth(HDC dc, HFONT font, const std::wstring& text) {
  if (text.empty()) return 0;
  HGDIOBJ old = SelectObject(dc, font);
  SIZE sz = {0, 0};
  // Long texts are cut anyway: what lies past a screen's width changes nothing.
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(std::min<size_t>(text.size(), 400)), &sz);
  SelectObject(dc, old);
  return sz.cx;
}
}  // namespace

// Fitted columns pad less (see kFittedCellPadding).
int CListUI::CellPadding() const { return m_bAutoColumns ? kFittedCellPadding : kCellPadding; }

// The widest of the header text (in font -1) and the column's cells among the first kFitRows rows,
// plus padding on both sides. Cells get 1 px more. Hidden rows, non-text rows and rows without
// this column are skipped, and HTML cells are measured as plain text. The result is 0 without a
// manager or header.
int CListUI::ColumnTextWidth(int iColumn) {
  if (!m_pManager || !m_pHeader) return 0;
  HDC dc = render::MeasureDC();
  int need = 0;
  if (CControlUI* item = m_pHeader->GetItemAt(iColumn)) {
    need = TextWidth(dc, m_pManager->GetFont(-1), item->GetText()) + 2 * CellPadding();
  }
  HFONT font = m_pManager->GetFont(m_iItemFont);
  const int rows = std::min<int>(static_cast<int>(m_rows.size()), kFitRows);
  for (int i = 0; i < rows; ++i) {
    auto* text = static_cast<CListTextElementUI*>(m_rows[static_cast<size_t>(i)]->GetInterface(L"ListTextElement"));
    if (!text || !text->IsVisible() || iColumn >= text->GetTextCount()) continue;
    std::wstring cell = text->GetText(iColumn);
    if (m_bShowHtml) cell = html::PlainText(cell);
    need = std::max(need, TextWidth(dc, font, cell) + 2 * CellPadding() + 1);
  }
  return need;
}

// The dirty flag is cleared and the header width recorded first, so that DoPaint refits only on a
// later change. Every column needs at least twice the padding plus 8.
void CListUI::FitColumns() {
  m_bColumnsDirty = false;
  if (!m_pHeader || !m_pManager) return;
  const int n = m_pHeader->GetCount();
  const RECT hdr = m_pHeader->GetPos();
  const int avail = hdr.right - hdr.left;
  m_nFittedWidth = avail;
  if (n == 0 || avail <= 0) return;
  std::vector<int> need(static_cast<size_t>(n)), width(static_cast<size_t>(n), 0);
  long long total = 0;
  for (int c = 0; c < n; ++c) total += need[static_cast<size_t>(c)] = std::max(ColumnTextWidth(c), 2 * CellPadding() + 8);
  if (total <= avail) {
    // Everything fits: the room left goes to the columns in proportion to what they need.
    long long given = 0;
    for (int c = 0; c < n; ++c) {
      const size_t i = static_cast<size_t>(c);
      // Example: 300 px available with needs 50 and 100 (total 150): each gets its need plus its
      // share of the 150 spare, giving 100 and 200.
      width[i] = need[i] + static_cast<int>((avail - total) * need[i] / total);
      given += width[i];
    }
    // The integer-division remainder goes to the last column, so the widths add up exactly to the
    // width available.
    width[static_cast<size_t>(n - 1)] += static_cast<int>(avail - given);
  } else {
    // Too little room: columns that need no more than an even share get what they need (short
    // texts such as times and ids stay whole), the longest ones share the rest evenly.
    std::vector<bool> fixed(static_cast<size_t>(n), false);
    int left = avail, open = n;
    // This repeats, because fixing a narrow column raises the share left for the others. Example:
    // 300 px with needs 40, 200, 250: share 100 fixes column 0 at 40; then share 260 / 2 = 130
    // fixes none; the two long columns get 130 each.
    for (bool changed = true; changed && open > 0;) {
      changed = false;
      const int share = left / open;
      for (int c = 0; c < n; ++c) {
        const size_t i = static_cast<size_t>(c);
        if (fixed[i] || need[i] > share) continue;
        fixed[i] = true;
        width[i] = need[i];
        left -= need[i];
        --open;
        changed = true;
      }
    }
    for (int c = 0, k = 0; c < n; ++c) {
      const size_t i = static_cast<size_t>(c);
      if (fixed[i]) continue;
      // k counts the open columns, so the last one also takes the remainder of left / open.
      width[i] = left / open + (++k == open ? left % open : 0);
    }
  }
  for (int c = 0; c < n; ++c) m_pHeader->GetItemAt(c)->SetFixedWidth(std::max(0, width[static_cast<size_t>(c)]));
  // Placing the header again at its own rectangle lays the items out with their new widths.
  m_pHeader->SetPos(hdr);
  Invalidate();
}

// The cell's full text is shown only when it does not fit its column; otherwise the control's own
// tool tip is returned. Text longer than kTipChars is cut and ends in an ellipsis character.
std::wstring CListUI::GetToolTipAt(POINT pt) {
  Hit hit = HitTest(pt);
  if (hit.row < 0 || hit.column < 0 || !m_pManager) return m_sToolTip;
  auto* text = static_cast<CListTextElementUI*>(m_rows[static_cast<size_t>(hit.row)]->GetInterface(L"ListTextElement"));
  if (!text || hit.column >= text->GetTextCount()) return m_sToolTip;
  std::wstring cell = text->GetText(hit.column);
  if (m_bShowHtml) cell = html::PlainText(cell);
  int l, r;
  ColumnBounds(hit.column, &l, &r);
  if (TextWidth(render::MeasureDC(), m_pManager->GetFont(m_iItemFont), cell) <= r - l - 2 * CellPadding()) return m_sToolTip;
  if (cell.size() > kTipChars) cell = cell.substr(0, kTipChars) + L"\x2026";
  return cell;
}

void CListUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  using namespace render;
  // The row height is kept at 8 or more. It is the divisor in HitTest, OnKeyDown and DoPaint, so
  // it must never be 0.
  if (name == L"itemheight") m_nItemHeight = std::max(8, ParseExtent(value));
  else if (name == L"itemtextcolor") m_dwItemTextColor = ParseColor(value);
  else if (name == L"itembkcolor") m_dwItemBkColor = ParseColor(value);
  else if (name == L"itemaltbkcolor") m_dwItemAltBkColor = ParseColor(value);
  else if (name == L"itemaltbk") m_dwItemAltBkColor = ParseBool(value) ? 0xFFF8F9FB : 0;
  else if (name == L"itemhotbkcolor") m_dwHotBkColor = ParseColor(value);
  else if (name == L"itemselectedbkcolor") m_dwSelectedBkColor = ParseColor(value);
  else if (name == L"itemlinecolor") m_dwLineColor = ParseColor(value);
  else if (name == L"itemlinkcolor") m_dwLinkColor = ParseColor(value);
  else if (name == L"itemfont") m_iItemFont = ParseInt(value);
  else if (name == L"itemalign") m_uItemAlign = ParseAlign(value, 0);
  else if (name == L"itemshowhtml") m_bShowHtml = ParseBool(value);
  else if (name == L"itemshowvline") m_bShowVLines = ParseBool(value);
  else if (name == L"autocolumns") m_bAutoColumns = ParseBool(value);
  else if (name == L"multiselect" || name == L"multiexpanding") m_selection.SetMulti(ParseBool(value));
  else if (name == L"header") {
    // The flag is remembered, so a header added later through AddAt starts hidden too.
    // "vscrollbar" below is accepted and ignored, since UpdateScrollRange drives the bar.
    m_bHeaderHidden = value == L"hidden";
    if (m_pHeader) m_pHeader->SetVisible(!m_bHeaderHidden);
  } else if (name == L"vscrollbar") {
  } else CContainerUI::SetAttribute(name, value);
}

}  // namespace DuiLib
